// Watched transforms: a watched transform whose world pose changes, by its own move or a parent's, is
// listed once until the list is cleared; unwatched and destroyed transforms never stay listed.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Transform.h"
#include "support/HeadlessRuntime.h"

namespace {

bool Listed(const Engine::Transform& t) {
    const auto& changed = Engine::Transform::ChangedWatched();
    return std::count(changed.begin(), changed.end(), &t) == 1;
}

TEST(TransformWatch, ListsEachMovedWatchedTransformOnceUntilCleared) {
    Testing::HeadlessRuntime headless;
    auto& parent = Engine::GameObject::Create("parent").transform();
    auto& child = Engine::GameObject::Create("child", &parent).transform();
    auto& other = Engine::GameObject::Create("other").transform();
    Engine::Transform::ClearChangedWatched();
    child.Watch();
    other.Watch();

    parent.SetPosition({1, 0, 0});  // moves the child's world pose
    parent.SetPosition({2, 0, 0});
    child.SetLocalRotation(Engine::Euler({0, 90, 0}));
    EXPECT_TRUE(Listed(child));
    EXPECT_FALSE(Listed(other));
    EXPECT_FALSE(Listed(parent));  // not watched
    EXPECT_EQ(Engine::Transform::ChangedWatched().size(), 1u);

    Engine::Transform::ClearChangedWatched();
    EXPECT_TRUE(Engine::Transform::ChangedWatched().empty());
    other.SetPosition({0, 1, 0});
    EXPECT_TRUE(Listed(other));
    EXPECT_FALSE(Listed(child));

    // Watched twice, unwatched once: still watched; the last unwatch takes it off the list.
    other.Watch();
    other.Unwatch();
    EXPECT_TRUE(Listed(other));
    other.Unwatch();
    EXPECT_FALSE(Listed(other));
    other.SetPosition({0, 2, 0});
    EXPECT_FALSE(Listed(other));

    // A listed transform that is destroyed leaves the list with it.
    child.SetPosition({5, 0, 0});
    ASSERT_TRUE(Listed(child));
    Engine::DestroyImmediate(child.gameObject());
    EXPECT_TRUE(Engine::Transform::ChangedWatched().empty());
}

// A move marks the subtree below it dirty and stops at a part already dirty. Nothing here reads a world
// pose between the moves, so the objects above the watchers stay dirty: the watchers must still hear
// every move.
TEST(TransformWatch, AWatcherBelowAnAlreadyDirtyTransformHearsEveryLaterMove) {
    Testing::HeadlessRuntime headless;
    auto& top = Engine::GameObject::Create("top").transform();
    auto& middle = Engine::GameObject::Create("middle", &top).transform();
    auto& watched = Engine::GameObject::Create("watched", &middle).transform();
    auto& late = Engine::GameObject::Create("late", &middle).transform();  // watched once all is dirty
    watched.Watch();
    Engine::Transform::ClearChangedWatched();
    for (int move = 1; move <= 3; ++move) {
        SCOPED_TRACE(move);
        if (move == 2) late.Watch();
        top.SetLocalPosition({static_cast<float>(move), 0, 0});
        EXPECT_TRUE(Listed(watched));
        EXPECT_EQ(Listed(late), move >= 2);
        Engine::Transform::ClearChangedWatched();
    }
    // A subtree moved under a parent already dirty is heard too.
    auto& other = Engine::GameObject::Create("other").transform();
    other.SetLocalPosition({0, 5, 0});
    late.SetParent(&other, false);
    EXPECT_TRUE(Listed(late));
    Engine::Transform::ClearChangedWatched();
    other.SetLocalPosition({0, 6, 0});
    EXPECT_TRUE(Listed(late));
    EXPECT_EQ(late.position(), Engine::Vector3(0, 6, 0));
    EXPECT_EQ(watched.position(), Engine::Vector3(3, 0, 0));
}

}  // namespace
