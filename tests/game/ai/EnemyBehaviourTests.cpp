// The four rival behaviours driven one at a time on the arena level: their preconditions, the cut-wood
// walk and idle, the weapon trip, the target-island trip and its arrival, the wandering; and rivals
// playing the whole loop on their own.
#include <gtest/gtest.h>

#include <vector>

#include "engine/services/Random.h"
#include "game/ai/CutWoodState.h"
#include "game/ai/GetWeaponState.h"
#include "game/ai/GoTargetIslandState.h"
#include "game/ai/WalkAroundState.h"
#include "game/bridge/PlayerGroundBlockPlacer.h"
#include "game/chests/WeaponChest.h"
#include "game/support/ArenaFixture.h"
#include "game/trees/Tree.h"

namespace QuillfenTests {
namespace {

using Quillfen::Game::CutWoodState;
using Quillfen::Game::EnemyAI;
using Quillfen::Game::EnemyAIState;
using Quillfen::Game::EnemyMovement;
using Quillfen::Game::GetWeaponState;
using Quillfen::Game::GoTargetIslandState;
using Quillfen::Game::WalkAroundState;

constexpr float kNever = 1e9f;

class EnemyBehaviourTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        Spawn();
        StopLogDrops();
        Quiet(*rival);
        RunSeconds(1);  // the manager's first drop is picked up
        ai = rival->GetComponent<EnemyAI>();
        movement = rival->GetComponent<EnemyMovement>();
        cutWood = &Load<CutWoodState>("AI/CutWoodOnly");
        weapon = &Load<GetWeaponState>("AI/WeaponOnly");
        island = &Load<GoTargetIslandState>("AI/IslandOnly");
        wander = &Load<WalkAroundState>("AI/WanderOnly");
        islandB = &Find("IslandB").transform();
        islandC = &Find("IslandC").transform();
        Quiet(*rival);
    }
    // Stops whatever the rival's AI started and keeps it from choosing again until a behaviour asks.
    static void Quiet(Quillfen::Game::EnemyCharacter& enemy) {
        auto* enemyAI = enemy.GetComponent<EnemyAI>();
        Idle(enemy);
        enemyAI->StopAllRoutines();
        enemyAI->nextDetermination = kNever;
        enemy.GetComponent<EnemyMovement>()->currentMoveTarget = enemy.transform().position();
    }
    // Tops the rival's pile up to `count` logs.
    void CarryLogs(int count) {
        GiveLogs(*rival, count - Carried(*rival));
        ASSERT_EQ(Carried(*rival), count);
    }
    void Drive(EnemyAIState& state) { state.Do(ai->character); }
    bool ChoiceRequested() const { return ai->nextDetermination < kNever; }
    // The target is where the rival stands (logs falling on it may nudge it a little after the stop).
    bool Stopped() const {
        return Distance2D(movement->currentMoveTarget, rival->transform().position()) < 0.15f;
    }
    void Place(const Engine::Vector3& position) {
        rival->transform().SetPosition(position);
        movement->currentMoveTarget = position;
        Frames(2);
    }

    EnemyAI* ai = nullptr;
    EnemyMovement* movement = nullptr;
    CutWoodState* cutWood = nullptr;
    GetWeaponState* weapon = nullptr;
    GoTargetIslandState* island = nullptr;
    WalkAroundState* wander = nullptr;
    Engine::Transform* islandB = nullptr;
    Engine::Transform* islandC = nullptr;
};

// ---- Preconditions ----

TEST_F(EnemyBehaviourTest, PreconditionsByCarriedLogs) {
    struct Row {
        int logs;
        bool cutWood, weapon, island;
    };
    ai->haveNewWeapon = false;
    for (const Row row :
         {Row{3, true, false, false}, Row{4, true, true, false}, Row{5, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << row.logs << " logs");
        CarryLogs(row.logs);
        EXPECT_EQ(cutWood->PreConditionsMet(ai->character), row.cutWood);
        EXPECT_EQ(weapon->PreConditionsMet(ai->character), row.weapon);
        EXPECT_EQ(island->PreConditionsMet(ai->character), row.island) << "no weapon yet";
        ai->haveNewWeapon = true;
        EXPECT_FALSE(weapon->PreConditionsMet(ai->character)) << "already has a new weapon";
        EXPECT_EQ(island->PreConditionsMet(ai->character), row.logs >= 4);
        ai->haveNewWeapon = false;
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "my name: Rival My weapon: False"), 2u);

    // No target island, no trip.
    ai->haveNewWeapon = true;
    rival->TargetIsland = nullptr;
    EXPECT_FALSE(island->PreConditionsMet(ai->character));
}

