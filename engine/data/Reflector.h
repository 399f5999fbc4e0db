// One visitor over the fields of a serialisable class, used for reading authored data, writing it back
// and inspecting it. A class lists its fields once:
//
//   void PlayerMovement::Reflect(Engine::Reflector& r) {
//       Movement::Reflect(r);
//       r.Field("_joystick", _joystick);
//   }
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Exception.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Text.h"

namespace Engine {

using Json = nlohmann::json;
class Asset;

// What reading and writing need beyond the JSON node: where we are (for error messages), how object
// references of the file resolve, and how asset paths load. The template and scene readers implement it.
class DataContext {
public:
    virtual ~DataContext() = default;
    // The file and JSON path of the current node, for messages:
    // "Prefabs/Log.json: $.children[0].components[1].fields._speed".
    virtual std::string Where() const = 0;
    virtual void PushPath(std::string_view segment) = 0;
    // A list position: "[3]".
    virtual void PushIndex(size_t index) { PushPath("[" + std::to_string(index) + "]"); }
    virtual void PopPath() = 0;
    // Raises Engine::Exception "<file>: <json path>: <problem>".
    [[noreturn]] void Fail(std::string_view problem) const;

    // Object references resolve after every object of the file exists; `assign` receives the target
    // (a GameObject, or the requested component of it) or null for {"ref": null}, and returns false when
    // the target does not fit. A reference to an object that names no component is offered the object
    // first, then each of its components in order, so a component-typed field may point at an object.
    // `expectation` names what fits in the error message (defaults to the type's name).
    virtual void DeferReference(const Json& node, const std::type_info& expected,
                                std::function<bool(Object*)> assign, std::string expectation = {}) = 0;
    // JSON form of a reference to an object or component while writing.
    virtual Json WriteReference(const Object* target) = 0;
    // Loads an asset by its path relative to an asset root; null when the path names nothing.
    virtual Asset* LoadAsset(std::string_view path, const std::type_info& expected) = 0;
    // An asset reference node ({"asset": "path"} or null) and back; contexts that copy objects
    // in memory override both to keep the exact asset.
    virtual Asset* ReadAsset(const Json& node, const std::type_info& expected);
    virtual Json WriteAsset(const Asset* asset);
};

// Pushes a path segment for the lifetime of the scope.
class PathScope {
public:
    PathScope(DataContext& context, std::string_view segment) : _context(context) {
        _context.PushPath(segment);
    }
    PathScope(DataContext& context, size_t index) : _context(context) { _context.PushIndex(index); }
    ~PathScope() { _context.PopPath(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    DataContext& _context;
};

// Reading and writing of one C++ type from and to JSON. Specialised below for the built-in kinds;
// classes with a Reflect member are records.
template <typename T, typename Enable = void>
struct DataTraits;

class Reflector {
public:
    enum class Mode { Read, Write };

    Reflector(Mode mode, Json& node, DataContext& context) : _mode(mode), _node(node), _context(context) {}

    template <typename T>
    void Field(std::string_view name, T& value) {
        PathScope path(_context, name);
        if (_mode == Mode::Read) {
            if (!_node.is_object()) _context.Fail("expected an object of fields");
            auto it = _node.find(name);
            if (it == _node.end()) return;  // absent: the class default stays
            // A name listed twice (by a class and its base) is read once: reading a list again would free
            // the storage that references read the first time still point into.
            if (std::find(_seen.begin(), _seen.end(), &it.key()) != _seen.end()) return;
            DataTraits<T>::Read(*it, value, _context);
            _seen.push_back(&it.key());
        } else {
            _node[std::string(name)] = DataTraits<T>::Write(value, _context);
        }
    }

    Mode mode() const { return _mode; }
    bool reading() const { return _mode == Mode::Read; }
    DataContext& context() { return _context; }
    Json& node() { return _node; }
    // Keys of the node read so far (pointers to the node's own key strings), so that the reader can
    // reject unknown fields.
    const std::vector<const std::string*>& seen() const { return _seen; }
    // Fails on the first key of the node that no Field call read.
    void RejectUnknownFields(std::string_view typeName) const;

private:
    Mode _mode;
    Json& _node;
    DataContext& _context;
    std::vector<const std::string*> _seen;
};

// ---- Built-in kinds ----

template <typename T>
concept Reflectable = requires(T& t, Reflector& r) {
    t.Reflect(r);
};

template <>
struct DataTraits<bool> {
    static void Read(const Json& j, bool& v, DataContext& c) {
        if (!j.is_boolean()) c.Fail("expected a boolean");
        v = j.get<bool>();
    }
    static Json Write(bool v, DataContext&) { return v; }
};

template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct DataTraits<T> {
    static void Read(const Json& j, T& v, DataContext& c) {
        if (!j.is_number_integer()) c.Fail("expected an integer");
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) c.Fail("integer out of range");
            v = static_cast<T>(u);
            return;
        }
        auto i = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (sizeof(T) < sizeof(std::int64_t) &&
                 i > static_cast<std::int64_t>(std::numeric_limits<T>::max())))
                c.Fail("integer out of range");
        } else {
            if (i < 0 ||
                static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                c.Fail("integer out of range");
        }
        v = static_cast<T>(i);
    }
    static Json Write(T v, DataContext&) { return v; }
};

