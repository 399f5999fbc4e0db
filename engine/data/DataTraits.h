// Reading, writing and listing of the built-in field kinds: booleans, numbers, text, enumerations, vectors,
// lists, keyed tables, optionals, nested records, object references and asset references.
#pragma once

#include "engine/data/Reflector.h"

namespace Engine {

template <typename T>
concept Reflectable = requires(T& t, Reflector& r) {
    t.Reflect(r);
};

template <>
struct DataTraits<bool> {
    // As in the other readers here, the lines after a check rely on Fail not returning: it must
    // leave by an exception.
    static void Read(const Json& j, bool& v, DataContext& c) {
        if (!j.is_boolean()) c.Fail("expected a boolean");
        v = j.get<bool>();
    }
    static Json Write(bool v, DataContext&) { return v; }
    static ListedField Inspect(bool v) {
        ListedField field = detail::Listed(FieldKind::Bool);
        field.boolean = v;
        return field;
    }
};

template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct DataTraits<T> {
    static void Read(const Json& j, T& v, DataContext& c) {
        if (!j.is_number_integer()) c.Fail("expected an integer");
        // Values stored as unsigned are compared as 64-bit unsigned, so the upper half of the
        // uint64 range is not lost in a signed conversion. Read into a uint8_t, 255 passes and 300
        // fails.
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) c.Fail("integer out of range");
            v = static_cast<T>(u);
            return;
        }
        auto i = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            // For a 64-bit T the upper test is left out, as no int64 can exceed its maximum. For
            // an int8_t, -128 passes and -129 fails.
            if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (sizeof(T) < sizeof(std::int64_t) &&
                 i > static_cast<std::int64_t>(std::numeric_limits<T>::max())))
                c.Fail("integer out of range");
        } else {
            // The sign is tested before the cast: -1 turns into 18446744073709551615 as unsigned,
            // which a uint64_t field would otherwise accept as its maximum.
            if (i < 0 ||
                static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                c.Fail("integer out of range");
        }
        v = static_cast<T>(i);
    }
    static Json Write(T v, DataContext&) { return v; }
    static ListedField Inspect(T v) {
        ListedField field = detail::Listed(FieldKind::Integer);
        field.integer = static_cast<std::int64_t>(v);
        return field;
    }
};

