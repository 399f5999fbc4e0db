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
    const std::tuple<std::decay_t<Args>...> packed(args...);
    for (const auto& listener : _persistent) {
        if (!listener.target) continue;  // a destroyed target is skipped, as an unset one
        const auto* invoke = MethodRegistry::Find(*listener.target, listener.method, typeid(packed));
        if (!invoke) {
            Log::Error("EditorEvent: no method \"{}\" with matching parameters on {}", listener.method,
                       listener.target->TypeName());
            continue;
        }
        (*invoke)(*listener.target, &packed);
    }
    _runtime.Invoke(args...);
}

}  // namespace Engine