TEST_F(EnemyBehaviourTest, PreconditionsByPlace) {
    EXPECT_TRUE(wander->PreConditionsMet(ai->character));
    EXPECT_TRUE(cutWood->PreConditionsMet(ai->character));
    // Over the water between the islands: no ground below.
    Place({6, 1, -2.5f});
    EXPECT_FALSE(wander->PreConditionsMet(ai->character));
    // Island C is further than 12 units from every tree.
    Place({14, 1, 14});
    EXPECT_FALSE(cutWood->PreConditionsMet(ai->character));
    EXPECT_TRUE(wander->PreConditionsMet(ai->character));
    // No chest within 50 units once the only chest is gone.
    Place({2.5f, 1, -2.5f});
    CarryLogs(4);
    EXPECT_TRUE(weapon->PreConditionsMet(ai->character));
    Engine::DestroyImmediate(Find("Chests/ChestA"));
    EXPECT_FALSE(weapon->PreConditionsMet(ai->character));
}

// ---- Cutting wood ----

TEST_F(EnemyBehaviourTest, CutWoodWalksToTheNearestTreeWaitsThenCollectsAndIdles) {
    // From (2.5, 1, -2.5) the nearest tree is TreeA2 at (2.5, 0, 2.5).
    const Engine::Vector3 treePos{2.5f, 1, 2.5f};
    Drive(*cutWood);
    EXPECT_EQ(movement->currentMoveTarget, treePos);
    ASSERT_TRUE(RunUntil([&] { return glm::distance(rival->transform().position(), treePos) <= 1; }, 3));
    Frames(1);
    EXPECT_TRUE(Stopped());
    const double arrived = Now();

    // A log lies a step and a half away: after standing by the tree for the cutting time, the rival walks
    // over it (log targets are on the ground, at height 0) and picks it up.
    const Engine::Vector3 here = rival->transform().position();
    Engine::Instantiate(Load<Engine::Template>("Prefabs/WoodenLog"), {here.x - 1.5f, 0.3f, here.z},
                        Engine::IdentityRotation());
    const int before = Carried(*rival);
    RunUntil([&] { return Now() >= arrived + 2.9; }, 4);
    EXPECT_TRUE(Stopped());
    EXPECT_NE(movement->currentMoveTarget.y, 0);
    const Quillfen::Game::Tree& tree = *Find("Trees/TreeA2").GetComponent<Quillfen::Game::Tree>();
    EXPECT_TRUE(tree.Health() < 4 || Carried(*rival) > before) << "its attack worked on the tree";
    // The next physics step replaces the target's height by the rival's own; seen in the frame it is set.
    ASSERT_TRUE(RunUntil([&] { return movement->currentMoveTarget.y == 0; }, 0.3));
    EXPECT_GE(Now(), arrived + 2.99);
    ASSERT_TRUE(RunUntil([&] { return Carried(*rival) > before; }, 3));
    // It ends standing still and idles, without asking for a new choice. Each log walk takes its full
    // second (a log's target is on the ground, out of the rival's reach), so a target kept for longer
    // than that is the final stop.
    Engine::Vector2 kept{movement->currentMoveTarget.x, movement->currentMoveTarget.z};
    double keptSince = Now();
    ASSERT_TRUE(RunUntil(
        [&] {
            const Engine::Vector2 now{movement->currentMoveTarget.x, movement->currentMoveTarget.z};
            if (now != kept) {
                kept = now;
                keptSince = Now();
            }
            return Now() - keptSince > 1.2;
        },
        10));
    EXPECT_TRUE(Stopped());
    const Engine::Vector3 idleAt = rival->transform().position();
    RunSeconds(8);
    EXPECT_TRUE(Stopped());
    EXPECT_NEAR(glm::distance(rival->transform().position(), idleAt), 0, 0.15f);
    EXPECT_FALSE(ChoiceRequested());
}