namespace detail {
// A JSON number as float or double, refusing values the type cannot hold.
template <typename T>
T ReadNumber(const Json& j, DataContext& c, std::string_view expected) {
    if (!j.is_number()) c.Fail(std::string("expected ") + std::string(expected));
    const double d = j.get<double>();
    if (d > static_cast<double>(std::numeric_limits<T>::max()) ||
        d < -static_cast<double>(std::numeric_limits<T>::max()))
        c.Fail("number out of range");
    return static_cast<T>(d);
}
}  // namespace detail

template <typename T>
requires std::is_floating_point_v<T>
struct DataTraits<T> {
    static void Read(const Json& j, T& v, DataContext& c) { v = detail::ReadNumber<T>(j, c, "a number"); }
    static Json Write(T v, DataContext&) { return v; }
};

template <>
struct DataTraits<std::string> {
    static void Read(const Json& j, std::string& v, DataContext& c) {
        if (!j.is_string()) c.Fail("expected a string");
        v = j.get_ref<const std::string&>();
    }
    static Json Write(const std::string& v, DataContext&) { return v; }
};

// Enumerations by member name; numbers are accepted too.
template <typename E>
requires std::is_enum_v<E>
struct DataTraits<E> {
    static void Read(const Json& j, E& v, DataContext& c) {
        using U = std::underlying_type_t<E>;
        if (j.is_number_integer()) {
            U raw{};
            DataTraits<U>::Read(j, raw, c);
            v = static_cast<E>(raw);
            return;
        }
        if (!j.is_string()) c.Fail("expected an enumeration member name");
        const auto& name = j.get_ref<const std::string&>();
        if constexpr (NamedEnum<E>) {
            if (EnumParse(name, v)) return;
        }
        c.Fail("unknown member \"" + name + "\" of " + FormattedTypeName<E>());
    }
    static Json Write(E v, DataContext&) {
        if constexpr (NamedEnum<E>) {
            auto name = EnumName(v);
            if (!name.empty()) return std::string(name);
        }
        return static_cast<long long>(v);
    }
};

namespace detail {
template <int N>
void ReadFloats(const Json& j, float* out, DataContext& c, const char* kind) {
    if (!j.is_array() || j.size() != N) c.Fail(std::string("expected ") + kind);
    for (int i = 0; i < N; ++i) out[i] = ReadNumber<float>(j[i], c, kind);
}
}  // namespace detail

