// Base of components that exist once for the whole run and survive scene changes; T::Instance() finds the
// component in the loaded scenes or creates it. T is the concrete component class itself.
#pragma once

#include <mutex>
#include <string>

#include "engine/core/Object.h"
#include "engine/runtime/Domain.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace Quillfen::Vessant::Common::Utility {

template <typename T>
class GlobalSingleton : public Engine::Behaviour {
public:
    // The instance, found or created; null (with a warning) once the application is quitting.
    static T* Instance() {
        if (*_applicationIsQuitting) {
            Engine::Log::Warning(
                "[GlobalSingleton] Application is quitting! Returning null instead of '{0}'.",
                Engine::FullTypeName<T>());
            return nullptr;
        }
        std::lock_guard lock(Lock);
        if (!*_instance) {
            const auto found = Engine::FindObjectsOfType<T>();
            *_instance = found.empty() ? nullptr : found.front();
            if (found.size() < 2) {
                if (!*_instance) {
                    Engine::GameObject& object = Engine::GameObject::Create();
                    T& created = object.template AddComponent<T>();
                    *_instance = &created;
                    object.SetName("(global singleton) " + Engine::FullTypeName<T>());
                    Engine::Log::Info(
                        "[GlobalSingleton] An instance of {0} is needed in the scene, so '{1}' was created.",
                        Engine::FullTypeName<T>(), Engine::ToText(&object));
                } else {
                    Engine::Log::Info("[GlobalSingleton] Using instance already created: '{0}' on '{1}'.",
                                      Engine::FullTypeName<T>(), Engine::ToText(&(*_instance)->gameObject()));
                }
            } else {
                Engine::Log::Error(
                    "[GlobalSingleton] There is more than one {0} in the scene! Reopening the scene "
                    "might fix it.",
                    Engine::FullTypeName<T>());
            }
        }
        return _instance->get();
    }

    // The on-creation step; a subclass with an Awake of its own calls this first. A second component of
    // T removes itself; the function returns normally either way, so a subclass that continues after it
    // runs in a duplicate too unless it checks IsAlive().
    void Awake() override {
        std::lock_guard lock(Lock);
        if (!*_instance || _instance->get() == this) {
            T* instance = Instance();
            if (!instance) return;
            Engine::DontDestroyOnLoad(instance->gameObject());
            Engine::Log::Info("[GlobalSingleton] {0} on '{1}' will survive scene changes.",
                              Engine::FullTypeName<T>(), Engine::ToText(&instance->gameObject()));
        } else {
            Engine::Log::Warning("[GlobalSingleton] Destroying duplicate of '{0}' on '{1}'.",
                                 Engine::FullTypeName<T>(), Engine::ToText(&gameObject()));
            // Absent at once; freed at the end of the frame, so that code still running on this component
            // (a subclass's Awake) does not run on freed memory.
            Engine::Destroy(*this);
        }
    }

    void OnApplicationQuit() override { *_applicationIsQuitting = true; }

protected:
    // Guards the look-up and the on-creation step; re-entrant, as creating the instance runs its Awake,
    // which reads Instance again.
    inline static std::recursive_mutex Lock;

private:
    inline static Engine::DomainStatic<Engine::Ref<T>> _instance;
    inline static Engine::DomainStatic<bool> _applicationIsQuitting;
};

}  // namespace Quillfen::Vessant::Common::Utility