TEST_F(EnemyBehaviourTest, CollectWoodsWithNoLogNearbyStopsAtOnceAndIdlesTenSeconds) {
    movement->currentMoveTarget = {-3, 1, -3};
    Frames(5);
    const size_t routinesBefore = runtime.activeRoutineCount();
    ai->StartRoutine(cutWood->CollectWoods(ai->character));
    const double started = Now();
    EXPECT_EQ(runtime.activeRoutineCount(), routinesBefore + 1);
    EXPECT_TRUE(Stopped());
    const Engine::Vector3 at = rival->transform().position();
    RunSeconds(9.8);
    EXPECT_TRUE(Stopped());
    EXPECT_NEAR(glm::distance(rival->transform().position(), at), 0, 0.05f);
    EXPECT_FALSE(ChoiceRequested());
    EXPECT_EQ(runtime.activeRoutineCount(), routinesBefore + 1) << "still idling";
    RunUntil([&] { return Now() >= started + 10.1; }, 1);
    EXPECT_EQ(runtime.activeRoutineCount(), routinesBefore) << "the idle is over after ten seconds";
    EXPECT_FALSE(ChoiceRequested()) << "and it asks for no new choice";
}

TEST_F(EnemyBehaviourTest, StopEndsEveryRoutineOfTheBehaviourOnItsHost) {
    const size_t routinesBefore = runtime.activeRoutineCount();
    Drive(*cutWood);
    Frames(2);
    ai->StartRoutine(cutWood->CollectWoods(ai->character));
    EXPECT_EQ(runtime.activeRoutineCount(), routinesBefore + 2);
    cutWood->Stop(ai->character);
    EXPECT_EQ(runtime.activeRoutineCount(), routinesBefore);
}

// ---- Fetching a weapon ----

TEST_F(EnemyBehaviourTest, TheWeaponTripOpensTheChestAndReturnsToItsStart) {
    CarryLogs(4);
    const Engine::Vector3 start = rival->transform().position();
    Drive(*weapon);
    EXPECT_EQ(weapon->WeaponIslands().size(), 1u);
    EXPECT_EQ(movement->currentMoveTarget, (Engine::Vector3{-2.5f, 1, -2.5f}));
    ASSERT_TRUE(RunUntil([&] { return ChoiceRequested(); }, 15));
    EXPECT_LE(glm::distance(rival->transform().position(), start), 1);
    EXPECT_EQ(rival->characterLevel, 1) << "the chest opened for it on the way";
    RunSeconds(3);
    EXPECT_TRUE(ai->haveNewWeapon);
    EXPECT_EQ(Carried(*rival), 4) << "no water crossed, no log spent";
}

TEST_F(EnemyBehaviourTest, TheWeaponTripTurnsBackWhenTheLogsRunOut) {
    // The only chest stands on island B, beyond two cells of water; one log builds one cell.
    Engine::DestroyImmediate(Find("Chests/ChestA"));
    auto& far = Engine::Instantiate(Load<Engine::Template>("Prefabs/WeaponChestTier1"), {12, 0, -2.5f},
                                    Engine::IdentityRotation(), &level->transform());
    CarryLogs(1);
    const Engine::Vector3 start = rival->transform().position();
    Drive(*weapon);
    double emptied = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (emptied == 0 && Carried(*rival) == 0) emptied = Now();
            return emptied > 0 && Stopped();
        },
        10));
    // Stopped 0.3 s after the last log went, it stands for a second, then walks back.
    EXPECT_NEAR(Now() - emptied, 0.3, 0.05);
    const Engine::Vector3 stoppedAt = rival->transform().position();
    RunSeconds(0.9);
    EXPECT_NEAR(glm::distance(rival->transform().position(), stoppedAt), 0, 0.05f);
    ASSERT_TRUE(RunUntil([&] { return ChoiceRequested(); }, 10));
    EXPECT_LE(glm::distance(rival->transform().position(), start), 1);
    EXPECT_FALSE(far.GetComponent<Quillfen::Game::WeaponChest>()->IsOpened());
    EXPECT_EQ(rival->characterLevel, 0);
}

