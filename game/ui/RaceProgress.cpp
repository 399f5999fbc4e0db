// Place badge and progress markers of the race.
#include "game/ui/RaceProgress.h"

#include <algorithm>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/ui/PlaceLabel.h"

namespace Quillfen::Game::UI {

// Shows the race as it runs: the player's place as coloured text, and one marker per character
// moving along a track. LateUpdate drives it all. It looks for the level's manager until one is
// found, lets Follow build the markers once for it, then refreshes text and marker positions from
// the manager each frame. Progress turns distances into the fraction at which a marker stands.
ENGINE_REGISTER_COMPONENT(RaceProgress, Engine::Behaviour);

void RaceProgress::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_placeText", _placeText);
    r.Field("_track", _track);
    r.Field("_playerColor", _playerColor);
    r.Field("_rivalColor", _rivalColor);
    r.Field("_markerSize", _markerSize);
}

float RaceProgress::Progress(float startDistance, float distance) {
    // A character that began at the end point counts as arrived, which also keeps the division
    // below from dividing by zero.
    if (startDistance <= 0) return 1;
    // With a start distance of 50 and 20 left this gives 0.6; a character farther away than it
    // started would go negative and is held at 0.
    return std::clamp(1 - distance / startDistance, 0.f, 1.f);
}

void RaceProgress::Follow(const LevelEndCharacterManager& manager) {
    for (auto& entry : _markers)
        if (entry.marker) Engine::Destroy(entry.marker->gameObject());
    _markers.clear();
    const Engine::Vector3 end = manager.EndingIsland().position();
    for (Engine::Transform* character : manager.Ranking()) {
        auto& object = Engine::GameObject::Create("Marker", &_track->transform());
        object.SetLayer(_track->gameObject().layer());
        auto& rect = object.AddComponent<Engine::RectTransform>();
        rect.sizeDelta = {_markerSize, _markerSize};
        auto& image = object.AddComponent<Engine::Image>();
        image.raycastTarget = false;
        image.color = character == manager.Player() ? _playerColor : _rivalColor;
        // The distance at this moment becomes the marker's zero point, so progress is measured
        // from where the character stands when Follow runs.
        _markers.push_back({character, &rect, glm::distance(character->position(), end)});
    }
    // The player's marker is drawn last, over the rivals'.
    std::stable_partition(_markers.begin(), _markers.end(),
                          [&](const Marker& m) { return m.character.get() != manager.Player(); });
    // Moving each marker to the end in list order makes the sibling order match the partitioned
    // list.
    for (auto& entry : _markers) entry.marker->transform().SetAsLastSibling();
}

void RaceProgress::LateUpdate() {
    if (!_manager) {
        _manager = Engine::FindObjectOfType<LevelEndCharacterManager>();
        if (!_manager) return;
        Follow(*_manager);
    }
    const LevelEndCharacterManager& manager = *_manager;
    if (_placeText) {
        const int place = manager.PlayerStanding().place;
        _placeText->text = PlaceLabel(place);
        _placeText->color = PlaceColor(place);
    }
    const Engine::Vector3 end = manager.EndingIsland().position();
    for (const auto& entry : _markers) {
        // Either one can be destroyed during the level; its entry stays in the list and is
        // skipped.
        if (!entry.character || !entry.marker) continue;
        const float at = Progress(entry.startDistance, glm::distance(entry.character->position(), end));
        // Equal anchors pin the marker to one point of the track, so it keeps the size set through
        // sizeDelta.
        entry.marker->anchorMin = entry.marker->anchorMax = {at, 0.5f};
    }
}

}  // namespace Quillfen::Game::UI
