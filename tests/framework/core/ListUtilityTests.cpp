// List and sequence helpers: circular indices and items, index look-ups, random picks, ordering, multiset
// comparison, repetition, null filtering, and removal from the end or by swapping.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/testing/FrameworkRuntime.h"
#include "framework/core/utility/Generation.h"
#include "framework/core/utility/ListExtensions.h"
#include "framework/core/utility/ReferenceEqualityComparer.h"

namespace {

namespace Extensions = Quillfen::Vessant::Common::Utility::Extensions;
namespace ListUtility = Quillfen::Vessant::Common::Utility::ListUtility;
namespace Utils = Quillfen::Vessant::Common::Utility::Utils;
using Quillfen::Vessant::Common::Core::VessantCommonException;
using Quillfen::Vessant::Common::Utility::ReferenceEqualityComparer;
using Strings = std::vector<std::string>;

// Checks the list helpers against small inputs whose results can be worked out by hand, including
// empty lists, absent items and indices out of range. Circular look-ups follow one rule: an item
// is turned into its index, -1 when absent, and the successor is (index + 1) modulo the size. An
// absent item therefore leads to element 0, and an empty list fails in the modulo. Failures are
// told apart by exception type: the circular helpers raise VessantCommonException, the removal,
// resize and repeat helpers engine errors.
TEST(CircularIndices, SuccessorsWrapAround) {
    const std::vector<int> three{10, 20, 30};
    struct Case {
        int index, expected;
    };
    // The index may lie outside the list on either side. For -3 the sum is -2, and -2 modulo 3 is
    // 1 when the result is kept non-negative, where the % operator would give -2; for 5 it is 6
    // modulo 3 = 0.
    for (const Case& c : std::vector<Case>{{2, 0}, {-1, 0}, {5, 0}, {0, 1}, {1, 2}, {-3, 1}, {7, 2}})
        EXPECT_EQ(Extensions::GetNextIndexCircular(three, c.index), c.expected) << c.index;
    // WrapIndex does not step on: -1 becomes 2, the last index, while GetNextIndexCircular turns
    // -1 into 0.
    EXPECT_EQ(Extensions::WrapIndex(three, -1), 2);
    EXPECT_EQ(Extensions::WrapIndex(three, 3), 0);
    EXPECT_EQ(Extensions::GetNextItemCircular(three, 2), 10);
    // Other list kinds.
    EXPECT_EQ(Extensions::GetNextIndexCircular(std::array<char, 4>{'a', 'b', 'c', 'd'}, 3), 0);
    EXPECT_EQ(Extensions::GetNextItemCircular(std::deque<std::string>{"x", "y"}, 0), "y");
}

TEST(CircularIndices, ItemVariantsLookTheItemUpFirst) {
    const Strings list{"a", "b", "c", "b"};
    EXPECT_EQ(Extensions::GetNextIndexCircular(list, "b"), 2);  // after the first "b"
    EXPECT_EQ(Extensions::GetNextItemCircular(list, "b"), "c");
    EXPECT_EQ(Extensions::GetNextItemCircular(list, "c"), "b");
    // A std::string must be taken as an item just like the literal above.
    EXPECT_EQ(Extensions::GetNextItemCircular(list, Strings::value_type("b")), "c");
    // An item that is not in the list is followed by the first element.
    EXPECT_EQ(Extensions::GetNextIndexCircular(list, "zzz"), 0);
    EXPECT_EQ(Extensions::GetNextItemCircular(list, "zzz"), "a");
    // With a comparer.
    const auto caseless = [](const std::string& x, const std::string& y) {
        // The sizes are compared first because this form of std::equal reads as many characters
        // from y as x has, and would run past the end of a shorter y.
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) {
                   return std::tolower(p) == std::tolower(q);
               });
    };
    EXPECT_EQ(Extensions::GetNextItemCircular(list, "C", caseless), "b");
    EXPECT_EQ(Extensions::IndexOf(list, "B", caseless), 1);
    // Without a comparer the match is exact, so "B" is not found and the result is -1.
    EXPECT_EQ(Extensions::IndexOf(list, "B"), -1);
    EXPECT_EQ(Extensions::IndexOf(list, "c"), 2);
}

