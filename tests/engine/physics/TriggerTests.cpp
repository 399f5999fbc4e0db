// Trigger callbacks: the exact enter, stay and exit calls both sides receive when colliders walk or
// teleport through a volume, are disabled, deactivated or destroyed inside it, belong to one body,
// or ride on a moving body; and callbacks that tear things down while the calls are delivered.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/services/Log.h"

namespace {

using namespace PhysicsTesting;
using Lines = std::vector<std::string>;

// A static trigger zone (2 x 2 x 2 at the origin) and a 1 x 1 x 1 box "mover" on a body without
// gravity, both listening; each case moves things between frames and checks every call.
struct Scene {
    std::shared_ptr<Lines> lines = std::make_shared<Lines>();
    Engine::GameObject* zone = nullptr;
    Engine::GameObject* mover = nullptr;
    Engine::BoxCollider* moverBox = nullptr;
    Engine::Rigidbody* moverBody = nullptr;
};

struct TriggerCase {
    const char* name;
    std::function<void(Scene&)> build;  // null: the zone and the mover at x = 10
    std::function<void(Scene&, Engine::Runtime&)> act;
    Lines expected;
};

void BuildZoneAndMover(Scene& s) {
    s.zone = &MakeObject("zone", {0, 0, 0});
    AddBox(*s.zone, {2, 2, 2}, /*trigger=*/true);
    Listen(*s.zone, s.lines);
    s.mover = &MakeObject("mover", {10, 0, 0});
    s.moverBox = &AddBox(*s.mover, {1, 1, 1});
    s.moverBody = &AddBody(*s.mover, /*gravity=*/false);
    Listen(*s.mover, s.lines);
}

class TriggerSequences : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerSequences, DeliverExactlyTheseCalls) {
    PhysicsRuntime physics;
    Scene scene;
    if (GetParam().build)
        GetParam().build(scene);
    else
        BuildZoneAndMover(scene);
    GetParam().act(scene, physics.runtime);
    EXPECT_EQ(*scene.lines, GetParam().expected);
}

