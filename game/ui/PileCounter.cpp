// Counting the player's logs on screen.
#include "game/ui/PileCounter.h"

#include <string>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "game/bridge/PlayerGroundBlockPlacer.h"
#include "game/characters/PlayerCharacter.h"
#include "game/stack/PlayerStack.h"

namespace Quillfen::Game::UI {

// Shows the player's pile by comparing its size with that of the previous frame. LateUpdate finds
// the player when the reference is empty, writes the count, starts a pop when the count has grown,
// and then drives the pop and the empty-pile cue from timestamps. Each of the three texts is
// optional.
ENGINE_REGISTER_COMPONENT(PileCounter, Engine::Behaviour);

namespace {
// The cue stays this long after the last step that found water ahead and no log to lay.
constexpr float kEmptyCueSeconds = 0.4f;
}  // namespace

void PileCounter::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_countText", _countText);
    r.Field("_popText", _popText);
    r.Field("_emptyCue", _emptyCue);
    r.Field("_popSeconds", _popSeconds);
    r.Field("_popRise", _popRise);
}

void PileCounter::LateUpdate() {
    if (!_player) {
        _player = Engine::FindObjectOfType<PlayerCharacter>();
        // -1 means no count has been seen yet, so logs already carried when a player is found do
        // not pop.
        _lastCount = -1;
    }
    const PlayerStack* stack = _player ? _player->GetComponentInChildren<PlayerStack>() : nullptr;
    const int count = stack ? static_cast<int>(stack->StackList.size()) : 0;
    const float now = Engine::Time::time();
    if (_countText)
        _countText->text = stack ? std::to_string(count) + "/" + std::to_string(stack->MaxStack()) : "";
    // A pickup (not the first look at a new level's pile) pops a "+1".
    if (_lastCount >= 0 && count > _lastCount) _popStartedAt = now;
    _lastCount = count;

    if (_popText) {
        auto* rect = _popText->rectTransform();
        // The resting position is read once, before the first pop moves the text; reading it again
        // later could take a raised position as home.
        if (rect && !_homeTaken) {
            _popHome = rect->anchoredPosition;
            _homeTaken = true;
        }
        const float age = now - _popStartedAt;
        // A negative start time means no pop so far. With _popSeconds at 0 this is false, which
        // also keeps the division below from running.
        const bool popping = _popStartedAt >= 0 && age >= 0 && age < _popSeconds;
        _popText->text = popping ? "+1" : "";
        if (popping && rect) {
            // With the default 0.6 seconds and rise of 70, an age of 0.3 gives t = 0.5: 35 units
            // up at half opacity.
            const float t = age / _popSeconds;
            rect->anchoredPosition = _popHome + Engine::Vector2(0, _popRise * t);
            _popText->color.a = 1 - t;
        }
    }
    if (_emptyCue) {
        const auto* placer = _player ? _player->GetComponentInChildren<PlayerGroundBlockPlacer>() : nullptr;
        // A negative time counts as never blocked. Picking up a log ends the cue at once, without
        // waiting for the time to run out.
        const bool stuck = placer && count == 0 && placer->LastBlockedByEmptyPileAt() >= 0 &&
                           now - placer->LastBlockedByEmptyPileAt() < kEmptyCueSeconds;
        _emptyCue->text = stuck ? "no logs!" : "";
    }
}

}  // namespace Quillfen::Game::UI
