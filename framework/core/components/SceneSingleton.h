// Base of components that exist once per scene; T::Instance() finds the component in the loaded scenes or
// creates it in the active scene. Duplicates are only reported, never removed.
#pragma once

#include <mutex>
#include <string>

#include "engine/core/Object.h"
#include "engine/runtime/Domain.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace Quillfen::Vessant::Common::Utility {

template <typename T>
class SceneSingleton : public Engine::Behaviour {
public:
    // The instance, found or created; null (with a warning) once the application is quitting. After its
    // scene unloads the instance counts as absent and the next read finds or creates another.
    static T* Instance() {
        const std::string& scene = Engine::Runtime::Current().activeScene().name();
        if (*_applicationIsQuitting) {
            Engine::Log::Warning(
                "[SceneSingleton ({0})] Application is quitting! Returning null instead of '{1}'.", scene,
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
                    object.SetName("(scene singleton) " + Engine::FullTypeName<T>());
                    Engine::Log::Info(
                        "[SceneSingleton ({0})] An instance of {1} is needed in the scene, so '{2}' was "
                        "created.",
                        scene, Engine::FullTypeName<T>(), Engine::ToText(&object));
                } else {
                    Engine::Log::Info("[SceneSingleton ({0})] Using instance already created: {1}", scene,
                                      (*_instance)->gameObject().name());
                }
            } else {
                Engine::Log::Error(
                    "[SceneSingleton ({0})] Something went really wrong - there should never be more than 1 "
                    "singleton! Reopening the scene might fix it.",
                    scene);
            }
        }
        return _instance->get();
    }

    void OnApplicationQuit() override { *_applicationIsQuitting = true; }

protected:
    inline static std::recursive_mutex Lock;

private:
    inline static Engine::DomainStatic<Engine::Ref<T>> _instance;
    inline static Engine::DomainStatic<bool> _applicationIsQuitting;
};

}  // namespace Quillfen::Vessant::Common::Utility
