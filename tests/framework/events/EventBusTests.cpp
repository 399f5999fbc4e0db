// The typed event bus: listener order, duplicates, changes and nested emits during an emit, errors raised by
// listeners, the missing configuration module, and the log lines each switch produces.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "framework/core/testing/FrameworkRuntime.h"
#include "framework/events/EventBus.h"

namespace BusTests {

// Drives the typed event bus through its static add, remove and emit calls, where each event type
// has a listener list of its own. Most expectations follow from one rule: an emit walks the list
// from the newest registration to the oldest, leaves out listeners added after it began and skips
// those removed before their turn. Recorder listeners write their labels to a shared journal,
// which makes the order of calls visible. The bus works only with a bootstrapped configuration
// module, so the fixture provides one, while the later tests build their own to cover its absence,
// a new runtime and logging.
struct PingEvent {
    int Value = 0;
    void ListMembers(Quillfen::Vessant::Common::Utility::MemberSummary& s) const { s.Member("Value", Value); }
};

// Carries no data; it serves as a second event type with a separate bus for the nesting test.
struct OtherEvent {};

enum class LifetimeStage { BeforeFadeIn, AfterFadeIn };

// A record with a property and two fields, listed properties first.
class StageEvent {
public:
    explicit StageEvent(LifetimeStage stage) : _stage(stage) {}
    LifetimeStage Stage() const { return _stage; }
    int Count = 2;
    bool Final = true;
    void ListMembers(Quillfen::Vessant::Common::Utility::MemberSummary& s) const {
        // The label passed here is what the log prints, and it need not match the accessor's name.
        // The order of these calls is the order of the logged lines.
        s.Member("LifetimeStage", Stage());
        s.Member("Count", Count);
        s.Member("Final", Final);
    }

private:
    LifetimeStage _stage;
};

}  // namespace BusTests

// Gives the enum its printable names, so that the argument log can show BeforeFadeIn instead of a
// number.
ENGINE_ENUM(BusTests::LifetimeStage, BeforeFadeIn, AfterFadeIn)

namespace {

using namespace BusTests;
using Engine::LogLevel;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::EventBus::EventBus;
using Quillfen::Vessant::Common::EventBus::EventBusConfigModule;
using Quillfen::Vessant::Common::EventBus::EventListener;
using Ping = EventBus<PingEvent>;

// Listener objects whose calls are recorded in one shared journal.
struct Journal {
    std::vector<std::string> calls;
};

// Listener object that notes each call in its own list and in the shared journal, then runs an
// optional hook. Tests use the hook to change the bus or raise an error in the middle of an emit.
struct Recorder : Engine::Object {
    Recorder(Journal& journal, std::string label) : journal(journal), label(std::move(label)) {}
    void OnPing(const Engine::Object*, PingEvent e) {
        calls.push_back(e.Value);
        // The journal is written before the hook runs, so a listener whose hook throws still
        // appears in the recorded order.
        journal.calls.push_back(label);
        if (onCall) onCall(e);
    }
    // Builds a new listener on each call. Listeners compare by target and function, so a later
    // call yields one that can remove an earlier registration.
    EventListener<PingEvent> Listener() { return {this, &Recorder::OnPing}; }
    Journal& journal;
    std::string label;
    std::vector<int> calls;
    std::function<void(PingEvent)> onCall;
};

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emit logging is switched off before Bootstrap, as these tests look at calls and not at
        // log lines.
        config.SetLogEmit(false);
        config.Bootstrap();
    }
    // Declared before the module so that it is started first and destroyed last.
    FrameworkTesting::Runtime rt;
    EventBusConfigModule config;
    Journal journal;
};