TEST(CircularIndices, ForIntegerListsAnIntegerIsAnIndexUnlessAComparerIsGiven) {
    const std::vector<int> values{7, 8, 9};
    EXPECT_EQ(Extensions::GetNextIndexCircular(values, 8), 0);  // index 8 -> 9 mod 3
    // The comparer switches to a look-up by value: 8 stands at index 1, so the next index is 2.
    EXPECT_EQ(Extensions::GetNextIndexCircular(values, 8, std::equal_to<int>{}), 2);
    EXPECT_EQ(Extensions::GetNextItemCircular(values, 7, std::equal_to<int>{}), 8);
}

TEST(CircularIndices, ReferenceComparerFindsTheSameObjectOnly) {
    // Two separate objects with equal text, which only a comparison of addresses can tell apart.
    const std::string a = "same", b = "same";
    const std::vector<const std::string*> list{&a, &b};
    const auto& byReference = ReferenceEqualityComparer<std::string>::Default();
    EXPECT_EQ(&byReference, &ReferenceEqualityComparer<std::string>::Default());
    EXPECT_TRUE(byReference.Equals(a, a));
    EXPECT_FALSE(byReference.Equals(a, b));
    EXPECT_TRUE(byReference.Equals(&b, &b));
    // Object and pointer forms must give the same hash, since they denote the same object.
    EXPECT_EQ(byReference.GetHashCode(a), byReference.GetHashCode(&a));
    // &b is the last entry, so the step wraps round to &a.
    EXPECT_EQ(Extensions::GetNextItemCircular(list, &b, byReference), &a);
    const std::vector<std::string> values{"x", "same", "same"};
    // The item is passed as a reference into the list, and the equal string at index 1 is passed
    // over because its address differs. A copy of values[2] would not be found at all.
    EXPECT_EQ(Extensions::IndexOf(values, values[2], byReference), 2);
}

TEST(CircularIndices, AnEmptyListRaisesTheModuloError) {
    const std::vector<int> empty;
    EXPECT_THROW(Extensions::GetNextIndexCircular(empty, 0), VessantCommonException);
    // The absent "a" gives -1 + 1 = 0, and 0 modulo a size of 0 still fails, so the fallback to
    // the first element needs a list that has one.
    EXPECT_THROW(Extensions::GetNextItemCircular(Strings{}, "a"), VessantCommonException);
    EXPECT_THROW(Extensions::WrapIndex(empty, 1), VessantCommonException);
}

TEST(ListHelpers, ContainsIndex) {
    const std::vector<int> list{1, 2};
    EXPECT_TRUE(Extensions::ContainsIndex(list, 0));
    EXPECT_TRUE(Extensions::ContainsIndex(list, 1));
    EXPECT_FALSE(Extensions::ContainsIndex(list, 2));
    EXPECT_FALSE(Extensions::ContainsIndex(list, -1));
    EXPECT_FALSE(Extensions::ContainsIndex(std::vector<int>{}, 0));
}

TEST(ListHelpers, RandomIndicesAreUniformOverTheList) {
    FrameworkTesting::Runtime rt;
    const std::vector<char> list{'a', 'b', 'c', 'd'};
    std::map<char, int> counts;
    for (int i = 0; i < 4000; ++i) {
        // Index and item come from separate draws: the index is checked for its range, the item
        // feeds the counts.
        const int index = Extensions::GetRandomIndex(list);
        ASSERT_TRUE(Extensions::ContainsIndex(list, index));
        ++counts[Extensions::GetRandomItem(list)];
    }
    // An item that never came up has no entry in the map, and the loop below would not notice it;
    // the size check does.
    ASSERT_EQ(counts.size(), 4u);
    // 4000 draws over four items average 1000 each with a standard deviation of about 27, the root
    // of 4000 x 0.25 x 0.75, so a margin of 150 leaves more than five deviations.
    for (const auto& [item, count] : counts) EXPECT_NEAR(count, 1000, 150) << item;
    EXPECT_THROW(Extensions::GetRandomItem(std::vector<int>{}), Engine::ArgumentOutOfRangeError);
}

