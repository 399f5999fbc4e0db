// Templates nested in templates: overrides, id scopes per instance, variants, and copies of live objects.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "DataTestTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"

using namespace Engine;
using namespace DataTests;

namespace {

// Instantiates authored templates and live objects, then walks the resulting hierarchy to check
// values, references and wake order. The Templates fixture starts a runtime over the main fixture
// folder for each test, and that has to happen before Load, which goes through the current
// AssetDatabase. Tests that need their own JSON start a runtime themselves instead. Most checks
// compare addresses rather than names, because a reference that landed in the wrong instance would
// still point to an object with the expected name.
class Templates : public ::testing::Test {
protected:
    std::unique_ptr<Runtime> runtime = StartRuntime({FixtureRoot("main")});
    Template& Load(const char* path) { return AssetDatabase::Current().Load<Template>(path); }
    // A wrong path throws with the path in the message, so the test ends there instead of
    // dereferencing a null Transform. The object found must carry a DataTestProbe, since the
    // component pointer is dereferenced at once.
    static DataTestProbe& ProbeAt(GameObject& root, const char* path) {
        Transform* found = root.transform().Find(path);
        if (!found) throw Exception(std::string("no ") + path);
        return *found->gameObject().GetComponent<DataTestProbe>();
    }
};

TEST_F(Templates, NestedInstancesTakeOverridesAndKeepTheirOwnReferences) {
    GameObject& forest = Instantiate(Load("Prefabs/Forest"));
    DataTestProbe& oakTrunk = ProbeAt(forest, "Oak/Trunk");
    DataTestProbe& birchTrunk = ProbeAt(forest, "Birch/Trunk");
    GameObject& oak = forest.transform().Find("Oak")->gameObject();
    GameObject& birch = forest.transform().Find("Birch")->gameObject();

    EXPECT_EQ(oakTrunk.value, 11);    // overridden
    EXPECT_EQ(birchTrunk.value, 10);  // as the nested template has it
    // The overridden value already being there at Awake shows that overrides are written before
    // any component wakes.
    EXPECT_EQ(oakTrunk.valueAtAwake, 11);
    // "tree" inside each instance means that instance's own root.
    EXPECT_EQ(oakTrunk.other.get(), oak.GetComponent<DataTestProbe>());
    EXPECT_EQ(birchTrunk.other.get(), birch.GetComponent<DataTestProbe>());
    // An override's reference resolves among the ids of the file that wrote it.
    EXPECT_EQ(oakTrunk.target.get(), &forest.transform().Find("Keeper")->gameObject());
    // Property overrides reach into the nested tree; the instance entry renames and moves the nested root.
    EXPECT_FALSE(forest.transform().Find("Oak/Trunk/Leaves")->gameObject().activeSelf());
    EXPECT_TRUE(forest.transform().Find("Birch/Trunk/Leaves")->gameObject().activeSelf());
    EXPECT_EQ(birch.transform().localPosition(), Vector3(5, 0, 0));
    // Components added by the instance entry.
    auto* added = birch.GetComponent<DataTestSpecialProbe>();
    // The assertion ends the test on null, so the next line can dereference the pointer.
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->flavour, "added");
}

// Keeper belongs to the outer file but refers to objects inside the nested trees. Both trees have
// a Trunk with Leaves, so the path has to select the instance first: the component reference must
// land in Birch and the object reference in Oak.
TEST_F(Templates, ReferencesReachIntoInstancesByIdPath) {
    GameObject& forest = Instantiate(Load("Prefabs/Forest"));
    DataTestProbe& keeper = ProbeAt(forest, "Keeper");
    EXPECT_EQ(keeper.other.get(), &ProbeAt(forest, "Birch/Trunk"));
    EXPECT_EQ(keeper.target.get(), &forest.transform().Find("Oak/Trunk/Leaves")->gameObject());
}

TEST_F(Templates, OnlyTheActivePartWakesUp) {
    // The event log is emptied first so that the count below covers this instantiation alone.
    Events().clear();
    GameObject& forest = Instantiate(Load("Prefabs/Forest"));
    DataTestProbe& hidden = ProbeAt(forest, "Oak/Trunk/Leaves");
    EXPECT_FALSE(hidden.IsAwake());
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake Leaves"), 1);  // Birch's only
    // Activation wakes the component within the call; no frame is run before the check.
    forest.transform().Find("Oak/Trunk/Leaves")->gameObject().SetActive(true);
    EXPECT_TRUE(hidden.IsAwake());
    // The field was filled in while the object was inactive, so even this delayed Awake sees 20.
    EXPECT_EQ(hidden.valueAtAwake, 20);
}

