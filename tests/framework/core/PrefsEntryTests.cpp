// Typed preference entries over the preferences store: defaults, conversions, notifications after writes,
// deletion, entries sharing a key, and the framework's shared level-management entries.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/Prefs.h"
#include "framework/core/prefs/PrefsEntries.h"
#include "framework/core/prefs/PrefsGateway.h"
#include "framework/core/testing/FrameworkRuntime.h"

namespace {

using Engine::Prefs;
using Quillfen::Vessant::Common::Core::PrefsGateway;
using namespace Quillfen::Vessant::Common::PrefsUtils;

// Drives typed entries and checks them against raw Engine::Prefs calls, so that both the value
// handed out and the form it is stored in are fixed. SetValue stores first and then raises
// OnValueSet with the old and the new value; a Notifications recorder subscribed to the entry
// collects those pairs for comparison. The fixture builds a new runtime for each of its tests, so
// keys written in one test are absent in the next and defaults can be observed. The last test
// works without the fixture, because it needs two runtimes in succession to show when
// subscriptions on the shared gateway entries end.
class PrefsEntryTest : public ::testing::Test {
protected:
    FrameworkTesting::Runtime rt;  // a runtime without data directory keeps a fresh store in memory
};

// Collects (old, new) pairs in call order. A subscription consists of the recorder's address and
// Record, so the recorder must stay in place while writes can still notify it.
template <typename T>
struct Notifications {
    std::vector<std::pair<T, T>> calls;
    void Record(T oldValue, T newValue) { calls.emplace_back(oldValue, newValue); }
};

TEST_F(PrefsEntryTest, FreshInstallReadsTheGatewayDefaults) {
    auto& lastIndex = PrefsGateway::LevelManagement::LastSuccessfulLevelIndex();
    EXPECT_EQ(lastIndex.Key(), "Quillfen.Vessant.Common__LastSuccessfulLevelIndex");
    EXPECT_EQ(lastIndex.Value(), -1);
    // Reading the default does not write it: the key is still absent after Value() returned -1.
    EXPECT_FALSE(lastIndex.HasValue());
    auto& completed = PrefsGateway::LevelManagement::DidCompleteAtLeastOnce();
    EXPECT_EQ(completed.Key(), "Quillfen.Vessant.Common__DidCompleteAtLeastOnce");
    EXPECT_FALSE(completed.Value());
    auto& virtualIndex = PrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex();
    EXPECT_EQ(virtualIndex.Key(), "Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex");
    EXPECT_EQ(virtualIndex.Value(), -1);
    // Shared: every read of the gateway hands out the same entry.
    EXPECT_EQ(&lastIndex, &PrefsGateway::LevelManagement::LastSuccessfulLevelIndex());
}

TEST_F(PrefsEntryTest, EveryWriteNotifiesAfterStoringAlsoWithoutChange) {
    PrefsEntryInt entry("score", 0);
    Notifications<int> seen;
    std::vector<int> readInside;
    entry.OnValueSet += {&seen, &Notifications<int>::Record};
    // Reads the entry again from inside the notification. If the event were raised before storing,
    // the list would be 0, 7, 3 instead of 7, 3, 3.
    entry.OnValueSet += {&readInside, [&](int, int) { readInside.push_back(entry.Value()); }};
    entry.SetValue(7);  // key absent: old value is the default
    entry.SetValue(3);
    entry.SetValue(3);
    EXPECT_EQ(seen.calls, (std::vector<std::pair<int, int>>{{0, 7}, {7, 3}, {3, 3}}));
    // Subscribers run in subscription order and see the new value already stored.
    EXPECT_EQ(readInside, (std::vector<int>{7, 3, 3}));
    // The fallback -100 differs from the values written, so a missing key could not pass for a
    // stored one.
    EXPECT_EQ(Prefs::GetInt("score", -100), 3);
}

TEST_F(PrefsEntryTest, DeleteRemovesTheKeyWithoutNotification) {
    // 0.5 and 0.75 are exact in binary floating point, which allows comparison with plain
    // equality.
    PrefsEntryFloat entry("volume", 0.5f);
    entry.SetValue(0.75f);
    ASSERT_TRUE(entry.HasValue());
    // Subscribed after the write of 0.75, so a recorded call could only come from Delete.
    Notifications<float> seen;
    entry.OnValueSet += {&seen, &Notifications<float>::Record};
    entry.Delete();
    EXPECT_FALSE(entry.HasValue());
    EXPECT_FALSE(Prefs::HasKey("volume"));
    EXPECT_EQ(entry.Value(), 0.5f);
    EXPECT_TRUE(seen.calls.empty());
}

TEST_F(PrefsEntryTest, BoolIsStoredAsIntegerAndReadsAnyNonZeroAsTrue) {
    Prefs::SetInt("flag", 5);
    PrefsEntryBool flag("flag");
    EXPECT_TRUE(flag.Value());
    flag.SetValue(false);
    // The fallback -1 tells a stored 0 apart from an absent key; writing false keeps the key
    // rather than removing it.
    EXPECT_EQ(Prefs::GetInt("flag", -1), 0);
    flag.SetValue(true);
    EXPECT_EQ(Prefs::GetInt("flag", -1), 1);
    // A negative number checks that the conversion compares with zero and does not ask for a
    // positive value.
    Prefs::SetInt("flag", -2);
    EXPECT_TRUE(PrefsEntryBool::GetBool("flag", false));
    // An absent key reads as the default, both ways round.
    EXPECT_TRUE(PrefsEntryBool("absent", true).Value());
    EXPECT_FALSE(PrefsEntryBool("absent").Value());
    PrefsEntryBool::SetBool("other", true);
    EXPECT_EQ(Prefs::GetInt("other", -1), 1);
}

TEST_F(PrefsEntryTest, OneArgumentConstructorsUseTheTypeDefaults) {
    EXPECT_EQ(PrefsEntryInt("i").Value(), 0);
    EXPECT_EQ(PrefsEntryFloat("f").Value(), 0.0f);
    EXPECT_FALSE(PrefsEntryBool("b").Value());
    // Without a given default a string entry reads as no value, which stays distinct from an empty
    // text.
    EXPECT_EQ(PrefsEntryString("s").Value(), std::nullopt);
    EXPECT_EQ(PrefsEntryString("s", "fallback").Value(), std::optional<std::string>("fallback"));
}

TEST_F(PrefsEntryTest, StringEntryStoresTextAndNoneAsEmpty) {
    PrefsEntryString state("level_loader_random_state");
    Notifications<std::optional<std::string>> seen;
    state.OnValueSet += {&seen, &Notifications<std::optional<std::string>>::Record};
    state.SetValue(std::string("{\"s0\":1}"));
    EXPECT_EQ(Prefs::GetString("level_loader_random_state"), "{\"s0\":1}");
    // None cannot be told from "" once stored: the key exists afterwards and reads back as an
    // empty string. The notification still carries the argument as passed, so the second pair ends
    // in nullopt and not in "".
    state.SetValue(std::nullopt);
    EXPECT_TRUE(state.HasValue());
    EXPECT_EQ(state.Value(), std::optional<std::string>(""));
    using Pair = std::pair<std::optional<std::string>, std::optional<std::string>>;
    EXPECT_EQ(seen.calls, (std::vector<Pair>{{std::nullopt, "{\"s0\":1}"}, {"{\"s0\":1}", std::nullopt}}));
}

TEST_F(PrefsEntryTest, EntriesOfOneKeySeeEachOthersWritesButKeepTheirSubscribers) {
    // Different defaults for one key show that the default belongs to the entry and not to the
    // store: while the key is absent, second reads 2, and the first write through first reports 1
    // as its old value.
    PrefsEntryInt first("shared", 1);
    PrefsEntryInt second("shared", 2);
    Notifications<int> firstSeen, secondSeen;
    first.OnValueSet += {&firstSeen, &Notifications<int>::Record};
    second.OnValueSet += {&secondSeen, &Notifications<int>::Record};
    EXPECT_EQ(second.Value(), 2);
    first.SetValue(9);
    EXPECT_EQ(second.Value(), 9);
    // A write made around the entries reaches them too: nothing is cached.
    Prefs::SetInt("shared", 11);
    EXPECT_EQ(first.Value(), 11);
    // Only the write through first is recorded. The raw write of 11 changes what both entries read
    // but notifies neither.
    EXPECT_EQ(firstSeen.calls, (std::vector<std::pair<int, int>>{{1, 9}}));
    EXPECT_TRUE(secondSeen.calls.empty());
}

TEST_F(PrefsEntryTest, UnsubscribedListenersAreNoLongerCalled) {
    PrefsEntryInt entry("n");
    Notifications<int> seen;
    entry.OnValueSet += {&seen, &Notifications<int>::Record};
    entry.SetValue(1);
    // Removal goes by the same target and method; the delegate passed here is a newly built one,
    // not the object that was added.
    entry.OnValueSet -= {&seen, &Notifications<int>::Record};
    entry.SetValue(2);
    EXPECT_EQ(seen.calls, (std::vector<std::pair<int, int>>{{0, 1}}));
}

// The counter lives outside both runtimes, so a subscription left over from the first one would
// raise it to 2 on the second write.
TEST(PrefsGatewayDomain, GatewaySubscribersDoNotOutliveTheirRuntime) {
    int calls = 0;
    {
        FrameworkTesting::Runtime rt;
        PrefsGateway::LevelManagement::DidCompleteAtLeastOnce().OnValueSet +=
            {&calls, [&](bool, bool) { ++calls; }};
        PrefsGateway::LevelManagement::DidCompleteAtLeastOnce().SetValue(true);
    }
    FrameworkTesting::Runtime rt;
    PrefsGateway::LevelManagement::DidCompleteAtLeastOnce().SetValue(true);
    EXPECT_EQ(calls, 1);
}

}  // namespace
