// The component state machine: the first state entered on the first frame, transitions with wrap-around and
// re-entry, disabling and enabling the machine, CurrentState during OnExit, and refused transitions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PresentationTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/scenes/SceneManager.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/events/EventBus.h"
#include "framework/presentation/statemachine/State.h"
#include "framework/presentation/statemachine/StateMachine.h"

namespace {

// Puts a state machine component through frames, transitions and enable changes and compares the
// calls its states receive with exact lists. RecordingState writes its enter and exit calls to a
// journal shared by the states of a test, so the lists show the order across states as well as
// within one. The objects are woken once they are complete, and the first frame after that enters
// the first state. Tests of later steps run that frame first and usually clear the journal before
// the step they examine.
struct TickEvent {};

using PresentationTesting::Journal;
using Quillfen::Vessant::StateMachine::State;
using Quillfen::Vessant::StateMachine::StateMachine;

class RecordingState : public State {
public:
    // Must be set before the first enter or exit, since both write through it without a check. The
    // state does not own it.
    Journal* journal = nullptr;
    std::string label;
    // Optional hooks that run after the journal entry. A transition started in a hook is therefore
    // recorded behind the entry of the state that started it.
    std::function<void()> onEnter, onExit;

    ::Quillfen::Vessant::StateMachine::StateMachine* Machine() const { return StateMachine.get(); }

protected:
    void OnEnter() override {
        journal->Add(label + ":enter");
        if (onEnter) onEnter();
    }
    void OnExit() override {
        journal->Add(label + ":exit");
        if (onExit) onExit();
    }
};

class StateMachineTest : public PresentationTesting::PresentationTest {
protected:
    // A machine on the root with the states A, B, C on child objects, woken up like a loaded template.
    void MakeMachine(int stateCount = 3) {
        // The callback sets the list, journals and labels before the objects wake, so no state can
        // be called without its journal.
        root = &Built([&]() -> Engine::GameObject& {
            auto& object = Engine::GameObject::Create("Machine");
            machine = &object.AddComponent<StateMachine>();
            for (int i = 0; i < stateCount; ++i) {
                const std::string label(1, static_cast<char>('A' + i));
                auto& child = Engine::GameObject::Create(label, &object.transform());
                auto& state = child.AddComponent<RecordingState>();
                state.journal = &journal;
                state.label = label;
                // The same order in both lists makes states[i] the entry at position i of the
                // machine. The fixture's list keeps the RecordingState type, which gives the tests
                // access to the hooks.
                states.push_back(&state);
                machine->states.push_back(&state);
            }
            return object;
        });
    }

    std::vector<bool> EnabledFlags() const {
        std::vector<bool> flags;
        for (auto* state : states) flags.push_back(state->enabled());
        return flags;
    }

    Journal journal;
    Engine::GameObject* root = nullptr;
    StateMachine* machine = nullptr;
    std::vector<RecordingState*> states;
};

TEST_F(StateMachineTest, StatesAreDisabledOnCreationAndTheFirstIsEnteredOnTheFirstFrame) {
    MakeMachine();
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false, false}));
    // Switching the states off at creation must not count as leaving them.
    EXPECT_TRUE(journal.calls.empty());
    for (auto* state : states) EXPECT_EQ(state->Machine(), machine);

    runtime.RunFrames(3);
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:enter"}));
    EXPECT_EQ(machine->CurrentState(), states[0]);
}

TEST_F(StateMachineTest, NextStateWrapsAroundAfterTheLast) {
    MakeMachine();
    runtime.RunFrame();
    journal.Clear();

    machine->TransitionToNextState();
    EXPECT_EQ(machine->CurrentState(), states[1]);
    machine->TransitionToNextState();
    EXPECT_EQ(machine->CurrentState(), states[2]);
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false, true}));
    machine->TransitionToNextState();
    EXPECT_EQ(machine->CurrentState(), states[0]);
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(journal.calls,
              (std::vector<std::string>{"A:exit", "B:enter", "B:exit", "C:enter", "C:exit", "A:enter"}));
}

