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

}  // namespace
