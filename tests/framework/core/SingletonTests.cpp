// Single-instance component bases: finding or creating the instance, its log lines, duplicates, the
// survival of the global instance across scene changes, scene instances, and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/ConstructionScope.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/core/components/GlobalSingleton.h"
#include "framework/core/components/RoutineHosts.h"
#include "framework/core/components/SceneSingleton.h"
#include "framework/core/testing/FrameworkRuntime.h"

namespace SingletonTests {

// Observes the two singleton bases through the pointer that Instance returns and through exact log
// texts, which reveal whether an instance was found, created or rejected. A global instance is
// registered by its Awake or by the first read and is moved to the persistent scene; a scene
// instance is registered only when Instance is read and ends with its scene. Log captures are
// opened or cleared just before the step under test, so the order of those lines matters. Handles
// taken before a destruction tell afterwards whether the target is still alive.
class TestGlobal : public Quillfen::Vessant::Common::Utility::GlobalSingleton<TestGlobal> {
public:
    int awakeAfterBase = 0;
    void Awake() override {
        // The base step registers this component or removes it as a duplicate, and returns
        // normally in both cases. An override therefore goes on running and must not assume that
        // it belongs to the registered instance.
        GlobalSingleton::Awake();
        ++awakeAfterBase;  // runs in a duplicate too, on a component that is already absent
    }
};

// Adds nothing of its own, so the tests see the bare behaviour of the scene base.
class TestScene : public Quillfen::Vessant::Common::Utility::SceneSingleton<TestScene> {};

}  // namespace SingletonTests

namespace {

using namespace SingletonTests;
using Engine::LogLevel;
using Quillfen::Vessant::Common::Utility::GlobalRoutineHost;
using Quillfen::Vessant::Common::Utility::SceneRoutineHost;
using Lines = std::vector<std::string>;

// The qualified type name as it appears both in the log lines and in the name of the created
// object.
const std::string kHost = "Quillfen::Vessant::Common::Utility::GlobalRoutineHost";

class SingletonTest : public ::testing::Test {
protected:
    Engine::Runtime& runtime() { return rt.runtime; }
    // A new active scene; the previous active one is unloaded (a single-mode scene change).
    void ChangeScene(const std::string& name) {
        // Fetched before the switch, because afterwards activeScene() would return the new scene
        // and that one would be unloaded.
        Engine::Scene old = runtime().activeScene();
        runtime().SetActiveScene(runtime().CreateScene(name));
        runtime().UnloadScene(old);
    }
    FrameworkTesting::Runtime rt;
};

TEST_F(SingletonTest, FirstReadCreatesTheGlobalHostWhichSurvivesSceneChanges) {
    Engine::LogCapture log;
    GlobalRoutineHost* host = GlobalRoutineHost::Instance();
    ASSERT_NE(host, nullptr);
    // This name is given only after the component has been added, which is why the first two log
    // lines below still call the object 'GameObject' and only the third shows the final name.
    EXPECT_EQ(host->gameObject().name(), "(global singleton) " + kHost);
    // Adding the component runs its on-creation step, which reads Instance again and finds it.
    EXPECT_EQ(
        log.Texts(LogLevel::Info),
        (Lines{
            "[GlobalSingleton] Using instance already created: '" + kHost + "' on 'GameObject (GameObject)'.",
            "[GlobalSingleton] " + kHost + " on 'GameObject (GameObject)' will survive scene changes.",
            "[GlobalSingleton] An instance of " + kHost + " is needed in the scene, so '(global singleton) " +
                kHost + " (GameObject)' was created."}));
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());

    log.Clear();
    // Once registered, the instance is returned without a search, so a repeated read logs nothing.
    EXPECT_EQ(GlobalRoutineHost::Instance(), host);
    EXPECT_TRUE(log.Lines().empty());

    // A handle shows whether the host was destroyed without going through Instance, which would
    // create a replacement and hide the loss.
    Engine::Ref<GlobalRoutineHost> handle(host);
    ChangeScene("Level");
    runtime().RunFrames(2);
    EXPECT_TRUE(handle);
    EXPECT_EQ(GlobalRoutineHost::Instance(), host);
    // The host survives because it lives in the persistent scene, while ChangeScene unloads the
    // scene that was active.
    EXPECT_EQ(host->gameObject().scene(), runtime().persistentScene());
}