void TeleportIn(Scene& s, Engine::Runtime& rt) {
    rt.RunFrame();                                   // frame 1: outside
    s.mover->transform().SetPosition({0.5f, 0, 0});  // inside from frame 2 on
    rt.RunFrames(2);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerSequences,
    ::testing::Values(
        TriggerCase{"WalkInAndOut",
                    [](Scene& s) {
                        BuildZoneAndMover(s);
                        // 0.6 per step from x = -2.4: inside (|x| < 1.5) from the third step to the seventh.
                        s.mover->transform().SetPosition({-2.4f, 0, 0});
                        s.moverBody->SetVelocity({30, 0, 0});
                    },
                    [](Scene&, Engine::Runtime& rt) { rt.RunFrames(9); },
                    {"3 zone.Enter(mover)", "3 mover.Enter(zone)", "4 zone.Stay(mover)", "4 mover.Stay(zone)",
                     "5 zone.Stay(mover)", "5 mover.Stay(zone)", "6 zone.Stay(mover)", "6 mover.Stay(zone)",
                     "7 zone.Stay(mover)", "7 mover.Stay(zone)", "8 zone.Exit(mover)", "8 mover.Exit(zone)"}},
        TriggerCase{"ACapsuleWalksThroughASphereZone",
                    [](Scene& s) {
                        // Inside while |x| <= 1.25 (the radii), at the same steps as the boxes above.
                        s.zone = &MakeObject("zone", {0, 0, 0});
                        AddSphere(*s.zone, 1.f, /*trigger=*/true);
                        Listen(*s.zone, s.lines);
                        s.mover = &MakeObject("mover", {-2.4f, 0, 0});
                        auto& capsule = s.mover->AddComponent<Engine::CapsuleCollider>();
                        capsule.SetRadius(0.25f);
                        capsule.SetHeight(1.f);
                        AddBody(*s.mover, /*gravity=*/false).SetVelocity({30, 0, 0});
                        Listen(*s.mover, s.lines);
                    },
                    [](Scene&, Engine::Runtime& rt) { rt.RunFrames(9); },
                    {"3 zone.Enter(mover)", "3 mover.Enter(zone)", "4 zone.Stay(mover)", "4 mover.Stay(zone)",
                     "5 zone.Stay(mover)", "5 mover.Stay(zone)", "6 zone.Stay(mover)", "6 mover.Stay(zone)",
                     "7 zone.Stay(mover)", "7 mover.Stay(zone)", "8 zone.Exit(mover)", "8 mover.Exit(zone)"}},
        TriggerCase{"TeleportInAndOut",
                    nullptr,
                    [](Scene& s, Engine::Runtime& rt) {
                        TeleportIn(s, rt);
                        s.mover->transform().SetPosition({10, 0, 0});
                        rt.RunFrames(2);
                    },
                    {"2 zone.Enter(mover)", "2 mover.Enter(zone)", "3 zone.Stay(mover)", "3 mover.Stay(zone)",
                     "4 zone.Exit(mover)", "4 mover.Exit(zone)"}},
        TriggerCase{"ColliderDisabledInsideAndEnabledAgain",
                    nullptr,
                    [](Scene& s, Engine::Runtime& rt) {
                        TeleportIn(s, rt);
                        s.moverBox->SetEnabled(
                            false);  // the zone's exit comes at once; the mover hears nothing
                        rt.RunFrame();
                        s.moverBox->SetEnabled(true);
                        rt.RunFrame();
                    },
                    {"2 zone.Enter(mover)", "2 mover.Enter(zone)", "3 zone.Stay(mover)", "3 mover.Stay(zone)",
                     "3 zone.Exit(mover)", "5 zone.Enter(mover)", "5 mover.Enter(zone)"}},
        TriggerCase{"TriggerDisabledInside",
                    nullptr,
                    [](Scene& s, Engine::Runtime& rt) {
                        TeleportIn(s, rt);
                        s.zone->GetComponent<Engine::BoxCollider>()->SetEnabled(false);
                        rt.RunFrames(2);
                    },
                    {"2 zone.Enter(mover)", "2 mover.Enter(zone)", "3 zone.Stay(mover)", "3 mover.Stay(zone)",
                     "3 mover.Exit(zone)"}},
        TriggerCase{"ObjectDeactivatedInsideAndActivatedAgain",
                    nullptr,
                    [](Scene& s, Engine::Runtime& rt) {
                        TeleportIn(s, rt);
                        s.mover->SetActive(false);
                        rt.RunFrame();
                        s.mover->SetActive(true);
                        rt.RunFrame();
                    },
                    {"2 zone.Enter(mover)", "2 mover.Enter(zone)", "3 zone.Stay(mover)", "3 mover.Stay(zone)",
                     "3 zone.Exit(mover)", "5 zone.Enter(mover)", "5 mover.Enter(zone)"}},
        TriggerCase{"DestroyedInside",
                    nullptr,
                    [](Scene& s, Engine::Runtime& rt) {
                        TeleportIn(s, rt);
                        Engine::Destroy(s.mover);  // absent at once, torn down at the frame's end
                        rt.RunFrames(2);
                    },
                    {"2 zone.Enter(mover)", "2 mover.Enter(zone)", "3 zone.Stay(mover)", "3 mover.Stay(zone)",
                     "3 zone.Exit(mover)"}},
        TriggerCase{"ColliderComponentDestroyedInside",
                    nullptr,
                    [](Scene& s, Engine::Runtime& rt) {
                        TeleportIn(s, rt);
                        Engine::Destroy(s.moverBox);
                        rt.RunFrames(2);
                    },
                    {"2 zone.Enter(mover)", "2 mover.Enter(zone)", "3 zone.Stay(mover)", "3 mover.Stay(zone)",
                     "3 zone.Exit(mover)"}},
        TriggerCase{"TwoCollidersOfOneBodyAndItsOwnTrigger",
                    [](Scene& s) {
                        BuildZoneAndMover(s);
                        // A second solid collider and an attack-range trigger on children of the mover's
                        // body: they overlap the mover's own box but never report it.
                        auto& foot = MakeObject("foot", {0, -0.5f, 0}, &s.mover->transform());
                        AddBox(foot, {0.5f, 0.5f, 0.5f});
                        Listen(foot, s.lines);
                        auto& range = MakeObject("range", {0, 0, 0}, &s.mover->transform());
                        AddSphere(range, 1.f, /*trigger=*/true);
                        Listen(range, s.lines);
                    },
                    [](Scene& s, Engine::Runtime& rt) {
                        TeleportIn(s, rt);
                        s.mover->transform().SetPosition({10, 0, 0});
                        rt.RunFrame();
                    },
                    {"2 zone.Enter(mover)", "2 mover.Enter(zone)", "2 zone.Enter(foot)", "2 foot.Enter(zone)",
                     "2 zone.Enter(range)", "2 range.Enter(zone)", "3 zone.Stay(mover)", "3 mover.Stay(zone)",
                     "3 zone.Stay(foot)", "3 foot.Stay(zone)", "3 zone.Stay(range)", "3 range.Stay(zone)",
                     "4 zone.Exit(mover)", "4 mover.Exit(zone)", "4 zone.Exit(foot)", "4 foot.Exit(zone)",
                     "4 zone.Exit(range)", "4 range.Exit(zone)"}},
        TriggerCase{
            "TriggerOnAChildOfAMovingBodyPassesAStaticCollider",
            [](Scene& s) {
                // A post beside the runner's path, inside the reach of the sensor on the runner's child.
                auto& post = MakeObject("post", {0, 0, 2});
                AddBox(post, {1, 1, 1});
                Listen(post, s.lines);
                auto& runner = MakeObject("runner", {-6, 0, 0});
                AddSphere(runner, 0.25f);
                AddBody(runner, false).SetVelocity({30, 0, 0});
                auto& sensor = MakeObject("sensor", {0, 0, 0}, &runner.transform());
                AddSphere(sensor, 2.5f, /*trigger=*/true);
                Listen(sensor, s.lines);
            },
            // Inside while |x| <= 2.5: from x = -2.4 (step 7) to x = 2.4 (step 15).
            [](Scene&, Engine::Runtime& rt) { rt.RunFrames(17); },
            {"7 post.Enter(sensor)", "7 sensor.Enter(post)", "8 post.Stay(sensor)",  "8 sensor.Stay(post)",
             "9 post.Stay(sensor)",  "9 sensor.Stay(post)",  "10 post.Stay(sensor)", "10 sensor.Stay(post)",
             "11 post.Stay(sensor)", "11 sensor.Stay(post)", "12 post.Stay(sensor)", "12 sensor.Stay(post)",
             "13 post.Stay(sensor)", "13 sensor.Stay(post)", "14 post.Stay(sensor)", "14 sensor.Stay(post)",
             "15 post.Stay(sensor)", "15 sensor.Stay(post)", "16 post.Exit(sensor)", "16 sensor.Exit(post)"}},
        TriggerCase{"NoBodyOnEitherSideReportsNothing",
                    [](Scene& s) {
                        BuildZoneAndMover(s);
                        Engine::DestroyImmediate(*s.moverBody);
                    },
                    [](Scene& s, Engine::Runtime& rt) { TeleportIn(s, rt); },
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Receives the calls and runs an action from inside one of them.
struct Saboteur : Engine::Behaviour {
    std::function<void(Engine::Collider&)> onEnter;
    void OnTriggerEnter(Engine::Collider& other) override {
        if (onEnter) onEnter(other);
    }
};

TEST(Triggers, ACallbackDestroyingTheOtherSideEndsThePairAtOnce) {
    PhysicsRuntime physics;
    Scene s;
    BuildZoneAndMover(s);
    s.zone->AddComponent<Saboteur>().onEnter = [](Engine::Collider& other) {
        Engine::Destroy(&other.gameObject());
    };
    TeleportIn(s, physics.runtime);
    EXPECT_EQ(*s.lines, (Lines{"2 zone.Enter(mover)", "2 zone.Exit(mover)"}));
    EXPECT_EQ(physics.Stats().triggerPairs, 0u);
}

TEST(Triggers, CallbacksMayDestroyImmediatelyAndDisableWhileOthersAreQueued) {
    PhysicsRuntime physics;
    auto lines = std::make_shared<Lines>();
    auto& zone = MakeObject("zone", {0, 0, 0});
    AddBox(zone, {4, 4, 4}, true);
    Listen(zone, lines);
    std::vector<Engine::GameObject*> movers;
    for (const char* name : {"a", "b", "c"}) {
        auto& mover = MakeObject(name, {0, 0, 0});
        AddBox(mover, {1, 1, 1});
        AddBody(mover, false);
        Listen(mover, lines);
        movers.push_back(&mover);
    }
    // Entering a, the zone frees b at once and disables c's collider: b and c get no calls after that.
    movers[0]->AddComponent<Saboteur>().onEnter = [&](Engine::Collider&) {
        Engine::DestroyImmediate(*movers[1]);
        movers[2]->GetComponent<Engine::BoxCollider>()->SetEnabled(false);
    };
    physics.runtime.RunFrames(2);
    EXPECT_EQ(*lines, (Lines{"1 zone.Enter(a)", "1 a.Enter(zone)", "2 zone.Stay(a)", "2 a.Stay(zone)"}));
}

TEST(Triggers, SleepingPairsStayWithoutASecondEnterOnWaking) {
    PhysicsRuntime physics;
    auto lines = std::make_shared<Lines>();
    MakeGround();
    auto& zone = MakeObject("zone", {0, 1, 0});
    AddBox(zone, {3, 2, 3}, true);
    auto& log = MakeObject("log", {0, 0.25f, 0});
    AddBox(log, {1, 0.5f, 0.5f});
    auto& body = AddBody(log);
    Listen(log, lines);
    physics.runtime.RunFrames(200);
    ASSERT_TRUE(body.IsSleeping());
    body.WakeUp();
    physics.runtime.RunFrames(200);
    EXPECT_EQ(std::count(lines->begin(), lines->end(), "1 log.Enter(zone)"), 1);
    EXPECT_EQ(lines->size(), 400u);  // one enter, then a stay in every step, asleep or not
    EXPECT_EQ(lines->back(), "400 log.Stay(zone)");
}

// A character turning on the spot far from the origin, where its pose and lossy scale carry rounding:
// neither its collider nor its range leaves anything it is in, and a static log stays in range.
TEST(Triggers, ACharacterTurningFarFromTheOriginKeepsItsPairs) {
    PhysicsRuntime physics;
    auto lines = std::make_shared<Lines>();
    const Vector3 at{487.3f, 0, -362.9f};
    auto& zone = MakeObject("zone", at);
    AddBox(zone, {4, 4, 4}, /*trigger=*/true);
    Listen(zone, lines);
    auto& character = MakeObject("character", at);
    AddBox(character, {1, 1, 1});
    AddBody(character, /*gravity=*/false);
    Listen(character, lines);
    auto& range = MakeObject("range", {0, 0, 0}, &character.transform());
    AddSphere(range, 1.3f, /*trigger=*/true);
    Listen(range, lines);
    auto& log = MakeObject("log", at + Vector3(0.9f, 0, 0));
    AddBox(log, {0.3f, 0.3f, 0.3f});
    physics.runtime.RunFrame();
    for (int frame = 0; frame < 40; ++frame) {
        character.transform().Rotate({0, 13.7f, 0});
        physics.runtime.RunFrame();
    }
    std::vector<std::string> notStay;
    std::copy_if(lines->begin(), lines->end(), std::back_inserter(notStay),
                 [](const std::string& line) { return line.find(".Stay(") == std::string::npos; });
    EXPECT_EQ(notStay, (Lines{"1 zone.Enter(character)", "1 character.Enter(zone)", "1 zone.Enter(range)",
                              "1 range.Enter(zone)", "1 range.Enter(log)"}));
}

TEST(Triggers, ExceptionsInCallbacksAreLoggedAndDeliveryGoesOn) {
    PhysicsRuntime physics;
    Scene s;
    BuildZoneAndMover(s);
    auto& thrower = s.zone->AddComponent<Saboteur>();
    // Added after the zone's log: the log has already received the call when this one throws.
    thrower.onEnter = [](Engine::Collider&) { throw Engine::Exception("boom"); };
    Engine::LogCapture capture;
    TeleportIn(s, physics.runtime);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "boom"));
    EXPECT_EQ((*s.lines)[1], "2 mover.Enter(zone)");
}

TEST(Triggers, DisabledBehavioursReceiveTheCallsToo) {
    PhysicsRuntime physics;
    Scene s;
    BuildZoneAndMover(s);
    s.zone->GetComponent<TriggerLog>()->SetEnabled(false);
    TeleportIn(s, physics.runtime);
    EXPECT_EQ((*s.lines)[0], "2 zone.Enter(mover)");
}

}  // namespace

