// Tests of the camera brain: it places the main camera from the live virtual camera (priority, then the
// most recent activation), at the follow target plus offset, looking at the look-at target, with damping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/FollowOffset.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Runtime.h"
#include "support/HeadlessRuntime.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Engine::VirtualCamera;

// The checks are non-fatal, so a miss on one axis still reports the others and the test goes on. A
// failure prints a line of this helper rather than the caller's, so loops wrap their steps in
// SCOPED_TRACE.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each test gets its own fixture and so its own runtime, with a tagged main camera carrying the
// brain and a player for virtual cameras to follow. Tests change the scene, run frames, then read
// the transform the brain has moved.
class CameraBrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.Startup();
        auto& cameraObject = GameObject::Create("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Engine::Camera>();
        brain = &cameraObject.AddComponent<Engine::CameraBrain>();
        player = &GameObject::Create("player").transform();
        // Off the origin on x and z, so a camera placed at the bare offset would miss the expected
        // position.
        player->SetPosition({5, 0, 5});
    }
    // Follow and look-at are both the player, and one damping value serves all three axes. With
    // the default of 0 the camera arrives within a single frame. The order of calls matters to
    // tests with equal priorities, because a later camera counts as the later activated.
    VirtualCamera& MakeVirtualCamera(const std::string& name, int priority, Vector3 offset,
                                     float damping = 0) {
        auto& object = GameObject::Create(name);
        auto& body = object.AddComponent<Engine::FollowOffset>();
        body.m_FollowOffset = offset;
        body.m_XDamping = body.m_YDamping = body.m_ZDamping = damping;
        auto& camera = object.AddComponent<VirtualCamera>();
        camera.SetPriority(priority);
        camera.SetFollow(player);
        camera.SetLookAt(player);
        return camera;
    }
    Engine::Transform& cameraTransform() { return brain->transform(); }

    Engine::Runtime runtime{Testing::BareOptions()};
    // Both pointers are set in SetUp and only borrow objects created there.
    Engine::CameraBrain* brain = nullptr;
    Engine::Transform* player = nullptr;
};

TEST_F(CameraBrainTest, PlacesTheCameraAtTheFollowTargetPlusOffsetLookingAtTheTarget) {
    MakeVirtualCamera("follow", 10, {0, 8, -6});
    runtime.RunFrame();
    // Player (5, 0, 5) plus offset (0, 8, -6) gives (5, 8, -1); from there the player lies along
    // (0, -8, 6).
    ExpectNear(cameraTransform().position(), {5, 8, -1});
    ExpectNear(cameraTransform().forward(), glm::normalize(Vector3(0, -8, 6)));

    player->SetPosition({-3, 1, 2});
    runtime.RunFrame();
    // One frame is enough for the whole move because damping is 0: (-3, 1 + 8, 2 - 6).
    ExpectNear(cameraTransform().position(), {-3, 9, -4});
}

