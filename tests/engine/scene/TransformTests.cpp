// Transform math: parenting, Euler angles, look-at, lossy scale, hierarchy order.
#include <gtest/gtest.h>

#include "support/HeadlessRuntime.h"

namespace {

using Engine::Vector3;

// Compares axis by axis. The tolerance absorbs the rounding of single-precision rotations and
// matrix products.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Transform, ParentingKeepsTheWorldPoseWhenAsked) {
    Testing::HeadlessRuntime headless;
    auto& parent = Engine::GameObject::Create("parent").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Engine::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    auto& child = Engine::GameObject::Create("child").transform();
    child.SetPosition({10, 0, 5});
    child.SetRotation(Engine::Euler(0, 45, 0));

    // With true, the local pose is recomputed to leave the world pose alone. The parent's scale of
    // 2 has to be cancelled by a local scale of 0.5 for the lossy scale to stay 1.
    child.SetParent(&parent, true);
    ExpectNear(child.position(), {10, 0, 5});
    EXPECT_LT(Engine::Angle(child.rotation(), Engine::Euler(0, 45, 0)), 1e-2f);
    ExpectNear(child.lossyScale(), {1, 1, 1});
    // Local pose seen from the rotated, scaled parent: +Z world is -X local, halved.
    ExpectNear(child.localPosition(), {-2.5f, 0, 0});

    child.SetParent(nullptr, false);  // keep local: the world pose changes
    // Without a parent, local and world position are the same, so the local -2.5 now shows as the
    // world position.
    ExpectNear(child.position(), {-2.5f, 0, 0});
}

TEST(Transform, ParentMovesCarryChildren) {
    Testing::HeadlessRuntime headless;
    auto& parent = Engine::GameObject::Create("parent").transform();
    auto& child = Engine::GameObject::Create("child", &parent).transform();
    child.SetLocalPosition({0, 0, 1});
    parent.SetRotation(Engine::Euler(0, 90, 0));
    // A yaw of 90 degrees turns +Z onto +X, so the child's local offset (0, 0, 1) ends up at (1,
    // 0, 0), and its forward turns with it.
    ExpectNear(child.position(), {1, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    parent.SetPosition({0, 5, 0});
    ExpectNear(child.position(), {1, 5, 0});
    // Undoes both the move and the turn of the parent, which gives back the child's local offset.
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
}

struct EulerCase {
    Vector3 degrees;
};

class EulerRoundTrip : public ::testing::TestWithParam<Vector3> {};

// Compares rotations and not the angles themselves, because different triples can describe one
// rotation: -45 may come back as 315, and at a pitch of 90 yaw and roll turn about the same axis.
TEST_P(EulerRoundTrip, AnglesComeBackAsTheSameRotation) {
    auto q = Engine::Euler(GetParam());
    auto back = Engine::EulerAngles(q);
    EXPECT_LT(Engine::Angle(Engine::Euler(back), q), 1e-2f);
    for (int i = 0; i < 3; ++i) {
        // Each angle must come back in the range from 0 up to but not including 360, also for
        // negative input.
        EXPECT_GE(back[i], 0.f);
        EXPECT_LT(back[i], 360.f);
    }
}

// Pitches of 90 and -90 are the degenerate cases, where yaw and roll cannot be told apart; 89 lies
// just beside them.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vector3(0, 0, 0), Vector3(30, 0, 0), Vector3(0, 270, 0),
                                           Vector3(10, 20, 30), Vector3(-45, 120, 200), Vector3(89, 10, 0),
                                           Vector3(90, 30, 0), Vector3(-90, 0, 45), Vector3(300, 359, 1)));

TEST(Transform, EulerAppliesZThenXThenY) {
    // Z first rolls right onto up; X then pitches; Y yaws last, about the world up axis.
    auto q = Engine::Euler(90, 90, 0);
    // The pitch turns forward straight down, and the yaw about the vertical then leaves it there.
    // With the yaw first, forward would become right, which a pitch about X does not move.
    ExpectNear(q * Engine::Vectors::forward, {0, -1, 0});
    auto roll = Engine::Euler(0, 90, 90);
    // The roll takes right onto up, which the yaw leaves in place. In the opposite order right
    // would go to -Z and the roll would not change it.
    ExpectNear(roll * Engine::Vectors::right, {0, 1, 0});
    // Away from a pitch of 90 degrees the angles themselves come back, which also pins down the
    // order used in the reverse conversion.
    EXPECT_NEAR(Engine::EulerAngles(Engine::Euler(10, 20, 30)).x, 10.f, 1e-3f);
    EXPECT_NEAR(Engine::EulerAngles(Engine::Euler(10, 20, 30)).y, 20.f, 1e-3f);
    EXPECT_NEAR(Engine::EulerAngles(Engine::Euler(10, 20, 30)).z, 30.f, 1e-3f);
}

TEST(Transform, LookAtTurnsForwardTowardThePoint) {
    Testing::HeadlessRuntime headless;
    auto& t = Engine::GameObject::Create("eye").transform();
    t.SetPosition({1, 1, 1});
    // The argument is a point, not a direction: from (1, 1, 1) the offset is (0, 0, 10), so
    // forward becomes +Z.
    t.LookAt(Vector3(1, 1, 11));
    ExpectNear(t.forward(), {0, 0, 1});
    t.LookAt(Vector3(-9, 1, 1));
    ExpectNear(t.forward(), {-1, 0, 0});
    // A level look must not introduce any roll, so up stays the world's up.
    ExpectNear(t.up(), {0, 1, 0});
    t.LookAt(Vector3(1, 11, 1));  // straight up: forward still points at it
    ExpectNear(t.forward(), {0, 1, 0});
}