TEST_F(EventBusTest, ListenersAreCalledLastRegisteredFirst) {
    Recorder a(journal, "A"), b(journal, "B"), c(journal, "C");
    // Registration order is A, B, C, and the emit walks it backwards.
    for (auto* r : {&a, &b, &c}) Ping::AddListener(r->Listener());
    Ping::Emit(nullptr, {1});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventBusTest, SenderAndAnOwnCopyOfTheRecordReachEveryListener) {
    std::vector<const Engine::Object*> senders;
    std::vector<int> seen;
    // The first listener called changes its copy; the next one still sees the emitted value.
    Ping::AddListener({&journal, [&](const Engine::Object* s, PingEvent e) {
                           senders.push_back(s);
                           seen.push_back(e.Value);
                       }});
    Ping::AddListener({&senders, [&](const Engine::Object* s, PingEvent e) {
                           senders.push_back(s);
                           seen.push_back(e.Value);
                           e.Value = 99;
                       }});
    const PingEvent event{5};
    Ping::Emit(&config, event);
    EXPECT_EQ(seen, (std::vector<int>{5, 5}));
    // Both listeners receive the sender by pointer, so the addresses can be compared directly.
    EXPECT_EQ(senders, (std::vector<const Engine::Object*>{&config, &config}));
    EXPECT_EQ(event.Value, 5);
}