TEST_F(CameraBrainTest, TheHighestPriorityEnabledActiveCameraIsLiveTiesGoToTheLatestActivated) {
    // The offsets differ only in height and the player stands at y 0, so the main camera's y of 1,
    // 2 or 3 tells which virtual camera placed it.
    auto& low = MakeVirtualCamera("low", 5, {0, 1, 0});
    auto& high = MakeVirtualCamera("high", 20, {0, 2, 0});
    auto& tie = MakeVirtualCamera("tie", 20, {0, 3, 0});
    struct Step {
        const char* name;
        std::function<void()> change;
        VirtualCamera* live;
        float height;
    };
    // The steps build on each other: each starts from the priorities and enabled states the
    // previous ones left, so they can't be reordered or run alone.
    const Step steps[] = {
        {"equal priorities: the later activated", [] {}, &tie, 3},
        {"re-enabling makes it the latest",
         [&] {
             // Switching off and on counts as a new activation, which puts high ahead of tie
             // although both have priority 20.
             high.SetEnabled(false);
             high.SetEnabled(true);
         },
         &high, 2},
        {"a disabled camera is skipped", [&] { high.SetEnabled(false); }, &tie, 3},
        {"an inactive object is skipped", [&] { tie.gameObject().SetActive(false); }, &low, 1},
        {"raised priority wins",
         [&] {
             // high is now the most recently activated, yet low wins with 50 against 20: recency
             // only decides between equal priorities.
             high.SetEnabled(true);
             low.SetPriority(50);
         },
         &low, 1},
        {"prioritise among equals",
         [&] {
             // All three now stand at 20 and tie has just been reactivated, so tie would win on
             // recency; Prioritize moves high ahead of it without toggling it.
             low.SetPriority(20);
             tie.gameObject().SetActive(true);
             high.Prioritize();
         },
         &high, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        runtime.RunFrame();
        // Checks the choice itself, then the brain's own record of it, then that the camera was
        // really placed from it.
        EXPECT_EQ(VirtualCamera::Live(), step.live);
        EXPECT_EQ(brain->ActiveVirtualCamera(), step.live);
        EXPECT_NEAR(cameraTransform().position().y, step.height, 1e-4);
    }
}

TEST_F(CameraBrainTest, DampingLeavesOnePercentAfterTheDampingTimeAndANewLiveCameraCuts) {
    auto& damped = MakeVirtualCamera("damped", 10, {0, 10, 0}, 0.5f);
    runtime.RunFrame();
    // The first live frame places it at once.
    ExpectNear(cameraTransform().position(), {5, 10, 5});

    // The target jumps 100 units along z. After one damping time of 0.5 s, 1% of that is left, so
    // z is 105 - 1 = 104.
    player->SetPosition({5, 0, 105});
    runtime.RunFor(0.5);  // 30 frames of 1/60 s
    EXPECT_NEAR(cameraTransform().position().z, 104, 0.05);
    EXPECT_NEAR(cameraTransform().position().x, 5, 1e-3);
    // Four more damping times shrink the remaining unit to about 1e-8, far below the tolerance.
    runtime.RunFor(2.0);
    EXPECT_NEAR(cameraTransform().position().z, 105, 1e-3);

    player->SetPosition({5, 0, 0});
    // The new camera has the same damping, so reaching z 0 from 105 in one frame can only come
    // from the cut.
    MakeVirtualCamera("cut", 30, {0, 4, 0}, 0.5f);
    runtime.RunFrame();
    ExpectNear(cameraTransform().position(), {5, 4, 0});
    // 40 beats 30. This camera last stood near z 105, so easing on from there would leave it far
    // from z 0 after a single frame.
    damped.SetPriority(40);
    runtime.RunFrame();
    // Becoming live again cuts, without damping.
    ExpectNear(cameraTransform().position(), {5, 10, 0});
}

TEST_F(CameraBrainTest, WithoutALiveVirtualCameraTheCameraStaysWhereItIs) {
    cameraTransform().SetPosition({1, 2, 3});
    runtime.RunFrame();
    ExpectNear(cameraTransform().position(), {1, 2, 3});
    auto& camera = MakeVirtualCamera("only", 10, {0, 5, 0});
    // Only the look-at target goes; the follow target still gives the position (5, 0 + 5, 5).
    camera.SetLookAt(nullptr);
    // A yaw of 90 degrees turns the forward axis from +z to +x.
    camera.transform().SetEulerAngles({0, 90, 0});
    runtime.RunFrame();
    ExpectNear(cameraTransform().position(), {5, 5, 5});
    // No look-at target: the virtual camera's own rotation.
    ExpectNear(cameraTransform().forward(), {1, 0, 0});
    camera.SetEnabled(false);
    // The player moves after the camera is disabled, so a brain that still followed it would end
    // at (0, 5, 0).
    player->SetPosition({0, 0, 0});
    runtime.RunFrame();
    ExpectNear(cameraTransform().position(), {5, 5, 5});
}

}  // namespace