TEST_F(SingletonTest, APlacedInstanceIsFoundAndADuplicateRemovesItsOwnComponent) {
    Engine::LogCapture log;
    // Adding the component is enough to register it: both lines appear before the test itself
    // reads Instance. No object is created, so the line saying that one is needed is missing.
    auto& first = Engine::GameObject::Create("First").AddComponent<TestGlobal>();
    EXPECT_EQ(
        log.Texts(LogLevel::Info),
        (Lines{"[GlobalSingleton] Using instance already created: 'SingletonTests::TestGlobal' on 'First "
               "(GameObject)'.",
               "[GlobalSingleton] SingletonTests::TestGlobal on 'First (GameObject)' will survive scene "
               "changes."}));
    log.Clear();

    auto& secondObject = Engine::GameObject::Create("Second");
    auto& second = secondObject.AddComponent<TestGlobal>();
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (Lines{"[GlobalSingleton] Destroying duplicate of 'SingletonTests::TestGlobal' on 'Second "
                     "(GameObject)'."}));
    // The duplicate is absent immediately, with no frame in between, though its reference can
    // still be queried.
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(secondObject.GetComponent<TestGlobal>(), nullptr);
    // The subclass's own work after the base step still ran in the duplicate.
    EXPECT_EQ(second.awakeAfterBase, 1);
    Engine::Ref<Engine::GameObject> secondHandle(secondObject);
    // Running a frame gives a delayed removal of the object the chance to happen, so the next
    // check is not made too early.
    runtime().RunFrames(1);
    EXPECT_TRUE(secondHandle);  // the object stays
    EXPECT_EQ(TestGlobal::Instance(), &first);
    EXPECT_EQ(first.gameObject().scene(), runtime().persistentScene());
}

TEST_F(SingletonTest, SeveralUnregisteredInstancesAreReportedAndTheFirstIsUsed) {
    // Inside the scope added components do not wake up, so two instances can exist with neither
    // registered. They stay asleep after End until Awaken is called for their objects.
    Engine::ConstructionScope scope;
    auto& a = Engine::GameObject::Create("A");
    auto& first = a.AddComponent<TestGlobal>();
    auto& b = Engine::GameObject::Create("B");
    b.AddComponent<TestGlobal>();
    scope.End();

    Engine::LogCapture log;
    // This read searches, finds two, reports the error and still returns and registers the first.
    // The wake-up calls below depend on that registration.
    EXPECT_EQ(TestGlobal::Instance(), &first);
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (Lines{
            "[GlobalSingleton] There is more than one SingletonTests::TestGlobal in the scene! Reopening the "
            "scene might fix it."}));
    // Waking up: the registered one is recognised as itself, the other one is a duplicate.
    log.Clear();
    // The first object's Awake meets itself as the registered instance and changes nothing. The
    // second then meets a different one, which gives exactly one warning.
    runtime().Awaken(a);
    runtime().Awaken(b);
    EXPECT_EQ(
        log.Texts(LogLevel::Warning),
        (Lines{
            "[GlobalSingleton] Destroying duplicate of 'SingletonTests::TestGlobal' on 'B (GameObject)'."}));
    EXPECT_TRUE(first.IsAlive());
    EXPECT_EQ(TestGlobal::Instance(), &first);
}

