// The social wrapper: start-up of the social service with callbacks that reach the wrapper while it lives.
#include "sdk/FacebookSDKWrapper.h"

#include "engine/core/Object.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Application.h"
#include "sdk/services/SocialService.h"

namespace Quillfen::SDK {

void FacebookSDKWrapper::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("enableInEditor", enableInEditor);
}

void FacebookSDKWrapper::OnInitComplete() {}

void FacebookSDKWrapper::OnHideGame(bool) {}

void FacebookSDKWrapper::Awake() {
    GlobalSingleton::Awake();
    if (!IsAlive()) return;  // a duplicate, already removing itself
    if (Engine::Application::isEditor() && !enableInEditor) {
        Engine::Log::Info("FacebookSDKWrapper: disabled in the editor; removing itself.");
        Engine::Destroy(gameObject());
        return;
    }
    // The service outlives the wrapper, so its callbacks hold a handle that knows when the wrapper is gone.
    Engine::Ref<FacebookSDKWrapper> self(this);
    Services::SocialService::Current().Init(
        [self] {
            if (self) self->OnInitComplete();
        },
        [self](bool isGameShown) {
            if (self) self->OnHideGame(isGameShown);
        });
}

ENGINE_REGISTER_COMPONENT(FacebookSDKWrapper, Engine::Behaviour);

}  // namespace Quillfen::SDK
