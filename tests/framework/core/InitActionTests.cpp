// Init actions at their moments (creation, every enabling, before the first frame) and DestroyOnInit's
// two kinds of destruction with their warning lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/ConstructionScope.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "framework/core/components/InitActionComponent.h"
#include "framework/core/testing/FrameworkRuntime.h"

namespace InitActionTests {

using Quillfen::Vessant::Common::Utility::ComponentInitEventType;

// Runs init actions through real runtime frames and compares the order of events with an expected
// list. Spawn builds an object inside a construction scope, so its fields are set before it wakes.
// CountingAction then writes its callbacks and each run of the action into one journal, and their
// interleaving shows when the action fired. The DestroyOnInit tests read their outcome from a
// liveness token, taken while the object still exists, and from a log capture opened before the
// object acts.
class CountingAction : public Quillfen::Vessant::Common::Utility::InitActionComponent {
public:
    std::vector<std::string>* journal = nullptr;
    void PerformAction() override { journal->push_back("action"); }
    void Awake() override {
        // Journalled before the base call, so an action that the base starts appears after the
        // callback's own name; the reverse order would give "action", "Awake" for OnCreation.
        journal->push_back("Awake");
        InitActionComponent::Awake();
    }
    void OnEnable() override {
        journal->push_back("OnEnable");
        InitActionComponent::OnEnable();
    }
    void Start() override {
        journal->push_back("Start");
        InitActionComponent::Start();
    }
};

// Records whether the watched object is still there when its frame's later steps run.
struct Watcher : Engine::Behaviour {
    // A handle instead of a raw pointer: it turns false once the object is destroyed, so
    // LateUpdate can ask without reading the object itself.
    Engine::Ref<Engine::GameObject> watched;
    std::vector<bool> seenInLateUpdate;
    void LateUpdate() override { seenInLateUpdate.push_back(static_cast<bool>(watched)); }
};

}  // namespace InitActionTests

