// What the developer overlay shows of a component and how it changes one field: the component's authored
// fields as its Reflect function lists them, each with a kind that says whether the overlay may edit it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Reflector.h"

namespace Engine {
class Component;
}

namespace App::Desktop {

// Bool, Integer, Number, Text (strings and enumeration members) and Vector (two to four numbers: vectors,
// colours, quaternions) can be edited in place; references, assets and nested data are shown read-only.
enum class FieldKind { Bool, Integer, Number, Text, Vector, Reference, Other };

struct InspectedField {
    std::string name;
    Engine::Json value;  // the field as authored data would hold it; references as "name (Type)" text
    FieldKind kind = FieldKind::Other;

    bool editable() const { return kind != FieldKind::Reference && kind != FieldKind::Other; }
};

// The fields of the component in the order its Reflect lists them.
std::vector<InspectedField> InspectFields(Engine::Component& component);

// Reads one editable field back into the component, as authored data would set it. Returns an empty string
// on success, else the reason (a field that is not editable, a value of the wrong kind, a number out of
// range, an unknown member name); the component is unchanged then.
std::string SetField(Engine::Component& component, std::string_view name, const Engine::Json& value);

}  // namespace App::Desktop
