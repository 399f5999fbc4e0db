// The enemy manager in the test level: respawn timings of the rivals (grey, then hidden, then back) and of
// the player, independent respawns, the log feeding of the rivals in turn, a level without rivals, a second
// manager, the stop at the level end, and the checkpoint that moves the player's respawn point.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Random.h"
#include "framework/events/EventBus.h"
#include "game/ai/EnemyAI.h"
#include "game/core/PlayerReachedLevelEnd.h"
#include "game/stack/WoodenLog.h"
#include "game/support/PlayLevelFixture.h"

namespace {

using Engine::Vector3;
using Quillfen::Game::Character;
using Quillfen::Game::EnemyCharacter;
using Quillfen::Game::EnemyManager;
using QuillfenTests::PlayLevelTest;

constexpr float kDuelDistance = 1.2f;
constexpr double kRespawnTime = 4;  // the test level's _enemyRespawnTime

class EnemyManagerTest : public PlayLevelTest {
protected:
    Engine::Material& Grey() { return Load<Engine::Material>("Materials/DeadGrey"); }
    // The level gives its rival a colour of its own instead of the template's.
    Engine::Material& RivalBody() { return Load<Engine::Material>("Materials/RivalPurple"); }
    Engine::Material& PlayerBody() { return Load<Engine::Material>("Materials/PlayerBody"); }