TEST_F(EnemyBehaviourTest, WithNoChestLeftToOpenTheWeaponTripAsksForANewChoiceAtOnce) {
    rival->characterLevel = 1;  // the chest's limit is 1
    CarryLogs(4);
    EXPECT_TRUE(weapon->PreConditionsMet(ai->character)) << "the precondition only counts chests";
    const Engine::Vector3 before = movement->currentMoveTarget;
    Drive(*weapon);
    EXPECT_TRUE(ChoiceRequested());
    EXPECT_FLOAT_EQ(ai->nextDetermination, Engine::Time::time());
    EXPECT_EQ(movement->currentMoveTarget, before);
}

// ---- The target island ----

TEST_F(EnemyBehaviourTest, ArrivingAtTheTargetIslandMovesTargetAndRespawnPoint) {
    CarryLogs(4);
    ai->haveNewWeapon = true;
    Drive(*island);
    EXPECT_EQ(movement->currentMoveTarget, (Engine::Vector3{12, 1, 0}));
    ASSERT_TRUE(RunUntil([&] { return ChoiceRequested(); }, 20));
    EXPECT_LT(Distance2D(rival->transform().position(), {12, 1, 0}), 2);
    EXPECT_EQ(rival->TargetIsland.get(), islandC);
    EXPECT_FALSE(ai->haveNewWeapon);
    EXPECT_NEAR(glm::distance(rival->RespawnPos, rival->transform().position()), 0, 0.05f);
    EXPECT_GE(Find("SpawnedBlocks").transform().childCount(), 2) << "it built its bridge";
    EXPECT_EQ(Carried(*rival), 2);
}

TEST_F(EnemyBehaviourTest, OutOfLogsOnTheWayToTheIslandItWalksBackUnchanged) {
    CarryLogs(1);
    ai->haveNewWeapon = true;
    const Engine::Vector3 start = rival->transform().position();
    const Engine::Vector3 respawn = rival->RespawnPos;
    Drive(*island);
    ASSERT_TRUE(RunUntil([&] { return ChoiceRequested(); }, 20));
    EXPECT_LE(glm::distance(rival->transform().position(), start), 1);
    EXPECT_EQ(rival->TargetIsland.get(), islandB);
    EXPECT_TRUE(ai->haveNewWeapon);
    EXPECT_EQ(rival->RespawnPos, respawn);
}

TEST_F(EnemyBehaviourTest, WithOneTargetIslandListedTheArrivalKeepsTheTargetAndWarns) {
    manager->targetIslandList = {islandB};
    CarryLogs(4);
    ai->haveNewWeapon = true;
    Drive(*island);
    ASSERT_TRUE(RunUntil([&] { return ChoiceRequested(); }, 20));
    EXPECT_EQ(rival->TargetIsland.get(), islandB);
    EXPECT_FALSE(ai->haveNewWeapon);
    EXPECT_GT(rival->RespawnPos.x, 8) << "the arrival still counts";
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "fewer than two target islands"), 1u);
}

// ---- Wandering ----

TEST_F(EnemyBehaviourTest, WanderingVisitsGroundPointsNearItsStartAndPausesBetweenLegs) {
    const Engine::Vector3 start = rival->transform().position();
    Drive(*wander);
    EXPECT_EQ(wander->StartPos(), start);
    std::vector<Engine::Vector3> targets = {movement->currentMoveTarget};
    Engine::Vector3 seen = movement->currentMoveTarget;
    double lastStop = -1;
    double shortestPause = 1e9;
    RunUntil(
        [&] {
            if (!(movement->currentMoveTarget == seen)) {
                seen = movement->currentMoveTarget;
                if (Stopped()) {
                    lastStop = Now();
                } else {
                    if (lastStop >= 0) shortestPause = std::min(shortestPause, Now() - lastStop);
                    targets.push_back(seen);
                }
            }
            return false;
        },
        15);
    ASSERT_GE(targets.size(), 3u);
    for (const auto& t : targets) {
        EXPECT_FLOAT_EQ(t.y, 1);
        EXPECT_LE(Distance2D(t, start), 3.001f);
        EXPECT_LE(std::abs(t.x), 4.f) << "on island A";
        EXPECT_LE(std::abs(t.z), 4.f) << "on island A";
    }
    EXPECT_GE(shortestPause, 0.99) << "each leg is followed by a pause of at least a second";
    EXPECT_FALSE(ChoiceRequested()) << "wandering never ends by itself";
}

