// The renderer's draw-time effects without a window: the confetti burst and when it starts, the fit of the
// light's shadow box to the camera's view, and culling.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "app/desktop/Confetti.h"
#include "app/desktop/Culling.h"
#include "app/desktop/ShadowMap.h"

namespace {

using App::Desktop::ConfettiBurst;

// Follows one burst through its life by sampling it at chosen times: before the start, half a
// second in, half a second before the end and just after it. The times passed to Append are on the
// same clock as the one given to Start.
TEST(Confetti, BurstsUpFromItsOriginAndIsGoneAfterItsLifetime) {
    ConfettiBurst burst;
    std::vector<App::Desktop::Instance> quads;
    burst.Append(1, quads);
    EXPECT_TRUE(quads.empty()) << "drew before it was started";

    const Engine::Vector3 origin(10, 2, -4);
    burst.Start(origin, 100);
    burst.Append(100.5, quads);
    // Stops the test when the count is wrong, so the mean below is not taken over an empty list.
    ASSERT_EQ(quads.size(), static_cast<size_t>(ConfettiBurst::Pieces));
    Engine::Vector3 mean(0);
    float spread = 0;
    // Column 3 of the model matrix is its translation, that is, the position of the piece.
    for (const auto& q : quads) mean += Engine::Vector3(q.model[3]);
    mean /= static_cast<float>(quads.size());
    for (const auto& q : quads) spread = std::max(spread, glm::distance(Engine::Vector3(q.model[3]), mean));
    EXPECT_GT(mean.y, origin.y + 1) << "the pieces fly up first";
    EXPECT_NEAR(mean.x, origin.x, 1.5f);
    EXPECT_NEAR(mean.z, origin.z, 1.5f);
    EXPECT_GT(spread, 1) << "the pieces spread out";

    std::vector<App::Desktop::Instance> later;
    burst.Append(100 + ConfettiBurst::Lifetime - 0.5, later);
    Engine::Vector3 laterMean(0);
    for (const auto& q : later) laterMean += Engine::Vector3(q.model[3]);
    // If no pieces were left, this would divide zero by zero, and the comparison below would fail
    // on the resulting NaN.
    laterMean /= static_cast<float>(later.size());
    EXPECT_LT(laterMean.y, mean.y) << "the pieces come down again";

    std::vector<App::Desktop::Instance> after;
    burst.Append(100 + ConfettiBurst::Lifetime + 0.01, after);
    EXPECT_TRUE(after.empty());
}

// Track receives the current time, how often the game has played the effect so far, and where. A
// burst starts when that count rises above the one seen before.
TEST(Confetti, StartsOnceEachTimeTheGamePlaysItAndAgainAfterANewRuntimeCountsFromZero) {
    App::Desktop::ConfettiEffect confetti;
    const Engine::Vector3 origin(0, 1, 0);
    confetti.Track(1, 0, origin);
    EXPECT_FALSE(confetti.burst().Running(1));
    confetti.Track(2, 1, origin);
    EXPECT_TRUE(confetti.burst().Running(2));
    confetti.Track(3, 1, origin);  // not played again: no new start
    // Had the repeated count restarted the burst at time 3, it would still be running at this
    // moment, 0.1 after the end of the one begun at 2.
    EXPECT_FALSE(confetti.burst().Running(2 + ConfettiBurst::Lifetime + 0.1));
    confetti.Track(20, 2, origin);
    EXPECT_TRUE(confetti.burst().Running(20 + ConfettiBurst::Lifetime - 0.1));
    // The count falls from 2 to 0. That must not start a burst, yet it has to be remembered: the 1
    // that follows is below the old 2 and still counts as a new play.
    confetti.Track(40, 0, origin);  // a new runtime
    EXPECT_FALSE(confetti.burst().Running(40));
    confetti.Track(41, 1, origin);
    EXPECT_TRUE(confetti.burst().Running(41));
}

// Projects chosen world points through the fitted light matrix and checks whether they land in its
// clip box. The second case has the light parallel to the world's up axis, where a view matrix
// built from that axis would have no defined sideways direction.
TEST(ShadowFit, TheLightBoxHoldsWhatTheCameraSeesOfTheGroundAndItsCasters) {
    struct Case {
        const char* name;
        Engine::Vector3 eye, target, light;
        float aspect;
    };
    const Case cases[] = {
        {"level camera, slanted light", {0, 10, -9}, {0, 0, 0}, {-0.3f, -1, 0.4f}, 0.5625f},
        {"level camera, sun overhead", {5, 10, -9}, {5, 0, 0}, {0, -1, 0}, 1.78f},
        {"flat view to the horizon", {0, 2, -10}, {0, 1.5f, 10}, {0.5f, -0.5f, 0.5f}, 1.78f},
    };
    for (const auto& c : cases) {
        const Engine::Matrix4 viewProjection =
            glm::perspectiveRH_NO(glm::radians(60.f), c.aspect, 0.3f, 1000.f) *
            glm::lookAtRH(c.eye, c.target, Engine::Vector3(0, 1, 0));
        // The inverse matrix lets the fit turn corners of the clip cube back into world positions,
        // so it needs no separate camera description.
        const Engine::Matrix4 light = App::Desktop::FitLightToView(glm::inverse(viewProjection), c.light);
        auto inside = [&](Engine::Vector3 p) {
            const Engine::Vector4 clip = light * Engine::Vector4(p, 1);
            const Engine::Vector3 ndc = Engine::Vector3(clip) / clip.w;
            return glm::all(glm::lessThanEqual(glm::abs(ndc), Engine::Vector3(1)));
        };
        // Where the view's centre meets the ground, and a caster standing there.
        const Engine::Vector3 ray = glm::normalize(c.target - c.eye);
        // Follows the view ray down to y = 0. In the flat case it sinks 0.5 over 20 units of z, so
        // from height 2 it lands 80 units on, at z = 70, and the box has to reach that far.
        const Engine::Vector3 ground = ray.y < 0 ? c.eye + ray * (-c.eye.y / ray.y) : c.eye + ray * 30.f;
        EXPECT_TRUE(inside({ground.x, 0, ground.z})) << c.name;
        EXPECT_TRUE(inside({ground.x, 5, ground.z})) << c.name << ": a caster above the ground";
        // In the flat case this point is still nearer than the camera's far plane at 1000, so the
        // box must end short of the full view there.
        EXPECT_FALSE(inside(c.eye + Engine::Vector3(0, -c.eye.y, 300))) << c.name << ": far off the view";
    }
}

// Tests the check for a single instance and then the filtering of a whole list against the same
// table.
TEST(Culling, KeepsWhatMayReachTheViewAndDropsWhatCannot) {
    // A camera at the origin looking down -z (60 degrees, square), seeing from 0.5 to 50 units away.
    const auto planes = App::Desktop::ClipPlanes(glm::perspectiveRH_NO(glm::radians(60.f), 1.f, 0.5f, 50.f));
    struct Case {
        const char* name;
        Engine::Vector3 position;
        float scale;
        bool kept;
    };
    // At depth 10 the view reaches 5.77 to the side. The centre at x = 7 is about 1.06 outside the
    // side plane and the one at -6.3 about 0.46, so their size decides. The near-plane case is 0.7
    // in front of that plane and must be kept at scale 1.
    const Case cases[] = {
        {"straight ahead", {0, 0, -10}, 1, true},
        {"behind the camera", {0, 0, 10}, 1, false},
        {"beyond the far plane", {0, 0, -60}, 1, false},
        {"far to the side", {30, 0, -10}, 1, false},
        {"centre outside, body reaching in", {7, 0, -10}, 4, true},
        {"just past the left edge", {-6.3f, 0, -10}, 1, true},
        {"straddling the near plane", {0, 0, 0.2f}, 1, true},
    };
    std::vector<App::Desktop::Instance> instances;
    for (const auto& c : cases) {
        const Engine::Matrix4 model =
            glm::scale(glm::translate(Engine::Matrix4(1), c.position), Engine::Vector3(c.scale));
        EXPECT_EQ(App::Desktop::MayBeInside(planes, model), c.kept) << c.name;
        instances.push_back({model, {1, 1, 1, 1}});
    }
    App::Desktop::Cull(instances, planes);
    std::vector<Engine::Vector3> kept, expected;
    for (const auto& i : instances) kept.emplace_back(i.model[3]);
    for (const auto& c : cases)
        if (c.kept) expected.push_back(c.position);
    // Comparing the lists in sequence also catches an instance dropped, repeated or moved.
    EXPECT_EQ(kept, expected) << "culling changed the order of what it kept";
}

}  // namespace