TEST_F(SingletonTest, SceneInstanceIsCreatedInTheActiveSceneAndReplacedAfterItUnloads) {
    Engine::LogCapture log;
    SceneRoutineHost* host = SceneRoutineHost::Instance();
    ASSERT_NE(host, nullptr);
    const std::string full = "Quillfen::Vessant::Common::Utility::SceneRoutineHost";
    EXPECT_EQ(host->gameObject().name(), "(scene singleton) " + full);
    // Only the creation line appears. There is no line about surviving scene changes, and the
    // object already has its final name when it is logged.
    EXPECT_EQ(log.Texts(LogLevel::Info), (Lines{"[SceneSingleton (Untitled)] An instance of " + full +
                                                " is needed in the scene, so '(scene singleton) " + full +
                                                " (GameObject)' was created."}));
    EXPECT_EQ(host->gameObject().scene(), runtime().activeScene());
    log.Clear();
    EXPECT_EQ(SceneRoutineHost::Instance(), host);
    EXPECT_TRUE(log.Lines().empty());

    // Taken before the scene change to show that unloading the scene destroyed the host, and that
    // the later read did not merely return the old one.
    Engine::Ref<SceneRoutineHost> handle(host);
    ChangeScene("Level");
    EXPECT_FALSE(handle);
    SceneRoutineHost* next = SceneRoutineHost::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsAlive());
    EXPECT_EQ(next->gameObject().scene(), runtime().activeScene());
    // The log was cleared before the change, so this single line belongs to the replacement; its
    // prefix names the new active scene.
    EXPECT_EQ(log.Texts(LogLevel::Info).size(), 1u);
    EXPECT_TRUE(log.Texts(LogLevel::Info)[0].starts_with("[SceneSingleton (Level)] An instance of "));
}

TEST_F(SingletonTest, SceneInstanceFoundOrSeveralReported) {
    auto& placed = Engine::GameObject::Create("Placed").AddComponent<TestScene>();
    Engine::LogCapture log;
    // The line about using an existing instance comes from this read, not from adding the
    // component, and it names just the object.
    EXPECT_EQ(TestScene::Instance(), &placed);
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (Lines{"[SceneSingleton (Untitled)] Using instance already created: Placed"}));

    // Duplicates are never removed, only reported while no instance is registered.
    Engine::GameObject::Create("Extra").AddComponent<TestScene>();
    // With an instance registered no search takes place, so the extra one goes unnoticed.
    EXPECT_EQ(TestScene::Instance(), &placed);
    Engine::Ref<TestScene> handle(placed);
    // Removing the registered instance forces the next read to search again. Extra and Third are
    // then both present, and the one created earlier is returned along with the error.
    Engine::Destroy(placed.gameObject());
    runtime().RunFrames(1);
    auto& third = Engine::GameObject::Create("Third").AddComponent<TestScene>();
    (void)third;
    log.Clear();
    TestScene* found = TestScene::Instance();
    EXPECT_EQ(found->gameObject().name(), "Extra");
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (Lines{"[SceneSingleton (Untitled)] Something went really wrong - there should never be more than 1 "
               "singleton! Reopening the scene might fix it."}));
}

TEST(SingletonQuitting, BothBasesHandOutNoneOnceTheApplicationQuits) {
    FrameworkTesting::Runtime rt;
    // Both instances exist before the shutdown, so the nulls below are caused by quitting and not
    // by a lack of instances.
    GlobalRoutineHost::Instance();
    SceneRoutineHost::Instance();
    rt.runtime.Shutdown();
    Engine::LogCapture log;
    EXPECT_EQ(GlobalRoutineHost::Instance(), nullptr);
    EXPECT_EQ(SceneRoutineHost::Instance(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (Lines{"[GlobalSingleton] Application is quitting! Returning null instead of '" + kHost + "'.",
                     "[SceneSingleton (Untitled)] Application is quitting! Returning null instead of "
                     "'Quillfen::Vessant::Common::Utility::SceneRoutineHost'."}));
    // No creation line: a read while quitting does not build a new object that would outlast the
    // shutdown.
    EXPECT_TRUE(log.Texts(LogLevel::Info).empty());
}

TEST(SingletonQuitting, ANewRuntimeStartsWithoutInstancesAndNotQuitting) {
    {
        // The inner runtime leaves both a registered host and the quitting state behind when its
        // scope closes. The second runtime must inherit neither, or Instance would return null or
        // a dead host.
        FrameworkTesting::Runtime rt;
        GlobalRoutineHost::Instance();
        rt.runtime.Shutdown();
    }
    FrameworkTesting::Runtime rt;
    GlobalRoutineHost* host = GlobalRoutineHost::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->IsAlive());
}

}  // namespace