    // Frame by frame until `condition` holds; the game time of that frame, or -1 after `maxSeconds`.
    double TimeWhen(const std::function<bool()>& condition, double maxSeconds) {
        const double until = Now() + maxSeconds;
        while (Now() < until) {
            Frames(1);
            if (condition()) return Now();
        }
        return -1;
    }
    // The player walks up to the rival and kills it with one hit; returns the game time of the death.
    double PlayerKillsRival() {
        player->MyDamageDealer()->Damage = 100;
        EXPECT_TRUE(WalkNextTo(rival->transform().position(), kDuelDistance));
        return TimeWhen([&] { return rival->IsDied(); }, 2.5);
    }
    static Engine::GameObject& Model(Character& character) {
        return character.transform().Find("Model")->gameObject();
    }
    static Engine::GameObject& DealerObject(Character& character) {
        return character.MyDamageDealer()->gameObject();
    }
    static Quillfen::Game::Stack& StackOf(Character& character) {
        return *character.GetComponentInChildren<Quillfen::Game::Stack>(true);
    }
};

TEST_F(EnemyManagerTest, ADeadRivalIsGreyForHalfTheRespawnTimeThenHiddenThenBackWhereItStarted) {
    Spawn();
    EXPECT_EQ(rival->RespawnPos, Vector3(2.5f, 1, -2.5f));  // where the level places it
    EXPECT_EQ(rival->OriginMat(), &RivalBody());            // the level's colour, captured before play
    const double died = PlayerKillsRival();
    ASSERT_GT(died, 0);

    // Everything the dead rival had running is off.
    EXPECT_EQ(BodyMaterial(*rival), &Grey());
    EXPECT_TRUE(Model(*rival).activeSelf());
    EXPECT_FALSE(rival->GetComponent<Quillfen::Game::EnemyAI>()->enabled());
    EXPECT_FALSE(rival->GetComponent<Quillfen::Game::EnemyMovement>()->enabled());
    EXPECT_FALSE(rival->GetComponent<Engine::Collider>()->enabled());
    EXPECT_FALSE(DealerObject(*rival).activeSelf());
    EXPECT_TRUE(rival->MyDamageDealer()->DamageablesInRange.empty());
    EXPECT_FALSE(StackOf(*rival).enabled());
    EXPECT_TRUE(StackOf(*rival).StackList.empty());
    EXPECT_TRUE(rival->GetComponent<Engine::Animator>()->GetBool("Death"));
    EXPECT_FLOAT_EQ(rival->Health(), 0.f);

    bool greyWhileWaiting = true;
    const double hidden = TimeWhen(
        [&] {
            greyWhileWaiting &= BodyMaterial(*rival) == &Grey();
            return !Model(*rival).activeSelf();
        },
        kRespawnTime);
    EXPECT_GE(hidden - died, kRespawnTime / 2 - 1e-4);
    EXPECT_LE(hidden - died, kRespawnTime / 2 + kStep + 1e-4);
    const double back = TimeWhen(
        [&] {
            if (!rival->IsDied()) return true;
            greyWhileWaiting &= BodyMaterial(*rival) == &Grey();
            return false;
        },
        kRespawnTime);
    EXPECT_TRUE(greyWhileWaiting);
    EXPECT_GE(back - died, kRespawnTime - 1e-4);
    EXPECT_LE(back - died, kRespawnTime + 2 * kStep + 1e-4);

    // Back at its respawn point with full health, visible in its own colours, everything on again.
    EXPECT_LT(Distance2D(rival->transform().position(), rival->RespawnPos), 0.05f);
    EXPECT_FLOAT_EQ(rival->Health(), rival->InitialHealth());
    EXPECT_EQ(BodyMaterial(*rival), &RivalBody());
    EXPECT_TRUE(Model(*rival).activeSelf());
    EXPECT_TRUE(rival->GetComponent<Quillfen::Game::EnemyAI>()->enabled());
    EXPECT_TRUE(rival->GetComponent<Quillfen::Game::EnemyMovement>()->enabled());
    EXPECT_TRUE(rival->GetComponent<Engine::Collider>()->enabled());
    EXPECT_TRUE(DealerObject(*rival).activeSelf());
    EXPECT_TRUE(StackOf(*rival).enabled());
    EXPECT_TRUE(StackOf(*rival).GetComponent<Engine::Collider>()->enabled());
    EXPECT_FALSE(rival->GetComponent<Engine::Animator>()->GetBool("Death"));
}

TEST_F(EnemyManagerTest, ADeadPlayerIgnoresTheJoystickStaysGreyForAQuarterAndComesBackAtItsRespawnPoint) {
    Spawn();
    // A rival at the player's stored level can hit the player, and this one kills with one hit.
    rival->characterLevel = player->characterLevel;
    rival->MyDamageDealer()->Damage = 100;
    const Vector3 home = player->RespawnPos;
    ASSERT_TRUE(WalkNextTo(rival->transform().position(), kDuelDistance));
    const double died = TimeWhen([&] { return player->IsDied(); }, 2.5);
    ASSERT_GT(died, 0);
    EXPECT_EQ(BodyMaterial(*player), &Grey());
    EXPECT_FALSE(DealerObject(*player).activeSelf());

    // The finger pushes away from the rival; the dead player does not move.
    const Vector3 deathPlace = player->transform().position();
    Hold({-1, 0});
    RunSeconds(0.5);
    EXPECT_LT(Distance2D(player->transform().position(), deathPlace), 0.01f);
    EXPECT_FALSE(player->GetComponent<Quillfen::Game::PlayerMovement>()->enabled());
    const double back = TimeWhen([&] { return !player->IsDied(); }, 2);
    EXPECT_GE(back - died, kRespawnTime / 4 - 1e-4);
    EXPECT_LE(back - died, kRespawnTime / 4 + 2 * kStep + 1e-4);
    EXPECT_EQ(BodyMaterial(*player), &PlayerBody());
    EXPECT_FLOAT_EQ(player->Health(), player->InitialHealth());
    EXPECT_LT(Distance2D(player->transform().position(), home), 0.05f);
    EXPECT_TRUE(DealerObject(*player).activeSelf());
    EXPECT_TRUE(Model(*player).activeSelf());

    // Alive again, the held stick walks it west.
    const float x = player->transform().position().x;
    RunSeconds(0.3);
    EXPECT_LT(player->transform().position().x, x - 0.5f);
}

TEST_F(EnemyManagerTest, TwoDeathsInQuickSuccessionRespawnIndependently) {
    Spawn();
    auto& other = Engine::Instantiate(Load<Engine::Template>("Prefabs/RivalCharacter"),
                                      rival->transform().position() + Vector3(0.9f, 0, 0),
                                      Engine::IdentityRotation(), &level->transform());
    auto* second = other.GetComponent<EnemyCharacter>();
    Frames(1);
    second->GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = other.transform().position();
    // The player's hit kills the first rival at once; the second needs two hits, one attack later.
    player->MyDamageDealer()->Damage = rival->Health();
    second->SetHealth(2 * rival->Health());
    ASSERT_TRUE(WalkTo(rival->transform().position() + Vector3(0.45f, 0, -1.0f), 0.15f));

    double died[2] = {-1, -1}, back[2] = {-1, -1};
    Engine::Material* materialWhenBack[2] = {nullptr, nullptr};
    EnemyCharacter* rivals[2] = {rival, second};
    for (int frame = 0; frame < 500 && back[1] < 0; ++frame) {
        Frames(1);
        for (int i = 0; i < 2; ++i) {
            if (died[i] < 0 && rivals[i]->IsDied()) died[i] = Now();
            if (died[i] > 0 && back[i] < 0 && !rivals[i]->IsDied()) {
                back[i] = Now();
                materialWhenBack[i] = BodyMaterial(*rivals[i]);
            }
        }
    }
    ASSERT_GT(died[0], 0);
    ASSERT_GT(died[1], 0);
    EXPECT_GT(died[1] - died[0], 0.9);
    // Each comes back in its own colour: the level's for the first, the template's for the second.
    Engine::Material* ownColour[2] = {&RivalBody(), &Load<Engine::Material>("Materials/RivalRed")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(back[i] - died[i], kRespawnTime - 1e-4);
        EXPECT_LE(back[i] - died[i], kRespawnTime + 2 * kStep + 1e-4);
        EXPECT_EQ(materialWhenBack[i], ownColour[i]);
    }
}

TEST_F(EnemyManagerTest, ADoubleHitOnADyingRivalRunsItsDeathOnce) {
    Spawn();
    rival->TakeDamage(rival->Health() + 5);
    EXPECT_FLOAT_EQ(rival->Health(), 0.f);
    EXPECT_TRUE(rival->IsDead());
    rival->TakeDamage(3);
    EXPECT_FLOAT_EQ(rival->Health(), 0.f);
    RunSeconds(kRespawnTime + 0.1);
    // A second respawn routine would have taken the grey for the body's material.
    EXPECT_FALSE(rival->IsDied());
    EXPECT_EQ(BodyMaterial(*rival), &RivalBody());
}

// The manager's feeding as it must unfold from a given generator state: every rival turn that finds the
// rival alive draws a series of 1 to 5 logs (one every 2 s), every turn then draws a pause of 1 to 5 s.
struct Feeding {
    std::vector<double> spawnTimes;  // relative to the routine's start
    std::vector<int> waitsBefore;    // waits between the previous spawn and this one
    std::vector<double> turnStarts;
    std::vector<int> seriesLengths;

