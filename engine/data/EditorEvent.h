// Events configured in authored data: persistent listeners (a target object and the name of a method
// registered for its type) plus listeners added at run time. Invoke calls the persistent ones first.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/data/MethodRegistry.h"
#include "engine/data/Reflector.h"
#include "engine/services/Log.h"

namespace Engine {

struct PersistentListener {
    Ref<Object> target;
    std::string method;
};

template <typename... Args>
class EditorEvent {
public:
    using Listener = Delegate<void(Args...)>;

    void AddListener(Listener listener) { _runtime.Add(std::move(listener)); }
    void RemoveListener(const Listener& listener) { _runtime.Remove(listener); }
    // Removes the run-time listeners; persistent ones belong to the data.
    void RemoveAllListeners() { _runtime.Clear(); }
    void Invoke(Args... args);

    std::vector<PersistentListener>& persistentListeners() { return _persistent; }
    const std::vector<PersistentListener>& persistentListeners() const { return _persistent; }
    size_t runtimeListenerCount() const { return _runtime.Count(); }

private:
    std::vector<PersistentListener> _persistent;
    MulticastDelegate<void(Args...)> _runtime;
};

template <typename... Args>
void EditorEvent<Args...>::Invoke(Args... args) {
    const MethodRegistry::Pack<Args...> packed(&args...);
    for (size_t i = 0; i < _persistent.size(); ++i) {
        const PersistentListener& listener = _persistent[i];
        if (!listener.target) continue;  // a destroyed target is skipped, as an unset one
        const auto* invoke =
            MethodRegistry::Find(*listener.target, listener.method, typeid(MethodRegistry::Key<Args...>));
        if (!invoke) {
            Log::Error("EditorEvent: no method \"{}\" with matching parameters on {}", listener.method,
                       listener.target->TypeName());
            continue;
        }
        (*invoke)(*listener.target, &packed);
    }
    _runtime.Invoke(args...);
}

// Persistent listeners in authored data: [{"target": {"ref": "id", "component": "Type"}, "method": "Name"}].
// The method name must be registered (ENGINE_REGISTER_METHOD) and, once references resolve, registered for
// the target's type with this event's parameters.
template <typename... Args>
struct DataTraits<EditorEvent<Args...>> {
    static void Read(const Json& j, EditorEvent<Args...>& event, DataContext& c) {
        if (!j.is_array())
            c.Fail("expected a list of listeners [{\"target\": {\"ref\": ...}, \"method\": ...}]");
        auto& listeners = event.persistentListeners();
        listeners.clear();
        listeners.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope entryPath(c, i);
            const Json& entry = j[i];
            if (!entry.is_object()) c.Fail("expected {\"target\": ..., \"method\": ...}");
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "target" && it.key() != "method") {
                    PathScope keyPath(c, it.key());
                    c.Fail("unknown key \"" + it.key() + "\" of a listener");
                }
            auto method = entry.find("method");
            if (method == entry.end()) c.Fail("missing \"method\"");
            PersistentListener& listener = listeners[i];
            {
                PathScope methodPath(c, "method");
                if (!method->is_string()) c.Fail("expected a method name");
                listener.method = method->get<std::string>();
                if (!MethodRegistry::Exists(listener.method))
                    c.Fail("no method \"" + listener.method + "\" is registered");
            }
            auto target = entry.find("target");
            if (target == entry.end()) c.Fail("missing \"target\"");
            PathScope targetPath(c, "target");
            c.DeferReference(
                *target, typeid(Object),
                [&listener](Object* object) {
                    if (object &&
                        !MethodRegistry::Find(*object, listener.method, typeid(MethodRegistry::Key<Args...>)))
                        return false;
                    listener.target = object;
                    return true;
                },
                "a target with the method \"" + listener.method + "\" taking (" + ParameterNames() + ")");
        }
    }
    static Json Write(const EditorEvent<Args...>& event, DataContext& c) {
        Json out = Json::array();
        for (const auto& listener : event.persistentListeners())
            out.push_back(
                Json{{"target", c.WriteReference(listener.target.get())}, {"method", listener.method}});
        return out;
    }
    // A list of listener records, each with its "target" reference and "method" name.
    static ListedField Inspect(const EditorEvent<Args...>& event) {
        ListedField field = detail::Listed(FieldKind::List);
        for (const auto& listener : event.persistentListeners()) {
            ListedField entry =
                detail::Named(detail::ElementName(field.members.size()), detail::Listed(FieldKind::Record));
            entry.members = {detail::Named("target", DataTraits<Ref<Object>>::Inspect(listener.target)),
                             detail::Named("method", DataTraits<std::string>::Inspect(listener.method))};
            field.members.push_back(std::move(entry));
        }
        return field;
    }

private:
    static std::string ParameterNames() {
        std::string names;
        // Through pointer types, so that parameter types need only be declared.
        auto add = [&names](std::string name) {
            if (!name.empty() && name.back() == '*') name.pop_back();
            names += (names.empty() ? "" : ", ") + name;
        };
        (add(FormattedTypeName(typeid(std::remove_cvref_t<Args>*))), ...);
        (void)add;
        return names;
    }
};

}  // namespace Engine
