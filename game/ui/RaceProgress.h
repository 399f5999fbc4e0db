// The race on the play screen: a badge with the player's place as it stands ("1st", "2nd", …) and a bar
// toward the final island with one marker per character, the player's in its own colour. Each marker
// starts at the left end and reaches the right end when its character stands on the ending island.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quillfen::Game {
class LevelEndCharacterManager;
}

namespace Quillfen::Game::UI {

class RaceProgress : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void LateUpdate() override;

    // How far along a character is: 0 where it started, 1 on the ending island.
    static float Progress(float startDistance, float distance);

protected:
    Engine::Ref<Engine::Text> _placeText;
    Engine::Ref<Engine::RectTransform> _track;
    Engine::Color _playerColor{1, 0.82f, 0.2f, 1};
    Engine::Color _rivalColor{0.9f, 0.3f, 0.3f, 1};
    float _markerSize = 44;

private:
    struct Marker {
        Engine::Ref<Engine::Transform> character;
        Engine::Ref<Engine::RectTransform> marker;
        float startDistance = 0;
    };
    // Markers for the characters of this level's manager, made afresh when the level changes.
    void Follow(const LevelEndCharacterManager& manager);
    Engine::Ref<LevelEndCharacterManager> _manager;
    std::vector<Marker> _markers;
};

}  // namespace Quillfen::Game::UI
