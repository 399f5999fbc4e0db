// What reflection's listing mode reports of an object's fields: each field's name, kind and value, read
// straight from the object (nothing is written to JSON on the way), for validators and inspectors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;
class Asset;

enum class FieldKind {
    Bool,
    Integer,
    Number,
    Text,       // strings and scene paths
    Enum,       // `text` holds the member name (empty for a value without one), `integer` the number
    Vector,     // `numbers`: vectors (x, y, z), quaternions (x, y, z, w), colours (r, g, b, a)
    Reference,  // `target`: the object or component referred to, null when unset or destroyed
    Asset,      // `asset`, null when unset
    Record,     // `members`: the fields of a nested value record
    List,       // `members`: the elements, named "[0]", "[1]", ...; keyed tables list records "key", "value"
    Empty,      // an optional value that is not set
};

struct ListedField {
    std::string name;
    FieldKind kind = FieldKind::Empty;
    bool boolean = false;
    std::int64_t integer = 0;
    double number = 0;
    std::string text;
    std::vector<float> numbers;
    const Object* target = nullptr;
    const Engine::Asset* asset = nullptr;
    std::vector<ListedField> members;
};

// The field of this name among `fields` (a listing, or the members of a record); null when there is none.
inline const ListedField* FindField(const std::vector<ListedField>& fields, std::string_view name) {
    for (const ListedField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

}  // namespace Engine
