// Transform math: parenting, Euler angles, look-at, lossy scale, hierarchy order.
#include <gtest/gtest.h>

#include "support/HeadlessRuntime.h"

namespace {

using Engine::Vector3;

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

    child.SetParent(&parent, true);
    ExpectNear(child.position(), {10, 0, 5});
    EXPECT_LT(Engine::Angle(child.rotation(), Engine::Euler(0, 45, 0)), 1e-2f);
    ExpectNear(child.lossyScale(), {1, 1, 1});
    // Local pose seen from the rotated, scaled parent: +Z world is -X local, halved.
    ExpectNear(child.localPosition(), {-2.5f, 0, 0});

    child.SetParent(nullptr, false);  // keep local: the world pose changes
    ExpectNear(child.position(), {-2.5f, 0, 0});
}

TEST(Transform, ParentMovesCarryChildren) {
    Testing::HeadlessRuntime headless;
    auto& parent = Engine::GameObject::Create("parent").transform();
    auto& child = Engine::GameObject::Create("child", &parent).transform();
    child.SetLocalPosition({0, 0, 1});
    parent.SetRotation(Engine::Euler(0, 90, 0));
    ExpectNear(child.position(), {1, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    parent.SetPosition({0, 5, 0});
    ExpectNear(child.position(), {1, 5, 0});
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
}

struct EulerCase {
    Vector3 degrees;
};

class EulerRoundTrip : public ::testing::TestWithParam<Vector3> {};

TEST_P(EulerRoundTrip, AnglesComeBackAsTheSameRotation) {
    auto q = Engine::Euler(GetParam());
    auto back = Engine::EulerAngles(q);
    EXPECT_LT(Engine::Angle(Engine::Euler(back), q), 1e-2f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.f);
        EXPECT_LT(back[i], 360.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vector3(0, 0, 0), Vector3(30, 0, 0), Vector3(0, 270, 0), Vector3(10, 20, 30),
                                           Vector3(-45, 120, 200), Vector3(89, 10, 0), Vector3(90, 30, 0),
                                           Vector3(-90, 0, 45), Vector3(300, 359, 1)));

TEST(Transform, EulerAppliesZThenXThenY) {
    // Z first rolls right onto up; X then pitches; Y yaws last, about the world up axis.
    auto q = Engine::Euler(90, 90, 0);
    ExpectNear(q * Engine::Vectors::forward, {0, -1, 0});
    auto roll = Engine::Euler(0, 90, 90);
    ExpectNear(roll * Engine::Vectors::right, {0, 1, 0});
    EXPECT_NEAR(Engine::EulerAngles(Engine::Euler(10, 20, 30)).x, 10.f, 1e-3f);
    EXPECT_NEAR(Engine::EulerAngles(Engine::Euler(10, 20, 30)).y, 20.f, 1e-3f);
    EXPECT_NEAR(Engine::EulerAngles(Engine::Euler(10, 20, 30)).z, 30.f, 1e-3f);
}

TEST(Transform, LookAtTurnsForwardTowardThePoint) {
    Testing::HeadlessRuntime headless;
    auto& t = Engine::GameObject::Create("eye").transform();
    t.SetPosition({1, 1, 1});
    t.LookAt(Vector3(1, 1, 11));
    ExpectNear(t.forward(), {0, 0, 1});
    t.LookAt(Vector3(-9, 1, 1));
    ExpectNear(t.forward(), {-1, 0, 0});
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
    ExpectNear(b.lossyScale(), {1, 6, 4});
}

TEST(Transform, ChildOrderFindAndDetach) {
    Testing::HeadlessRuntime headless;
    auto& root = Engine::GameObject::Create("root").transform();
    auto& first = Engine::GameObject::Create("first", &root).transform();
    auto& second = Engine::GameObject::Create("second", &root).transform();
    Engine::GameObject::Create("leaf", &second);
    EXPECT_EQ(&root.GetChild(0), &first);
    second.SetAsFirstSibling();
    EXPECT_EQ(&root.GetChild(0), &second);
    EXPECT_EQ(first.GetSiblingIndex(), 1);
    EXPECT_NE(root.Find("second/leaf"), nullptr);
    EXPECT_EQ(root.Find("second/missing"), nullptr);
    EXPECT_THROW(root.GetChild(5), Engine::IndexOutOfRangeError);
    EXPECT_THROW(root.SetParent(&second), Engine::InvalidOperationError);
    root.DetachChildren();
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_EQ(first.parent(), nullptr);
}

TEST(Transform, VersionCountsWorldChangesIncludingAncestors) {
    Testing::HeadlessRuntime headless;
    auto& parent = Engine::GameObject::Create("p").transform();
    auto& child = Engine::GameObject::Create("c", &parent).transform();
    auto before = child.version();
    auto global = Engine::Transform::GlobalVersion();
    parent.SetPosition({1, 0, 0});
    EXPECT_NE(child.version(), before);
    EXPECT_GT(Engine::Transform::GlobalVersion(), global);
}

}  // namespace
