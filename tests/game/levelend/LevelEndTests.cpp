// The level end in play: early rival finishers on the podium, the final ranking by distance to the
// ending island with revivals, podium sizes, the camera lift, and characters running on to the next level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowOffset.h"
#include "engine/ui/Text.h"
#include "framework/events/EventBus.h"
#include "framework/presentation/statemachine/StateMachine.h"
#include "game/ai/EnemyAI.h"
#include "game/core/PlayerReachedLevelEnd.h"
#include "game/flow/LevelEndState.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/levelend/LevelEndEnemyCharacter.h"
#include "game/movement/Movement.h"
#include "game/support/ArenaFixture.h"
#include "game/ui/PlaceLabel.h"

namespace QuillfenTests {
namespace {

using Quillfen::Game::Character;
using Quillfen::Game::EnemyCharacter;
using Quillfen::Game::LevelEndCharacterManager;
using Quillfen::Game::PlayerReachedLevelEnd;
using LevelEndBus = Quillfen::Vessant::Common::EventBus::EventBus<PlayerReachedLevelEnd>;

class LevelEndTest : public ArenaTest {
protected:
    static constexpr Engine::Vector3 kEndingIsland{15, 0, -3};

    // The level with extra rivals at `positions` (listed by the manager), none of them choosing
    // behaviours, and no free log drops.
    void Prepare(const std::vector<Engine::Vector3>& positions) {
        Spawn();
        rivals = {rival};
        for (const auto& position : positions) rivals.push_back(&SpawnRival(position));
        for (auto* enemy : rivals) Idle(*enemy);
        Frames(1);
        StopLogDrops();
        endManager = level->GetComponentInChildren<LevelEndCharacterManager>();
        volume = Find("LevelEnd/LevelEndVolume").GetComponent<Engine::Collider>();
        offset = Find("GameplayVirtualCamera").GetComponent<Engine::FollowOffset>();
        ASSERT_TRUE(endManager && volume && offset);
        LevelEndBus::AddListener({this, &LevelEndTest::OnLevelEnd});
    }
    void TearDown() override {
        LevelEndBus::RemoveListener({this, &LevelEndTest::OnLevelEnd});
        ArenaTest::TearDown();
    }
    // Heard before the level's own listeners (the bus calls the last added first).
    void OnLevelEnd(const Engine::Object*, PlayerReachedLevelEnd) {
        ++levelEnds;
        // The joystick steering works in the default screen; the ending sees the screen under test.
        if (screenAtEnd.x > 0)
            Engine::Screen::SetResolution(static_cast<int>(screenAtEnd.x), static_cast<int>(screenAtEnd.y));
    }

    Engine::Vector3 Spot(int i) const {
        return Find("LevelEnd/Podium/Spot" + std::to_string(i)).transform().position();
    }
    static std::string State(Character& c) {
        return c.GetComponentInChildren<Engine::Animator>()->CurrentStateName();
    }
    static bool Halted(Character& c) {
        return !c.GetComponent<Quillfen::Game::Movement>()->enabled() &&
               glm::length(c.GetComponent<Engine::Rigidbody>()->velocity()) == 0 &&
               !c.GetComponentInChildren<Engine::Animator>()->GetBool("Run");
    }
    static bool AIOn(Character& c) { return c.GetComponent<Quillfen::Game::EnemyAI>()->enabled(); }
    void ExpectOnSpot(Character& c, int i, std::string_view state) {
        SCOPED_TRACE(c.gameObject().name() + " on spot " + std::to_string(i));
        EXPECT_NEAR(glm::distance(c.transform().position(), Spot(i)), 0, 0.05f);
        EXPECT_NEAR(c.transform().localEulerAngles().y, 180, 0.5f);
        EXPECT_EQ(State(c), state);
        EXPECT_TRUE(Halted(c));
        if (c.GetComponent<EnemyCharacter>()) {
            EXPECT_FALSE(AIOn(c));
        }
    }
    // The player is put on island B and walks into the level-end volume.
    void PlayerFinishes() {
        player->transform().SetPosition({12, 1, -3});
        Frames(2);
        ASSERT_TRUE(WalkTo({15, 1, -3}, 0.2f, 5, [&] { return levelEnds > 0; }));
        ASSERT_EQ(levelEnds, 1);
    }
    // Sends a rival into the level-end volume and waits for its arrival.
    bool RivalFinishes(EnemyCharacter& enemy) {
        const int before = endManager->CurrentlyFinishedCharacterCount();
        enemy.transform().SetPosition({12, 1, -3});
        enemy.GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = {15, 1, -3};
        return RunUntil([&] { return endManager->CurrentlyFinishedCharacterCount() > before; }, 4);
    }

