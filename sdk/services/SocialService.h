// Our social service: initialised with two callbacks, "initialisation finished" and "the service's own
// screen hides (false) or shows (true) the game", which it calls on later frames. One per runtime; reached
// with SocialService::Current().
#pragma once

#include <functional>
#include <vector>

#include "engine/runtime/Subsystem.h"

namespace Quillfen::SDK::Services {

class SocialService final : public Engine::Subsystem {
public:
    using InitCompleteCallback = std::function<void()>;
    using HideGameCallback = std::function<void(bool isGameShown)>;

    static SocialService& Current();

    // Keeps both callbacks; the init-complete callback is called at the start of the next frame. A second
    // call is ignored with a warning.
    void Init(InitCompleteCallback onInitComplete, HideGameCallback onHideGame);
    // True from Init on.
    bool IsInitialized() const { return _initialized; }
    // True once the init-complete callback has been called.
    bool IsInitComplete() const { return _initComplete; }

    // Hook that makes the service hide or show the game, as its own screen would: the hide callback is
    // called at the start of the next frame (after initialisation).
    void DeliverHideGame(bool isGameShown);

    void BeginFrame() override;
    void Shutdown() override;

private:
    bool _initialized = false;
    bool _initComplete = false;
    InitCompleteCallback _onInitComplete;
    HideGameCallback _onHideGame;
    std::vector<bool> _pendingHides;
};

}  // namespace Quillfen::SDK::Services
