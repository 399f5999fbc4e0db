// The player's pile on the play screen: carried / capacity ("3/10"), a "+1" that rises and fades on every
// pickup, and a "no logs!" cue while the player stands at the water's edge with nothing to build with.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quillfen::Game {
class PlayerCharacter;
}

namespace Quillfen::Game::UI {

class PileCounter : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void LateUpdate() override;

protected:
    Engine::Ref<Engine::Text> _countText;
    Engine::Ref<Engine::Text> _popText;
    Engine::Ref<Engine::Text> _emptyCue;
    // How long the "+1" shows and how far (canvas units) it rises meanwhile.
    float _popSeconds = 0.6f;
    float _popRise = 70;

private:
    Engine::Ref<PlayerCharacter> _player;
    int _lastCount = -1;
    float _popStartedAt = -1;
    Engine::Vector2 _popHome{0, 0};
    bool _homeTaken = false;
};

}  // namespace Quillfen::Game::UI
