// Building bridges: walking from an island edge over water spends one log per grid cell of row -1, the
// walk ends where the logs run out, standing at an edge lays one block, and the log spent is the top one.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Transform.h"
#include "game/support/ArchipelagoFixture.h"

namespace {

using Engine::GameObject;
using Engine::Ref;
using Engine::Vector3;
using QuillfenTests::ArchipelagoTest;

class BridgeTest : public ArchipelagoTest {
protected:
    Vector3 BlockPosition(int index) const { return blocks->GetChild(index).position(); }
    // The walker's footing: the "Ground" collider straight below it.
    bool StandsOnGround() {
        return Engine::Physics::Raycast(WalkerPosition(), Engine::Vectors::down, 3,
                                        static_cast<int>(Engine::LayerNames::GetMask({"Ground"})));
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(BridgeTest, WalkingOverWaterLaysOneBlockPerCellAndTheWalkEndsWhereTheLogsRunOut) {
    struct Case {
        int logs;
        int steps;  // physics steps with the joystick held right
        int blocks;
        float minimumX;  // where the walker is then
        float maximumX;
    };
    // Water spans the cells x = 2 and x = 3 (x from 4 to 8); island B spans x from 8 to 16.
    const Case cases[] = {
        {1, 250, 1, 6 - 0.8f, 6 - 0.8f + 0.13f},    // stopped on the only block, short of its far end
        {2, 100, 2, 11, 13},                        // across, walking on island B
        {3, 100, 2, 11, 13},                        // across with one log left over
        {3, 250, 3, 18 - 0.8f, 18 - 0.8f + 0.13f},  // ... which is spent beyond island B's far edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logs << " logs, " << c.steps << " steps");
        Rebuild();
        GiveLogs(c.logs);
        ASSERT_EQ(CarriedCount(), c.logs);
        Hold({1, 0});
        Steps(c.steps - 1);
        EXPECT_EQ(BlockCount(), c.blocks);
        EXPECT_EQ(CarriedCount(), c.logs - c.blocks);
        for (int i = 0; i < BlockCount(); ++i) {
            SCOPED_TRACE(i);
            // Cells x = 2, 3 (water) and 8 (beyond island B) of row -1 and z = 0:
            // centre ((x + 0.5) * 2, (-1 + 0.5) * 2, (0 + 0.5) * 2).
            const int cellX = i < 2 ? 2 + i : 8;
            ExpectNear(BlockPosition(i), {(cellX + 0.5f) * 2, -1, 1});
            EXPECT_EQ(blocks->GetChild(i).gameObject().layer(), Engine::LayerNames::NameToLayer("Ground"));
        }
        EXPECT_GE(WalkerPosition().x, c.minimumX);
        EXPECT_LE(WalkerPosition().x, c.maximumX);
        EXPECT_TRUE(StandsOnGround());
        Release();
    }
}

TEST_F(BridgeTest, StandingStillAtAnEdgeLaysOneBlockAndFacingAnotherEmptyCellLaysAnother) {
    // Facing +Z at the start, with island ground in the cell ahead.
    PlaceWalker({2.5f, 1, 2.5f});
    GiveLogs(5);
    ASSERT_EQ(BlockCount(), 0);
    Hold({1, 0});
    ASSERT_TRUE(runtime.RunUntil([&] { return BlockCount() == 1; }, 2.0));
    Release();
    Steps(100);
    EXPECT_EQ(BlockCount(), 1);
    EXPECT_EQ(CarriedCount(), 4);
    ExpectNear(BlockPosition(0), {5, -1, 3});

    // Turning toward the water on the +Z side: the cell ahead there is empty too.
    Hold({0.05f, 1});
    ASSERT_TRUE(runtime.RunUntil([&] { return BlockCount() == 2; }, 2.0));
    Release();
    Steps(100);
    EXPECT_EQ(BlockCount(), 2);
    EXPECT_EQ(CarriedCount(), 3);
    ExpectNear(BlockPosition(1), {3, -1, 5});
}

TEST_F(BridgeTest, ALaidBlockGrowsInThenSquashesBrieflyAndSettlesAtItsOwnScale) {
    PlaceWalker({2.5f, 1, 2.5f});
    GiveLogs(2);
    Hold({1, 0});
    ASSERT_TRUE(runtime.RunUntil([&] { return BlockCount() == 1; }, 2.0));
    Release();
    Engine::Transform& model = blocks->GetChild(0).GetChild(0);
    const Vector3 own{1, 1, 1};  // the block template's model scale
    EXPECT_LT(model.localScale().x, own.x) << "still growing in";
    bool squashed = false;
    for (int step = 0; step < 40; ++step) {
        Steps(1);
        const Vector3 s = model.localScale();
        squashed = squashed || (s.x > own.x + 0.05f && s.y < own.y - 0.01f);
    }
    EXPECT_TRUE(squashed) << "wider and flatter for a moment";
    Steps(20);
    ExpectNear(model.localScale(), own);
}

TEST_F(BridgeTest, BlocksLieInRowMinusOneWhateverTheHeightOfTheIslandWalkedFrom) {
    // Island A raised by one unit: its top is at y = 1 and the walker one unit higher.
    world->transform().Find("IslandA")->SetPosition({0, 0, 0});
    PlaceWalker({2.5f, 2, 1});
    GiveLogs(1);
    Hold({1, 0});
    ASSERT_TRUE(runtime.RunUntil([&] { return BlockCount() == 1; }, 2.0));
    ExpectNear(BlockPosition(0), {5, -1, 1});
}

TEST_F(BridgeTest, TheTopLogIsSpentEvenDuringItsPickupHopAndFliesIntoTheCell) {
    // Walk to the edge with nothing to build with: the walk ends there and nothing is laid.
    Hold({1, 0});
    Steps(100);
    Release();
    ASSERT_EQ(BlockCount(), 0);

    // A log caught at the edge is spent in the very frame it is caught, still hopping to its slot.
    Ref<GameObject> first = SpawnLog(WalkerPosition() - Vector3(0, 0.7f, 0));
    Steps(1);
    ASSERT_EQ(BlockCount(), 1);
    EXPECT_EQ(CarriedCount(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform().parent(), nullptr);
    const Vector3 launch = first->transform().position();
    Steps(10);  // halfway through the 0.4 second flight: above the line toward the cell
    ASSERT_TRUE(first);
    const Vector3 midway = first->transform().position();
    EXPECT_GT(midway.x, launch.x);
    EXPECT_LT(midway.x, 5.f);
    EXPECT_GT(midway.y, (launch.y + -1.f) / 2 + 2.f);
    Steps(11);
    EXPECT_FALSE(first) << "the log is gone once it has landed in the cell";

    // With the cell ahead filled, further logs are carried; walking on spends the top one.
    Ref<GameObject> second = SpawnLog(WalkerPosition() - Vector3(0, 0.7f, 0));
    Steps(1);
    Ref<GameObject> third = SpawnLog(WalkerPosition() - Vector3(0, 0.7f, 0));
    Steps(30);
    ASSERT_EQ(CarriedCount(), 2);
    EXPECT_EQ(BlockCount(), 1);
    Hold({1, 0});
    ASSERT_TRUE(runtime.RunUntil([&] { return BlockCount() == 2; }, 2.0));
    ASSERT_EQ(CarriedCount(), 1);
    EXPECT_EQ(stack->StackList.front(), second);
    EXPECT_TRUE(third && third->transform().parent() == nullptr) << "the last one caught is in flight";
    Steps(30);  // onto island B, well short of its far edge
    EXPECT_EQ(BlockCount(), 2) << "island B needs no block";
    EXPECT_EQ(CarriedCount(), 1);
    EXPECT_FALSE(third);
}

}  // namespace
