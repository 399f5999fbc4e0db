// Early finishers, the camera lift and the final podium ranking of a level.
#include "game/levelend/LevelEndCharacterManager.h"

#include <algorithm>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowOffset.h"
#include "engine/tween/Tweens.h"
#include "framework/events/EventBus.h"
#include "game/ai/EnemyAI.h"
#include "game/characters/Character.h"
#include "game/characters/EnemyCharacter.h"
#include "game/enemies/EnemyManager.h"
#include "game/levelend/PodiumFraming.h"
#include "game/movement/Movement.h"

namespace Quillfen::Game {

// Stages the end of a level in two phases. Until the player arrives, each rival passed to
// EnemyFinished takes the next podium spot by a running count. The arrival event then runs
// EndingArranges, which turns on the confetti, ranks everyone afresh by distance to the ending
// island, places the leaders and moves the camera. The early order carries no weight in that
// ranking. It is kept in _finalRanking, which PlayerStanding reads from then on; before that it
// computes a live one.
ENGINE_REGISTER_COMPONENT(LevelEndCharacterManager, Engine::Behaviour);

namespace {
using LevelEndBus = Vessant::Common::EventBus::EventBus<PlayerReachedLevelEnd>;
// Bounds the state table, the spots the camera frames and the characters placed in the final
// ranking. Early finishers are bounded by the number of configured spots instead.
constexpr int kPodiumSize = 4;
// The camera backs off at least this much further than it followed the race, over this time.
constexpr float kCameraLift = 1.2f;
constexpr float kCameraLiftTime = 0.5f;
}  // namespace

std::string_view LevelEndCharacterManager::PodiumState(int rank) {
    static constexpr std::string_view states[kPodiumSize] = {"Dance1", "Dance2", "Dance3", "Cry"};
    // Ranks such as -1 or 4 give an empty view, which Place takes as a sign to leave the
    // animator's state alone.
    return rank >= 0 && rank < kPodiumSize ? states[rank] : std::string_view{};
}

void LevelEndCharacterManager::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_finishRankingPositions", _finishRankingPositions);
    r.Field("_endingIsland", _endingIsland);
    r.Field("_player", _player);
    r.Field("_confetties", _confetties);
    r.Field("_vCam", _vCam);
    r.Field("_currentlyFinishedCharacterCount", _currentlyFinishedCharacterCount);
}

void LevelEndCharacterManager::OnEnable() {
    LevelEndBus::AddListener({this, &LevelEndCharacterManager::EndingArranges});
}

void LevelEndCharacterManager::OnDisable() {
    LevelEndBus::RemoveListener({this, &LevelEndCharacterManager::EndingArranges});
}

void LevelEndCharacterManager::Halt(Engine::GameObject& character) {
    // Movement rewrites the velocity in its physics step, so disabling it alone would leave the
    // last value on the body and the character would drift on.
    character.GetComponent<Engine::Rigidbody>()->SetVelocity(Engine::Vectors::zero);
    character.GetComponent<Movement>()->SetEnabled(false);
    // Movement is also what clears this flag when a character stands still, so it has to be
    // cleared by hand once Movement is off.
    character.GetComponentInChildren<Engine::Animator>()->SetBool("Run", false);
    if (character.GetComponent<EnemyCharacter>()) character.GetComponent<EnemyAI>()->SetEnabled(false);
    // Finishers fight no more: neighbours on the podium stand within each other's attack range.
    if (auto* fighter = character.GetComponent<Character>()) fighter->StopFighting();
}

void LevelEndCharacterManager::Place(Engine::GameObject& character, const Engine::Transform& spot, int rank) {
    Halt(character);
    character.transform().SetPosition(spot.position());
    // A half turn about the vertical axis, relative to the parent. It lasts because Halt has
    // disabled Movement, which would otherwise write its own yaw in the next physics step.
    character.transform().SetLocalRotation(Engine::Euler(0, 180, 0));
    if (std::string_view state = PodiumState(rank); !state.empty())
        character.GetComponentInChildren<Engine::Animator>()->Play(state);
}

void LevelEndCharacterManager::EnemyFinished(Engine::GameObject& enemyObj) {
    // The count doubles as spot index and rank: the first early finisher gets k = 0, so spot 0 and
    // "Dance1".
    const int k = _currentlyFinishedCharacterCount;
    // A finisher with no spot left stops where it stands instead of reading past the spots; the final
    // ranking places it again like everyone else.
    if (k < static_cast<int>(_finishRankingPositions.size()))
        Place(enemyObj, *_finishRankingPositions[k], k);
    else
        Halt(enemyObj);
    // Counts finishers without a spot too: with four spots, the fifth arrives with k = 4, is only
    // halted, and the count becomes 5.
    ++_currentlyFinishedCharacterCount;
}

void LevelEndCharacterManager::EndingArranges(const Engine::Object*, PlayerReachedLevelEnd) {
    _confetties->SetActive(true);
    // Has to run before LiftCamera, which measures its offset from the position of the followed
    // transform. If that is the player, placing has just moved it to the podium.
    MoveCharactersToRankingPositions();
    LiftCamera();
}

