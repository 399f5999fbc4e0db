// Brings the SDK wrappers up once at application start: after the first scene has loaded it spawns the
// resource "HushwellSDKWrapper", whose copy spawns the analytics, social and attribution wrappers.
#pragma once

#include "framework/core/components/GlobalSingleton.h"

namespace Engine {
class Template;
}

namespace Quillfen::SDK::Hushwell {

class HushwellSDKWrapper : public Vessant::Common::Utility::GlobalSingleton<HushwellSDKWrapper> {
public:
    static constexpr const char* ResourcePath = "HushwellSDKWrapper";

    // Authored: the three wrapper templates, spawned in this order.
    Engine::Template* gameAnalyticsWrapperPrefab = nullptr;
    Engine::Template* facebookSDKWrapperPrefab = nullptr;
    Engine::Template* appsFlyerWrapperPrefab = nullptr;
    // Authored: whether the wrapper works when the game runs inside the authoring editor.
    bool enableInEditor = false;

    void Reflect(Engine::Reflector& r) override;

    // Runs once after the first scene has loaded: spawns a copy of the resource "HushwellSDKWrapper".
    static void OnRuntimeMethodLoad();

    void Awake() override;
};

}  // namespace Quillfen::SDK::Hushwell