namespace detail {
// A JSON number as float or double, refusing values the type cannot hold.
template <typename T>
T ReadNumber(const Json& j, DataContext& c, std::string_view expected) {
    if (!j.is_number()) c.Fail(std::string("expected ") + std::string(expected));
    const double d = j.get<double>();
    // Compared as double before narrowing, because converting a double beyond the range of float
    // is undefined behaviour. 1e39 fails for a float, whose maximum is about 3.4e38, but can be
    // read into a double.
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
    static ListedField Inspect(T v) {
        ListedField field = detail::Listed(FieldKind::Number);
        field.number = static_cast<double>(v);
        return field;
    }
};

template <>
struct DataTraits<std::string> {
    static void Read(const Json& j, std::string& v, DataContext& c) {
        if (!j.is_string()) c.Fail("expected a string");
        v = j.get_ref<const std::string&>();
    }
    static Json Write(const std::string& v, DataContext&) { return v; }
    static ListedField Inspect(const std::string& v) {
        ListedField field = detail::Listed(FieldKind::Text);
        field.text = v;
        return field;
    }
};

// Enumerations by member name; numbers are accepted too.
template <typename E>
requires std::is_enum_v<E>
struct DataTraits<E> {
    static void Read(const Json& j, E& v, DataContext& c) {
        using U = std::underlying_type_t<E>;
        // Goes through the integer traits of the underlying type, so the number must fit that type
        // but need not belong to a named member. With a uint8_t base, 200 is taken and 256 is
        // refused.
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
    // Falls back to the number when the value has no name, and Read takes that back through its
    // integer branch.
    static Json Write(E v, DataContext&) {
        if constexpr (NamedEnum<E>) {
            auto name = EnumName(v);
            if (!name.empty()) return std::string(name);
        }
        return static_cast<long long>(v);
    }
    static ListedField Inspect(E v) {
        ListedField field = detail::Listed(FieldKind::Enum);
        if constexpr (NamedEnum<E>) field.text = std::string(EnumName(v));
        field.integer = static_cast<std::int64_t>(v);
        return field;
    }
};

namespace detail {
// Fills N floats starting at out, so callers that pass the address of a first member rely on the
// members lying next to each other in order. The length must match exactly: [1, 2, 3] is refused
// for N = 2. A bad element is reported without its index, since no path scope is opened for it.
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
    static ListedField Inspect(const Vector2& v) { return detail::ListedVector({v.x, v.y}); }
};
template <>
struct DataTraits<Vector3> {
    static void Read(const Json& j, Vector3& v, DataContext& c) {
        detail::ReadFloats<3>(j, &v.x, c, "[x, y, z]");
    }
    static Json Write(const Vector3& v, DataContext&) { return Json::array({v.x, v.y, v.z}); }
    static ListedField Inspect(const Vector3& v) { return detail::ListedVector({v.x, v.y, v.z}); }
};
template <>
struct DataTraits<Vector4> {
    static void Read(const Json& j, Vector4& v, DataContext& c) {
        detail::ReadFloats<4>(j, &v.x, c, "[x, y, z, w]");
    }
    static Json Write(const Vector4& v, DataContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
    static ListedField Inspect(const Vector4& v) { return detail::ListedVector({v.x, v.y, v.z, v.w}); }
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
        // The constructor takes w first while the data holds it last, hence f[3] in front: [0, 0,
        // 0, 1] gives w = 1 and no rotation.
        Quaternion raw(f[3], f[0], f[1], f[2]);
        const float length = glm::length(raw);
        // Written as a negated greater-than so that a NaN length, for which the comparison is
        // false, fails too; isfinite catches an infinite one. The limit also keeps the division
        // below away from zero.
        if (!(length > 1e-6f) || !std::isfinite(length)) c.Fail("expected a rotation of non-zero length");
        // Data need not be normalised: [0, 0, 0, 2] has length 2 and is stored as [0, 0, 0, 1].
        q = raw / length;
    }
    static Json Write(const Quaternion& q, DataContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
    static ListedField Inspect(const Quaternion& q) { return detail::ListedVector({q.x, q.y, q.z, q.w}); }
};
template <>
struct DataTraits<Color> {
    static void Read(const Json& j, Color& v, DataContext& c) {
        // A colour without alpha becomes opaque: [1, 0, 0] reads as [1, 0, 0, 1]. Lengths other
        // than 3 and 4 fail in the four-float read.
        if (j.is_array() && j.size() == 3) {
            detail::ReadFloats<3>(j, &v.r, c, "[r, g, b, a]");
            v.a = 1;
            return;
        }
        detail::ReadFloats<4>(j, &v.r, c, "[r, g, b, a]");
    }
    static Json Write(const Color& v, DataContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static ListedField Inspect(const Color& v) { return detail::ListedVector({v.r, v.g, v.b, v.a}); }
};

// Lists and fixed arrays.
template <typename T>
struct DataTraits<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, DataContext& c) {
        if (!j.is_array()) c.Fail("expected a list");
        // Clearing first gives each element a fresh default, so nothing of an earlier list shows
        // through. The full size is set before any element is read because a Ref element leaves
        // its address with a deferred callback; growing the list before references are resolved
        // could move the elements and leave that address dangling.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope path(c, i);
            // std::vector<bool> packs its items and hands out proxies rather than bool&, so the
            // value passes through a local.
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
    static ListedField Inspect(const std::vector<T>& v) {
        if constexpr (std::is_same_v<T, bool>) {
            ListedField field = detail::Listed(FieldKind::List);
            for (size_t i = 0; i < v.size(); ++i)
                field.members.push_back(
                    detail::Named(detail::ElementName(i), DataTraits<bool>::Inspect(v[i])));
            return field;
        } else {
            return detail::ListedItems<T>(v);
        }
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
    static ListedField Inspect(const std::array<T, N>& v) { return detail::ListedItems<T>(v); }
};

// Keyed tables as a list of {"key": ..., "value": ...} (keys of any kind, enumerations included).
template <typename K, typename V>
struct DataTraits<std::map<K, V>> {
    // JSON object keys can only be strings, so entries are spelled out and the key goes through
    // the traits of K. The old table is emptied first: entries the data leaves out do not survive.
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
                // The inner block closes this path before the value's opens, so that a fault in
                // the value is not reported beneath the key.
                PathScope keyPath(c, "key");
                DataTraits<K>::Read(entry["key"], key, c);
                // Checked before m[key] is used, which would otherwise return the first entry's
                // value and read over it.
                if (m.contains(key)) c.Fail("duplicate key");
            }
            PathScope valuePath(c, "value");
            // The value is created in the table and read there. std::map nodes do not move when
            // others are added, so a Ref inside keeps the address that its deferred callback
            // holds.
            DataTraits<V>::Read(entry["value"], m[key], c);
        }
    }
    // Entries come out in key order, not in the order of the data: integer keys read as 3, 1 are
    // written as 1, 3.
    static Json Write(const std::map<K, V>& m, DataContext& c) {
        Json out = Json::array();
        for (const auto& [k, v] : m)
            out.push_back(Json{{"key", DataTraits<K>::Write(k, c)}, {"value", DataTraits<V>::Write(v, c)}});
        return out;
    }
    static ListedField Inspect(const std::map<K, V>& m) {
        ListedField field = detail::Listed(FieldKind::List);
        for (const auto& [k, v] : m) {
            ListedField entry =
                detail::Named(detail::ElementName(field.members.size()), detail::Listed(FieldKind::Record));
            entry.members = {detail::Named("key", DataTraits<K>::Inspect(k)),
                             detail::Named("value", DataTraits<V>::Inspect(v))};
            field.members.push_back(std::move(entry));
        }
        return field;
    }
};

template <typename T>
struct DataTraits<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& v, DataContext& c) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        // Starts from a new default value even when one was held, so no old state mixes with what
        // is read. The read fills the stored value itself, so a deferred reference gets an address
        // that lasts beyond this call.
        v.emplace();
        DataTraits<T>::Read(j, *v, c);
    }
    static Json Write(const std::optional<T>& v, DataContext& c) {
        return v ? DataTraits<T>::Write(*v, c) : Json(nullptr);
    }
    static ListedField Inspect(const std::optional<T>& v) {
        return v ? DataTraits<T>::Inspect(*v) : detail::Listed(FieldKind::Empty);
    }
};