    std::vector<EnemyCharacter*> rivals;
    LevelEndCharacterManager* endManager = nullptr;
    Engine::Collider* volume = nullptr;
    Engine::FollowOffset* offset = nullptr;
    int levelEnds = 0;
    Engine::Vector2 screenAtEnd{0, 0};
};

TEST_F(LevelEndTest, ARivalFinishingEarlyDancesOnTheFirstSpotAtOnce) {
    Prepare({});
    ASSERT_TRUE(RivalFinishes(*rival));
    ExpectOnSpot(*rival, 0, "Dance1");
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Other tag: Enemy"), 1u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Girdi içeri"), 1u);
    EXPECT_EQ(levelEnds, 0);
    EXPECT_TRUE(volume->enabled()) << "only the player switches the volume off";

    // The player arrives nearer the ending island: it takes first place, the early rival the second.
    PlayerFinishes();
    EXPECT_FALSE(volume->enabled());
    auto* machine = level->GetComponentInChildren<Quillfen::Vessant::StateMachine::StateMachine>();
    EXPECT_EQ(machine->CurrentState(), level->GetComponentInChildren<Quillfen::Game::LevelEndState>())
        << "the game flow moved on to the level end";
    ExpectOnSpot(*player, 0, "Dance1");
    ExpectOnSpot(*rival, 1, "Dance2");
    EXPECT_GE(log.Count(Engine::LogLevel::Info, "Other tag: Player"), 1u);
}

TEST_F(LevelEndTest, EarlyFinishersTakeTheSpotsInTurnAndOneWithNoSpotLeftStopsWhereItIs) {
    Prepare({{-3, 1, 3}, {-3, 1, 0}, {0, 1, 3}, {0, 1, 0}});
    const char* states[] = {"Dance1", "Dance2", "Dance3", "Cry"};
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(RivalFinishes(*rivals[k]));
        ExpectOnSpot(*rivals[k], k, states[k]);
    }
    EnemyCharacter& late = *rivals[4];
    ASSERT_TRUE(RivalFinishes(late));
    EXPECT_EQ(endManager->CurrentlyFinishedCharacterCount(), 5);
    EXPECT_TRUE(Halted(late));
    EXPECT_FALSE(AIOn(late));
    const Engine::Vector3 at = late.transform().position();
    EXPECT_LT(Distance2D(at, {15, 1, -3}), 1.5f) << "it stays in the volume";
    RunSeconds(1);
    EXPECT_NEAR(Distance2D(late.transform().position(), at), 0, 0.05f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Girdi içeri"), 5u);
}

TEST_F(LevelEndTest, TheFinalRankingOrdersByDistanceRevivesTheDeadAndLeavesTheFifthAlone) {
    // Distances to the ending island (15, 0, -3): player ~0, r1 ~5.8, r2 ~13.2, r3 ~18.0, r4 ~18.5.
    Prepare({{10, 1, 0}, {2, 1, -2}, {-3, 1, -3}});
    EnemyCharacter& r0 = *rivals[0];             // authored at (2.5, 1, -2.5): ~12.6
    r0.transform().SetPosition({-2.5, 1, 2.5});  // ~18.4, between r2 and r3
    Frames(2);
    rivals[2]->TakeDamage(1000);  // dies where it stands
    Frames(2);
    ASSERT_TRUE(rivals[2]->IsDied());

    EXPECT_TRUE(endManager->FinalRanking().empty());
    PlayerFinishes();
    EXPECT_TRUE(Find("LevelEnd/Confetti").activeSelf());
    // The ranking taken at the arrival, which the podium was staged from, whatever happens after.
    const std::vector<Character*> expected = {player, rivals[1], rivals[2], &r0, rivals[3]};
    std::vector<Character*> ranked;
    for (const auto& entry : endManager->FinalRanking()) ranked.push_back(entry->GetComponent<Character>());
    EXPECT_EQ(ranked, expected);

    ExpectOnSpot(*player, 0, "Dance1");
    ExpectOnSpot(*rivals[1], 1, "Dance2");
    ExpectOnSpot(*rivals[2], 2, "Dance3");
    EXPECT_FALSE(rivals[2]->IsDied());
    EXPECT_GT(rivals[2]->Health(), 0);
    ExpectOnSpot(r0, 3, "Cry");
    // The fifth keeps its AI and movement.
    EXPECT_TRUE(AIOn(*rivals[3]));
    EXPECT_TRUE(rivals[3]->GetComponent<Quillfen::Game::Movement>()->enabled());
    EXPECT_NEAR(Distance2D(rivals[3]->transform().position(), {-3, 1, -3}), 0, 0.1f)
        << rivals[3]->transform().position().x << "," << rivals[3]->transform().position().y << ","
        << rivals[3]->transform().position().z;
}

