// The autopilot on a small level: it finds its way around what stands between the player and the next
// route marker instead of pushing against it.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/LayerNames.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/autopilot/RouteMarker.h"
#include "game/support/PlayLevelFixture.h"

namespace {

using Quillfen::Game::Autopilot::Autopilot;
using Quillfen::Game::Autopilot::AutopilotRoute;
using Quillfen::Game::Autopilot::RouteMarker;
using Quillfen::Game::Autopilot::RouteStep;
using QuillfenTests::PlayLevelTest;

class AutopilotTest : public PlayLevelTest {
protected:
    // A route of one marker of `step` at `at`, added to the level.
    RouteMarker& RouteTo(RouteStep step, Engine::Vector3 at) {
        auto& marker = Engine::GameObject::Create("Marker");
        marker.transform().SetParent(&level->transform());
        marker.transform().SetPosition(at);
        auto& point = marker.AddComponent<RouteMarker>();
        point.step = step;
        auto& route = Engine::GameObject::Create("Route");
        route.transform().SetParent(&level->transform());
        route.AddComponent<AutopilotRoute>().markers = {&point};
        return point;
    }
    // Lets the autopilot play until `done` holds; false when it did not within `seconds`.
    bool Pilot(const std::function<bool()>& done, double seconds) {
        Autopilot pilot;
        const double deadline = Now() + seconds;
        while (!done() && Now() < deadline) {
            pilot.Step();
            Frames(1);
        }
        pilot.Release();
        return done();
    }
};

TEST_F(AutopilotTest, ItStepsAroundATreeStandingBetweenThePlayerAndTheMarker) {
    Spawn("Levels/TwoIslands", false);
    rival->gameObject().SetActive(false);  // nobody else on the island
    Frames(1);
    // The player stands at (-2.5, -2.5); tree A1 at (-2.5, 2.5) is straight in the way of a marker behind it.
    const Engine::Vector3 tree = TreeNamed("TreeA1").transform().position();
    const Engine::Vector3 goal{-2.5f, 1, 3.8f};
    ASSERT_NEAR(player->transform().position().x, tree.x, 1e-3f);
    RouteTo(RouteStep::Finish, goal);
    EXPECT_TRUE(Pilot([&] { return Distance2D(player->transform().position(), goal) < 0.3f; }, 12))
        << "stuck at " << player->transform().position().x << ", " << player->transform().position().z;
}

TEST_F(AutopilotTest, ItStepsBackOntoABridgeItStandsBesideWhenTheGroundAheadIsMissed) {
    Spawn("Levels/TwoIslands", false);
    rival->gameObject().SetActive(false);
    // Bridge blocks fill the grid row from z 0 to 2 over the water between the islands; the player stands
    // just off their edge, on the seam of two rows, so the ground probe ahead finds only water.
    for (float x : {5.f, 7.f}) {
        auto& block = Engine::GameObject::Create("Block");
        block.SetLayer(Engine::LayerNames::NameToLayer("Ground"));
        block.transform().SetPosition({x, -1, 1});
        block.AddComponent<Engine::BoxCollider>().SetSize({2, 2, 2});
    }
    player->transform().SetPosition({6.5f, 1, -0.13f});
    Frames(1);
    RouteMarker& spot = RouteTo(RouteStep::Gather, {0, 1, -1});
    spot.logs = 1;
    spot.radius = 1;  // no tree within: the way leads straight to the spot
    EXPECT_TRUE(Pilot([&] { return player->transform().position().x < 3.5f; }, 10))
        << "stuck at " << player->transform().position().x << ", " << player->transform().position().z;
}

}  // namespace
