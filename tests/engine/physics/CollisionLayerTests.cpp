// The layer collision matrix: which bodies collide and which trigger pairs report, all 32 layers,
// and matrix or layer changes made while the game runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/data/ProjectSettings.h"

namespace {

using namespace PhysicsTesting;

// Tests the layer matrix through what bodies do, not by reading it back. The parameterised test
// drops a box and checks whether it comes to rest or falls through the ground; the other records a
// trigger's messages while the matrix and a layer change between frames. Both build the
// `PhysicsRuntime` before they touch the current project settings.
struct LayerCase {
    const char* name;
    int groundLayer;
    int boxLayer;
    bool collide;
};

class CollisionMatrix : public ::testing::TestWithParam<LayerCase> {};

TEST_P(CollisionMatrix, DecidesWhetherABoxRestsOnTheGround) {
    PhysicsRuntime physics;
    auto& settings = Engine::ProjectSettings::Current();
    // Each pair is switched off once, in one order; the cases try 8 and 9 both ways round to show
    // that the order does not matter.
    settings.SetLayersCollide(8, 9, false);
    settings.SetLayersCollide(31, 30, false);
    MakeGround().gameObject().SetLayer(GetParam().groundLayer);
    auto& box = MakeObject("box", {0, 1, 0});
    box.SetLayer(GetParam().boxLayer);
    AddBox(box, {1, 1, 1});
    AddBody(box);
    // The box starts with its centre at 1 and its lower face at 0.5. Held by the ground, its
    // centre settles at 0.5; otherwise it must be below -1 by the end.
    physics.runtime.RunFrames(60);
    if (GetParam().collide)
        EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    else
        EXPECT_LT(box.transform().position().y, -1.f);
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Layers, CollisionMatrix,
    ::testing::Values(LayerCase{"DefaultLayers", 0, 0, true}, LayerCase{"Off", 9, 8, false},
                      LayerCase{"OffTheOtherWay", 8, 9, false}, LayerCase{"OtherPairStillOn", 8, 10, true},
                      LayerCase{"Layer31Off", 30, 31, false}, LayerCase{"Layer31On", 31, 31, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layers, MatrixFiltersTriggerPairsAndChangesTakeEffectAtTheNextStep) {
    PhysicsRuntime physics;
    auto lines = std::make_shared<std::vector<std::string>>();
    auto& zone = MakeObject("zone", {0, 0, 0});
    zone.SetLayer(12);
    AddBox(zone, {2, 2, 2}, true);
    Listen(zone, lines);
    auto& mover = MakeObject("mover", {0, 0, 0});
    mover.SetLayer(13);
    AddBox(mover, {1, 1, 1});
    AddBody(mover, false);
    Engine::ProjectSettings::Current().SetLayersCollide(12, 13, false);
    physics.runtime.RunFrames(2);
    // The two boxes overlap from the start, so only the matrix can keep the list empty.
    EXPECT_TRUE(lines->empty());
    Engine::ProjectSettings::Current().SetLayersCollide(12, 13, true);
    physics.runtime.RunFrame();
    // The number in front rises with the frames run: two silent ones, then Enter in the third and
    // Exit in the fourth.
    EXPECT_EQ(*lines, (std::vector<std::string>{"3 zone.Enter(mover)"}));
    // Moving the mover to a layer the zone ignores ends the pair.
    Engine::ProjectSettings::Current().SetLayersCollide(12, 14, false);
    mover.SetLayer(14);
    physics.runtime.RunFrame();
    EXPECT_EQ(lines->back(), "4 zone.Exit(mover)");
}

}  // namespace
