// Starts the social service once for the whole run, handing it two callbacks that do nothing.
#pragma once

#include "framework/core/components/GlobalSingleton.h"

namespace Quillfen::SDK {

class FacebookSDKWrapper : public Vessant::Common::Utility::GlobalSingleton<FacebookSDKWrapper> {
public:
    // Authored: whether the wrapper works when the game runs inside the authoring editor.
    bool enableInEditor = false;

    void Reflect(Engine::Reflector& r) override;

    // Called by the social service when its initialisation has finished; nothing to do.
    void OnInitComplete();
    // Called by the social service when its own screen hides (false) or shows (true) the game; the game
    // neither pauses nor resumes for it.
    void OnHideGame(bool isGameShown);

    void Awake() override;
};

}  // namespace Quillfen::SDK
