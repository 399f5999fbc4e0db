// The splash configuration's authored fields and the templates of each stage.
#include "framework/presentation/splash/SplashScreenConfigModule.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "framework/core/diagnostics/VessantException.h"

namespace Quillfen::Vessant::Common::SplashScreen {

using Core::VessantCommonException;

// Stores what the splash sequence reads: durations, eases, templates per stage and the scene
// choice. Durations are clamped to 0 on both ways in, the setters and Reflect, so readers need no
// check of their own. The four template lists are reached by stage through PrefabsOf, which both
// the setter and the getter use, so the mapping from stage to list exists once.
void SplashScreenConfigModule::SetFadeInDuration(float seconds) {
    _fadeInDuration = std::max(0.0f, seconds);
}
void SplashScreenConfigModule::SetWaitDuration(float seconds) {
    _waitDuration = std::max(0.0f, seconds);
}
void SplashScreenConfigModule::SetFadeOutDuration(float seconds) {
    _fadeOutDuration = std::max(0.0f, seconds);
}

// Replaces the stage's whole list instead of adding to it. For an invalid stage PrefabsOf throws
// first and the lists stay as they were.
void SplashScreenConfigModule::SetPrefabsToInstantiate(SplashScreenLifetimeStage lifetimeStage,
                                                       Templates templates) {
    PrefabsOf(lifetimeStage) = std::move(templates);
}

const SplashScreenConfigModule::Templates& SplashScreenConfigModule::GetPrefabsToInstantiate(
    SplashScreenLifetimeStage lifetimeStage) const {
    // The cast lets the const getter reuse PrefabsOf, which only picks a member and changes
    // nothing; the result becomes const again on return.
    return const_cast<SplashScreenConfigModule*>(this)->PrefabsOf(lifetimeStage);
}

SplashScreenConfigModule::Templates& SplashScreenConfigModule::PrefabsOf(
    SplashScreenLifetimeStage lifetimeStage) {
    switch (lifetimeStage) {
        case SplashScreenLifetimeStage::BeforeFadeIn:
            return _prefabsBeforeFadeIn;
        case SplashScreenLifetimeStage::AfterFadeIn:
            return _prefabsAfterFadeIn;
        case SplashScreenLifetimeStage::BeforeFadeOut:
            return _prefabsBeforeFadeOut;
        case SplashScreenLifetimeStage::AfterFadeOut:
            return _prefabsAfterFadeOut;
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    throw VessantCommonException::FromArgumentOutOfRange("lifetimeStage", lifetimeStage);
}

void SplashScreenConfigModule::Reflect(Engine::Reflector& r) {
    SingletonModule::Reflect(r);
    r.Field("FadeInDuration", _fadeInDuration);
    r.Field("WaitDuration", _waitDuration);
    r.Field("FadeOutDuration", _fadeOutDuration);
    r.Field("FadeInEase", _fadeInEase);
    r.Field("FadeOutEase", _fadeOutEase);
    r.Field("PrefabsToInstantiateBeforeFadeIn", _prefabsBeforeFadeIn);
    r.Field("PrefabsToInstantiateAfterFadeIn", _prefabsAfterFadeIn);
    r.Field("PrefabsToInstantiateBeforeFadeOut", _prefabsBeforeFadeOut);
    r.Field("PrefabsToInstantiateAfterFadeOut", _prefabsAfterFadeOut);
    r.Field("SceneLoadBehaviour", _sceneLoadBehaviour);
    r.Field("SceneToLoad", _sceneToLoad);
    // Reading fills the members directly and so skips the clamping setters. An authored wait of -2
    // becomes 0 here, while 0.5 stays 0.5.
    if (r.reading()) {
        // The durations have an authoring minimum of 0.
        _fadeInDuration = std::max(0.0f, _fadeInDuration);
        _waitDuration = std::max(0.0f, _waitDuration);
        _fadeOutDuration = std::max(0.0f, _fadeOutDuration);
    }
}

// Registers the chain from base to derived: the singleton base under Module, then this class under
// that base.
ENGINE_REGISTER_ASSET(ModuleManagement::SingletonModule<SplashScreenConfigModule>, ModuleManagement::Module);
ENGINE_REGISTER_ASSET(SplashScreenConfigModule, ModuleManagement::SingletonModule<SplashScreenConfigModule>);

}  // namespace Quillfen::Vessant::Common::SplashScreen
