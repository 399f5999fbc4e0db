// Fighting by the level rules in the test level, with the player steered through the joystick: who may
// put whom into its attack range, trees always in range, a cut-down tree cut again when it grows back
// while the attacker stays, the attack rate, and a killing hit among several targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/ai/EnemyAI.h"
#include "game/characters/CharacterAnimation.h"
#include "game/support/PlayLevelFixture.h"

namespace {

using Engine::Vector3;
using Quillfen::Game::DamageDealer;
using QuillfenTests::PlayLevelTest;

// Standing this far apart puts each character inside the other's attack range (sphere 1.3 around the
// attacker, capsule radius 0.4), without the capsules touching.
constexpr float kDuelDistance = 1.2f;
// Standing this far from a tree's centre keeps it in range.
constexpr float kTreeDistance = 1.1f;

class CombatTest : public PlayLevelTest {
protected:
    void SetUp() override {
        PlayLevelTest::SetUp();
        Spawn();
        playerDealer = player->MyDamageDealer();
        rivalDealer = rival->MyDamageDealer();
    }
    DamageDealer* playerDealer = nullptr;
    DamageDealer* rivalDealer = nullptr;
};

struct LevelCase {
    const char* name;
    int playerStoredLevel;  // the player's label shows one less
    int rivalLevel;
    bool playerHitsRival;
    bool rivalHitsPlayer;
};

class LevelRuleTest : public CombatTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelRuleTest, OnlyTheCharactersTheRulesAllowAreInRangeAndGetHit) {
    const LevelCase& c = GetParam();
    player->characterLevel = c.playerStoredLevel;
    rival->characterLevel = c.rivalLevel;
    ASSERT_TRUE(WalkNextTo(rival->transform().position(), kDuelDistance));
    RunSeconds(2.5);  // at least two attack periods

    EXPECT_EQ(InRange(*playerDealer, *rival), c.playerHitsRival);
    EXPECT_EQ(InRange(*rivalDealer, *player), c.rivalHitsPlayer);
    EXPECT_EQ(rival->Health() < rival->InitialHealth(), c.playerHitsRival) << rival->Health();
    EXPECT_EQ(player->Health() < player->InitialHealth(), c.rivalHitsPlayer) << player->Health();
    // Characters never hit themselves: their own capsule is not in their own range.
    EXPECT_FALSE(InRange(*playerDealer, *player));
    EXPECT_FALSE(InRange(*rivalDealer, *rival));
}

