// The splash screen's configuration: fade timings and eases, the object templates spawned at each moment
// of the sequence, and which scene follows the splash.
#pragma once

#include <string_view>
#include <vector>

#include "engine/data/Template.h"
#include "engine/scenes/SceneReference.h"
#include "engine/tween/Ease.h"
#include "framework/core/modules/SingletonModule.h"
#include "framework/presentation/splash/SplashScreenTypes.h"

namespace Quillfen::Vessant::Common::SplashScreen {

class SplashScreenConfigModule final : public ModuleManagement::SingletonModule<SplashScreenConfigModule> {
public:
    static constexpr std::string_view TypeName = "SplashScreenConfigModule";
    static constexpr std::string_view MenuName = "Quillfen/SplashScreenConfigModule";

    // Seconds, never below 0 (authored negative values read as 0).
    float FadeInDuration() const { return _fadeInDuration; }
    void SetFadeInDuration(float seconds);
    // How long the logo stays fully shown, on the real clock.
    float WaitDuration() const { return _waitDuration; }
    void SetWaitDuration(float seconds);
    float FadeOutDuration() const { return _fadeOutDuration; }
    void SetFadeOutDuration(float seconds);
    Engine::Ease FadeInEase() const { return _fadeInEase; }
    void SetFadeInEase(Engine::Ease ease) { _fadeInEase = ease; }
    Engine::Ease FadeOutEase() const { return _fadeOutEase; }
    void SetFadeOutEase(Engine::Ease ease) { _fadeOutEase = ease; }

    using Templates = std::vector<Engine::Template*>;
    const Templates& PrefabsToInstantiateBeforeFadeIn() const { return _prefabsBeforeFadeIn; }
    const Templates& PrefabsToInstantiateAfterFadeIn() const { return _prefabsAfterFadeIn; }
    const Templates& PrefabsToInstantiateBeforeFadeOut() const { return _prefabsBeforeFadeOut; }
    const Templates& PrefabsToInstantiateAfterFadeOut() const { return _prefabsAfterFadeOut; }
    void SetPrefabsToInstantiate(SplashScreenLifetimeStage lifetimeStage, Templates templates);

    SplashSceneLoadBehaviour SceneLoadBehaviour() const { return _sceneLoadBehaviour; }
    void SetSceneLoadBehaviour(SplashSceneLoadBehaviour behaviour) { _sceneLoadBehaviour = behaviour; }
    const Engine::SceneReference& SceneToLoad() const { return _sceneToLoad; }
    void SetSceneToLoad(Engine::SceneReference scene) { _sceneToLoad = std::move(scene); }

    // The templates of one stage; a value outside the four stages raises VessantCommonException
    // "lifetimeStage is out of range with a value of {value}".
    const Templates& GetPrefabsToInstantiate(SplashScreenLifetimeStage lifetimeStage) const;

    void Reflect(Engine::Reflector& r) override;

private:
    Templates& PrefabsOf(SplashScreenLifetimeStage lifetimeStage);

    float _fadeInDuration = 0.5f;
    float _waitDuration = 2.0f;
    float _fadeOutDuration = 0.5f;
    Engine::Ease _fadeInEase = Engine::Ease::Linear;
    Engine::Ease _fadeOutEase = Engine::Ease::Linear;
    Templates _prefabsBeforeFadeIn;
    Templates _prefabsAfterFadeIn;
    Templates _prefabsBeforeFadeOut;
    Templates _prefabsAfterFadeOut;
    SplashSceneLoadBehaviour _sceneLoadBehaviour = SplashSceneLoadBehaviour::SceneWithBuildIndexOne;
    Engine::SceneReference _sceneToLoad;
};

}  // namespace Quillfen::Vessant::Common::SplashScreen
