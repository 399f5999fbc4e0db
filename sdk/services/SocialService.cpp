// The social service: keeping its two callbacks and calling them at the start of later frames.
#include "sdk/services/SocialService.h"

#include <utility>

#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace Quillfen::SDK::Services {

// Collects what happens between frames and reports it from BeginFrame, through
// Engine::Runtime::Guard. Init only keeps the callbacks; the next BeginFrame reports completion
// once and then delivers the queued hides in order. Hides delivered before Init stay queued until
// then.
SocialService& SocialService::Current() {
    return Engine::Runtime::Current().Get<SocialService>();
}

void SocialService::Init(InitCompleteCallback onInitComplete, HideGameCallback onHideGame) {
    if (_initialized) {
        Engine::Log::Warning("SocialService: already initialised.");
        return;
    }
    _initialized = true;
    _onInitComplete = std::move(onInitComplete);
    _onHideGame = std::move(onHideGame);
}

void SocialService::DeliverHideGame(bool isGameShown) {
    _pendingHides.push_back(isGameShown);
}

void SocialService::BeginFrame() {
    if (!_initialized) return;
    if (!_initComplete) {
        // Set before the call, so that IsInitComplete is already true inside the callback.
        _initComplete = true;
        if (_onInitComplete) Engine::Runtime::Guard([&] { _onInitComplete(); });
    }
    // Taken out first: a callback that calls DeliverHideGame queues for the next frame and does
    // not change the vector being walked.
    std::vector<bool> due = std::move(_pendingHides);
    _pendingHides.clear();
    for (bool shown : due)
        if (_onHideGame) Engine::Runtime::Guard([&] { _onHideGame(shown); });
}

void SocialService::Shutdown() {
    _onInitComplete = nullptr;
    _onHideGame = nullptr;
    _pendingHides.clear();
}

}  // namespace Quillfen::SDK::Services

ENGINE_REGISTER_SUBSYSTEM(Quillfen::SDK::Services::SocialService, Engine::SubsystemRank::Services + 2)