    static Feeding Predict(const Engine::RandomState& state, double horizon,
                           const std::function<bool(int turn)>& aliveAtTurn = {}) {
        const Engine::RandomState saved = Engine::Random::State();
        Engine::Random::SetState(state);
        Feeding f;
        double t = 0;
        int waits = 0;
        for (int turn = 0; t < horizon; ++turn) {
            f.turnStarts.push_back(t);
            if (!aliveAtTurn || aliveAtTurn(turn)) {
                const int count = Engine::Random::Range(1, 6);
                f.seriesLengths.push_back(count);
                for (int k = 0; k < count; ++k, t += 2, ++waits) {
                    if (t >= horizon) break;
                    f.spawnTimes.push_back(t);
                    f.waitsBefore.push_back(waits);
                    waits = 0;
                }
            }
            t += Engine::Random::Range(1.f, 5.f);
            ++waits;
        }
        Engine::Random::SetState(saved);
        return f;
    }
};

class LogFeedingTest : public EnemyManagerTest {
protected:
    // Spawns the level, keeps the rival still (its AI is not the subject and would draw random numbers)
    // and takes the generator state the feeding will start from.
    void SpawnFed(std::string_view levelPath = "Levels/TwoIslands") {
        Spawn(levelPath, false);
        rival->GetComponent<Quillfen::Game::EnemyAI>()->SetEnabled(false);
        state = Engine::Random::State();
    }
    // Runs for `seconds` from the feeding's first frame and records the time (from that frame) and place
    // of every new log, with the rival's position in the frame it appeared.
    void Watch(double seconds, const std::function<void()>& everyFrame = {}) {
        watched = seconds;
        while (started < 0 || Now() - started < seconds) {
            Frames(1);
            if (started < 0) started = Now();
            for (auto* log : Engine::FindObjectsOfType<Quillfen::Game::WoodenLog>(true)) {
                if (!seen.insert(log).second) continue;
                times.push_back(Now() - started);
                offsets.push_back(Distance2D(log->transform().position(), rival->transform().position()));
            }
            if (everyFrame) everyFrame();
        }
    }
    // The spawns seen follow the prediction gap by gap; each wait may end up to a frame late. Those late
    // frames add up, so the last second of the watch may still lack a predicted spawn.
    void ExpectSpawnsAsPredicted(const Feeding& predicted) {
        size_t surelyDue = 0;
        for (double t : predicted.spawnTimes) surelyDue += t < watched - 1 ? 1 : 0;
        ASSERT_GE(times.size(), surelyDue);
        ASSERT_LE(times.size(), predicted.spawnTimes.size());
        for (size_t i = 0; i < times.size(); ++i) {
            const double gap = times[i] - (i ? times[i - 1] : 0);
            const double expected = predicted.spawnTimes[i] - (i ? predicted.spawnTimes[i - 1] : 0);
            EXPECT_GE(gap, expected - 1e-3) << i;
            EXPECT_LE(gap, expected + predicted.waitsBefore[i] * kStep + 1e-3) << i;
            // At the rival's feet (the very first log of a level is spawned before a physics step, which
            // pushes it out of the rival's capsule).
            EXPECT_LT(offsets[i], 0.3f) << i;
        }
    }