TEST(ListHelpers, OrderIsAStableAscendingSort) {
    struct Item {
        int key;
        char tag;
        // Looks at the key alone, so items with equal keys are equivalent and the tags reveal
        // whether their input order was kept.
        bool operator<(const Item& other) const { return key < other.key; }
    };
    const auto ordered =
        Extensions::Order(std::vector<Item>{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}});
    std::string tags;
    for (const auto& item : ordered) tags += item.tag;
    // Sorted keys are 0, 1, 1, 2, 2: e comes first, then b before d and a before c, as in the
    // input.
    EXPECT_EQ(tags, "ebdac");
}

TEST(ListHelpers, HasSameElementsWithComparesMultisets) {
    EXPECT_TRUE(Extensions::HasSameElementsWith(std::vector<int>{1, 2, 2}, std::vector<int>{2, 1, 2}));
    EXPECT_FALSE(Extensions::HasSameElementsWith(std::vector<int>{1, 2, 2}, std::vector<int>{1, 2}));
    // Size and distinct values agree and only the counts differ, so comparing sizes and membership
    // would not be enough.
    EXPECT_FALSE(Extensions::HasSameElementsWith(std::vector<int>{1, 1, 2}, std::vector<int>{1, 2, 2}));
    EXPECT_TRUE(Extensions::HasSameElementsWith(std::vector<int>{}, std::set<int>{}));
    EXPECT_TRUE(Extensions::HasSameElementsWith(Strings{"b", "a"}, std::set<std::string>{"a", "b"}));
}

TEST(ListHelpers, RepeatAndDeconstruct) {
    EXPECT_EQ(Extensions::Repeat(std::string("x"), 3), (Strings{"x", "x", "x"}));
    EXPECT_TRUE(Extensions::Repeat(1, 0).empty());
    // A count of zero gives an empty list, but a negative one is an error.
    EXPECT_THROW(Extensions::Repeat(1, -1), Engine::ArgumentOutOfRangeError);
    const auto [key, value] = Extensions::Deconstruct(std::pair<std::string, int>{"k", 4});
    EXPECT_EQ(key, "k");
    EXPECT_EQ(value, 4);
}

TEST(ListHelpers, WhereNotNullSkipsNullPointersAndEmptyHandlesLazily) {
    FrameworkTesting::Runtime rt;
    int a = 1, b = 2;
    std::vector<int*> pointers{nullptr, &a, nullptr, &b};
    // The view refers to the vector and does not copy its elements, so pointers must outlive
    // filtered.
    auto filtered = Extensions::WhereNotNull(pointers);
    pointers[0] = &b;  // lazily: the change before the walk is seen
    std::vector<int*> seen(filtered.begin(), filtered.end());
    // Slot 0 no longer holds null when the walk starts, so only the null at index 2 is skipped.
    EXPECT_EQ(seen, (std::vector<int*>{&b, &a, &b}));

    auto& object = Engine::GameObject::Create("o");
    std::vector<Engine::Ref<Engine::GameObject>> handles{nullptr, &object};
    int count = 0;
    for (const auto& handle : Extensions::WhereNotNull(handles)) {
        EXPECT_EQ(handle.get(), &object);
        ++count;
    }
    // The count catches a loop that never ran, in which case the check inside it would have tested
    // nothing.
    EXPECT_EQ(count, 1);
}

TEST(ListHelpers, RemovalFromTheEnd) {
    std::vector<std::string> list{"a", "b", "c"};
    EXPECT_EQ(Extensions::PopLast(list), "c");
    EXPECT_EQ(list, (Strings{"a", "b"}));
    ListUtility::RemoveLast(list);
    EXPECT_EQ(list, (Strings{"a"}));
    EXPECT_EQ(ListUtility::GetLast(list), "a");
    list.clear();
    // On an empty list GetLast gives the default value of the element type, "" for strings and
    // null for pointers, where PopLast and RemoveLast raise an error.
    EXPECT_EQ(ListUtility::GetLast(list), "");
    EXPECT_EQ(ListUtility::GetLast(std::vector<int*>{}), nullptr);
    try {
        Extensions::PopLast(list);
        // Reached only if nothing was thrown; without this line a missing exception would pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const Engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Sequence contains no elements");
    }
    // RemoveLast reports an empty list as an index out of range, unlike PopLast with its
    // InvalidOperationError.
    EXPECT_THROW(ListUtility::RemoveLast(list), Engine::ArgumentOutOfRangeError);
}