TEST_F(EnemyBehaviourTest, AWanderPointWithoutGroundAfterAHundredSamplesIsStillUsed) {
    // Far out over open water, where it must not build itself a floor from the logs it carries.
    rival->GetComponent<Quillfen::Game::PlayerGroundBlockPlacer>()->SetEnabled(false);
    Place({6, 1, 40});
    const Engine::Vector3 start = rival->transform().position();
    const Engine::RandomState before = Engine::Random::State();
    Drive(*wander);
    const Engine::RandomState after = Engine::Random::State();

    // The same hundred draws give the expected last sample.
    Engine::Random::SetState(before);
    Engine::Vector3 last{0, 0, 0};
    for (int i = 0; i < WalkAroundState::MaxGroundSamples; ++i) last = Engine::Random::InsideUnitSphere();
    EXPECT_TRUE(Engine::Random::State() == after) << "exactly a hundred samples were drawn";
    const Engine::Vector3 point = start + last * WalkAroundState::WanderRadius;
    EXPECT_NEAR(movement->currentMoveTarget.x, point.x, 1e-4f);
    EXPECT_NEAR(movement->currentMoveTarget.z, point.z, 1e-4f);
    EXPECT_FLOAT_EQ(movement->currentMoveTarget.y, 1);
}

TEST_F(EnemyBehaviourTest, TwoRivalsSharingTheWanderAssetCircleTheLatestStart) {
    auto& second = SpawnRival({12, 1, -1});
    Frames(1);
    Quiet(second);
    Drive(*wander);
    wander->Do(second.GetComponent<EnemyAI>()->character);
    EXPECT_EQ(wander->StartPos(), second.transform().position());

    // The first rival's next leg heads for a point around the second one's start, on island B.
    const Engine::Vector3 first = movement->currentMoveTarget;
    ASSERT_TRUE(RunUntil([&] { return !(movement->currentMoveTarget == first) && !Stopped(); }, 6));
    EXPECT_LE(Distance2D(movement->currentMoveTarget, {12, 1, -1}), 3.001f);
}

// ---- The whole loop ----

TEST_F(EnemyBehaviourTest, RivalsAloneCutWoodFetchWeaponsAndBridgeToTheirTargetIslands) {
    // The shipped behaviours on two rivals, a chest for each, and the enemy manager's free logs; the
    // player waits on island C.
    Spawn();
    player->transform().SetPosition({14, 1, 14});
    Find("Chests/ChestA2").SetActive(true);
    Engine::GameObject& secondObject = Find("Rival2");
    secondObject.SetActive(true);
    auto& second = *secondObject.GetComponent<Quillfen::Game::EnemyCharacter>();
    manager->enemyList.emplace_back(&second);
    const std::vector<Quillfen::Game::EnemyCharacter*> all = {rival, &second};
    for (auto* enemy : all) ASSERT_EQ(enemy->GetComponent<EnemyAI>()->states.size(), 4u);
    islandC = &Find("IslandC").transform();
    bool cut = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            cut = cut || Find("Woods").transform().childCount() > 0;
            for (auto* enemy : all)
                if (enemy->TargetIsland.get() != islandC) return false;
            return true;
        },
        400))
        << "levels " << rival->characterLevel << "/" << second.characterLevel;
    EXPECT_TRUE(cut) << "trees were cut";
    EXPECT_GE(Find("SpawnedBlocks").transform().childCount(), 2);
    for (auto* enemy : all) {
        SCOPED_TRACE(enemy->gameObject().name());
        EXPECT_GE(enemy->characterLevel, 1) << "it fetched a weapon first";
        EXPECT_GT(enemy->RespawnPos.x, 8) << "it respawns on island B from now on";
    }
}

}  // namespace
}  // namespace QuillfenTests
