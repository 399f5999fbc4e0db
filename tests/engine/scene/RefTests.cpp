// Ref<T> liveness, component queries and scene membership.
#include <gtest/gtest.h>

#include "support/HeadlessRuntime.h"

namespace {

// Empty types: only their relation matters, as a search for Marker must also find a SpecialMarker.
struct Marker : Engine::Behaviour {};
struct SpecialMarker : Marker {};

TEST(Ref, ReportsAbsentFromDestroyOnAndThrowsOnUse) {
    Testing::HeadlessRuntime headless;
    auto& go = Engine::GameObject::Create("a");
    Engine::Ref<Engine::GameObject> ref(go);
    Engine::Ref<Marker> marker(go.AddComponent<Marker>());
    EXPECT_TRUE(ref);
    Engine::Destroy(go);
    // No frame has run yet, so the object still awaits its deferred destruction, but the handle
    // already reports it absent.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(marker);  // components go with their object
    EXPECT_TRUE(ref == nullptr);
    // Using an absent handle throws instead of reaching the object, even while its memory has not
    // yet been released.
    EXPECT_THROW(ref->name(), Engine::NullReferenceError);
    // The object is freed here, so from now on go must not be touched. The handle must still
    // answer without reading the freed memory.
    headless.runtime.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Ref, DestroyImmediateFreesAndHandlesStayAbsent) {
    Testing::HeadlessRuntime headless;
    auto& go = Engine::GameObject::Create("a");
    auto& child = Engine::GameObject::Create("b", &go.transform());
    Engine::Ref<Engine::GameObject> childRef(child);
    // Takes the child along and frees both at once. The references go and child are dead from here
    // on; only the handle may be asked.
    Engine::DestroyImmediate(go);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(headless.runtime.activeScene().GetRootGameObjects().empty());
    Engine::Ref<Engine::GameObject> empty;
    EXPECT_TRUE(empty == childRef);  // absent handles compare equal
}

TEST(Ref, QueriesSkipDestroyedAndInactive) {
    Testing::HeadlessRuntime headless;
    auto& root = Engine::GameObject::Create("root");
    auto& a = Engine::GameObject::Create("a", &root.transform());
    auto& b = Engine::GameObject::Create("b", &root.transform());
    a.AddComponent<Marker>();
    auto& special = b.AddComponent<SpecialMarker>();
    b.SetActive(false);

    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
    // The only SpecialMarker sits on b, which is inactive, so the plain query gives null and the
    // one below finds it.
    EXPECT_EQ(root.GetComponentInChildren<SpecialMarker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<SpecialMarker>(true), &special);
    // The search upwards begins with the component's own object, and a SpecialMarker satisfies a
    // query for its base type.
    EXPECT_EQ(special.GetComponentInParent<Marker>(true), &special);
    EXPECT_EQ(Engine::FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(Engine::FindObjectsOfType<Marker>(true).size(), 2u);

    Engine::Destroy(a);
    // a is destroyed and b inactive, so nothing is left. Counting inactive objects leaves b's
    // marker as the one result.
    EXPECT_TRUE(root.GetComponentsInChildren<Marker>().empty());
    EXPECT_EQ(Engine::FindObjectsOfType<Marker>(true).size(), 1u);
}

TEST(Ref, PersistentObjectsSurviveSceneUnload) {
    Testing::HeadlessRuntime headless;
    auto& rt = headless.runtime;
    auto level = rt.CreateScene("Level", "Scenes/Level");
    rt.SetActiveScene(level);
    auto& kept = Engine::GameObject::Create("kept");
    auto& lost = Engine::GameObject::Create("lost");
    // Moves the object out of the level at once, as its scene shows below, so the unload no longer
    // reaches it.
    Engine::DontDestroyOnLoad(kept);
    Engine::Ref<Engine::GameObject> keptRef(kept), lostRef(lost);
    EXPECT_EQ(kept.scene(), rt.persistentScene());
    rt.UnloadScene(level);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(lostRef);
    EXPECT_FALSE(level.IsValid());
    // The level was the active scene. Unloading it must leave another valid one in its place.
    EXPECT_TRUE(rt.activeScene().IsValid());
}

TEST(Ref, ToTextNamesObjectAndType) {
    Testing::HeadlessRuntime headless;
    auto& go = Engine::GameObject::Create("Hero");
    auto& m = go.AddComponent<Marker>();
    EXPECT_EQ(Engine::ToText(&m), "Hero (Marker)");
    // The cast gives the null pointer a type; a null object has its own text and does not throw.
    EXPECT_EQ(Engine::ToText(static_cast<const Engine::Object*>(nullptr)), "null");
}

}  // namespace
