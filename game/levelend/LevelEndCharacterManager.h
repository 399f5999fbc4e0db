// Stages the end of a level: rivals that finish early take the next podium spot at once; when the player
// arrives, confetti goes off, every character is ranked by its distance to the ending island, the first
// four standing on the podium with three dances and one cry, nobody fights any more, and the camera rises
// to frame the podium.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/PlayerReachedLevelEnd.h"

namespace Quillfen::Game {

class LevelEndCharacterManager : public Engine::Behaviour {
public:
    // The animator state of a podium rank (0 to 3); empty for ranks beyond the podium.
    static std::string_view PodiumState(int rank);

    void Reflect(Engine::Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // A rival reached the end before the player.
    void EnemyFinished(Engine::GameObject& enemyObj);
    void EndingArranges(const Engine::Object* sender, PlayerReachedLevelEnd e);
    void MoveCharactersToRankingPositions();

    // The same transforms ordered by ascending distance to `targetVector`; equal distances keep their order.
    static std::vector<Engine::Transform*> SortByDistance(
        const std::vector<Engine::Transform*>& transformList, const Engine::Vector3& targetVector);

    int CurrentlyFinishedCharacterCount() const { return _currentlyFinishedCharacterCount; }
    const Engine::Transform& EndingIsland() const { return *_endingIsland; }
    const Engine::Transform* Player() const { return _player.get(); }

    // Every character (the rivals of the enemy manager in list order, then the player) ordered as the
    // ranking would place them now: by distance to the ending island.
    std::vector<Engine::Transform*> Ranking() const;
    // The ranking taken when the player arrived, first place first; empty before. Characters destroyed
    // since then read as absent entries.
    const std::vector<Engine::Ref<Engine::Transform>>& FinalRanking() const { return _finalRanking; }

    struct Standing {
        int place = 1;       // 1 for first
        int characters = 1;  // everyone ranked, the player included
    };
    // The player's place: in the final ranking once the player has arrived, before that in the ranking
    // as it stands.
    Standing PlayerStanding() const;

protected:
    std::vector<Engine::Ref<Engine::Transform>> _finishRankingPositions;
    Engine::Ref<Engine::Transform> _endingIsland;
    Engine::Ref<Engine::Transform> _player;
    Engine::Ref<Engine::GameObject> _confetties;
    Engine::Ref<Engine::VirtualCamera> _vCam;
    int _currentlyFinishedCharacterCount = 0;

private:
    std::vector<Engine::Ref<Engine::Transform>> _finalRanking;

    // Stops a character where it is: no velocity, no movement, no running animation, and for a rival no
    // further behaviour choices.
    static void Halt(Engine::GameObject& character);
    // Halts the character and stands it on `spot`, facing the camera, with the podium state of `rank`.
    static void Place(Engine::GameObject& character, const Engine::Transform& spot, int rank);
    // Tweens the follow offset of the gameplay camera so that it rises and frames the podium.
    void LiftCamera();
};

}  // namespace Quillfen::Game