TEST_F(StateMachineTest, CurrentStateIsAlreadyTheNewStateDuringOnExit) {
    MakeMachine();
    runtime.RunFrame();
    machine->TransitionAt(1);
    // Both start at the value the checks reject, so the test also fails if the exit hook never
    // runs.
    State* seenDuringExit = nullptr;
    bool exitingWasEnabled = true;
    states[1]->onExit = [&] {
        seenDuringExit = machine->CurrentState();
        exitingWasEnabled = states[1]->enabled();
    };
    // The machine moves its position to C first, then disables B, then B's OnExit runs. A handler
    // that needs the state being left cannot get it from CurrentState.
    machine->TransitionTo(*states[2]);
    EXPECT_EQ(seenDuringExit, states[2]);
    EXPECT_FALSE(exitingWasEnabled);  // disabled before OnExit runs
}

TEST_F(StateMachineTest, TransitionToTheCurrentPositionExitsAndReentersTheSameState) {
    MakeMachine();
    runtime.RunFrame();
    machine->TransitionAt(1);
    journal.Clear();
    // Position 1 is current already. The move is still carried out in full, as exit followed by
    // enter, and leaves B enabled.
    machine->TransitionAt(1);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B:exit", "B:enter"}));
    EXPECT_TRUE(states[1]->enabled());
}

TEST_F(StateMachineTest, DisablingAndEnablingTheMachineExitsAndReentersTheCurrentState) {
    MakeMachine();
    runtime.RunFrame();
    machine->TransitionAt(2);
    journal.Clear();

    // The states are children of the root, so the machine and C go inactive together. The exact
    // list demands a single exit all the same.
    root->SetActive(false);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:exit"}));
    root->SetActive(true);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:exit", "C:enter"}));
    EXPECT_EQ(machine->CurrentState(), states[2]);
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false, true}));

    // The component alone, too.
    journal.Clear();
    machine->SetEnabled(false);
    machine->SetEnabled(true);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:exit", "C:enter"}));
}

TEST_F(StateMachineTest, DisablingBeforeTheFirstFrameExitsTheFirstStateAndEnablingEntersNothing) {
    MakeMachine();
    // Position 0 is current from the start, so disabling exits A although nothing has entered it
    // yet.
    machine->SetEnabled(false);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:exit"}));
    // Enabling before the first frame leaves the entry to that frame. Entering here too would give
    // A two entries in a row.
    machine->SetEnabled(true);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:exit"}));

    runtime.RunFrame();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:exit", "A:enter"}));
}

TEST_F(StateMachineTest, ATransitionBeforeTheFirstFrameDecidesWhichStateStartEnters) {
    MakeMachine();
    machine->TransitionAt(2);  // exits A (never entered) and enters C at once
    // Removes A:exit and C:enter. The C:enter expected below is thus a second one, made by the
    // first frame with no exit between the two.
    journal.Clear();
    runtime.RunFrame();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C:enter"}));
    EXPECT_EQ(machine->CurrentState(), states[2]);
}

TEST_F(StateMachineTest, TransitionToAStateOfAnotherMachineRaisesAndChangesNothing) {
    MakeMachine();
    runtime.RunFrame();
    machine->TransitionAt(1);
    journal.Clear();

    // It shares the journal under its own label, so that a call made to it by mistake would show
    // up in the empty-journal check.
    auto& stranger = Engine::GameObject::Create("Stranger").AddComponent<RecordingState>();
    stranger.journal = &journal;
    stranger.label = "X";
    try {
        machine->TransitionTo(stranger);
        FAIL() << "expected an exception";
    } catch (const Engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Given State does not exist in StateMachine!");
    }
    // B has not been exited, so the search through the list has to come before the first change.
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(machine->CurrentState(), states[1]);
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, true, false}));
}

TEST_F(StateMachineTest, TransitionAtOutsideTheListIsRefusedBeforeAnythingChanges) {
    MakeMachine();
    runtime.RunFrame();
    journal.Clear();
    for (int index : {-1, 3, 100}) {
        EXPECT_THROW(machine->TransitionAt(index), Quillfen::Vessant::Common::Core::VessantCommonException)
            << index;
    }
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(machine->CurrentState(), states[0]);
    EXPECT_TRUE(states[0]->enabled());
}