TEST(Transform, LossyScaleMultipliesDownTheHierarchy) {
    Testing::HeadlessRuntime headless;
    auto& a = Engine::GameObject::Create("a").transform();
    a.SetLocalScale({2, 3, 4});
    auto& b = Engine::GameObject::Create("b", &a).transform();
    b.SetLocalScale({0.5f, 2, 1});
    // Multiplied axis by axis: 2 * 0.5 = 1, 3 * 2 = 6 and 4 * 1 = 4. Neither object is rotated, so
    // the axes do not mix.
    ExpectNear(b.lossyScale(), {1, 6, 4});
}

TEST(Transform, ChildOrderFindAndDetach) {
    Testing::HeadlessRuntime headless;
    auto& root = Engine::GameObject::Create("root").transform();
    auto& first = Engine::GameObject::Create("first", &root).transform();
    auto& second = Engine::GameObject::Create("second", &root).transform();
    Engine::GameObject::Create("leaf", &second);
    EXPECT_EQ(&root.GetChild(0), &first);
    // Reordering shifts the other siblings: first, which was at index 0, moves to 1.
    second.SetAsFirstSibling();
    EXPECT_EQ(&root.GetChild(0), &second);
    EXPECT_EQ(first.GetSiblingIndex(), 1);
    // The path is made of child names joined by slashes, starting below root itself.
    EXPECT_NE(root.Find("second/leaf"), nullptr);
    EXPECT_EQ(root.Find("second/missing"), nullptr);
    EXPECT_THROW(root.GetChild(5), Engine::IndexOutOfRangeError);
    // second is a child of root, so this would close a loop in the hierarchy. It must be refused.
    EXPECT_THROW(root.SetParent(&second), Engine::InvalidOperationError);
    // The children become parentless and stay alive, so first can still be asked for its parent
    // below.
    root.DetachChildren();
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_EQ(first.parent(), nullptr);
}

TEST(Transform, VersionCountsWorldChangesIncludingAncestors) {
    Testing::HeadlessRuntime headless;
    auto& parent = Engine::GameObject::Create("p").transform();
    auto& child = Engine::GameObject::Create("c", &parent).transform();
    // Both counters are read before the parent moves. The child itself is never touched, so a
    // change in its version can only come from above.
    auto before = child.version();
    auto global = Engine::Transform::GlobalVersion();
    parent.SetPosition({1, 0, 0});
    EXPECT_NE(child.version(), before);
    EXPECT_GT(Engine::Transform::GlobalVersion(), global);
}

// Nothing reads the grandchild's world pose between the moves, so its world matrix stays dirty while
// they happen: each still counts, and its world pose is where the last move put it.
TEST(Transform, EveryMoveAboveAnUnreadTransformCountsAndItsWorldPoseFollowsTheLast) {
    Testing::HeadlessRuntime headless;
    auto& top = Engine::GameObject::Create("top").transform();
    auto& middle = Engine::GameObject::Create("middle", &top).transform();
    auto& leaf = Engine::GameObject::Create("leaf", &middle).transform();
    leaf.SetLocalPosition({0, 0, 1});
    auto& other = Engine::GameObject::Create("other").transform();
    other.SetLocalPosition({0, 3, 0});
    // The moves add up, each starting from where the one before left the objects. The leaf's local
    // position stays (0, 0, 1) throughout.
    const struct {
        const char* move;
        void (*apply)(Engine::Transform& top, Engine::Transform& middle, Engine::Transform& other);
        // Expected world position of the leaf after the move. With top at x = 2, turning middle by
        // 90 degrees swings the leaf's offset to (1, 0, 0), giving (3, 0, 0). Under other at y = 3
        // it becomes (1, 3, 0), because the parent is changed without keeping the world pose.
        Engine::Vector3 leafAt;
    } rows[] = {
        {"top",
         [](auto& top, auto&, auto&) {
             top.SetLocalPosition({1, 0, 0});
         },
         {1, 0, 1}},
        {"top again",
         [](auto& top, auto&, auto&) {
             top.SetLocalPosition({2, 0, 0});
         },
         {2, 0, 1}},
        {"middle turned",
         [](auto&, auto& middle, auto&) {
             middle.SetLocalEulerAngles({0, 90, 0});
         },
         {3, 0, 0}},
        {"middle to another parent",
         [](auto&, auto& middle, auto& other) { middle.SetParent(&other, false); },
         {1, 3, 0}},
        {"its new parent",
         [](auto&, auto&, auto& other) {
             other.SetLocalPosition({0, 4, 0});
         },
         {1, 4, 0}},
    };
    // Read after the set-up, so that only the moves in the table are counted.
    std::uint32_t version = leaf.version();
    // The row has to be taken by reference, because the check below recognises the second one by
    // its address; a copy would never match.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.move);
        row.apply(top, middle, other);
        // Exactly one more per move, whether or not the leaf's position was read since the last
        // one. A move skipped because the subtree was already dirty would show here.
        EXPECT_EQ(leaf.version(), version + 1);
        version = leaf.version();
        if (&row == &rows[1]) continue;  // left unread, so the next move meets a dirty subtree
        const Engine::Vector3 at = leaf.position();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(at[axis], row.leafAt[axis], 1e-5f);
    }
}

}  // namespace
