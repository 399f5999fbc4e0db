// Lists a component's fields through its Reflect function and sets one back as authored data would, for
// the developer overlay's inspector.
#include "app/desktop/DevInspector.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/core/Text.h"
#include "engine/data/Asset.h"
#include "engine/data/PathContext.h"
#include "engine/scene/Component.h"

namespace App::Desktop {

namespace {

// A named constant, because SetField hands its address to the path context.
const std::string kOverlay = "developer overlay";

// The overlay's value of a listed field, as authored data would hold it: references as "name (Type)"
// text, lists of two to four numbers as one vector.
Engine::Json ValueOf(const Engine::ListedField& field) {
    // Lists and records call this function again for their members, so nested data comes out as
    // nested arrays and objects of the same shape.
    switch (field.kind) {
        case Engine::FieldKind::Bool:
            return field.boolean;
        case Engine::FieldKind::Integer:
            return field.integer;
        case Engine::FieldKind::Number:
            return field.number;
        case Engine::FieldKind::Text:
            return field.text;
        case Engine::FieldKind::Enum:
            // An enum value without a name is given as its number.
            return field.text.empty() ? Engine::Json(field.integer) : Engine::Json(field.text);
        case Engine::FieldKind::Vector:
            return field.numbers;
        case Engine::FieldKind::Reference:
            return field.target ? Engine::Json(Engine::ToText(field.target)) : Engine::Json(nullptr);
        case Engine::FieldKind::Asset:
            return field.asset ? Engine::Json{{"asset", field.asset->path()}} : Engine::Json(nullptr);
        case Engine::FieldKind::List: {
            Engine::Json items = Engine::Json::array();
            for (const auto& item : field.members) items.push_back(ValueOf(item));
            return items;
        }
        case Engine::FieldKind::Record: {
            Engine::Json members = Engine::Json::object();
            for (const auto& member : field.members) members[member.name] = ValueOf(member);
            return members;
        }
        case Engine::FieldKind::Empty:
            return nullptr;
    }
    return nullptr;
}

// Integers and other numbers may be mixed: [1, 2.5, 3] qualifies, while a list of five numbers or
// of one does not. The value stays a plain array; only the kind shown for it changes.
bool IsNumberList(const Engine::ListedField& field) {
    return field.kind == Engine::FieldKind::List && field.members.size() >= 2 && field.members.size() <= 4 &&
           std::all_of(field.members.begin(), field.members.end(), [](const Engine::ListedField& item) {
               return item.kind == Engine::FieldKind::Integer || item.kind == Engine::FieldKind::Number;
           });
}

// An enum counts as text, even when ValueOf has given its number. Assets, records, empty fields
// and lists that are not short number lists end up as Other.
FieldKind KindOf(const Engine::ListedField& field) {
    switch (field.kind) {
        case Engine::FieldKind::Bool:
            return FieldKind::Bool;
        case Engine::FieldKind::Integer:
            return FieldKind::Integer;
        case Engine::FieldKind::Number:
            return FieldKind::Number;
        case Engine::FieldKind::Text:
        case Engine::FieldKind::Enum:
            return FieldKind::Text;
        case Engine::FieldKind::Vector:
            return FieldKind::Vector;
        case Engine::FieldKind::Reference:
            return FieldKind::Reference;
        default:
            return IsNumberList(field) ? FieldKind::Vector : FieldKind::Other;
    }
}

InspectedField Inspected(const Engine::ListedField& field) {
    InspectedField inspected;
    inspected.name = field.name;
    inspected.value = ValueOf(field);
    inspected.kind = KindOf(field);
    return inspected;
}

}  // namespace

std::vector<InspectedField> InspectFields(Engine::Component& component) {
    std::vector<InspectedField> fields;
    // The result is a snapshot: later changes to the component do not show in it until the fields
    // are listed again.
    for (const Engine::ListedField& field : Engine::ListFields(component)) fields.push_back(Inspected(field));
    return fields;
}

// Returns an empty string on success and otherwise a message saying why the field was not set. The
// refusals come before anything is written, so they leave the component untouched.
std::string SetField(Engine::Component& component, std::string_view name, const Engine::Json& value) {
    const auto listed = Engine::ListFields(component);
    // The found field points into the list, so the list has to stay alive while it is used.
    const Engine::ListedField* old = Engine::FindField(listed, name);
    if (!old) return "no field \"" + std::string(name) + "\" on " + component.TypeName();
    // Taken before the write, since this is also the value put back if reading the new one fails.
    const InspectedField before = Inspected(*old);
    // References are turned away first to give them their own message. ValueOf holds them as
    // descriptive text, which does not lead back to the object.
    if (before.kind == FieldKind::Reference)
        return "\"" + std::string(name) + "\" refers to an object and is not edited here";
    if (!before.editable()) return "\"" + std::string(name) + "\" is not edited here";
    Engine::PathContext context;
    const std::string where = "$." + component.TypeName();
    context.SetBase(&kOverlay, &where);
    // Writes through the component's own Reflect, the way authored data is loaded, so a value
    // typed in the overlay meets the same checks. The object holds the named field alone, so no
    // other field is offered a new value.
    auto read = [&](const Engine::Json& fieldValue) {
        Engine::Json node = Engine::Json::object();
        node[std::string(name)] = fieldValue;
        Engine::Reflector reader(Engine::Reflector::Mode::Read, node, context);
        component.Reflect(reader);
    };
    // Reading goes straight into the live component, so an exception can arrive when part of the
    // value is already in place.
    try {
        read(value);
    } catch (const Engine::Exception& e) {
        // A list may have taken some of its elements before the faulty one: put the old value back.
        read(before.value);
        return e.what();
    }
    return {};
}

}  // namespace App::Desktop