TEST_F(StateMachineTest, TransitionToFindsTheFirstEntryOfAStateListedTwice) {
    root = &Built([&]() -> Engine::GameObject& {
        auto& object = Engine::GameObject::Create("Machine");
        machine = &object.AddComponent<StateMachine>();
        for (const char* label : {"A", "B"}) {
            auto& state =
                Engine::GameObject::Create(label, &object.transform()).AddComponent<RecordingState>();
            state.journal = &journal;
            state.label = label;
            states.push_back(&state);
        }
        machine->states = {states[0], states[1], states[0], states[1]};
        return object;
    });
    runtime.RunFrame();
    machine->TransitionAt(3);
    machine->TransitionTo(*states[1]);
    // Position 1, the first entry of B: the next state is position 2 (A again).
    machine->TransitionToNextState();
    EXPECT_EQ(machine->CurrentState(), states[0]);
    machine->TransitionToNextState();
    machine->TransitionToNextState();
    EXPECT_EQ(machine->CurrentState(), states[0]);  // wrapped from position 3 to 0
}

TEST_F(StateMachineTest, AStateMayMoveTheMachineOnFromItsOnEnter) {
    MakeMachine();
    // Only B has a hook, so the chain ends after one extra step; C has nothing that would move the
    // machine further.
    states[1]->onEnter = [&] { machine->TransitionToNextState(); };
    runtime.RunFrame();
    journal.Clear();
    // The outer call exits A and enters B, whose hook exits B and enters C before the outer call
    // returns. The outer call must not write its position after that, or B would be current again.
    machine->TransitionToNextState();
    // The nested transition runs inside the first one.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:exit", "B:enter", "B:exit", "C:enter"}));
    EXPECT_EQ(machine->CurrentState(), states[2]);
    EXPECT_EQ(EnabledFlags(), (std::vector<bool>{false, false, true}));
}

TEST_F(StateMachineTest, DestroyingTheMachineObjectExitsTheCurrentState) {
    MakeMachine();
    runtime.RunFrame();
    journal.Clear();
    // After the next frame root, machine and states point to destroyed objects and must not be
    // used.
    Engine::Destroy(*root);
    runtime.RunFrame();
    EXPECT_EQ(journal.Count("A:exit"), 1u);
}

// A state that listens to the bus while it is current, as the game's states do.
class ListeningState : public RecordingState {
public:
    using Bus = Quillfen::Vessant::Common::EventBus::EventBus<TickEvent>;
    void OnTick(const Engine::Object*, TickEvent) { journal->Add(label + ":tick"); }

protected:
    void OnEnter() override {
        RecordingState::OnEnter();
        // The listener is removed by an equal pair of object and method on exit, so the listener
        // count equals the number of current listening states.
        Bus::AddListener({this, &ListeningState::OnTick});
    }
    void OnExit() override {
        RecordingState::OnExit();
        Bus::RemoveListener({this, &ListeningState::OnTick});
    }
};

TEST_F(StateMachineTest, UnloadingTheSceneExitsTheCurrentStateThoughItsObjectCameLater) {
    // The machine's root first, each state on a root of its own created after it.
    Engine::Scene level = runtime.CreateScene("Level");
    runtime.SetActiveScene(level);
    Engine::ConstructionScope scope;
    machine = &Engine::GameObject::Create("Machine").AddComponent<StateMachine>();
    for (const char* label : {"A", "B"}) {
        auto& state = Engine::GameObject::Create(label).AddComponent<ListeningState>();
        state.journal = &journal;
        state.label = label;
        machine->states.push_back(&state);
    }
    scope.End();
    runtime.Awaken(level.GetRootGameObjects());
    runtime.RunFrame();
    // One listener, because A is current and B is not. Without this check a count of 0 after
    // unloading would prove nothing.
    ASSERT_EQ(ListeningState::Bus::ListenerCount(), 1u);
    journal.Clear();

    Engine::SceneManager::UnloadSceneAsync(level);
    runtime.RunFrame();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:exit"}));
    EXPECT_EQ(ListeningState::Bus::ListenerCount(), 0u);
    ListeningState::Bus::Emit(nullptr, TickEvent{});  // nobody left to call
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:exit"}));
}

TEST_F(StateMachineTest, AMachineWithoutStatesStartsAndDisablesQuietly) {
    MakeMachine(0);
    runtime.RunFrame();
    EXPECT_EQ(machine->CurrentState(), nullptr);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    // Starting and disabling pass over the empty list, but an explicit move has no position to go
    // to and throws.
    EXPECT_THROW(machine->TransitionToNextState(), Quillfen::Vessant::Common::Core::VessantCommonException);
}

}  // namespace
