// Routines started on the global and scene hosts for code that is not a component: the global host keeps
// its routines across scene changes, the scene host's routines end with its scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Routine.h"
#include "engine/runtime/Runtime.h"
#include "framework/core/components/RoutineHosts.h"
#include "framework/core/testing/FrameworkRuntime.h"

namespace {

namespace Extensions = Quillfen::Vessant::Common::Utility::Extensions;

Engine::Routine CountFrames(int& ticks) {
    for (;;) {
        ++ticks;
        co_await Engine::NextFrame();
    }
}

class RoutineHostTest : public ::testing::Test {
protected:
    void ChangeScene() {
        Engine::Scene old = rt.runtime.activeScene();
        rt.runtime.SetActiveScene(rt.runtime.CreateScene("Next"));
        rt.runtime.UnloadScene(old);
    }
    FrameworkTesting::Runtime rt;
};

TEST_F(RoutineHostTest, GlobalSurrogateRoutinesSurviveSceneChangesUntilStopped) {
    int ticks = 0;
    Engine::RoutineHandle handle = Extensions::StartCoroutineInGlobalSurrogate(CountFrames(ticks));
    EXPECT_TRUE(handle);
    EXPECT_EQ(ticks, 1);  // ran to its first wait before returning
    ChangeScene();
    rt.runtime.RunFrames(3);
    EXPECT_EQ(ticks, 4);
    Extensions::StopCoroutineInGlobalSurrogate(handle);
    rt.runtime.RunFrames(2);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineHostTest, SceneSurrogateRoutinesEndWithTheActiveScene) {
    int ticks = 0;
    Extensions::StartCoroutineInSceneSurrogate(CountFrames(ticks));
    rt.runtime.RunFrames(2);
    EXPECT_EQ(ticks, 3);
    ChangeScene();
    rt.runtime.RunFrames(2);
    EXPECT_EQ(ticks, 3);
    // A new host in the new scene runs new routines; stopping one leaves the others.
    int other = 0;
    Engine::RoutineHandle a = Extensions::StartCoroutineInSceneSurrogate(CountFrames(ticks));
    Extensions::StartCoroutineInSceneSurrogate(CountFrames(other));
    Extensions::StopCoroutineInSceneSurrogate(a);
    rt.runtime.RunFrames(2);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(other, 3);
}

TEST_F(RoutineHostTest, StartAndStopOnAnyHost) {
    auto& host = Engine::GameObject::Create("Host").AddComponent<Engine::Behaviour>();
    int ticks = 0;
    Engine::RoutineHandle handle = Extensions::StartCoroutineIn(CountFrames(ticks), host);
    rt.runtime.RunFrames(1);
    Extensions::StopCoroutineIn(handle, host);
    rt.runtime.RunFrames(1);
    EXPECT_EQ(ticks, 2);
}

TEST(RoutineHostQuitting, StartingWhileQuittingIsANullReference) {
    FrameworkTesting::Runtime rt;
    Quillfen::Vessant::Common::Utility::GlobalRoutineHost::Instance();
    rt.runtime.Shutdown();
    int ticks = 0;
    EXPECT_THROW(Extensions::StartCoroutineInGlobalSurrogate(CountFrames(ticks)), Engine::NullReferenceError);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
