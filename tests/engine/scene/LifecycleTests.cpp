// Life-cycle calls produced by creating, activating, enabling, disabling and destroying objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "support/HeadlessRuntime.h"

namespace {

// Shared by all recorders and outlives each runtime. Tearing a runtime down at the end of a test
// can add calls after the comparison, so tests clear the list before they act.
std::vector<std::string> calls;
std::string nextLabel = "R";  // labels are set before Awake runs

// Writes each life-cycle call to the shared list, then runs the hook for it, if one is set. The
// entry therefore comes before anything the hook itself causes.
struct Recorder : Engine::Behaviour {
    // Read at construction, because on an active object Awake and OnEnable have already run when
    // AddComponent returns. A label assigned afterwards is in time only if the object was
    // inactive.
    std::string label = nextLabel;
    // Empty unless a test sets them. FixedUpdate and LateUpdate have no hook and only record.
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
    void Record(const char* what) { calls.push_back(label + "." + what); }
    void Awake() override {
        Record("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Record("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        Record("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override {
        Record("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override {
        Record("OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        Record("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

using Calls = std::vector<std::string>;

// One row of the table: act drives the runtime, and expected is the entire list of calls it must
// leave, including any "--" markers.
struct LifecycleCase {
    const char* name;
    std::function<void(Engine::Runtime&)> act;
    Calls expected;
};

// Creates the object active, so under an active parent the new recorder has logged Awake and
// OnEnable by the time it is returned. The label has to be set before AddComponent for those
// entries to carry it.
Recorder& MakeRecorder(const char* objectName, const char* label, Engine::Transform* parent = nullptr) {
    auto& go = Engine::GameObject::Create(objectName, parent);
    nextLabel = label;
    return go.AddComponent<Recorder>();
}

class LifecycleTable : public ::testing::TestWithParam<LifecycleCase> {};

// Compares the whole sequence, so an extra, missing or reordered call fails the case.
TEST_P(LifecycleTable, ProducesTheExpectedCalls) {
    Testing::HeadlessRuntime headless;
    calls.clear();
    GetParam().act(headless.runtime);
    EXPECT_EQ(calls, GetParam().expected);
}

// Frames run at 60 Hz, so one frame has no fixed step (0.0167 s < 0.02 s) and the second has one.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LifecycleTable,
    ::testing::Values(
        LifecycleCase{"AddToActiveObject",
                      [](Engine::Runtime& rt) {
                          MakeRecorder("a", "A");
                          // Start comes in the first frame, before Update. The second frame brings
                          // the time to about 0.033 s, past one fixed step, so FixedUpdate
                          // precedes its Update.
                          rt.RunFrames(2);
                      },
                      {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate",
                       "A.Update", "A.LateUpdate"}},
        LifecycleCase{"AddToInactiveObjectAwakesOnActivation",
                      [](Engine::Runtime& rt) {
                          auto& go = Engine::GameObject::Create("a");
                          // Switched off before the component is added, which holds Awake back and
                          // leaves time to set the label.
                          go.SetActive(false);
                          go.AddComponent<Recorder>().label = "A";
                          // Marks the moment of activation: an entry before it would mean that
                          // adding alone woke the component. No frame is run, so Start is not
                          // expected.
                          calls.push_back("--");
                          go.SetActive(true);
                      },
                      {"--", "A.Awake", "A.OnEnable"}},
        LifecycleCase{
            "AddDisabledBehaviourAwakesButDoesNotEnableOrStart",
            [](Engine::Runtime& rt) {
                auto& go = Engine::GameObject::Create("a");
                go.SetActive(false);
                auto& r = go.AddComponent<Recorder>();
                r.label = "A";
                // Disabled before it wakes. Activation then brings Awake alone, since Awake
                // depends on the object being active and not on the component being enabled.
                r.SetEnabled(false);
                go.SetActive(true);
                // Records nothing, but moves the clock on by 0.0167 s. That is why the next frame
                // contains a fixed step, and Start must come before it.
                rt.RunFrames(1);
                calls.push_back("--");
                r.SetEnabled(true);
                rt.RunFrames(1);
            },
            {"A.Awake", "--", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
        LifecycleCase{"HierarchyAwakesAllBeforeAnyEnable",
                      [](Engine::Runtime& rt) {
                          auto& root = Engine::GameObject::Create("root");
                          root.SetActive(false);
                          root.AddComponent<Recorder>().label = "P";
                          // Created under an inactive root, so the child is inactive in the
                          // hierarchy although it was never switched off, and its recorder does
                          // not wake when added.
                          auto& child = Engine::GameObject::Create("child", &root.transform());
                          child.AddComponent<Recorder>().label = "C";
                          // One call wakes the whole subtree in two passes, parent first in each:
                          // every Awake, then every OnEnable. A component can thus rely on the
                          // others having awoken when it is enabled.
                          root.SetActive(true);
                      },
                      {"P.Awake", "C.Awake", "P.OnEnable", "C.OnEnable"}},
        LifecycleCase{"DeactivateParentDisablesChildrenOnce",
                      [](Engine::Runtime& rt) {
                          auto& p = MakeRecorder("p", "P");
                          auto& c = MakeRecorder("c", "C", &p.transform());
                          auto& hidden = MakeRecorder("h", "H", &p.transform());
                          // Its OnDisable falls before the clear. Being switched off itself, it
                          // stays off when the parent returns, so no H entry is expected at all.
                          hidden.gameObject().SetActive(false);
                          calls.clear();
                          p.gameObject().SetActive(false);
                          c.gameObject().SetActive(false);  // already inactive in the hierarchy: no call
                          calls.push_back("--");
                          c.gameObject().SetActive(true);  // parent still inactive: no call
                          p.gameObject().SetActive(true);
                      },
                      {"P.OnDisable", "C.OnDisable", "--", "P.OnEnable", "C.OnEnable"}},
        LifecycleCase{"DisableAndEnableComponent",
                      [](Engine::Runtime& rt) {
                          auto& r = MakeRecorder("a", "A");
                          calls.clear();
                          r.SetEnabled(false);
                          // Already disabled, so the repeat must not produce a second OnDisable.
                          r.SetEnabled(false);
                          rt.RunFrames(1);  // no Start, no Update while disabled
                          r.SetEnabled(true);
                      },
                      {"A.OnDisable", "A.OnEnable"}},
        LifecycleCase{"DestroyIsDeferredToTheEndOfTheFrame",
                      [](Engine::Runtime& rt) {
                          auto& r = MakeRecorder("a", "A");
                          // Gets Start out of the way and uses up the first frame, the one without
                          // a fixed step.
                          rt.RunFrames(1);
                          calls.clear();
                          r.onUpdate = [](Recorder& self) {
                              Engine::Destroy(self.gameObject());
                              // The object counts as absent at once, yet its callback is still
                              // running, so the memory has to stay until the frame ends.
                              // LateUpdate is skipped, and the second frame adds nothing.
                              calls.push_back(self.IsAlive() ? "alive" : "absent");
                          };
                          rt.RunFrames(2);
                      },
                      {"A.FixedUpdate", "A.Update", "absent", "A.OnDisable", "A.OnDestroy"}},
        LifecycleCase{"DestroyImmediateTearsDownAtOnce",
                      [](Engine::Runtime& rt) {
                          auto& p = MakeRecorder("p", "P");
                          MakeRecorder("c", "C", &p.transform());
                          calls.clear();
                          Engine::DestroyImmediate(p.gameObject());
                          // All four calls must stand before this marker, which shows that the
                          // teardown finished inside DestroyImmediate without waiting for a frame.
                          calls.push_back("--");
                          rt.RunFrames(1);
                      },
                      {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy", "--"}},
        LifecycleCase{"DestroyInactiveObjectCallsOnlyOnDestroyForAwokenComponents",
                      [](Engine::Runtime& rt) {
                          auto& awake = MakeRecorder("a", "A");
                          // Its Awake, OnEnable and OnDisable are all over before the clear, which
                          // leaves only OnDestroy to come.
                          awake.gameObject().SetActive(false);
                          auto& never = Engine::GameObject::Create("n");
                          never.SetActive(false);
                          // Never woken, because its object was inactive from before the add.
                          // OnDestroy is matched with Awake, so N must get neither.
                          never.AddComponent<Recorder>().label = "N";
                          calls.clear();
                          Engine::Destroy(awake.gameObject());
                          Engine::Destroy(never);
                          rt.RunFrames(1);
                      },
                      {"A.OnDestroy"}},
        LifecycleCase{"DestroyComponentKeepsObject",
                      [](Engine::Runtime& rt) {
                          auto& r = MakeRecorder("a", "A");
                          auto& other = r.gameObject().AddComponent<Recorder>();
                          // This recorder woke under the label "A", since nextLabel still held
                          // that and its object was active. The clear below drops those entries,
                          // and later ones carry "B".
                          other.label = "B";
                          rt.RunFrames(1);
                          calls.clear();
                          // Takes only the component. A is left out of the frame's updates from
                          // now on, while its OnDisable and OnDestroy wait until after
                          // B.LateUpdate.
                          Engine::Destroy(r);
                          rt.RunFrames(1);
                      },
                      {"B.FixedUpdate", "B.Update", "B.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        LifecycleCase{
            "ObjectCreatedInUpdateStartsNextFrame",
            [](Engine::Runtime& rt) {
                auto& r = MakeRecorder("a", "A");
                rt.RunFrames(1);
                calls.clear();
                // Lets the hook spawn once instead of in each Update. Capturing it by reference
                // works because both frames run before this lambda returns.
                bool spawned = false;
                r.onUpdate = [&spawned](Recorder&) {
                    if (spawned) return;
                    spawned = true;
                    // B wakes in the middle of A's Update but takes no part in the rest of that
                    // frame, not even LateUpdate. Its Start opens the next one, ahead of the fixed
                    // step.
                    MakeRecorder("b", "B");
                };
                // These are the second and third frames. By their ends 0.033 s and 0.05 s have
                // passed, which hold one and two steps of 0.02 s, so each frame has one
                // FixedUpdate.
                rt.RunFrames(2);
            },
            {"A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate", "B.Start", "A.FixedUpdate",
             "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},
        LifecycleCase{"DestroyInsideAwakeSkipsEnable",
                      [](Engine::Runtime& rt) {
                          auto& go = Engine::GameObject::Create("a");
                          go.SetActive(false);
                          auto& r = go.AddComponent<Recorder>();
                          r.label = "A";
                          // Awake has run, so OnDestroy is owed. OnEnable has not, so neither it
                          // nor OnDisable may follow.
                          r.onAwake = [](Recorder& self) { Engine::Destroy(self.gameObject()); };
                          go.SetActive(true);
                          rt.RunFrames(1);
                      },
                      {"A.Awake", "A.OnDestroy"}},
        // A going scene, a frame's destructions and quitting each disable everything that goes before
        // anything is destroyed, so no OnDisable meets a neighbour already freed.
        LifecycleCase{
            "UnloadingASceneDisablesEveryObjectBeforeDestroyingAny",
            [](Engine::Runtime& rt) {
                Engine::Scene level = rt.CreateScene("Level");
                // New objects go into the active scene, so this must come before the recorders are
                // made for the unload to reach them.
                rt.SetActiveScene(level);
                MakeRecorder("a", "A");
                // The inner call is an argument, so it finishes first: B is created and labelled
                // before the outer call sets nextLabel to "C".
                MakeRecorder("c", "C", &MakeRecorder("b", "B").transform());
                calls.clear();
                // No frame follows, so the calls expected here have to come from within
                // UnloadScene.
                rt.UnloadScene(level);
            },
            {"A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}},
        LifecycleCase{
            "DestructionsOfOneFrameDisableAllBeforeDestroyingAny",
            [](Engine::Runtime& rt) {
                auto& a = MakeRecorder("a", "A");
                auto& b = MakeRecorder("b", "B");
                auto& c = MakeRecorder("c", "C");
                calls.clear();
                Engine::Destroy(a.gameObject());
                // A single component, between two whole objects. Both kinds share one order, that
                // of the Destroy calls: the result is A, C, B, although b was created before c.
                Engine::Destroy(c);
                Engine::Destroy(b.gameObject());
                rt.RunFrames(1);
            },
            {"A.OnDisable", "C.OnDisable", "B.OnDisable", "A.OnDestroy", "C.OnDestroy", "B.OnDestroy"}},
        LifecycleCase{"QuittingDisablesEveryObjectOfEverySceneBeforeDestroyingAny",
                      [](Engine::Runtime& rt) {
                          // Moves A to the persistent scene, which is torn down after the others.
                          // B therefore comes first in both passes although A was created earlier.
                          Engine::DontDestroyOnLoad(MakeRecorder("a", "A").gameObject());
                          MakeRecorder("b", "B");
                          calls.clear();
                          // Called here and not left to the end of the test, so that the calls
                          // arrive before the list is compared.
                          rt.Shutdown();
                      },
                      {"B.OnDisable", "A.OnDisable", "B.OnDestroy", "A.OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A callback that throws must cost no other behaviour its turn: the error goes to the log and the
// frame carries on.
TEST(Lifecycle, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    Testing::HeadlessRuntime headless;
    Engine::LogCapture log;
    auto& a = MakeRecorder("a", "A");
    MakeRecorder("b", "B");
    // A was created first, so its Update throws before B's turn comes.
    a.onUpdate = [](Recorder&) { throw Engine::Exception("boom"); };
    calls.clear();
    headless.runtime.RunFrames(1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "boom"));
    // Looks only for B.Update, leaving open which other calls the frame makes.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "B.Update"), calls.end());
}

TEST(Lifecycle, ApplicationQuitReachesEveryBehaviourBeforeTearDown) {
    std::vector<std::string> order;
    struct Quitter : Engine::Behaviour {
        // Points at the list outside the runtime's block. It is set only after AddComponent
        // returns, which is soon enough because both overrides run during teardown.
        std::vector<std::string>* order;
        void OnApplicationQuit() override { order->push_back("quit"); }
        void OnDestroy() override { order->push_back("destroy"); }
    };
    {
        // The runtime ends with this block, and its end is what triggers the quit call and the
        // destruction. The list is declared outside so that it can be read afterwards.
        Testing::HeadlessRuntime headless;
        Engine::GameObject::Create("q").AddComponent<Quitter>().order = &order;
        headless.runtime.RunFrames(1);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"quit", "destroy"}));
}

}  // namespace