    Engine::RandomState state;
    double started = -1;
    double watched = 0;
    std::set<const Quillfen::Game::WoodenLog*> seen;
    std::vector<double> times;
    std::vector<float> offsets;
};

TEST_F(LogFeedingTest, ALivingRivalGetsSeriesOfLogsAtItsFeetWithPausesBetweenTurns) {
    SpawnFed();
    constexpr double kHorizon = 40;
    const Feeding predicted = Feeding::Predict(state, kHorizon);
    Watch(kHorizon);
    ExpectSpawnsAsPredicted(predicted);
    // The rival's stack caught what it could carry.
    EXPECT_GT(StackOf(*rival).StackList.size(), 0u);
}

TEST_F(LogFeedingTest, HealthIsTestedOncePerTurnAndADeadRivalsTurnStillPauses) {
    SpawnFed();
    // A generator state whose first series has more than one log, so that the rival dies mid-series.
    for (int seed = 1; Feeding::Predict(state, 1).seriesLengths[0] < 2; ++seed)
        state = Engine::Random::StateForSeed(seed);
    Engine::Random::SetState(state);
    // Health goes to 0 right after the first log and comes back during the third turn's pause: the first
    // series still comes in full, the second and third turns spawn nothing but pause all the same.
    auto deadTurns = [](int turn) { return turn != 1 && turn != 2; };
    const Feeding predicted = Feeding::Predict(state, 45, deadTurns);
    ASSERT_GE(predicted.seriesLengths[0], 2) << "the seed must give a first series of two logs or more";
    ASSERT_GE(predicted.turnStarts.size(), 5u);
    const double down = 0.5;
    const double up = (predicted.turnStarts[2] + predicted.turnStarts[3]) / 2;
    Watch(45, [&] {
        const double t = Now() - started;
        if (t >= down && t < up && rival->Health() > 0) rival->SetHealth(0);
        if (t >= up && rival->Health() <= 0) rival->SetHealth(rival->InitialHealth());
    });
    ExpectSpawnsAsPredicted(predicted);
    // Without the dead turns the same draws would have brought more logs by now.
    EXPECT_LT(predicted.spawnTimes.size(), Feeding::Predict(state, 45).spawnTimes.size());
}

TEST_F(LogFeedingTest, ALevelWithoutRivalsLogsNoEnemyOnceAndNeverSpawnsLogs) {
    Spawn("Levels/NoRivals");
    RunSeconds(20);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "No enemy"), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "No enemy"));
    EXPECT_TRUE(manager->enemyList.empty());
    EXPECT_TRUE(Engine::FindObjectsOfType<Quillfen::Game::WoodenLog>(true).empty());
}