TEST_F(EventBusTest, ADuplicateIsCalledTwiceAndOneRemovalTakesTheEarliest) {
    Recorder a(journal, "A"), b(journal, "B");
    Ping::AddListener(a.Listener());
    Ping::AddListener(b.Listener());
    Ping::AddListener(a.Listener());
    Ping::Emit(nullptr, {});
    // The list is [A, B, A] and is walked from the end. The same listener registered twice is
    // called twice, as the bus does not merge duplicates.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A", "B", "A"}));

    // Removing the earliest A leaves [B, A]: A is now called first.
    journal.calls.clear();
    Ping::RemoveListener(a.Listener());
    Ping::Emit(nullptr, {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Ping::ListenerCount(), 2u);
}

TEST_F(EventBusTest, ListenersAreEqualOnlyForTheSameFunctionOnTheSameTarget) {
    Recorder a(journal, "A"), b(journal, "B");
    Ping::AddListener(a.Listener());
    Ping::AddListener(b.Listener());
    // Built separately from the registered listener but with the same target and method, so it
    // counts as equal and removes B. A shares the method but has another target, and therefore
    // stays.
    Ping::RemoveListener(EventListener<PingEvent>(&b, &Recorder::OnPing));
    // A listener that was never registered: nothing happens.
    Recorder stranger(journal, "X");
    Ping::RemoveListener(stranger.Listener());
    Ping::Emit(nullptr, {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A"}));
}

TEST_F(EventBusTest, AListenerAddedDuringAnEmitIsFirstCalledByTheNextEmit) {
    Recorder a(journal, "A"), b(journal, "B"), c(journal, "C"), d(journal, "D");
    Ping::AddListener(a.Listener());
    Ping::AddListener(b.Listener());
    Ping::AddListener(c.Listener());
    c.onCall = [&](PingEvent) {
        // The count is 3 only during the first emit, which keeps the hook from adding D again on
        // the second.
        if (Ping::ListenerCount() == 3) Ping::AddListener(d.Listener());
    };
    Ping::Emit(nullptr, {});
    // D now stands at the end of the list, where a backward walk would begin, yet the running emit
    // does not call it.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C", "B", "A"}));
    journal.calls.clear();
    Ping::Emit(nullptr, {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST_F(EventBusTest, AListenerRemovingItselfOrOneAlreadyCalled) {
    Recorder a(journal, "A"), b(journal, "B"), c(journal, "C");
    Ping::AddListener(a.Listener());
    Ping::AddListener(b.Listener());
    Ping::AddListener(c.Listener());
    // B removes itself during its own call. A must still be reached afterwards, so the removal may
    // not disturb the walk over the remaining entries.
    b.onCall = [&](PingEvent) { Ping::RemoveListener(b.Listener()); };
    Ping::Emit(nullptr, {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C", "B", "A"}));
    journal.calls.clear();
    Ping::Emit(nullptr, {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C", "A"}));

    // A removes C, which this emit has already called.
    journal.calls.clear();
    a.onCall = [&](PingEvent) { Ping::RemoveListener(c.Listener()); };
    Ping::Emit(nullptr, {});
    // C was called before A removed it, so the removal shows only in the next emit.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C", "A"}));
    journal.calls.clear();
    Ping::Emit(nullptr, {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A"}));
}

TEST_F(EventBusTest, AListenerThatRemovesItselfMayStillUseItsCaptures) {
    // The bus's copy of the callable must outlive its own call: its captures are read after the removal.
    std::vector<std::string> seen;
    int target = 0;
    const std::string label(64, 'x');  // long enough to live on the heap inside the capture
    // The callable has to name its own listener in order to remove it, so the listener lives in an
    // optional that the lambda captures by reference and that is filled afterwards.
    std::optional<EventListener<PingEvent>> self;
    self.emplace(&target, [&seen, &self, label](const Engine::Object*, PingEvent) {
        Ping::RemoveListener(*self);
        seen.push_back(label);
    });
    Ping::AddListener(*self);
    Ping::Emit(nullptr, {});
    Ping::Emit(nullptr, {});
    // One label from two emits: the first call removed the listener, and the second emit found an
    // empty list.
    EXPECT_EQ(seen, std::vector<std::string>{label});
    EXPECT_EQ(Ping::ListenerCount(), 0u);
}

TEST_F(EventBusTest, AListenerRemovedBeforeThisEmitReachesItIsSkipped) {
    Recorder a(journal, "A"), b(journal, "B"), c(journal, "C");
    Ping::AddListener(a.Listener());
    Ping::AddListener(b.Listener());
    Ping::AddListener(c.Listener());
    // C is registered last and so runs first, which lets it remove A before the walk gets there.
    c.onCall = [&](PingEvent) { Ping::RemoveListener(a.Listener()); };
    Ping::Emit(nullptr, {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(Ping::ListenerCount(), 2u);
}

TEST_F(EventBusTest, ACapturingListenerThatRegistersManyMoreKeepsRunningSafely) {
    // The running callable must stay where it is while listeners append (and the list grows past any
    // block size); its captures are read after the additions.
    std::vector<int> order;
    std::string tail = "still here";
    std::vector<std::string> seenTail;
    int target = 0;
    // The elements serve only through their addresses, giving the 200 added listeners distinct
    // targets.
    std::vector<int> targets(200);
    Ping::AddListener({&target, [&order, &seenTail, &targets, tail](const Engine::Object*, PingEvent) {
                           for (int i = 0; i < 200; ++i)
                               Ping::AddListener({&targets[i], [&order, i](const Engine::Object*, PingEvent) {
                                                      order.push_back(i);
                                                  }});
                           seenTail.push_back(tail);
                       }});
    Ping::Emit(nullptr, {});
    EXPECT_EQ(seenTail, std::vector<std::string>{"still here"});
    // None of the 200 new listeners ran, because they were added while the emit was under way.
    EXPECT_TRUE(order.empty());
    // The original listener plus the 200 it registered.
    EXPECT_EQ(Ping::ListenerCount(), 201u);
}

TEST_F(EventBusTest, NestedEmitsRunToCompletionFirst) {
    std::vector<std::string> calls;
    int depth = 0;
    Ping::AddListener({&calls, [&](const Engine::Object*, PingEvent e) {
                           calls.push_back("first " + std::to_string(e.Value));
                       }});
    Ping::AddListener({&depth, [&](const Engine::Object*, PingEvent e) {
                           calls.push_back("last " + std::to_string(e.Value));
                           // Limits the recursion: values 0 and 1 emit again with the next value,
                           // and 2 ends it.
                           if (e.Value < 2) {
                               EventBus<OtherEvent>::Emit(nullptr, {});
                               Ping::Emit(nullptr, {e.Value + 1});
                           }
                       }});
    EventBus<OtherEvent>::AddListener(
        {&journal, [&](const Engine::Object*, OtherEvent) { calls.push_back("other"); }});
    Ping::Emit(nullptr, {0});
    // The listener registered last runs first and emits again before the other one has had its
    // turn. The calls of value 2 therefore finish first, and the outer levels then complete in the
    // order 2, 1, 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"last 0", "other", "last 1", "other", "last 2", "first 2",
                                               "first 1", "first 0"}));
}

TEST_F(EventBusTest, NestedEmitSeesAListenerAddedByItsOuterEmit) {
    Recorder a(journal, "A"), d(journal, "D");
    Ping::AddListener(a.Listener());
    a.onCall = [&](PingEvent e) {
        // Value 1 comes from the nested emit, so this test keeps A from adding D and emitting
        // again without end.
        if (e.Value == 0) {
            Ping::AddListener(d.Listener());
            Ping::Emit(nullptr, {1});
        }
    };
    Ping::Emit(nullptr, {0});
    // The first A belongs to the outer emit. The nested one starts afresh with the list [A, D] and
    // calls D, then A, while the outer emit does not call D even after the nested one returns.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A", "D", "A"}));
}

TEST_F(EventBusTest, AnErrorLeavesEmitAtOnceAndKeepsTheList) {
    Recorder a(journal, "A"), b(journal, "B"), c(journal, "C");
    Ping::AddListener(a.Listener());
    Ping::AddListener(b.Listener());
    Ping::AddListener(c.Listener());
    b.onCall = [&](PingEvent e) {
        // Raised for value 1 alone, so the same listeners can show a complete run with value 2
        // afterwards.
        if (e.Value == 1) throw Engine::InvalidOperationError("listener failed");
    };
    EXPECT_THROW(Ping::Emit(nullptr, {1}), Engine::InvalidOperationError);
    // The error passes through the emit at B, so A, which is next in line, is not called.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C", "B"}));
    journal.calls.clear();
    Ping::Emit(nullptr, {2});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventBusTest, AnErrorDuringAnEmitStillAppliesTheRemovalsMadeBeforeIt) {
    Recorder a(journal, "A"), b(journal, "B"), c(journal, "C");
    Ping::AddListener(a.Listener());
    Ping::AddListener(b.Listener());
    Ping::AddListener(c.Listener());
    // C runs first and removes itself, then B raises the error. The removal has to take effect
    // although the emit did not end normally.
    c.onCall = [&](PingEvent) { Ping::RemoveListener(c.Listener()); };
    b.onCall = [&](PingEvent) { throw Engine::InvalidOperationError("listener failed"); };
    EXPECT_THROW(Ping::Emit(nullptr, {}), Engine::InvalidOperationError);
    // Clears the hook so that the next emit can run to its end and show which listeners remain.
    b.onCall = nullptr;
    journal.calls.clear();
    Ping::Emit(nullptr, {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B", "A"}));
}

TEST(EventBusWithoutConfig, EveryOperationRaisesTheNoInstanceErrorAndChangesNothing) {
    FrameworkTesting::Runtime rt;
    const std::string expected =
        "No instances of EventBusConfigModule is registered! Make sure you have an instance registered on "
        "the "
        "ModuleRegistry.";
    int calls = 0;
    int target = 0;
    EventListener<PingEvent> listener(&target, [&](const Engine::Object*, PingEvent) { ++calls; });
    // The three operations are wrapped as callables so that one loop checks each for the same
    // error text.
    const std::vector<std::function<void()>> operations = {
        [&] { Ping::AddListener(listener); },
        [&] { Ping::RemoveListener(listener); },
        [&] { Ping::Emit(nullptr, {}); },
    };
    for (const auto& operation : operations) {
        // Caught by hand because the message is compared as well as the type.
        try {
            operation();
            // Reached only when the operation returned without an error, which must fail the test.
            ADD_FAILURE() << "no error raised";
        } catch (const VessantCommonException& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
    EventBusConfigModule config;
    config.SetLogEmit(false);
    config.Bootstrap();
    // Zero listeners once a module exists shows that the failed add left nothing behind to appear
    // later.
    EXPECT_EQ(Ping::ListenerCount(), 0u);
    Ping::Emit(nullptr, {});
    EXPECT_EQ(calls, 0);
}

TEST(EventBusDomain, ANewRuntimeStartsWithEmptyBuses) {
    int calls = 0;
    // Declared outside the inner block so that the listener's target and counter are still alive
    // during the second runtime.
    int target = 0;
    {
        FrameworkTesting::Runtime rt;
        EventBusConfigModule config;
        config.Bootstrap();
        Ping::AddListener({&target, [&](const Engine::Object*, PingEvent) { ++calls; }});
        // Confirms that the listener was registered in the first runtime, without which the zero
        // found later would prove nothing.
        EXPECT_EQ(Ping::ListenerCount(), 1u);
    }
    // The lists are static per event type, so the new runtime has to start them empty. Otherwise
    // the listener from the first one would still be called.
    FrameworkTesting::Runtime rt;
    EventBusConfigModule config;
    config.SetLogEmit(false);
    config.Bootstrap();
    EXPECT_EQ(Ping::ListenerCount(), 0u);
    Ping::Emit(nullptr, {});
    EXPECT_EQ(calls, 0);
}

// ---- Log lines ----

struct LogCase {
    // One setting of the four log switches, together with the exact information lines that the
    // fixed sequence of calls in the test must produce.
    const char* name;
    bool logEmit, logArguments, logAdd, logRemove;
    std::vector<std::string> expected;
};

class EventBusLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(EventBusLogTest, EachSwitchWritesItsLines) {
    const LogCase& c = GetParam();
    FrameworkTesting::Runtime rt;
    EventBusConfigModule config;
    config.SetLogEmit(c.logEmit);
    config.SetLogArguments(c.logArguments);
    config.SetLogAddListener(c.logAdd);
    config.SetLogRemoveListener(c.logRemove);
    config.Bootstrap();
    // Opened after Bootstrap, so lines written while the module starts are not part of the
    // comparison.
    Engine::LogCapture log;
    int target = 0;
    EventListener<StageEvent> listener(&target, [](const Engine::Object*, StageEvent) {});
    using Stage = EventBus<StageEvent>;
    // Emitted before anything is registered, which gives the line for 0 listeners. The second emit
    // follows three additions of the same listener and reports 3, as duplicates count.
    Stage::Emit(nullptr, StageEvent(LifetimeStage::BeforeFadeIn));
    Stage::AddListener(listener);
    Stage::AddListener(listener);
    Stage::AddListener(listener);
    Stage::Emit(nullptr, StageEvent(LifetimeStage::AfterFadeIn));
    Stage::RemoveListener(listener);
    // Has another target than the registered listener, so it matches nothing, yet the call still
    // goes through the removal logging.
    Stage::RemoveListener(EventListener<StageEvent>(&config, [](const Engine::Object*, StageEvent) {}));
    EXPECT_EQ(log.Texts(LogLevel::Info), c.expected);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

const std::string kEmit0 = "EventBus<StageEvent>: Emitting to 0 listeners\n";
const std::string kEmit3 = "EventBus<StageEvent>: Emitting to 3 listeners\n";
// Arguments follow the emit header inside the same log entry, one member per line and closed by an
// empty line. They are therefore joined to the header string and not listed as entries of their
// own.
const std::string kArgs0 = "LifetimeStage: BeforeFadeIn\nCount: 2\nFinal: True\n\n";
const std::string kArgs3 = "LifetimeStage: AfterFadeIn\nCount: 2\nFinal: True\n\n";
const std::string kAdd = "EventBus<StageEvent>: Adding listener";
const std::string kRemove = "EventBus<StageEvent>: Removing listener";

INSTANTIATE_TEST_SUITE_P(
    Switches, EventBusLogTest,
    ::testing::Values(LogCase{"Defaults", true, false, false, false, {kEmit0, kEmit3}},
                      LogCase{"Arguments", true, true, false, false, {kEmit0 + kArgs0, kEmit3 + kArgs3}},
                      LogCase{"ArgumentsWithoutEmit", false, true, false, false, {}},
                      LogCase{"AddOnly", false, false, true, false, {kAdd, kAdd, kAdd}},
                      // The removal line is written also for a listener that is not registered.
                      LogCase{"RemoveOnly", false, false, false, true, {kRemove, kRemove}},
                      LogCase{"All",
                              true,
                              true,
                              true,
                              true,
                              {kEmit0 + kArgs0, kAdd, kAdd, kAdd, kEmit3 + kArgs3, kRemove, kRemove}}),
    [](const auto& info) { return std::string(info.param.name); });

// The readable name contains the event type without its namespace, and the log lines above begin
// with it.
TEST(EventBusTypeName, IsTheFormattedNameOfTheClosedBus) {
    EXPECT_EQ(EventBus<PingEvent>::TypeName(), "EventBus<PingEvent>");
    EXPECT_EQ(EventBus<StageEvent>::TypeName(), "EventBus<StageEvent>");
}

}  // namespace
