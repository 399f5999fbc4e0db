// Carrying logs: pickup into the 2 x 2 slots layer by layer, the capacity, the slot freed by a spent log,
// throwing every log off at death, and the expiry of logs that lie free.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "game/support/ArchipelagoFixture.h"

namespace {

using Engine::GameObject;
using Engine::Ref;
using Engine::Vector3;
using QuillfenTests::ArchipelagoTest;

class StackTest : public ArchipelagoTest {
protected:
    static bool IsFree(GameObject& log) {
        return log.transform().parent() == nullptr && !log.GetComponent<Engine::Rigidbody>()->isKinematic() &&
               log.GetComponent<Engine::Collider>()->enabled() &&
               !log.GetComponent<Quillfen::Game::WoodenLog>()->_isCollected;
    }
    bool IsCarried(GameObject& log) const {
        return log.transform().parent() == &stack->transform() &&
               log.GetComponent<Engine::Rigidbody>()->isKinematic() &&
               !log.GetComponent<Engine::Collider>()->enabled() &&
               log.GetComponent<Quillfen::Game::WoodenLog>()->_isCollected;
    }
    Vector3 Feet() const { return WalkerPosition() - Vector3(0, 0.7f, 0); }
    float DestroyTime() {
        auto& probe = SpawnLog({-3, 0.3f, -3});
        const float seconds = probe.GetComponent<Quillfen::Game::WoodenLog>()->DestroyTime();
        Engine::DestroyImmediate(probe);
        return seconds;
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(StackTest, PickedUpLogsFillTwoByTwoSlotsLayerByLayerTurnedOntoTheirSide) {
    ASSERT_FLOAT_EQ(stack->StackSpace(), 0.5f);
    GiveLogs(5);
    ASSERT_EQ(CarriedCount(), 5);
    const Vector3 slots[] = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0.5f, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        GameObject& log = *stack->StackList[i];
        EXPECT_TRUE(IsCarried(log));
        ExpectNear(log.transform().localPosition(), slots[i]);
        EXPECT_LT(Engine::Angle(log.transform().localRotation(), Engine::Euler(90, 90, 0)), 0.01f);
    }
}

TEST_F(StackTest, AFullStackIgnoresFurtherLogsAndASpentLogFreesItsSlotForTheNextPickup) {
    const int capacity = stack->MaxStack();
    ASSERT_GT(capacity, 4);
    PlaceWalker({2.5f, 1, 1});
    GiveLogs(capacity);
    ASSERT_EQ(CarriedCount(), capacity);

    GameObject& extra = SpawnLog(Feet());
    RunSeconds(1);
    EXPECT_EQ(CarriedCount(), capacity);
    EXPECT_TRUE(IsFree(extra)) << "a full stack leaves the log free for others";

    // Walk to the edge until one block is laid, then stand: one log is spent, the top one.
    const Ref<GameObject> top = stack->StackList.back();
    Hold({1, 0});
    ASSERT_TRUE(runtime.RunUntil([&] { return BlockCount() == 1; }, 2.0));
    Release();
    Steps(5);
    EXPECT_EQ(CarriedCount(), capacity - 1);
    EXPECT_EQ(BlockCount(), 1);
    EXPECT_TRUE(std::find(stack->StackList.begin(), stack->StackList.end(), top) == stack->StackList.end());

    // The next log takes the slot the spent one had: slots follow the list length.
    GameObject& next = SpawnLog(Feet());
    RunSeconds(1);
    ASSERT_EQ(CarriedCount(), capacity);
    EXPECT_EQ(stack->StackList.back().get(), &next);
    ExpectNear(next.transform().localPosition(), stack->SlotPosition(capacity));
    if (capacity == 20) ExpectNear(next.transform().localPosition(), {0.5f, 2, -0.5f});
}

TEST_F(StackTest, ThrowingOffSendsEveryLogUpAndAsideAndPicksNothingUpUntilTheColliderIsBack) {
    GiveLogs(6);
    std::vector<Ref<GameObject>> thrown(stack->StackList.begin(), stack->StackList.end());
    stack->ThrowAllStackElements();
    EXPECT_EQ(CarriedCount(), 0);
    for (auto& log : thrown) EXPECT_TRUE(IsFree(*log));

    Steps(1);
    // The force acts for one step: velocity change = force x step / mass, with gravity's share on top.
    const float force = stack->ThrowForce();
    const float mass = thrown.front()->GetComponent<Engine::Rigidbody>()->mass();
    bool sidewaysDiffer = false;
    for (auto& log : thrown) {
        const Vector3 v = log->GetComponent<Engine::Rigidbody>()->velocity();
        EXPECT_NEAR(v.y, 2 * force * kStep / mass + Engine::Physics::gravity().y * kStep, 0.01f);
        EXPECT_LE(std::abs(v.x), 0.5f * force * kStep / mass + 1e-3f);
        EXPECT_LE(std::abs(v.z), 0.5f * force * kStep / mass + 1e-3f);
        sidewaysDiffer |=
            std::abs(v.x - thrown.front()->GetComponent<Engine::Rigidbody>()->velocity().x) > 1e-3f;
    }
    EXPECT_TRUE(sidewaysDiffer) << "each log draws its own sideways push";

    // Dead: the pickup volume is off, so a log at the feet stays free.
    GameObject& dropped = SpawnLog(Feet());
    RunSeconds(2);
    EXPECT_EQ(CarriedCount(), 0);
    EXPECT_TRUE(IsFree(dropped));

    // Respawned: the volume is back and catches what lies inside it, thrown logs included.
    stack->EnableCollider();
    RunSeconds(1);
    EXPECT_TRUE(IsCarried(dropped));
    GameObject& later = SpawnLog(Feet());
    RunSeconds(1);
    EXPECT_TRUE(IsCarried(later));
}

TEST_F(StackTest, ALogThrownDuringItsPickupHopFliesOffFromWhereItIs) {
    // Far from the world origin, where the slot's coordinates would lie if read in world space.
    PlaceWalker({-3, 1, -3});
    Ref<GameObject> log = SpawnLog(Feet());
    Steps(5);
    ASSERT_TRUE(IsCarried(*log));
    const Vector3 thrownFrom = log->transform().position();
    stack->ThrowAllStackElements();
    RunSeconds(1);  // past the end of the hop it was in
    const Vector3 landed = log->transform().position();
    EXPECT_LT(glm::length(Engine::Vector2(landed.x - thrownFrom.x, landed.z - thrownFrom.z)), 1.5f);
    EXPECT_TRUE(IsFree(*log));
}

TEST_F(StackTest, AFreshLogDisappearsAfterItsDestroyTimeUnlessPickedUp) {
    const float destroyTime = DestroyTime();
    ASSERT_GT(destroyTime, 1.f);
    Ref<GameObject> lonely = SpawnLog({-3, 0.3f, -3});
    Ref<GameObject> carried = SpawnLog(Feet());
    RunSeconds(destroyTime - 0.1);
    EXPECT_TRUE(lonely);
    RunSeconds(0.2);
    EXPECT_FALSE(lonely);
    ASSERT_TRUE(carried);
    EXPECT_TRUE(IsCarried(*carried));
    RunSeconds(destroyTime);
    EXPECT_TRUE(carried) << "a carried log never expires";
}

TEST_F(StackTest, AThrownLogExpiresAFullDestroyTimeAfterTheThrowUnlessPickedUpAgain) {
    const float destroyTime = DestroyTime();
    GiveLogs(2);
    // Carry them long enough that their first free period's countdown would end soon after a throw.
    RunSeconds(destroyTime - 2);
    Ref<GameObject> left = stack->StackList[0];
    Ref<GameObject> regained = stack->StackList[1];
    stack->ThrowAllStackElements();
    RunSeconds(2);                                  // both have landed
    left->transform().SetPosition({-3, 0.3f, -3});  // out of the way of the walker

    // Walk over one of them: picked up again, it stays.
    stack->EnableCollider();
    PlaceWalker(regained->transform().position() + Vector3(0, 0.7f, 0));
    RunSeconds(0.5);
    ASSERT_TRUE(regained);
    ASSERT_TRUE(IsCarried(*regained));
    ASSERT_TRUE(left);
    ASSERT_TRUE(IsFree(*left)) << "the other log lies elsewhere";

    RunSeconds(destroyTime - 2 - 0.6);
    EXPECT_TRUE(left) << "the countdown starts again at the throw";
    RunSeconds(0.8);
    EXPECT_FALSE(left);
    EXPECT_TRUE(regained);
}

}  // namespace
