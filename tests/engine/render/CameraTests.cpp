// Tests of cameras: which camera is main, and the conversions between world and screen points.
#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Runtime.h"
#include "support/HeadlessRuntime.h"

namespace {

using Engine::Camera;
using Engine::GameObject;
using Engine::Vector3;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { runtime.Startup(); }
    // An untagged camera is a full camera that main() passes over, which lets a test tell the tag
    // apart from the component.
    Camera& MakeCamera(const std::string& name, bool tagged) {
        auto& object = GameObject::Create(name);
        if (tagged) object.SetTag("MainCamera");
        return object.AddComponent<Camera>();
    }
    // Constructed with the fixture but started in SetUp, before a test creates its first object.
    Engine::Runtime runtime{Testing::BareOptions()};
};

// One scene is changed step by step, so each expectation depends on the state left by those above
// it. Apart from the last check, the answers are read without running a frame: changes to tag,
// enabled state and activity show at once.
TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto& untagged = MakeCamera("untagged", false);
    EXPECT_EQ(Camera::main(), nullptr);
    auto& first = MakeCamera("first", true);
    auto& second = MakeCamera("second", true);
    EXPECT_EQ(Camera::main(), &first);

    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &first) << "creation order, not the order of enabling";

    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    first.gameObject().SetActive(true);

    // Still enabled and on an active object, first loses its place through the tag alone.
    first.gameObject().SetTag("Untagged");
    EXPECT_EQ(Camera::main(), &second);

    // This camera was created before the other two, so once tagged it comes ahead of second.
    untagged.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &untagged);

    Engine::Destroy(untagged.gameObject());
    EXPECT_EQ(Camera::main(), &second) << "absent from the moment it is destroyed";
    runtime.RunFrame();
    // Counted after a frame has run. The two left are first and second; first is included although
    // its tag is gone, so the list doesn't depend on tags.
    EXPECT_EQ(Camera::allCameras().size(), 2u);
}

TEST_F(CameraTest, WorldAndScreenPointsConvertBothWays) {
    auto& camera = MakeCamera("camera", true);
    // Position and tilt are both non-trivial, so the conversion has to apply the camera's whole
    // transform to pass.
    camera.transform().SetPosition({0, 10, -10});
    camera.transform().SetEulerAngles({45, 0, 0});

    // Straight ahead, 10 units away: the screen centre.
    const Vector3 ahead = camera.transform().position() + camera.transform().forward() * 10.f;
    const Vector3 centre = camera.WorldToScreenPoint(ahead);
    // The centre (540, 960) is that of a 1080 by 1920 screen. The z of a screen point is the
    // distance in front of the camera in world units, here 10.
    EXPECT_NEAR(centre.x, 540, 1e-2);
    EXPECT_NEAR(centre.y, 960, 1e-2);
    EXPECT_NEAR(centre.z, 10, 1e-4);

    // Right of the camera appears right on the screen, up appears up.
    const Vector3 right = camera.WorldToScreenPoint(ahead + camera.transform().right());
    const Vector3 up = camera.WorldToScreenPoint(ahead + camera.transform().up());
    // One unit to the right changes x and leaves y at the centre; screen y grows upwards.
    EXPECT_GT(right.x, 540);
    EXPECT_NEAR(right.y, 960, 1e-2);
    EXPECT_GT(up.y, 960);

    // Pixel positions on both sides of the centre at depths 5, 30 and 1. ScreenToWorldPoint needs
    // the depth in z to pick one point along the ray, and the way back must return it.
    for (const Vector3 screen : {Vector3(100, 200, 5), Vector3(1000, 1800, 30), Vector3(540, 960, 1)}) {
        const Vector3 back = camera.WorldToScreenPoint(camera.ScreenToWorldPoint(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-2);
        EXPECT_NEAR(back.y, screen.y, 1e-2);
        EXPECT_NEAR(back.z, screen.z, 1e-3);
    }
}

TEST_F(CameraTest, TheFieldOfViewSpansTheScreenHeight) {
    // 1000 / 500 gives the aspect of 2 checked at the end.
    Engine::Screen::SetResolution(1000, 500);
    auto& camera = MakeCamera("camera", true);
    camera.fieldOfView = 90;
    // At distance 1 a 90 degree vertical view spans from -1 to 1; the aspect widens it to -2..2.
    const Vector3 top = camera.WorldToScreenPoint({0, 1, 1});
    // The half height at distance 1 is tan(45°) = 1 and the half width 1 * 2 = 2, so (-2, -1) is
    // the lower left corner, pixel (0, 0), and y = 1 is the top edge at 500.
    const Vector3 corner = camera.WorldToScreenPoint({-2, -1, 1});
    EXPECT_NEAR(top.y, 500, 1e-2);
    EXPECT_NEAR(corner.x, 0, 1e-2);
    EXPECT_NEAR(corner.y, 0, 1e-2);
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
}

TEST_F(CameraTest, TextLabelsFacingTheCameraTakeItsRotation) {
    auto& camera = MakeCamera("camera", true);
    camera.transform().SetEulerAngles({30, 60, 0});
    auto& label = GameObject::Create("label").AddComponent<Engine::TextLabel>();
    // Differs from the camera's rotation, so each check below can tell which of the two was used.
    label.transform().SetEulerAngles({0, 90, 0});
    // faceCamera hasn't been set yet, so this also pins its default to on.
    EXPECT_LT(Engine::Angle(label.DrawRotation(&camera), camera.transform().rotation()), 1e-2f);
    label.faceCamera = false;
    EXPECT_LT(Engine::Angle(label.DrawRotation(&camera), label.transform().rotation()), 1e-2f);
    label.faceCamera = true;
    // With no camera to face, the label falls back to its own rotation even though faceCamera is
    // on.
    EXPECT_LT(Engine::Angle(label.DrawRotation(nullptr), label.transform().rotation()), 1e-2f);
}

}  // namespace