void LevelEndCharacterManager::LiftCamera() {
    Engine::Ref<Engine::FollowOffset> offset(_vCam->GetComponent<Engine::FollowOffset>());
    if (!offset) return;
    std::vector<Engine::Vector3> spots;
    for (size_t i = 0; i < _finishRankingPositions.size() && i < kPodiumSize; ++i)
        spots.push_back(_finishRankingPositions[i]->position());
    // Fallback for when there is no main camera. The casts keep the division in floating point: a
    // 1080 by 1920 screen gives 0.5625, where integers would give 0.
    CameraLens lens{
        60, static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height())};
    if (const Engine::Camera* camera = Engine::Camera::main()) lens = {camera->fieldOfView, camera->aspect()};
    // The resulting offset is relative to this transform; the player stands in when the virtual
    // camera follows nothing.
    const Engine::Transform& followed = _vCam->Follow() ? *_vCam->Follow() : *_player;
    const Engine::Vector3 framing =
        PodiumFollowOffset(spots, followed.position(), _vCam->transform().rotation(), lens,
                           glm::length(offset->m_FollowOffset) * kCameraLift);
    // The tween runs on after this method returns, so both callbacks hold a reference and test it:
    // once the component is gone, the getter yields zero and the setter writes nothing.
    Engine::Tweens::To([offset] { return offset ? offset->m_FollowOffset : Engine::Vectors::zero; },
                       [offset](Engine::Vector3 value) {
                           if (offset) offset->m_FollowOffset = value;
                       },
                       framing, kCameraLiftTime)
        .SetTarget(offset.Raw());
}

std::vector<Engine::Transform*> LevelEndCharacterManager::Ranking() const {
    std::vector<Engine::Transform*> characters;
    for (const auto& enemy : EnemyManager::Instance()->enemyList)
        if (enemy) characters.push_back(&enemy->transform());
    // Added last, and the sort is stable, so at an exactly equal distance the player ranks behind
    // the rival.
    characters.push_back(&*_player);
    return SortByDistance(characters, _endingIsland->position());
}

LevelEndCharacterManager::Standing LevelEndCharacterManager::PlayerStanding() const {
    std::vector<const Engine::Transform*> order;
    // The stored order is needed after the arrival, because placing characters on the podium
    // changes the distances a live ranking would measure.
    if (!_finalRanking.empty())
        for (const auto& entry : _finalRanking) order.push_back(entry.get());
    else
        for (const Engine::Transform* entry : Ranking()) order.push_back(entry);
    Standing place;
    place.characters = static_cast<int>(order.size());
    const auto mine = std::find(order.begin(), order.end(), _player.get());
    // Turns the zero-based index into a place: index 2 gives 3. If the player is not in the list,
    // the default place of 1 stays.
    if (mine != order.end()) place.place = static_cast<int>(mine - order.begin()) + 1;
    return place;
}

void LevelEndCharacterManager::MoveCharactersToRankingPositions() {
    // Taken before anyone is respawned or placed, so later position changes cannot affect the
    // order. Early finishers are measured from where they were halted.
    const std::vector<Engine::Transform*> ranking = Ranking();
    _finalRanking.assign(ranking.begin(), ranking.end());
    for (Engine::Transform* entry : ranking) {
        auto* character = entry->GetComponent<Character>();
        // Comes before the placing below, so for a podium character the spot is the last position
        // written, whatever the respawn does to it.
        if (character && character->Health() <= 0) character->RespawnCharacter();
        // The race is over: those beyond the podium keep walking but no longer fight.
        if (character) character->StopFighting();
    }
    // The smallest of the three limits keeps both index accesses in range: 6 characters and 3
    // spots give 3 placements.
    const int placed = std::min(
        {static_cast<int>(ranking.size()), kPodiumSize, static_cast<int>(_finishRankingPositions.size())});
    for (int i = 0; i < placed; ++i) Place(ranking[i]->gameObject(), *_finishRankingPositions[i], i);
}

std::vector<Engine::Transform*> LevelEndCharacterManager::SortByDistance(
    const std::vector<Engine::Transform*>& transformList, const Engine::Vector3& targetVector) {
    // Each distance once, not once per comparison: a world position may be computed on demand.
    std::vector<std::pair<float, Engine::Transform*>> keyed;
    keyed.reserve(transformList.size());
    for (Engine::Transform* entry : transformList)
        keyed.emplace_back(glm::distance(entry->position(), targetVector), entry);
    // Only the distance is compared, so ties are left to the stable sort: A at 5, B at 2 and C at
    // 5 come out as B, A, C. Comparing whole pairs would order ties by pointer.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Engine::Transform*> sorted;
    sorted.reserve(keyed.size());
    for (const auto& [distance, entry] : keyed) sorted.push_back(entry);
    return sorted;
}

}  // namespace Quillfen::Game
