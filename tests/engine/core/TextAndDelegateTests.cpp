// Default text forms, formatted type names and delegates with identity.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Delegate.h"
#include "engine/core/Text.h"

namespace Outer::Inner {
// These types exist for their names alone: a template, a type nested in it and a plain type, all
// two namespaces deep.
template <typename T>
struct Box {
    struct Nested {};
};
struct Item {};
// The values have gaps, so a lookup by position instead of by value would give the wrong name.
enum class Colour { Red = 1, Green = 5 };
}  // namespace Outer::Inner

ENGINE_ENUM(Outer::Inner::Colour, Red, Green)

namespace {

TEST(Text, DefaultTextForms) {
    EXPECT_EQ(Engine::ToText(42), "42");
    EXPECT_EQ(Engine::ToText(2.5f), "2.5");
    EXPECT_EQ(Engine::ToText(3.0f), "3");
    EXPECT_EQ(Engine::ToText(0.1f), "0.1");
    EXPECT_EQ(Engine::ToText(true), "True");
    EXPECT_EQ(Engine::ToText(false), "False");
    EXPECT_EQ(Engine::ToText(Outer::Inner::Colour::Green), "Green");
    // A value that belongs to no member falls back to its number.
    EXPECT_EQ(Engine::ToText(static_cast<Outer::Inner::Colour>(7)), "7");
}

TEST(Text, FormattedNamesDropNamespacesAndKeepArguments) {
    using namespace Outer::Inner;
    EXPECT_EQ(Engine::FormattedTypeName<Item>(), "Item");
    EXPECT_EQ(Engine::FormattedTypeName<Box<Item>>(), "Box<Item>");
    // The enclosing type is dropped as well, along with its arguments.
    EXPECT_EQ(Engine::FormattedTypeName<Box<Item>::Nested>(), "Nested");
    EXPECT_EQ(Engine::FullTypeName<Item>(), "Outer::Inner::Item");
    EXPECT_EQ(Engine::StripNamespaces("A::B<C::D, E::F<G::H>>"), "B<D, F<H>>");
}

TEST(Text, EnumParseByMemberName) {
    // This starts at 0, which is no member, so Red can only come from the parse.
    Outer::Inner::Colour c{};
    EXPECT_TRUE(Engine::EnumParse("Red", c));
    EXPECT_EQ(c, Outer::Inner::Colour::Red);
    EXPECT_FALSE(Engine::EnumParse("Blue", c));
}

// Hit and Other share a signature and undo each other, so the sum tells which of them ran.
struct Counter {
    int hits = 0;
    void Hit(int by) { hits += by; }
    void Other(int by) { hits -= by; }
};

void FreeHit(int) {}

TEST(Delegate, EqualWhenSameFunctionOnSameTarget) {
    Counter a, b;
    using D = Engine::Delegate<void(int)>;
    EXPECT_TRUE(D(&a, &Counter::Hit) == D(&a, &Counter::Hit));
    EXPECT_FALSE(D(&a, &Counter::Hit) == D(&b, &Counter::Hit));
    EXPECT_FALSE(D(&a, &Counter::Hit) == D(&a, &Counter::Other));
    EXPECT_TRUE(D(&FreeHit) == D(&FreeHit));
    // One lambda object serves both sides, since two lambda expressions would have different types
    // even with the same text.
    auto lambda = [](int) {};
    EXPECT_TRUE(D(&a, lambda) == D(&a, lambda));
}

TEST(MulticastDelegate, RemovalAndAdditionDuringInvoke) {
    Counter a, b;
    Engine::MulticastDelegate<void(int)> event;
    std::vector<std::string> order;
    event += Engine::Delegate<void(int)>(&a, &Counter::Hit);
    // The target &order gives the lambda an identity. It runs between the two Hit entries, so it
    // removes b's before its turn comes.
    event += Engine::Delegate<void(int)>(&order, [&](int) {
        order.push_back("remover");
        event -= Engine::Delegate<void(int)>(&b, &Counter::Hit);
        event += Engine::Delegate<void(int)>(&a, &Counter::Other);  // runs from the next invoke
    });
    event += Engine::Delegate<void(int)>(&b, &Counter::Hit);
    event(1);
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 0);
    // Left are a's Hit, the remover and the newly added Other.
    EXPECT_EQ(event.Count(), 3u);
    event -= Engine::Delegate<void(int)>(&a, &Counter::Hit);
    event(1);  // remover, then Other; the remover adds Other again
    // Hit is gone, so the one Other takes a.hits from 1 to 0. Had the Other added during this pass
    // run too, it would be -1. Removing b's entry a second time must do no harm.
    EXPECT_EQ(a.hits, 0);
}

}  // namespace