TEST_F(Templates, VariantOverridesWinOverTheTemplateTheyNest) {
    GameObject& grove = Instantiate(Load("Prefabs/Grove"));
    EXPECT_EQ(grove.name(), "Grove(Clone)");
    // The same trunk is 11 when Forest is instantiated directly; the outermost file that overrides
    // a value has the last word.
    EXPECT_EQ(ProbeAt(grove, "Oak/Trunk").value, 99);
    EXPECT_EQ(ProbeAt(grove, "Warden").value, 30);
    // The object Forest calls Keeper appears here as Warden. The trunk's target still reaches it,
    // so the reference does not depend on the object's name.
    EXPECT_EQ(grove.transform().Find("Keeper"), nullptr);
    // Forest's own references still hold inside the variant.
    EXPECT_EQ(ProbeAt(grove, "Oak/Trunk").target.get(), &grove.transform().Find("Warden")->gameObject());
}

// The inner list has two references and the override has three, so a size of 3 rules out
// appending, which would give 5. The empty onPing list likewise removes the one listener that
// Inner wrote. References in the override use Outer's ids: "i" is the instance, "i/c" its child,
// and "outer" an object Inner.json does not contain.
TEST(TemplateOverrides, AnOverrideReplacesListsOfReferencesWhole) {
    TempRoot temp;
    temp.Write("Inner.json", R"({"id": "inner", "components": [{"type": "DataTestKinds", "fields": {
        "objects": [{"ref": "inner"}, {"ref": "c"}], "onPing": [{"target": {"ref": "c"}, "method": "Ping"}]}}],
        "children": [{"id": "c", "name": "C", "components": [{"type": "DataTestProbe"}]}]})");
    temp.Write("Outer.json", R"({"id": "outer", "children": [{"template": "Inner", "id": "i", "overrides": [
        {"component": "DataTestKinds", "fields": {"objects": [{"ref": "i/c"}, {"ref": "outer"}, {"ref": "i"}],
                                                  "onPing": []}}]}]})");
    auto runtime = StartRuntime({temp.path(), FixtureRoot("main")});
    GameObject& outer = Instantiate(AssetDatabase::Current().Load<Template>("Outer"));
    GameObject& inner = *outer.children().at(0);
    auto* kinds = inner.GetComponent<DataTestKinds>();
    ASSERT_EQ(kinds->objects.size(), 3u);
    EXPECT_EQ(kinds->objects[0].get(), &inner.transform().Find("C")->gameObject());
    EXPECT_EQ(kinds->objects[1].get(), &outer);
    EXPECT_EQ(kinds->objects[2].get(), &inner);
    EXPECT_TRUE(kinds->onPing.persistentListeners().empty());
}

TEST(TemplateFields, AFieldListedTwiceIsReadOnce) {
    auto runtime = StartRuntime({FixtureRoot("main")});
    // The reference to "b" comes before the child with that id in the text, so references must
    // resolve whatever the order of declaration.
    auto file = Template::FromJson(Json::parse(R"({"id": "a", "components": [
        {"type": "DataTestTwice", "fields": {"objects": [{"ref": "a"}, {"ref": "b"}]}}], "children": [{"id": "b"}]})"));
    GameObject& root = Instantiate(*file);
    auto& objects = root.GetComponent<DataTestTwice>()->objects;
    // Reading the field once per listing and appending each time would give 4 entries.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].get(), &root);
    EXPECT_EQ(objects[1].get(), root.children().at(0).get());
}

TEST_F(Templates, EachInstanceIsIndependent) {
    Template& tree = Load("Prefabs/Tree");
    GameObject& first = Instantiate(tree);
    GameObject& second = Instantiate(tree, Vector3(1, 2, 3), Euler(0, 90, 0));
    EXPECT_NE(&ProbeAt(first, "Trunk"), &ProbeAt(second, "Trunk"));
    // The second trunk must refer to the second root; a reference shared through the template
    // would reach the first tree.
    EXPECT_EQ(ProbeAt(second, "Trunk").other.get(), second.GetComponent<DataTestProbe>());
    EXPECT_EQ(second.transform().position(), Vector3(1, 2, 3));
    // Each instantiated tree counts once, although it also contains a trunk and leaves.
    EXPECT_EQ(tree.liveInstanceCount(), 2u);
    DestroyImmediate(first);
    EXPECT_EQ(tree.liveInstanceCount(), 1u);
}