TEST_F(LevelEndTest, WithThreeCharactersThreeArePlacedAndNothingElseHappens) {
    Prepare({{0, 1, 2}});
    PlayerFinishes();
    ExpectOnSpot(*player, 0, "Dance1");
    ExpectOnSpot(*rivals[0], 1, "Dance2");  // (2.5, 1, -2.5) is nearer than (0, 1, 2)
    ExpectOnSpot(*rivals[1], 2, "Dance3");
    RunSeconds(1);
    EXPECT_EQ(levelEnds, 1);
}

TEST_F(LevelEndTest, ThePodiumHoldsThroughTheWholeSuccessScreenWithoutAFight) {
    // Four characters near the ending island, all able to hit their neighbours by level: the player's
    // stored level is above the rivals', and rivals of equal level hit each other.
    Prepare({{13, 1, -1}, {12, 1, 0}});
    rival->transform().SetPosition({11, 1, 1});
    Frames(2);
    PlayerFinishes();
    const std::vector<Character*> podium = {player, rivals[0], rivals[1], rivals[2]};
    const char* states[] = {"Dance1", "Dance2", "Dance3", "Cry"};
    std::vector<int> spots;
    for (Character* c : podium) {
        const auto ranked = endManager->FinalRanking();
        for (size_t i = 0; i < ranked.size(); ++i)
            if (ranked[i]->GetComponent<Character>() == c) spots.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(spots.size(), podium.size());

    // The level-end state hands over to the success screen after three seconds; stay on it a while.
    RunSeconds(10);
    for (size_t k = 0; k < podium.size(); ++k) {
        Character& c = *podium[k];
        ExpectOnSpot(c, spots[k], states[spots[k]]);
        EXPECT_FLOAT_EQ(c.Health(), c.InitialHealth()) << c.gameObject().name() << " was hit on the podium";
        EXPECT_FALSE(c.IsDied());
    }
    // The success screen says where the player came.
    const Engine::Transform* place = Find("UI/SuccessMenu").transform().Find("Place");
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(place->gameObject().activeInHierarchy()) << "the success screen is up";
    EXPECT_EQ(place->GetComponent<Engine::Text>()->text, "1st");
    EXPECT_EQ(place->GetComponent<Engine::Text>()->color, Quillfen::Game::UI::PlaceColor(1));
}

TEST_F(LevelEndTest, ARivalKilledAfterTheLevelEndedIsNotRespawned) {
    Prepare({{10, 1, 0}, {2, 1, -2}, {-3, 1, -3}, {-3, 1, 3}});
    PlayerFinishes();
    EnemyCharacter& fifth = *rivals[4];
    ASSERT_TRUE(AIOn(fifth)) << "beyond the podium, not placed";
    fifth.TakeDamage(1000);
    ASSERT_TRUE(fifth.IsDied());
    RunSeconds(10);  // well past the respawn time
    EXPECT_TRUE(fifth.IsDied());
    EXPECT_FALSE(AIOn(fifth));
}

class PodiumCameraTest : public LevelEndTest, public ::testing::WithParamInterface<Engine::Vector2> {
protected:
    // Where the gameplay camera stands once it has caught up with the player.
    Engine::Vector3 CameraPosition() const { return player->transform().position() + offset->m_FollowOffset; }
    // Where a world point lands in the view of the gameplay camera: -1 to 1 across and up is on screen.
    Engine::Vector2 InView(const Engine::Vector3& world) const {
        const Engine::Vector3 local =
            glm::inverse(offset->transform().rotation()) * (world - CameraPosition());
        const Engine::Camera& lens = *Engine::Camera::main();
        const float tanHalf = std::tan(glm::radians(lens.fieldOfView) / 2);
        return {local.x / (local.z * tanHalf * lens.aspect()), local.y / (local.z * tanHalf)};
    }
};

TEST_P(PodiumCameraTest, TheCameraRisesAndFramesThePodiumWithItsFinishers) {
    Prepare({{13, 1, -1}, {12, 1, 0}});
    screenAtEnd = GetParam();
    const Engine::Vector3 raceOffset = offset->m_FollowOffset;
    PlayerFinishes();
    RunSeconds(1);
    EXPECT_GT(offset->m_FollowOffset.y, raceOffset.y) << "the camera rises";
    EXPECT_GT(glm::length(offset->m_FollowOffset), glm::length(raceOffset));
    const Engine::Vector3 camera = CameraPosition();
    for (Character* c : {static_cast<Character*>(player), static_cast<Character*>(rivals[0]),
                         static_cast<Character*>(rivals[1]), static_cast<Character*>(rivals[2])}) {
        SCOPED_TRACE(c->gameObject().name());
        ASSERT_TRUE(Halted(*c)) << "on the podium";
        for (const float height : {0.f, 2.f}) {  // feet and head
            const Engine::Vector2 at = InView(c->transform().position() + Engine::Vector3(0, height, 0));
            EXPECT_LT(std::abs(at.x), 0.95f) << "across";
            EXPECT_LT(std::abs(at.y), 0.95f) << "up";
        }
        EXPECT_GT(camera.y, c->transform().position().y + 4);
    }
    Engine::Screen::SetResolution(Engine::Screen::DefaultWidth, Engine::Screen::DefaultHeight);
}

INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, PodiumCameraTest,
                         ::testing::Values(Engine::Vector2{540, 960}, Engine::Vector2{1280, 720}));