INSTANTIATE_TEST_SUITE_P(PlayerAgainstRival, LevelRuleTest,
                         ::testing::Values(LevelCase{"RivalAtThePlayersShownLevel", 1, 0, true, false},
                                           LevelCase{"RivalAtThePlayersStoredLevel", 1, 1, false, true},
                                           LevelCase{"RivalTwoAboveTheShownLevel", 1, 2, false, true},
                                           LevelCase{"PlayerAheadByAChest", 2, 1, true, false},
                                           LevelCase{"RivalFarBelow", 4, 0, true, false},
                                           LevelCase{"PlayerAtZero", 0, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatTest, BetweenRivalsTheLowerOrEqualLevelCanBeHit) {
    struct Case {
        const char* name;
        int first, second;
        bool firstHitsSecond, secondHitsFirst;
    };
    const Case cases[] = {{"equal", 2, 2, true, true}, {"first higher", 3, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::DestroyImmediate(*level);
        Spawn("Levels/TwoIslands", false);
        // A second rival a duel's distance from the first, inside the level; the player stays far away.
        auto& other = Engine::Instantiate(Load<Engine::Template>("Prefabs/RivalCharacter"),
                                          rival->transform().position() + Vector3(0, 0, kDuelDistance),
                                          Engine::IdentityRotation(), &level->transform());
        auto* second = other.GetComponent<Quillfen::Game::EnemyCharacter>();
        other.GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = other.transform().position();
        other.GetComponent<Quillfen::Game::EnemyAI>()->states.clear();  // no behaviours: it stays put
        rival->characterLevel = c.first;
        second->characterLevel = c.second;
        RunSeconds(2.5);
        EXPECT_EQ(InRange(*rival->MyDamageDealer(), *second), c.firstHitsSecond);
        EXPECT_EQ(InRange(*second->MyDamageDealer(), *rival), c.secondHitsFirst);
        EXPECT_EQ(second->Health() < second->InitialHealth(), c.firstHitsSecond);
        EXPECT_EQ(rival->Health() < rival->InitialHealth(), c.secondHitsFirst);
    }
}

TEST_F(CombatTest, ATreeIsInRangeWhateverTheAttackersLevel) {
    Quillfen::Game::Tree& tree = TreeNamed("TreeA1");
    player->characterLevel = -5;
    ASSERT_TRUE(WalkNextTo(tree.transform().position(), kTreeDistance));
    ASSERT_TRUE(RunUntil([&] { return tree.Health() < tree.SegmentCount(); }, 2.5));
    EXPECT_TRUE(InRange(*playerDealer, tree));
    EXPECT_EQ(tree.LogCount(), tree.SegmentCount() - 1);
}

TEST_F(CombatTest, ACutDownTreeIsNotSwungAtAndIsCutAgainWhenItGrowsBackWhileTheAttackerStays) {
    Quillfen::Game::Tree& tree = TreeNamed("TreeA1");
    playerDealer->Damage = 100;  // one hit takes every segment
    const Vector3 standAt = tree.transform().position() + Vector3(0, 1, -kTreeDistance);
    ASSERT_TRUE(WalkTo(standAt, 0.15f));
    ASSERT_TRUE(RunUntil([&] { return tree.Health() <= 0; }, 2.5));
    const double cutAt = Now();
    // Still in range (its collider has not moved), but nothing is left to swing at.
    EXPECT_TRUE(InRange(*playerDealer, tree));
    EXPECT_EQ(tree.LogCount(), 0);
    const float attackAfterCut = playerDealer->LastDamagedTime();
    RunSeconds(2);
    EXPECT_FLOAT_EQ(playerDealer->LastDamagedTime(), attackAfterCut);

    // The first segment grows back while the player stands right there: it is cut again.
    ASSERT_TRUE(RunUntil([&] { return tree.LogCount() > 0; }, 5));
    EXPECT_GT(Now() - cutAt, 3.9);
    EXPECT_TRUE(RunUntil([&] { return tree.Health() <= 0; }, 2.5));
    EXPECT_GT(playerDealer->LastDamagedTime(), attackAfterCut);
    EXPECT_EQ(tree.LogCount(), 0);
}

class AttackRateTest : public CombatTest, public ::testing::WithParamInterface<float> {};

TEST_P(AttackRateTest, AttacksStartAtMostOncePerPeriodAndEachHitsOnce) {
    Quillfen::Game::Tree& tree = TreeNamed("TreeA1");
    // A sturdier tree, so that it stands through every hit of the run.
    tree.SetHealth(1000);
    const double period = 1.0 / GetParam();
    // No attack on the way (a rate of 0 never attacks); the walk takes under a second.
    playerDealer->AttackSpeed = 0;
    ASSERT_TRUE(WalkNextTo(tree.transform().position(), kTreeDistance));
    ASSERT_FLOAT_EQ(playerDealer->LastDamagedTime(), 0.f);
    ASSERT_TRUE(InRange(*playerDealer, tree));
    // The first attack waits until the clock is past one period from 0, and no longer than that.
    playerDealer->AttackSpeed = GetParam();
    const double arrived = Now();

    std::vector<double> starts;
    float last = playerDealer->LastDamagedTime();
    const double end = 3.3;
    while (Now() < end) {
        Frames(1);
        if (playerDealer->LastDamagedTime() != last) {
            last = playerDealer->LastDamagedTime();
            starts.push_back(last);
        }
    }
    ASSERT_GE(starts.size(), 2u);
    EXPECT_GT(starts[0], period);
    EXPECT_LE(starts[0], std::max(period, arrived) + 2 * kStep);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i] - starts[i - 1], period - 1e-4) << i;
        EXPECT_LE(starts[i] - starts[i - 1], period + 2 * kStep) << i;
    }
    EXPECT_GT(starts.back(), end - period - 2 * kStep);
    // Each attack's hit frame hits the tree once (the last attack's hit may still be on its way).
    RunSeconds(0.4);
    EXPECT_FLOAT_EQ(tree.Health(), 1000 - static_cast<float>(starts.size()) * playerDealer->Damage);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AttackRateTest, ::testing::Values(1.f, 2.f), [](const auto& info) {
    return "PerSecond" + std::to_string(static_cast<int>(info.param));
});

TEST_F(CombatTest, AKillingHitAmongSeveralTargetsHitsEachOnceAndDropsOnlyTheDead) {
    // The rival walks next to a tree (as its behaviours would steer it); the player joins them so that
    // both are in its range, then kills the rival with one hit.
    Quillfen::Game::Tree& tree = TreeNamed("TreeA2");
    rival->GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget =
        tree.transform().position() + Vector3(1.5f, 1, 0);
    rivalDealer->Damage = 0;  // only the player's hits count on the tree
    RunSeconds(1.5);
    tree.SetHealth(1000);
    const Vector3 between = (tree.transform().position() + rival->transform().position()) * 0.5f;
    ASSERT_TRUE(WalkTo({between.x, 1, between.z - 0.6f}, 0.15f));
    RunSeconds(0.1);
    ASSERT_TRUE(InRange(*playerDealer, *rival));
    ASSERT_TRUE(InRange(*playerDealer, tree));
    playerDealer->Damage = rival->Health();

    float treeBefore = tree.Health();
    for (int frame = 0; frame < 150 && !rival->IsDead(); ++frame) {
        treeBefore = tree.Health();
        Frames(1);
    }
    ASSERT_TRUE(rival->IsDead());
    // The killing attack hit the tree once as well.
    EXPECT_FLOAT_EQ(tree.Health(), treeBefore - playerDealer->Damage);
    EXPECT_FALSE(InRange(*playerDealer, *rival));
    EXPECT_TRUE(InRange(*playerDealer, tree));
    for (const auto& error : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << error;
}

TEST_F(CombatTest, TheDeadOwnerDealsNoDamageEvenIfItsAttackAnimationFires) {
    Quillfen::Game::Tree& tree = TreeNamed("TreeA1");
    ASSERT_TRUE(WalkNextTo(tree.transform().position(), kTreeDistance));
    RunSeconds(0.2);
    ASSERT_TRUE(InRange(*playerDealer, tree));
    const float before = tree.Health();
    player->SetHealth(0);
    player->GetComponent<CharacterAnimation>()->DamageAnimationEvent();
    EXPECT_FLOAT_EQ(tree.Health(), before);
    player->SetHealth(1);
    player->GetComponent<CharacterAnimation>()->DamageAnimationEvent();
    EXPECT_FLOAT_EQ(tree.Health(), before - playerDealer->Damage);
}

}  // namespace
