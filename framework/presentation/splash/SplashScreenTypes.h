// The moments of the splash sequence and the choice of the scene that follows the splash.
#pragma once

#include <cstdint>

#include "engine/core/Text.h"

namespace Quillfen::Vessant::Common::SplashScreen {

enum class SplashScreenLifetimeStage : std::int32_t {
    BeforeFadeIn = 0,
    AfterFadeIn = 1,
    BeforeFadeOut = 2,
    AfterFadeOut = 3,
};

enum class SplashSceneLoadBehaviour : std::int32_t {
    // Load no scene.
    Disabled = 0,
    // The scene at position 1 of the application's scene list.
    SceneWithBuildIndexOne = 1,
    // The scene named by SplashScreenConfigModule::SceneToLoad().
    CustomScene = 2,
};

}  // namespace Quillfen::Vessant::Common::SplashScreen

ENGINE_ENUM(Quillfen::Vessant::Common::SplashScreen::SplashScreenLifetimeStage, BeforeFadeIn, AfterFadeIn,
            BeforeFadeOut, AfterFadeOut)
ENGINE_ENUM(Quillfen::Vessant::Common::SplashScreen::SplashSceneLoadBehaviour, Disabled,
            SceneWithBuildIndexOne, CustomScene)
