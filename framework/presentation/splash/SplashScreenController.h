// The splash scene's driver: fades the logo in, holds it on the real clock, fades it out, announcing and
// spawning the configured templates at each of the four moments, then hands over to the next scene.
#pragma once

#include "engine/core/Object.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenRef.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/presentation/splash/SplashScreenConfigModule.h"

namespace Quillfen::Vessant::Common::SplashScreen {

class SplashScreenController : public Engine::Behaviour {
public:
    // The UI group holding everything the logo consists of; its alpha is animated (authored).
    Engine::Ref<Engine::CanvasGroup> logo;

    void Reflect(Engine::Reflector& r) override;

    // The registered configuration; raises the missing-instance error while none is registered.
    static SplashScreenConfigModule* Config() { return SplashScreenConfigModule::Instance(); }

    // Announces the stage on the event bus (sender: this controller), then spawns one copy of each of the
    // stage's templates, in order, as roots of the active scene.
    void HandleLifetimeStage(SplashScreenLifetimeStage lifetimeStage);

    // The sequence runs as a routine started before the first frame.
    void Start() override;

private:
    Engine::Routine Sequence();
    // A tween of the logo's alpha to `to`.
    Engine::TweenRef FadeLogo(float to, float duration, Engine::Ease ease);
    void LoadNextScene();
};

}  // namespace Quillfen::Vessant::Common::SplashScreen