TEST(ListHelpers, Resize) {
    std::vector<std::string> list{"a", "b", "c"};
    ListUtility::Resize(list, 1, std::string("x"));
    EXPECT_EQ(list, (Strings{"a"}));
    list = {"a", "b", "c"};
    ListUtility::Resize(list, 5, std::string("x"));
    EXPECT_EQ(list, (Strings{"a", "b", "c", "x", "x"}));
    // The size is already 5, so nothing changes: the filler serves new slots only and does not
    // replace existing items.
    ListUtility::Resize(list, 5, std::string("y"));
    EXPECT_EQ(list, (Strings{"a", "b", "c", "x", "x"}));
    ListUtility::Resize(list, 0, std::string("y"));
    EXPECT_TRUE(list.empty());
    EXPECT_THROW(ListUtility::Resize(list, -1, std::string("y")), Engine::ArgumentOutOfRangeError);
}

TEST(ListHelpers, RemoveAtFastMovesTheLastIntoTheGap) {
    struct Case {
        Strings before;
        int index;
        Strings after;
    };
    // For index 1 of a, b, c, d the last item d moves into slot 1 and the list shrinks by one,
    // giving a, d, c; the order is not kept. At index 3 the item removed is itself the last, so
    // nothing else moves.
    const std::vector<Case> cases = {{{"a", "b", "c", "d"}, 1, {"a", "d", "c"}},
                                     {{"a", "b", "c", "d"}, 3, {"a", "b", "c"}},
                                     {{"a", "b", "c", "d"}, 0, {"d", "b", "c"}},
                                     {{"a"}, 0, {}}};
    // Copied by value because the call changes before, and the table is const.
    for (auto c : cases) {
        ListUtility::RemoveAtFast(c.before, c.index);
        EXPECT_EQ(c.before, c.after) << c.index;
    }
    Strings empty;
    try {
        // Emptiness is reported ahead of the index: 0 is also out of range here, yet the error is
        // the one for a list without elements.
        ListUtility::RemoveAtFast(empty, 0);
        ADD_FAILURE();
    } catch (const Engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Sequence contains no elements");
    }
    Strings two{"a", "b"};
    EXPECT_THROW(ListUtility::RemoveAtFast(two, 2), Engine::ArgumentOutOfRangeError);
    EXPECT_THROW(ListUtility::RemoveAtFast(two, -1), Engine::ArgumentOutOfRangeError);
    // The refused calls left the list as it was, so the index is checked before anything moves.
    EXPECT_EQ(two, (Strings{"a", "b"}));
}

TEST(Generation, ConditionalGenerateAndRandomIntegersWithExclusions) {
    FrameworkTesting::Runtime rt;
    int calls = 0;
    // The generator runs until the predicate accepts: 1 and 2 are rejected and 3 is returned, with
    // no fourth call.
    EXPECT_EQ(Utils::ConditionalGenerate([](int v) { return v >= 3; }, [&] { return ++calls; }), 3);
    EXPECT_EQ(calls, 3);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        // The upper bound is exclusive: 0 to 3 without 2 leaves 0, 1 and 3, the set expected after
        // the loop.
        const int single = Utils::GetRandomIntExcept(0, 4, 2);
        EXPECT_NE(single, 2);
        seen.insert(single);
        const int fromList = Utils::GetRandomIntExcept(0, 5, std::vector<int>{0, 4});
        EXPECT_TRUE(fromList >= 1 && fromList <= 3) << fromList;
        const int array[] = {1, 2};
        // 1 to 3 without 1 and 2 leaves a single possible result.
        const int fromArray = Utils::GetRandomIntExcept(1, 4, array);
        EXPECT_EQ(fromArray, 3);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 3}));
    // Exclusions outside the range have no effect; 5 is the sole candidate.
    EXPECT_EQ(Utils::GetRandomIntExcept(5, 6, {1, 2}), 5);
    std::string text = "same";
    // Equal addresses show that the same object comes back and not a copy.
    EXPECT_EQ(&Utils::Identity(text), &text);
    EXPECT_EQ(Utils::Identity(4), 4);
}

}  // namespace
