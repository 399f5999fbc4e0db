// Look-ups by type through the component index: GetComponent and FindObjectsOfType by base, derived and
// interface types, in creation order across types, without the destroyed, the inactive (unless asked for)
// or the freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ComponentIndex.h"
#include "support/HeadlessRuntime.h"

namespace {

// An interface outside the component hierarchy, mixed into TaggedCrate and Lamp. A search by
// Tagged must therefore reach two component types that share only Behaviour as a component base.
struct Tagged {
    // The virtual destructor makes Tagged polymorphic. The helpers below cross-cast from Tagged to
    // Engine::Component with dynamic_cast, which would not compile without it.
    virtual ~Tagged() = default;
};
struct Crate : Engine::Behaviour {};
struct HeavyCrate : Crate {};
struct TaggedCrate : Crate, Tagged {};
struct Lamp : Engine::Behaviour, Tagged {};

// Object names, in the order the full search returns them. T may be an interface without name(),
// so each result is cast to Engine::Component; being a reference cast, it throws on a mismatch
// instead of giving null.
template <typename T>
std::vector<std::string> NamesFound(bool includeInactive = false) {
    std::vector<std::string> names;
    for (T* found : Engine::FindObjectsOfType<T>(includeInactive))
        names.push_back(dynamic_cast<Engine::Component&>(*found).name());
    return names;
}

// The same list as NamesFound, gathered through the visitor, so that the two routes can be
// compared for order as well as content.
template <typename T>
std::vector<std::string> NamesVisited(bool includeInactive = false) {
    std::vector<std::string> names;
    Engine::Runtime::Current().ForEachObjectOfType<T>(
        [&](T& found) { names.push_back(dynamic_cast<Engine::Component&>(found).name()); }, includeInactive);
    return names;
}

// Turns a null result into "none", so a failed search compares as text like any other.
template <typename T>
std::string FirstName(bool includeInactive = false) {
    T* found = Engine::FindObjectOfType<T>(includeInactive);
    return found ? dynamic_cast<Engine::Component&>(*found).name() : "none";
}

TEST(ComponentIndexTest, FindsObjectsOfABaseTypeAcrossItsSubtypesInCreationOrder) {
    Testing::HeadlessRuntime headless;
    // Types interleaved, so that creation order differs from the order of the per-type lists.
    Engine::GameObject::Create("a").AddComponent<HeavyCrate>();
    Engine::GameObject::Create("b").AddComponent<Crate>();
    Engine::GameObject::Create("c").AddComponent<TaggedCrate>();
    Engine::GameObject::Create("d").AddComponent<HeavyCrate>();
    Engine::GameObject::Create("e").AddComponent<Lamp>();

    using Names = std::vector<std::string>;
    // The heavy crates are a and d, the plain one b, the tagged one c. Joining the per-type lists
    // would give a, d before b; the search has to merge them by creation.
    EXPECT_EQ(NamesFound<Crate>(), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(NamesFound<HeavyCrate>(), (Names{"a", "d"}));
    EXPECT_EQ(NamesFound<Tagged>(), (Names{"c", "e"}));
    EXPECT_EQ(NamesFound<Engine::Behaviour>(), (Names{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Engine::FindObjectOfType<Crate>()->name(), "a");
}

// The changes add up: each row is applied to the state the rows before it left. No frame runs in
// between.
TEST(ComponentIndexTest, TheFirstFoundAndTheVisitedAreWhatTheFullSearchReturnsAfterEachChange) {
    Testing::HeadlessRuntime headless;
    // The earliest crate is in the second type's list once the first type's earliest is gone.
    auto& a = Engine::GameObject::Create("a");
    a.AddComponent<HeavyCrate>();
    auto& b = Engine::GameObject::Create("b");
    auto& crate = b.AddComponent<Crate>();
    Engine::GameObject::Create("c").AddComponent<HeavyCrate>();
    Engine::GameObject::Create("d").AddComponent<Crate>();

    struct Case {
        const char* change;
        std::function<void()> apply;
        // Expected names for the first active Crate, the first Crate with inactive ones included,
        // and the first active HeavyCrate.
        std::string firstCrate, firstActiveOrNot, firstHeavy;
    };
    // Disabling b's crate changes no result, because the search filters on active objects and not
    // on enabled components. Once b is destroyed, a is still inactive, so the first active crate
    // is c, while the search that includes inactive ones still gives a.
    const std::vector<Case> cases = {
        {"nothing", [] {}, "a", "a", "a"},
        {"a inactive", [&] { a.SetActive(false); }, "b", "a", "c"},
        {"b's crate disabled", [&] { crate.SetEnabled(false); }, "b", "a", "c"},
        {"b destroyed", [&] { Engine::Destroy(b); }, "c", "a", "c"},
        {"a active again", [&] { a.SetActive(true); }, "a", "a", "a"},
        {"a destroyed", [&] { Engine::Destroy(a); }, "c", "c", "c"},
    };
    for (const Case& step : cases) {
        step.apply();
        SCOPED_TRACE(step.change);
        EXPECT_EQ(FirstName<Crate>(), step.firstCrate);
        EXPECT_EQ(FirstName<Crate>(true), step.firstActiveOrNot);
        EXPECT_EQ(FirstName<HeavyCrate>(), step.firstHeavy);
        EXPECT_EQ(NamesVisited<Crate>(), NamesFound<Crate>());
        EXPECT_EQ(NamesVisited<Crate>(true), NamesFound<Crate>(true));
        EXPECT_EQ(NamesVisited<HeavyCrate>(), NamesFound<HeavyCrate>());
    }
    // No Lamp was created in this runtime, so both routes must cope with a type that has no
    // instances.
    EXPECT_EQ(FirstName<Lamp>(), "none");
    EXPECT_TRUE(NamesVisited<Lamp>().empty());
}

TEST(ComponentIndexTest, LeavesOutTheDestroyedTheFreedAndTheInactiveUnlessAskedFor) {
    Testing::HeadlessRuntime headless;
    auto& a = Engine::GameObject::Create("a");
    a.AddComponent<Crate>();
    auto& parent = Engine::GameObject::Create("parent");
    Engine::GameObject::Create("child", &parent.transform()).AddComponent<Crate>();
    auto& c = Engine::GameObject::Create("c");
    auto& lone = c.AddComponent<Crate>();
    Engine::GameObject::Create("d").AddComponent<Crate>();

    using Names = std::vector<std::string>;
    // Only the parent is switched off, yet the child's crate must drop out as well: activity
    // counts through the hierarchy.
    parent.SetActive(false);
    EXPECT_EQ(NamesFound<Crate>(), (Names{"a", "c", "d"}));
    EXPECT_EQ(NamesFound<Crate>(true), (Names{"a", "child", "c", "d"}));

    Engine::Destroy(lone);  // absent at once, freed at the frame's end
    Engine::Destroy(a);
    // Object c is still alive here; it is missing because its only crate was destroyed.
    EXPECT_EQ(NamesFound<Crate>(true), (Names{"child", "d"}));
    // The frame frees what was destroyed. The answer has to be the same before and after.
    headless.runtime.RunFrames(1);
    EXPECT_EQ(NamesFound<Crate>(true), (Names{"child", "d"}));
    EXPECT_EQ(c.GetComponent<Crate>(), nullptr);

    // Made after the frees, it still comes last.
    Engine::GameObject::Create("e").AddComponent<HeavyCrate>();
    EXPECT_EQ(NamesFound<Crate>(true), (Names{"child", "d", "e"}));
}

TEST(ComponentIndexTest, GetComponentAnswersForBaseDerivedAndInterfaceTypesAndTheTransform) {
    Testing::HeadlessRuntime headless;
    auto& object = Engine::GameObject::Create("a");
    auto& lamp = object.AddComponent<Lamp>();
    auto& crate = object.AddComponent<TaggedCrate>();

    EXPECT_EQ(object.GetComponent<Engine::Transform>(), &object.transform());
    // Both components are Behaviours; the lamp was added first and is the one returned.
    EXPECT_EQ(object.GetComponent<Engine::Behaviour>(), &lamp);
    EXPECT_EQ(object.GetComponent<Crate>(), &crate);
    // The Tagged part may lie at another address than the Lamp itself, so the look-up has to
    // return an adjusted pointer, as static_cast does.
    EXPECT_EQ(object.GetComponent<Tagged>(), static_cast<Tagged*>(&lamp));
    EXPECT_EQ(object.GetComponent<HeavyCrate>(), nullptr);
    EXPECT_EQ(object.GetComponents<Tagged>().size(), 2u);
    EXPECT_EQ(Engine::ComponentIndex::As<Tagged>(&crate), static_cast<Tagged*>(&crate));
    // A type the component does not have gives null.
    EXPECT_EQ(Engine::ComponentIndex::As<Lamp>(&crate), nullptr);
}

TEST(ComponentIndexTest, ForgetsTheComponentsOfAFinishedRuntime) {
    {
        Testing::HeadlessRuntime first;
        // Many entries of the same type, so that any left behind would show in the second
        // runtime's search.
        for (int i = 0; i < 200; ++i) Engine::GameObject::Create("old").AddComponent<Crate>();
    }
    // The first runtime ended with the block above, so the two are never alive together.
    Testing::HeadlessRuntime second;
    Engine::GameObject::Create("new").AddComponent<Crate>();
    EXPECT_EQ(NamesFound<Crate>(true), (std::vector<std::string>{"new"}));
}

}  // namespace