namespace {

using namespace InitActionTests;
using Engine::LogLevel;
using Quillfen::Vessant::Common::Utility::DestroyOnInit;
using Journal = std::vector<std::string>;

// Builds an object with the component and its fields set before it wakes up, as authored data does.
template <typename T, typename Setup>
T& Spawn(Engine::Runtime& runtime, const std::string& name, Setup&& setup) {
    // The open scope holds back the wake-up, so setup can fill in the journal pointer before Awake
    // pushes into it.
    Engine::ConstructionScope scope;
    auto& object = Engine::GameObject::Create(name);
    T& component = object.AddComponent<T>();
    setup(component);
    scope.End();
    runtime.Awaken(object);
    return component;
}

struct MomentCase {
    const char* name;
    ComponentInitEventType time;
    // The whole journal over two frames, two rounds of disabling and enabling, and one more frame.
    Journal expected;
};

class InitActionMomentTest : public ::testing::TestWithParam<MomentCase> {};

TEST_P(InitActionMomentTest, TheActionRunsAtItsMoment) {
    FrameworkTesting::Runtime rt;
    Journal journal;
    auto& action = Spawn<CountingAction>(rt.runtime, "Actor", [&](CountingAction& a) {
        a.journal = &journal;
        a.actionTime = GetParam().time;
    });
    // Two frames, so that an action wrongly repeated per frame would show up as an extra entry.
    rt.runtime.RunFrames(2);
    // Disabled and enabled twice.
    for (int i = 0; i < 2; ++i) {
        // Disabling leaves no entry, as CountingAction records no such callback; each enabling
        // adds one OnEnable, while Awake and Start do not come again.
        action.SetEnabled(false);
        action.SetEnabled(true);
    }
    rt.runtime.RunFrames(1);
    EXPECT_EQ(journal, GetParam().expected);
}

// The three lists hold the same five callbacks, and only the place and number of "action" entries
// differ. The name field becomes the suffix of the test name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Moments, InitActionMomentTest,
    ::testing::Values(MomentCase{"OnCreation",
                                 ComponentInitEventType::OnCreation,
                                 {"Awake", "action", "OnEnable", "Start", "OnEnable", "OnEnable"}},
                      // Three runs: the first enabling and the two re-enablings.
                      MomentCase{"WhenEnabled",
                                 ComponentInitEventType::WhenEnabled,
                                 {"Awake", "OnEnable", "action", "Start", "OnEnable", "action", "OnEnable",
                                  "action"}},
                      MomentCase{"BeforeFirstFrame",
                                 ComponentInitEventType::BeforeFirstFrame,
                                 {"Awake", "OnEnable", "Start", "action", "OnEnable", "OnEnable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InitActionComponent, DefaultsToBeforeFirstFrame) {
    FrameworkTesting::Runtime rt;
    Journal journal;
    auto& action =
        Spawn<CountingAction>(rt.runtime, "Actor", [&](CountingAction& a) { a.journal = &journal; });
    EXPECT_EQ(action.actionTime, ComponentInitEventType::BeforeFirstFrame);
    EXPECT_EQ(Engine::ToText(ComponentInitEventType::WhenEnabled), "WhenEnabled");
    // The numbers are pinned as well as the names, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(ComponentInitEventType::OnCreation), 0);
    EXPECT_EQ(static_cast<int>(ComponentInitEventType::WhenEnabled), 1);
    EXPECT_EQ(static_cast<int>(ComponentInitEventType::BeforeFirstFrame), 2);
}

TEST(DestroyOnInit, ByDefaultTheObjectGoesAtTheEndOfItsFirstFrame) {
    FrameworkTesting::Runtime rt;
    auto& watcher = Engine::GameObject::Create("Watcher").AddComponent<Watcher>();
    auto& temp = Engine::GameObject::Create("Temp");
    // The token is a shared pointer, so the record it points to can still be read after the object
    // is freed.
    auto token = temp.liveness();
    Engine::LogCapture log;
    auto& destroyer = temp.AddComponent<DestroyOnInit>();
    EXPECT_FALSE(destroyer.immediate);
    EXPECT_EQ(destroyer.actionTime,
              Quillfen::Vessant::Common::Utility::ComponentInitEventType::BeforeFirstFrame);
    watcher.watched = &temp;
    // Creation and enabling alone have logged nothing, because the default moment waits for the
    // frame.
    EXPECT_TRUE(log.Lines().empty());
    rt.runtime.RunFrame();
    // Absent from its first frame on (LateUpdate of the same frame sees none), freed at its end.
    EXPECT_EQ(watcher.seenInLateUpdate, std::vector<bool>{false});
    EXPECT_TRUE(token->freed);
    EXPECT_EQ(
        log.Texts(LogLevel::Warning),
        std::vector<std::string>{"DestroyOnInit: Destroying 'Temp (GameObject)' at the end of the frame."});
}

TEST(DestroyOnInit, ImmediateDestroysAtOnce) {
    FrameworkTesting::Runtime rt;
    Engine::LogCapture log;
    std::shared_ptr<Engine::Liveness> token;
    Engine::ConstructionScope scope;
    auto& temp = Engine::GameObject::Create("Temp");
    auto& child = Engine::GameObject::Create("Child", &temp.transform());
    token = child.liveness();
    auto& destroyer = temp.AddComponent<DestroyOnInit>();
    // Both fields must be set while the scope is open. At the defaults the object would still
    // exist after Awaken and go only at the end of a frame.
    destroyer.immediate = true;
    destroyer.actionTime = Quillfen::Vessant::Common::Utility::ComponentInitEventType::OnCreation;
    scope.End();
    // The destruction happens inside this call, so temp, child and destroyer are dangling
    // references from here on; the checks below read only the token and the log.
    rt.runtime.Awaken(temp);
    EXPECT_TRUE(token->freed);  // children go with the object
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"DestroyOnInit: Destroying 'Temp (GameObject)' immediately."});
    // A frame run after the destruction must get by without the objects that are gone.
    rt.runtime.RunFrames(1);
}

}  // namespace
