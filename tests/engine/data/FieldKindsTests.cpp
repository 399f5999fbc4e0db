// Every field kind read from a template fixture, and written back out and read again.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "DataTestTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/TemplateWriter.h"
#include "engine/scene/LayerNames.h"

using namespace Engine;
using namespace DataTests;

namespace {

// GoogleTest builds a new fixture object for each test, so each one works on its own runtime. The
// members initialise in the order they are declared, and the load of kinds asks the current
// database, so the runtime has to stay the first member.
class FieldKinds : public ::testing::Test {
protected:
    std::unique_ptr<Runtime> runtime = StartRuntime({FixtureRoot("main")});
    Template& kinds = AssetDatabase::Current().Load<Template>("Prefabs/Kinds");
};

// Shared by the test that reads the fixture and the one that reads back a written copy. References
// are compared with the objects under the given root, so a copy whose references still led into
// the first tree would fail. The root needs at least one child, because at(0) throws on an empty
// list.
void ExpectKinds(const DataTestKinds& k, GameObject& root) {
    GameObject& child = *root.children().at(0);
    EXPECT_TRUE(k.flag);
    EXPECT_EQ(k.count, -7);
    EXPECT_EQ(k.small, 200);
    EXPECT_FLOAT_EQ(k.speed, 2.5f);
    EXPECT_DOUBLE_EQ(k.precise, 0.125);
    EXPECT_EQ(k.label, "hello");
    EXPECT_EQ(k.fruit, Fruit::Pear);
    EXPECT_EQ(k.numbered, Fruit::Plum);
    EXPECT_EQ(k.size, Vector2(1, 2));
    EXPECT_EQ(k.offset, Vector3(4, 5, 6));
    // Rotations are compared by the angle between them, within a hundredth, because their
    // components come out of trigonometry and carry rounding that an exact comparison would trip
    // over.
    EXPECT_NEAR(Angle(k.rotation, AngleAxis(90, Vectors::forward)), 0, 0.01f);
    EXPECT_NEAR(Angle(k.euler, Euler(90, 0, 0)), 0, 0.01f);
    EXPECT_EQ(k.tint, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(k.list, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(k.switches, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(k.triple, (std::array<float, 3>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(k.prices, (std::map<Fruit, int>{{Fruit::Apple, 1}, {Fruit::Plum, 3}}));
    EXPECT_EQ(k.weights, (std::map<std::string, float>{{"heavy", 9.5f}}));
    EXPECT_EQ(k.record.count, 4);
    EXPECT_EQ(k.record.label, "inner");
    EXPECT_EQ(k.record.offset, Vector3(0, 1, 0));
    // A wrong size has to stop here, because the indexing below is unchecked. A failed ASSERT
    // returns from this helper alone, so the calling test still runs its remaining checks.
    ASSERT_EQ(k.records.size(), 2u);
    EXPECT_EQ(k.records[0].count, 1);
    EXPECT_EQ(k.records[1].label, "second");
    EXPECT_EQ(k.maybe, 5);
    EXPECT_FALSE(k.unset.has_value());
    EXPECT_EQ(k.object.get(), &child);
    EXPECT_EQ(k.probe.get(), child.GetComponent<DataTestProbe>());
    EXPECT_EQ(k.place.get(), &child.transform());
    ASSERT_EQ(k.objects.size(), 3u);
    EXPECT_EQ(k.objects[0].get(), &root);
    EXPECT_EQ(k.objects[1].get(), &child);
    // A null entry keeps its place in the list instead of being dropped, which is why the size
    // above is 3 with two objects set.
    EXPECT_FALSE(k.objects[2]);
    ASSERT_NE(k.settings, nullptr);
    EXPECT_EQ(k.settings->level, 3);
    ASSERT_NE(k.prefab, nullptr);
    EXPECT_EQ(k.prefab->path(), "Prefabs/Tree");
    EXPECT_EQ(k.scene.ScenePath(), "Scenes/Harbor");
    ASSERT_EQ(k.curve.keys().size(), 2u);
    EXPECT_EQ(k.curve.keys()[0].time, 0);  // sorted by time on reading
    EXPECT_EQ(k.curve.keys()[0].outTangent, 2);
}

TEST_F(FieldKinds, EveryKindIsReadFromTheTemplate) {
    GameObject& root = Instantiate(kinds);
    auto* k = root.GetComponent<DataTestKinds>();
    ASSERT_NE(k, nullptr);
    ExpectKinds(*k, root);

    // Only the root of a new copy gets the "(Clone)" suffix; objects below it keep their plain
    // names, as "Awake Trunk" in a later test shows.
    EXPECT_EQ(root.name(), "KindsRoot(Clone)");
    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.layer(), LayerNames::NameToLayer("Ground"));
    EXPECT_EQ(root.transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(Angle(root.transform().localRotation(), Euler(0, 90, 0)), 0, 0.01f);
    EXPECT_EQ(root.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(root.children().at(0)->layer(), 4);
}

TEST_F(FieldKinds, PersistentListenersCallTheirMethods) {
    GameObject& root = Instantiate(kinds);
    auto* k = root.GetComponent<DataTestKinds>();
    auto* probe = root.children().at(0)->GetComponent<DataTestProbe>();
    int runtimeCalls = 0;
    // Added next to the listener that came from the template. One Invoke(5) has to reach both, so
    // the probe's total and runtimeCalls each end at 5. The lambda holds a reference to a local,
    // so the event must not be invoked after this test body ends.
    k->onCount.AddListener([&](int amount) { runtimeCalls += amount; });
    k->onPing.Invoke();
    k->onPing.Invoke();
    k->onCount.Invoke(5);
    EXPECT_EQ(probe->pings, 2);
    EXPECT_EQ(probe->total, 5);
    EXPECT_EQ(runtimeCalls, 5);
    // AddListener leaves this list alone: it still holds just the one entry read from the
    // template.
    ASSERT_EQ(k->onCount.persistentListeners().size(), 1u);
    EXPECT_EQ(k->onCount.persistentListeners()[0].target.get(), probe);  // found on the object by method
}

TEST_F(FieldKinds, FieldsAndReferencesAreSetBeforeAwake) {
    // The log is shared and the check at the end compares it whole, so earlier entries have to go
    // before the tree is built.
    Events().clear();
    GameObject& root = Instantiate(AssetDatabase::Current().Load<Template>("Prefabs/Tree"));
    auto* leaves = root.transform().Find("Trunk/Leaves");
    ASSERT_NE(leaves, nullptr);
    auto* probe = leaves->gameObject().GetComponent<DataTestProbe>();
    // The probe noted this value inside its Awake, so 20 here shows that the field was filled in
    // before the hook ran, not merely by the time Instantiate returned.
    EXPECT_EQ(probe->valueAtAwake, 20);
    EXPECT_TRUE(probe->otherAtAwake);
    // Every Awake of the new tree runs before any OnEnable.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"Awake Tree(Clone)", "Awake Trunk", "Awake Leaves",
                                        "OnEnable Tree(Clone)", "OnEnable Trunk", "OnEnable Leaves"}));
}

// The round trip stays in memory: the JSON is parsed directly, and "Written.json" is just the name
// given to it. The first tree is still alive when the second is built, so the pointer checks can
// tell a reference into the new tree from one into the old.
TEST_F(FieldKinds, WrittenTreeReadsBackTheSameValues) {
    GameObject& root = Instantiate(kinds);
    Json written = WriteTemplate(root);
    auto copy = Template::FromJson(written, "Written.json");
    GameObject& again = Instantiate(*copy);
    auto* k = again.GetComponent<DataTestKinds>();
    ASSERT_NE(k, nullptr);
    ExpectKinds(*k, again);
    EXPECT_EQ(k->onPing.persistentListeners().at(0).target.get(),
              again.children().at(0)->GetComponent<DataTestProbe>());
    EXPECT_EQ(again.tag(), "Player");
    EXPECT_EQ(again.transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(FieldKinds, WriterNullsReferencesLeadingOutsideTheWrittenObjects) {
    GameObject& root = Instantiate(kinds);
    GameObject& outsider = GameObject::Create("Outsider");
    root.GetComponent<DataTestKinds>()->object = &outsider;
    // Capturing starts after the tree is built and before it is written, so the count of one
    // covers the write alone.
    LogCapture log;
    Json written = WriteTemplate(root);
    EXPECT_TRUE(written["components"][0]["fields"]["object"].is_null());
    EXPECT_EQ(log.Count(LogLevel::Warning, "leads outside the written objects"), 1u);
}

// A taken id gets the lowest free number from 2 up, in child order after the root. The root holds
// "a", so the first child becomes "a-2"; the child really named "a-2" then becomes "a-2-2", and
// the next "a" skips to "a-3". A slash turns into an underscore, since in a reference such as
// "a/b" it separates an instance from an object within it.
TEST_F(FieldKinds, WrittenObjectsSharingANameGetTheFirstFreeSuffixes) {
    GameObject& root = GameObject::Create("a");
    for (const char* name : {"a", "a-2", "a", "x/y", "a", "x/y"})
        GameObject::Create(name).transform().SetParent(&root.transform());
    Json written = WriteTemplate(root);
    std::vector<std::string> ids;
    for (const Json& child : written["children"]) ids.push_back(child["id"]);
    EXPECT_EQ(written["id"], "a");
    EXPECT_EQ(ids, (std::vector<std::string>{"a-2", "a-2-2", "a-3", "x_y", "a-4", "x_y-2"}));
}

}  // namespace