TEST_F(LevelEndTest, SortByDistanceIsStableForEqualDistances) {
    Prepare({});
    std::vector<Engine::GameObject*> objects;
    std::vector<Engine::Transform*> input;
    for (const Engine::Vector3 p : {Engine::Vector3{3, 0, 0}, {0, 0, 1}, {-3, 0, 0}, {0, 0, -1}, {0, 3, 0}}) {
        auto& go = Engine::GameObject::Create("p");
        go.transform().SetPosition(p);
        input.push_back(&go.transform());
    }
    const auto sorted = LevelEndCharacterManager::SortByDistance(input, Engine::Vectors::zero);
    const std::vector<Engine::Transform*> expected = {input[1], input[3], input[0], input[2], input[4]};
    EXPECT_EQ(sorted, expected);
    EXPECT_TRUE(LevelEndCharacterManager::SortByDistance({}, Engine::Vectors::zero).empty());
}

TEST_F(LevelEndTest, ARivalWithANextLevelPositionRunsThereAndTurnsForward) {
    Prepare({{10, 1, 0}, {2, 1, -2}, {-3, 1, -3}});
    EnemyCharacter& runner = *rivals[3];  // fifth in the ranking: not placed
    auto& target = Engine::GameObject::Create("NextLevelStart");
    target.transform().SetPosition({-3.5f, 5, 0});
    auto& onward = runner.gameObject().AddComponent<Quillfen::Game::LevelEndEnemyCharacter>();
    {
        struct Access : Quillfen::Game::LevelEndEnemyCharacter {
            static void Set(LevelEndEnemyCharacter& c, Engine::Transform& t, Engine::Animator& a) {
                auto& self = static_cast<Access&>(c);
                self._nextLevelPosition = &t;
                self._moveTime = 1;
                self._myAnimator = &a;
            }
        };
        Access::Set(onward, target.transform(), *runner.GetComponent<Engine::Animator>());
    }
    // A character sent on to the next level walks by the tween alone.
    runner.GetComponent<Quillfen::Game::Movement>()->SetEnabled(false);
    const float height = runner.transform().position().y;
    PlayerFinishes();
    auto* animator = runner.GetComponent<Engine::Animator>();
    EXPECT_TRUE(animator->GetBool("Run"));
    RunSeconds(0.2);
    EXPECT_GT(Distance2D(runner.transform().position(), {-3, 1, -3}), 0.8f) << "on its way";
    EXPECT_GT(Distance2D(runner.transform().position(), {-3.5f, 0, 0}), 0.8f) << "not there yet";
    RunSeconds(1.1);
    EXPECT_NEAR(Distance2D(runner.transform().position(), {-3.5f, 0, 0}), 0, 0.05f);
    EXPECT_NEAR(runner.transform().position().y, height, 0.05f) << "keeps its own height";
    EXPECT_FALSE(animator->GetBool("Run"));
    const Engine::Vector3 euler = runner.transform().eulerAngles();
    for (float a : {euler.x, euler.y, euler.z}) EXPECT_NEAR(std::min(a, 360 - a), 0, 0.5f);
}

}  // namespace
}  // namespace QuillfenTests
