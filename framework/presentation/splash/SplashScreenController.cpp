// The splash sequence: fades, hold on the real clock, stage announcements and spawns, hand-over.
#include "framework/presentation/splash/SplashScreenController.h"

#include <functional>

#include "engine/core/Exception.h"
#include "engine/data/Instantiate.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "engine/scenes/SceneManager.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/events/EventBus.h"
#include "framework/presentation/splash/SplashScreenLifetimeEvent.h"

namespace Quillfen::Vessant::Common::SplashScreen {

using Core::VessantCommonException;
using Events::SplashScreenLifetimeEvent;

// Plays the splash as one coroutine: Start launches Sequence, which fades the logo in, holds it,
// fades it out and then loads the next scene. Around each fade HandleLifetimeStage announces the
// stage and spawns its templates. Config() is asked again at each step, so the fade-out settings
// are read only once the hold is over. An exception in any step ends the sequence, and the steps
// after it do not run.
void SplashScreenController::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("logo", logo);
}

// Emits the event before the stage's templates are looked up and spawned.
void SplashScreenController::HandleLifetimeStage(SplashScreenLifetimeStage lifetimeStage) {
    EventBus::EventBus<SplashScreenLifetimeEvent>::Emit(this, SplashScreenLifetimeEvent(lifetimeStage));
    for (Engine::Template* prefab : Config()->GetPrefabsToInstantiate(lifetimeStage)) {
        // Entries before the empty one are already spawned: a list of A, null, B creates A, then
        // throws, and B is never created.
        if (!prefab) throw Engine::NullReferenceError("The Object you want to instantiate is null.");
        Engine::Instantiate(*prefab);
    }
}

void SplashScreenController::Start() {
    StartRoutine(Sequence());
}

Engine::TweenRef SplashScreenController::FadeLogo(float to, float duration, Engine::Ease ease) {
    // The tween writes through the reference, so a logo destroyed meanwhile is left alone.
    const Engine::Ref<Engine::CanvasGroup> group = logo;
    // Captures the reference by value instead of the controller, so the callbacks do not depend on
    // this object. A missing logo reads as 0.
    std::function<float()> getter = [group] { return group ? group->alpha : 0.0f; };
    std::function<void(float)> setter = [group](float alpha) {
        if (group) group->alpha = alpha;
    };
    Engine::TweenRef tween = Engine::Tweens::To(std::move(getter), std::move(setter), to, duration);
    tween.SetEase(ease);
    return tween;
}

Engine::Routine SplashScreenController::Sequence() {
    HandleLifetimeStage(SplashScreenLifetimeStage::BeforeFadeIn);
    // Hides the logo before the tween is created, so that the fade runs from 0 up to 1.
    logo->alpha = 0;
    // Awaited objects are named: temporaries with destructors inside an awaited expression are not safe
    // with every compiler's coroutines.
    const Engine::TweenRef fadeIn = FadeLogo(1, Config()->FadeInDuration(), Config()->FadeInEase());
    co_await fadeIn;

    // The deadline is fixed before the stage is handled, so time spent spawning counts toward the
    // wait. With a wait of 2 at clock 10 the deadline is 12; if spawning takes 0.3, about 1.7
    // remain.
    const double moveOnAt = Engine::Time::realtimeAsDouble() + Config()->WaitDuration();
    HandleLifetimeStage(SplashScreenLifetimeStage::AfterFadeIn);
    // The real clock, so that the game clock's time scale does not stretch the wait.
    Engine::WaitAwaiter hold =
        Engine::WaitUntil([moveOnAt] { return Engine::Time::realtimeAsDouble() > moveOnAt; });
    co_await hold;

    HandleLifetimeStage(SplashScreenLifetimeStage::BeforeFadeOut);
    const Engine::TweenRef fadeOut = FadeLogo(0, Config()->FadeOutDuration(), Config()->FadeOutEase());
    co_await fadeOut;
    // Handled before the load is requested, so this stage's event and templates come ahead of the
    // scene change.
    HandleLifetimeStage(SplashScreenLifetimeStage::AfterFadeOut);

    LoadNextScene();
}

void SplashScreenController::LoadNextScene() {
    const SplashSceneLoadBehaviour behaviour = Config()->SceneLoadBehaviour();
    switch (behaviour) {
        case SplashSceneLoadBehaviour::CustomScene: {
            const std::string& path = Config()->SceneToLoad().ScenePath();
            Engine::Log::Info("{0}: {1} is {2}. Will load scene at {3}.", "SplashScreenController",
                              "SceneLoadBehaviour", "CustomScene", path);
            Engine::SceneManager::LoadScene(path);
            return;
        }
        case SplashSceneLoadBehaviour::SceneWithBuildIndexOne: {
            // Turns the index into a path, so that this case logs and loads the same way as the
            // custom scene.
            const std::string path = Engine::SceneUtility::GetScenePathByBuildIndex(1);
            Engine::Log::Info("{0}: {1} is {2}. Will load scene at {3}.", "SplashScreenController",
                              "SceneLoadBehaviour", "SceneWithBuildIndexOne", path);
            Engine::SceneManager::LoadScene(path);
            return;
        }
        case SplashSceneLoadBehaviour::Disabled:
            Engine::Log::Info("{0}: {1} is {2}. Will not perform any scene load operations.",
                              "SplashScreenController", "SceneLoadBehaviour", "Disabled");
            return;
    }
    // Every known behaviour has returned by now, so only a value outside the enumeration gets
    // here, with no scene load requested.
    throw VessantCommonException::FromArgumentOutOfRange("SceneLoadBehaviour", behaviour);
}

ENGINE_REGISTER_COMPONENT(SplashScreenController, Engine::Behaviour);

}  // namespace Quillfen::Vessant::Common::SplashScreen