TEST_F(Templates, ParentKeepsTheAuthoredLocalPose) {
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetPosition(Vector3(10, 0, 0));
    // The parent is made inactive before the tree is created, which is what holds back the tree's
    // Awake.
    holder.SetActive(false);
    GameObject& tree = Instantiate(Load("Prefabs/Tree"), &holder.transform());
    EXPECT_EQ(tree.transform().parent(), &holder.transform());
    // The 10 comes from the holder's x and the 3 from the authored local offsets. Keeping the
    // authored pose as a world pose would leave x at 0.
    EXPECT_EQ(tree.transform().Find("Trunk/Leaves")->position(), Vector3(10, 3, 0));
    EXPECT_FALSE(tree.GetComponent<DataTestProbe>()->IsAwake());  // under an inactive parent
    holder.SetActive(true);
    EXPECT_TRUE(tree.GetComponent<DataTestProbe>()->IsAwake());
}

TEST_F(Templates, CopiesRemapReferencesInsideAndKeepThemOutside) {
    GameObject& outsider = GameObject::Create("Outsider");
    GameObject& tree = Instantiate(Load("Prefabs/Tree"));
    // This reference leaves the tree, so the copy must keep pointing to the same outsider, while
    // references between the tree's own objects must move to the copied ones.
    ProbeAt(tree, "Trunk").target = &outsider;
    ProbeAt(tree, "Trunk/Leaves").value = 42;  // a live change, not in the template
    Events().clear();
    GameObject& copy = Instantiate(tree);

    // The suffix is added to the current name, so a copy of a clone carries it twice.
    EXPECT_EQ(copy.name(), "Tree(Clone)(Clone)");
    EXPECT_EQ(ProbeAt(copy, "Trunk/Leaves").value, 42);
    EXPECT_EQ(ProbeAt(copy, "Trunk/Leaves").valueAtAwake, 42);
    EXPECT_EQ(ProbeAt(copy, "Trunk/Leaves").other.get(), &ProbeAt(copy, "Trunk"));
    EXPECT_EQ(ProbeAt(copy, "Trunk").other.get(), copy.GetComponent<DataTestProbe>());
    EXPECT_EQ(ProbeAt(copy, "Trunk").target.get(), &outsider);
    // The root of the copy wakes before its children, and under its final name.
    EXPECT_EQ(Events().front(), "Awake Tree(Clone)(Clone)");
}

// The holder is at y 5 and the tree at local (1, 0, 0), so its world position is (1, 5, 0). A copy
// without a parent takes that world position; a copy under the holder keeps (1, 0, 0) as its local
// position.
TEST_F(Templates, CopyUnderAParentKeepsLocalPoseAndCopyAloneKeepsWorldPose) {
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetPosition(Vector3(0, 5, 0));
    GameObject& tree = Instantiate(Load("Prefabs/Tree"), &holder.transform());
    tree.transform().SetLocalPosition(Vector3(1, 0, 0));
    GameObject& alone = Instantiate(tree);
    EXPECT_EQ(alone.transform().parent(), nullptr);
    EXPECT_EQ(alone.transform().position(), Vector3(1, 5, 0));
    GameObject& under = Instantiate(tree, &holder.transform());
    EXPECT_EQ(under.transform().localPosition(), Vector3(1, 0, 0));
}

// The component that cannot be copied sits on a child, below a root whose own probe can be. The
// live object count must return to its earlier value after the exception, and the empty event log
// shows that the root's probe did not wake in a partial copy.
TEST_F(Templates, CopyOfAnUnregisteredComponentFailsAndLeavesNothing) {
    struct Unregistered : Behaviour {};
    GameObject& original = GameObject::Create("Original");
    original.AddComponent<DataTestProbe>();
    GameObject::Create("Child", &original.transform()).AddComponent<Unregistered>();
    Events().clear();
    // Counted after the original is complete, so a difference could only come from the failed
    // copy.
    const size_t before = LiveObjectCount();
    EXPECT_THROW(Instantiate(original), Exception);
    EXPECT_EQ(LiveObjectCount(), before);
    EXPECT_TRUE(Events().empty());
}

}  // namespace
