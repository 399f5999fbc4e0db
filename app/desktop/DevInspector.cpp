// Lists a component's fields through its Reflect function (write) and sets one back (read), for the
// developer overlay's inspector.
#include "app/desktop/DevInspector.h"

#include <algorithm>
#include <set>

#include "engine/core/Exception.h"
#include "engine/core/Text.h"
#include "engine/data/PathContext.h"
#include "engine/scene/Component.h"

namespace App::Desktop {

namespace {

const std::string kOverlay = "developer overlay";

// Writes references as readable text instead of failing, and remembers which top-level fields held one,
// since their text must not be offered for editing as if it were a string field.
class InspectContext final : public Engine::PathContext {
public:
    explicit InspectContext(const std::string& type) : _type("$." + type) { SetBase(&kOverlay, &_type); }

    Engine::Json WriteReference(const Engine::Object* target) override {
        _referenceFields.insert(_current);
        return target ? Engine::Json(Engine::ToText(target)) : Engine::Json(nullptr);
    }

    void PushPath(std::string_view segment) override {
        if (_depth++ == 0) {
            _current = std::string(segment);
            if (std::find(_order.begin(), _order.end(), _current) == _order.end()) _order.push_back(_current);
        }
        PathContext::PushPath(segment);
    }
    void PushIndex(size_t index) override {
        ++_depth;
        PathContext::PushIndex(index);
    }
    void PopPath() override {
        if (_depth > 0) --_depth;
        PathContext::PopPath();
    }

    bool HeldReference(const std::string& field) const { return _referenceFields.count(field) > 0; }
    // Top-level field names in the order the Reflect function listed them.
    const std::vector<std::string>& FieldOrder() const { return _order; }

private:
    std::string _type;
    std::set<std::string> _referenceFields;
    std::vector<std::string> _order;
    std::string _current;  // the top-level field being written
    int _depth = 0;
};

bool IsNumberList(const Engine::Json& value) {
    return value.is_array() && value.size() >= 2 && value.size() <= 4 &&
           std::all_of(value.begin(), value.end(), [](const Engine::Json& v) { return v.is_number(); });
}

FieldKind KindOf(const Engine::Json& value) {
    if (value.is_boolean()) return FieldKind::Bool;
    if (value.is_number_integer()) return FieldKind::Integer;
    if (value.is_number_float()) return FieldKind::Number;
    if (value.is_string()) return FieldKind::Text;
    if (IsNumberList(value)) return FieldKind::Vector;
    return FieldKind::Other;
}

Engine::Json WriteAll(Engine::Component& component, InspectContext& context) {
    Engine::Json node = Engine::Json::object();
    Engine::Reflector writer(Engine::Reflector::Mode::Write, node, context);
    component.Reflect(writer);
    return node;
}

}  // namespace

std::vector<InspectedField> InspectFields(Engine::Component& component) {
    InspectContext context(component.TypeName());
    Engine::Json node = WriteAll(component, context);
    // JSON objects sort their keys, so the order comes from the context, which saw the Field calls.
    std::vector<InspectedField> fields;
    for (const std::string& name : context.FieldOrder()) {
        auto it = node.find(name);
        if (it == node.end()) continue;
        InspectedField field;
        field.name = name;
        field.value = *it;
        field.kind = context.HeldReference(field.name) ? FieldKind::Reference : KindOf(field.value);
        fields.push_back(std::move(field));
    }
    return fields;
}

std::string SetField(Engine::Component& component, std::string_view name, const Engine::Json& value) {
    InspectContext context(component.TypeName());
    const Engine::Json before = WriteAll(component, context);
    const auto old = before.find(name);
    if (old == before.end()) return "no field \"" + std::string(name) + "\" on " + component.TypeName();
    if (context.HeldReference(std::string(name)))
        return "\"" + std::string(name) + "\" refers to an object and is not edited here";
    auto read = [&](const Engine::Json& fieldValue) {
        Engine::Json node = Engine::Json::object();
        node[std::string(name)] = fieldValue;
        Engine::Reflector reader(Engine::Reflector::Mode::Read, node, context);
        component.Reflect(reader);
    };
    try {
        read(value);
    } catch (const Engine::Exception& e) {
        // A list may have taken some of its elements before the faulty one: put the old value back.
        read(*old);
        return e.what();
    }
    return {};
}

}  // namespace App::Desktop