// Nested value records: any class with a Reflect(Reflector&) member that is not an engine object.
template <typename T>
requires(Reflectable<T> && !std::is_base_of_v<Object, T>) struct DataTraits<T> {
    static void Read(const Json& j, T& v, DataContext& c) {
        if (!j.is_object()) c.Fail("expected an object of fields");
        Reflector r(Reflector::Mode::Read, const_cast<Json&>(j), c);
        v.Reflect(r);
        // Has to follow Reflect, because only that call tells the reflector which fields the type
        // has.
        r.RejectUnknownFields(FormattedTypeName<T>());
    }
    static Json Write(const T& v, DataContext& c) {
        Json node = Json::object();
        Reflector r(Reflector::Mode::Write, node, c);
        // Reflect is called on a mutable object because the same method also fills the fields in
        // Read mode; a const record must be cast to be written.
        const_cast<T&>(v).Reflect(r);
        return node;
    }
    static ListedField Inspect(const T& v) {
        ListedField field = detail::Listed(FieldKind::Record);
        field.members = ListFields(const_cast<T&>(v));
        return field;
    }
};

// References to objects and components of the same file: {"ref": "id"} or
// {"ref": "id", "component": "TypeName"}; null or {"ref": null} is an empty reference.
template <typename T>
requires std::is_base_of_v<Object, T>
struct DataTraits<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, DataContext& c) {
        // The field is set only when the callback runs, not during this read. The callback holds v
        // by reference, so the field must stay at the same address until references are resolved.
        // A null target is a valid empty reference and succeeds; a target of another type leaves v
        // empty and returns false to report the mismatch.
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
    static ListedField Inspect(const Ref<T>& v) {
        ListedField field = detail::Listed(FieldKind::Reference);
        field.target = v.get();
        return field;
    }
};

// References to assets: {"asset": "Materials/DeadGrey"}; null is no asset.
template <typename T>
requires std::is_base_of_v<Asset, T>
struct DataTraits<T*> {
    static void Read(const Json& j, T*& v, DataContext& c);
    static Json Write(T* v, DataContext& c) { return c.WriteAsset(v); }
    static ListedField Inspect(T* v);
};

}  // namespace Engine