TEST_F(LogFeedingTest, ASecondManagerRemovesItsOwnComponentAndTheFirstFeedsAlone) {
    SpawnFed("Levels/TwoManagers");
    Engine::Transform* secondObject = level->transform().Find("SecondEnemyManager");
    ASSERT_NE(secondObject, nullptr);
    EXPECT_EQ(secondObject->GetComponent<EnemyManager>(), nullptr);
    EXPECT_TRUE(secondObject->gameObject().IsAlive());
    EXPECT_EQ(EnemyManager::Instance().get(), manager);

    const Feeding predicted = Feeding::Predict(state, 20);
    Watch(20);
    ExpectSpawnsAsPredicted(predicted);
    ASSERT_EQ(manager->enemyList.size(), 1u);
    EXPECT_EQ(manager->enemyList[0].get(), rival);

    // The level is replaced: the new level's manager takes over.
    Engine::DestroyImmediate(*level);
    EXPECT_FALSE(EnemyManager::Instance());
    Spawn();
    EXPECT_EQ(EnemyManager::Instance().get(), manager);
}

TEST_F(EnemyManagerTest, AtTheLevelEndNoRivalStaysGreyAndNothingMoreHappens) {
    Spawn();
    const double died = PlayerKillsRival();
    ASSERT_GT(died, 0);
    RunSeconds(1);
    ASSERT_EQ(BodyMaterial(*rival), &Grey());
    const size_t logsBefore = Engine::FindObjectsOfType<Quillfen::Game::WoodenLog>(true).size();

    Quillfen::Vessant::Common::EventBus::EventBus<Quillfen::Game::PlayerReachedLevelEnd>::Emit(
        level, Quillfen::Game::PlayerReachedLevelEnd{});
    EXPECT_EQ(BodyMaterial(*rival), &RivalBody());
    EXPECT_FALSE(manager->enabled());

    RunSeconds(kRespawnTime + 6);
    // The pending respawn never finishes in this level, and no more logs come.
    EXPECT_TRUE(rival->IsDied());
    EXPECT_TRUE(Model(*rival).activeSelf());
    EXPECT_EQ(Engine::FindObjectsOfType<Quillfen::Game::WoodenLog>(true).size(), logsBefore);
}

TEST_F(EnemyManagerTest, ACheckpointMovesThePlayersRespawnPointButNotARivals) {
    Spawn();
    Engine::Transform* checkpoint = level->transform().Find("Checkpoint");
    const Vector3 at = checkpoint->position();
    ASSERT_NE(at.y, 1.f);

    // A rival walks through it, as its behaviours would steer it.
    const Vector3 rivalHome = rival->RespawnPos;
    rival->GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = {at.x, 1, at.z};
    ASSERT_TRUE(RunUntil([&] { return Distance2D(rival->transform().position(), at) < 0.1f; }, 5));
    EXPECT_EQ(rival->RespawnPos, rivalHome);
    rival->GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = rivalHome;
    ASSERT_TRUE(RunUntil([&] { return Distance2D(rival->transform().position(), rivalHome) < 0.1f; }, 5));

    // The player walks through it; after a death it comes back there, at height 1.
    ASSERT_TRUE(WalkTo({at.x, 1, at.z}));
    EXPECT_EQ(player->RespawnPos, Vector3(at.x, 1, at.z));
    ASSERT_TRUE(WalkTo({-2.5f, 1, -2.5f}));
    player->TakeDamage(1000);
    RunSeconds(kRespawnTime / 4 + 0.1);
    EXPECT_FALSE(player->IsDied());
    EXPECT_LT(Distance2D(player->transform().position(), at), 0.05f);
    EXPECT_FLOAT_EQ(player->transform().position().y, 1.f);
}

TEST_F(EnemyManagerTest, TheRespawnPointIsTakenAtHeightOneWhateverTheStartingHeight) {
    Spawn();
    auto& high = Engine::Instantiate(Load<Engine::Template>("Prefabs/RivalCharacter"), {1.5f, 3.5f, 0.5f},
                                     Engine::IdentityRotation(), &level->transform());
    Frames(1);
    EXPECT_EQ(high.GetComponent<EnemyCharacter>()->RespawnPos, Vector3(1.5f, 1, 0.5f));
}

}  // namespace