namespace {

struct Slide : Engine::Behaviour {
    Engine::Rigidbody* body = nullptr;
    void FixedUpdate() override { body->MovePosition(transform().position() + Vector3(0.6f, 0, 0)); }
};

// MovePosition puts a kinematic body and the trigger on its child at the target in the same step, so the
// sensor reaches the post one step earlier than the body that is carried there by its velocity above.
TEST(Triggers, ATriggerOnAKinematicBodyMovedByMovePositionIsWhereTheBodyIs) {
    PhysicsRuntime physics;
    auto lines = std::make_shared<Lines>();
    auto& post = MakeObject("post", {0, 0, 2});
    AddBox(post, {1, 1, 1});
    Listen(post, lines);
    auto& runner = MakeObject("runner", {-6, 0, 0});
    auto& body = AddBody(runner, false, /*kinematic=*/true);
    runner.AddComponent<Slide>().body = &body;
    auto& sensor = MakeObject("sensor", {0, 0, 0}, &runner.transform());
    AddSphere(sensor, 2.5f, true);
    physics.runtime.RunFrames(17);
    ASSERT_EQ(lines->size(), 10u);
    EXPECT_EQ(lines->front(), "6 post.Enter(sensor)");
    EXPECT_EQ((*lines)[8], "14 post.Stay(sensor)");
    EXPECT_EQ(lines->back(), "15 post.Exit(sensor)");
}

}  // namespace

namespace {

// A pickup volume whose bottom face is flush with the floor counts as inside it in every step.
TEST(Triggers, FlushFacesStayInsideWhileSliding) {
    PhysicsRuntime physics;
    auto lines = std::make_shared<Lines>();
    auto& floor = MakeGround({40, 1, 40});
    Listen(floor.gameObject(), lines);
    auto& sled = MakeObject("sled", {-10, 0.5f, 0.3f});
    sled.transform().SetRotation(Engine::Euler(0, 17, 0));
    auto& body = AddBody(sled, false, /*kinematic=*/true);
    AddBox(sled, {1, 1, 1}, /*trigger=*/true);
    sled.AddComponent<Slide>().body = &body;
    physics.runtime.RunFrames(30);
    ASSERT_EQ(lines->size(), 30u);
    EXPECT_EQ(lines->front(), "1 ground.Enter(sled)");
    EXPECT_EQ(std::count_if(lines->begin(), lines->end(),
                            [](const std::string& line) { return line.find("Stay") != std::string::npos; }),
              29);
}

}  // namespace
