// One visitor over the fields of a serialisable class, used for reading authored data, writing it back
// and listing the fields for inspection. A class lists its fields once:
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
#include "engine/data/ListedField.h"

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

// Reading and writing of one C++ type from and to JSON, and its listing (kind and value) for inspection.
// Specialised below for the built-in kinds; classes with a Reflect member are records.
template <typename T, typename Enable = void>
struct DataTraits;

class Reflector {
public:
    enum class Mode { Read, Write, List };

    Reflector(Mode mode, Json& node, DataContext& context) : _mode(mode), _node(&node), _context(&context) {}
    // Listing mode: each Field call appends the field, in the order the class lists them.
    explicit Reflector(std::vector<ListedField>& listing) : _mode(Mode::List), _listing(&listing) {}

    template <typename T>
    void Field(std::string_view name, T& value) {
        if (_mode == Mode::List) [[unlikely]] {
            if (!IsListed(name)) List(name, DataTraits<T>::Inspect(value));
            return;
        }
        PathScope path(*_context, name);
        if (_mode == Mode::Read) {
            if (!_node->is_object()) _context->Fail("expected an object of fields");
            auto it = _node->find(name);
            if (it == _node->end()) return;  // absent: the class default stays
            // A name listed twice (by a class and its base) is read once: reading a list again would free
            // the storage that references read the first time still point into.
            if (std::find(_seen.begin(), _seen.end(), &it.key()) != _seen.end()) return;
            DataTraits<T>::Read(*it, value, *_context);
            _seen.push_back(&it.key());
        } else {
            (*_node)[std::string(name)] = DataTraits<T>::Write(value, *_context);
        }
    }

    Mode mode() const { return _mode; }
    bool reading() const { return _mode == Mode::Read; }
    // Keys of the node read so far (pointers to the node's own key strings), so that the reader can
    // reject unknown fields.
    const std::vector<const std::string*>& seen() const { return _seen; }
    // Fails on the first key of the node that no Field call read.
    void RejectUnknownFields(std::string_view typeName) const;

private:
    // Out of line, so that the reading and writing paths stay small enough to inline.
    bool IsListed(std::string_view name) const;
    void List(std::string_view name, ListedField field);

    Mode _mode;
    Json* _node = nullptr;
    DataContext* _context = nullptr;
    std::vector<const std::string*> _seen;
    std::vector<ListedField>* _listing = nullptr;
};

// The fields of an object with a Reflect member, as its Reflect function lists them.
template <typename T>
std::vector<ListedField> ListFields(T& object) {
    std::vector<ListedField> listing;
    Reflector lister(listing);
    object.Reflect(lister);
    return listing;
}

namespace detail {
inline ListedField Listed(FieldKind kind) {
    ListedField field;
    field.kind = kind;
    return field;
}
inline ListedField Named(std::string name, ListedField field) {
    field.name = std::move(name);
    return field;
}
inline std::string ElementName(size_t index) {
    return "[" + std::to_string(index) + "]";
}
inline ListedField ListedVector(std::initializer_list<float> numbers) {
    ListedField field = Listed(FieldKind::Vector);
    field.numbers = numbers;
    return field;
}
template <typename T, typename Items>
ListedField ListedItems(const Items& items) {
    ListedField field = Listed(FieldKind::List);
    for (const auto& item : items)
        field.members.push_back(Named(ElementName(field.members.size()), DataTraits<T>::Inspect(item)));
    return field;
}
}  // namespace detail

}  // namespace Engine

// The built-in kinds, so that every user of the visitor has them.
#include "engine/data/DataTraits.h"