// Vectors as [x, y(, z)], quaternions as [x, y, z, w] or {"euler": [x, y, z]}, colours as [r, g, b(, a)].
template <>
struct DataTraits<Vector2> {
    static void Read(const Json& j, Vector2& v, DataContext& c) {
        detail::ReadFloats<2>(j, &v.x, c, "[x, y]");
    }
    static Json Write(const Vector2& v, DataContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct DataTraits<Vector3> {
    static void Read(const Json& j, Vector3& v, DataContext& c) {
        detail::ReadFloats<3>(j, &v.x, c, "[x, y, z]");
    }
    static Json Write(const Vector3& v, DataContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct DataTraits<Vector4> {
    static void Read(const Json& j, Vector4& v, DataContext& c) {
        detail::ReadFloats<4>(j, &v.x, c, "[x, y, z, w]");
    }
    static Json Write(const Vector4& v, DataContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct DataTraits<Quaternion> {
    static void Read(const Json& j, Quaternion& q, DataContext& c) {
        if (j.is_object()) {
            auto euler = j.find("euler");
            if (euler == j.end() || j.size() != 1) c.Fail("expected [x, y, z, w] or {\"euler\": [x, y, z]}");
            Vector3 e;
            PathScope path(c, "euler");
            detail::ReadFloats<3>(*euler, &e.x, c, "[x, y, z] in degrees");
            q = Euler(e);
            return;
        }
        float f[4];
        detail::ReadFloats<4>(j, f, c, "[x, y, z, w] or {\"euler\": [x, y, z]}");
        Quaternion raw(f[3], f[0], f[1], f[2]);
        const float length = glm::length(raw);
        if (!(length > 1e-6f) || !std::isfinite(length)) c.Fail("expected a rotation of non-zero length");
        q = raw / length;
    }
    static Json Write(const Quaternion& q, DataContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
};
template <>
struct DataTraits<Color> {
    static void Read(const Json& j, Color& v, DataContext& c) {
        if (j.is_array() && j.size() == 3) {
            detail::ReadFloats<3>(j, &v.r, c, "[r, g, b, a]");
            v.a = 1;
            return;
        }
        detail::ReadFloats<4>(j, &v.r, c, "[r, g, b, a]");
    }
    static Json Write(const Color& v, DataContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Lists and fixed arrays.
template <typename T>
struct DataTraits<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, DataContext& c) {
        if (!j.is_array()) c.Fail("expected a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope path(c, i);
            if constexpr (std::is_same_v<T, bool>) {
                bool item = false;
                DataTraits<bool>::Read(j[i], item, c);
                v[i] = item;
            } else {
                DataTraits<T>::Read(j[i], v[i], c);
            }
        }
    }
    static Json Write(const std::vector<T>& v, DataContext& c) {
        Json out = Json::array();
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>)
                out.push_back(static_cast<bool>(v[i]));
            else
                out.push_back(DataTraits<T>::Write(v[i], c));
        }
        return out;
    }
};
template <typename T, size_t N>
struct DataTraits<std::array<T, N>> {
    static void Read(const Json& j, std::array<T, N>& v, DataContext& c) {
        if (!j.is_array() || j.size() != N) c.Fail("expected a list of " + std::to_string(N));
        for (size_t i = 0; i < N; ++i) {
            PathScope path(c, i);
            DataTraits<T>::Read(j[i], v[i], c);
        }
    }
    static Json Write(const std::array<T, N>& v, DataContext& c) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(DataTraits<T>::Write(item, c));
        return out;
    }
};

// Keyed tables as a list of {"key": ..., "value": ...} (keys of any kind, enumerations included).
template <typename K, typename V>
struct DataTraits<std::map<K, V>> {
    static void Read(const Json& j, std::map<K, V>& m, DataContext& c) {
        if (!j.is_array()) c.Fail("expected a list of {\"key\": ..., \"value\": ...} entries");
        m.clear();
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope entryPath(c, i);
            const Json& entry = j[i];
            if (!entry.is_object() || entry.size() != 2 || !entry.contains("key") || !entry.contains("value"))
                c.Fail("expected {\"key\": ..., \"value\": ...}");
            K key{};
            {
                PathScope keyPath(c, "key");
                DataTraits<K>::Read(entry["key"], key, c);
                if (m.contains(key)) c.Fail("duplicate key");
            }
            PathScope valuePath(c, "value");
            DataTraits<V>::Read(entry["value"], m[key], c);
        }
    }
    static Json Write(const std::map<K, V>& m, DataContext& c) {
        Json out = Json::array();
        for (const auto& [k, v] : m)
            out.push_back(Json{{"key", DataTraits<K>::Write(k, c)}, {"value", DataTraits<V>::Write(v, c)}});
        return out;
    }
};

template <typename T>
struct DataTraits<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& v, DataContext& c) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        v.emplace();
        DataTraits<T>::Read(j, *v, c);
    }
    static Json Write(const std::optional<T>& v, DataContext& c) {
        return v ? DataTraits<T>::Write(*v, c) : Json(nullptr);
    }
};

// Nested value records: any class with a Reflect(Reflector&) member that is not an engine object.
template <typename T>
requires(Reflectable<T> && !std::is_base_of_v<Object, T>) struct DataTraits<T> {
    static void Read(const Json& j, T& v, DataContext& c) {
        if (!j.is_object()) c.Fail("expected an object of fields");
        Reflector r(Reflector::Mode::Read, const_cast<Json&>(j), c);
        v.Reflect(r);
        r.RejectUnknownFields(FormattedTypeName<T>());
    }
    static Json Write(const T& v, DataContext& c) {
        Json node = Json::object();
        Reflector r(Reflector::Mode::Write, node, c);
        const_cast<T&>(v).Reflect(r);
        return node;
    }
};

// References to objects and components of the same file: {"ref": "id"} or
// {"ref": "id", "component": "TypeName"}; null or {"ref": null} is an empty reference.
template <typename T>
requires std::is_base_of_v<Object, T>
struct DataTraits<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, DataContext& c) {
        c.DeferReference(j, typeid(T), [&v](Object* target) {
            if (!target) {
                v = nullptr;
                return true;
            }
            T* typed = dynamic_cast<T*>(target);
            v = typed;
            return typed != nullptr;
        });
    }
    static Json Write(const Ref<T>& v, DataContext& c) { return c.WriteReference(v.get()); }
};

// References to assets: {"asset": "Materials/DeadGrey"}; null is no asset.
template <typename T>
requires std::is_base_of_v<Asset, T>
struct DataTraits<T*> {
    static void Read(const Json& j, T*& v, DataContext& c);
    static Json Write(T* v, DataContext& c) { return c.WriteAsset(v); }
};

}  // namespace Engine
