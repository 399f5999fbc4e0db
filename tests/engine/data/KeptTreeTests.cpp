// Compiled trees kept after unloading unused assets: an unchanged file takes its kept tree back, a changed
// file (or a changed template compiled into it) is compiled anew, and the kept trees stay within a budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DataTestSupport.h"
#include "DataTestTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"

using namespace Engine;
using namespace DataTests;

namespace {

// A leaf object with a probe of `value`.
std::string Leaf(const std::string& id, int value) {
    return R"({"id": ")" + id + R"(", "name": ")" + id +
           R"(", "components": [{"type": "DataTestProbe", "fields": {"value": )" + std::to_string(value) +
           "}}]}";
}

// Inner holds `first` then `second`; Outer places Inner and sets the probe of "b" to 9.
std::string Inner(const std::string& first, const std::string& second) {
    return R"({"id": "inner", "name": "Inner", "children": [)" + first + ", " + second + "]}";
}
const std::string kOuter =
    R"({"id": "outer", "name": "Outer", "children": [{"template": "Prefabs/Inner", "id": "in",
        "overrides": [{"target": "b", "component": "DataTestProbe", "fields": {"value": 9}}]}]})";

int ProbeAt(GameObject& root, const std::string& path) {
    Transform* found = root.transform().Find(path);
    if (!found) return -1;
    auto* probe = found->gameObject().GetComponent<DataTestProbe>();
    return probe ? probe->value : -1;
}

class KeptTrees : public ::testing::Test {
protected:
    KeptTrees() {
        root.Write("Prefabs/Inner.json", Inner(Leaf("a", 1), Leaf("b", 2)));
        root.Write("Prefabs/Outer.json", kOuter);
        runtime = StartRuntime({root.path()});
    }
    // Builds Outer, notes what it built, destroys it and unloads the unused assets.
    void BuildAndRelease() {
        GameObject& copy = Instantiate(Outer());
        a = ProbeAt(copy, "Inner/a");
        b = ProbeAt(copy, "Inner/b");
        DestroyImmediate(copy);
        Resources::UnloadUnusedAssets();
    }
    Template& Outer() { return AssetDatabase::Current().Load<Template>("Prefabs/Outer"); }
    Template& InnerTemplate() { return AssetDatabase::Current().Load<Template>("Prefabs/Inner"); }

    TempRoot root;
    std::unique_ptr<Runtime> runtime;
    int a = -1;
    int b = -1;
};

TEST_F(KeptTrees, AnUnchangedFileTakesItsKeptTreeBack) {
    const uint64_t outerVersion = Outer().Tree().version;
    const uint64_t innerVersion = InnerTemplate().Tree().version;
    BuildAndRelease();
    EXPECT_FALSE(Outer().compiled());
    EXPECT_TRUE(Outer().kept());
    EXPECT_TRUE(InnerTemplate().kept());
    EXPECT_EQ(AssetDatabase::Current().keptTreeBytes(),
              kOuter.size() + Inner(Leaf("a", 1), Leaf("b", 2)).size());

    BuildAndRelease();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(Outer().Tree().version, outerVersion);
    EXPECT_EQ(InnerTemplate().Tree().version, innerVersion);
    EXPECT_FALSE(Outer().kept());
    EXPECT_EQ(AssetDatabase::Current().keptTreeBytes(), 0u);
}

TEST_F(KeptTrees, AChangedFileIsCompiledAnew) {
    struct Change {
        const char* what;
        const char* file;
        std::string text;
        int a, b;
    } changes[] = {
        // The same size: only the bytes tell.
        {"the outer file", "Prefabs/Outer.json",
         R"({"id": "outer", "name": "Outer", "children": [{"template": "Prefabs/Inner", "id": "in",
        "overrides": [{"target": "b", "component": "DataTestProbe", "fields": {"value": 7}}]}]})",
         1, 7},
        {"a template placed in it", "Prefabs/Inner.json", Inner(Leaf("a", 3), Leaf("b", 2)), 3, 9},
        // The override's target moves: a tree kept from before would set the probe of "a".
        {"the order in a placed template", "Prefabs/Inner.json", Inner(Leaf("b", 2), Leaf("a", 1)), 1, 9},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        root.Write("Prefabs/Inner.json", Inner(Leaf("a", 1), Leaf("b", 2)));
        root.Write("Prefabs/Outer.json", kOuter);
        BuildAndRelease();
        BuildAndRelease();  // both files as first written, through the kept trees
        const uint64_t before = Outer().Tree().version;
        DestroyImmediate(Instantiate(Outer()));
        Resources::UnloadUnusedAssets();

        root.Write(change.file, change.text);
        BuildAndRelease();
        EXPECT_EQ(a, change.a);
        EXPECT_EQ(b, change.b);
        EXPECT_NE(Outer().Tree().version, before);
        DestroyImmediate(Instantiate(Outer()));
        Resources::UnloadUnusedAssets();
    }
}

TEST_F(KeptTrees, APlacedTemplateChangedToPlaceItsUserIsRefused) {
    BuildAndRelease();
    root.Write("Prefabs/Inner.json",
               R"({"id": "inner", "children": [{"template": "Prefabs/Outer", "id": "loop"}]})");
    try {
        Instantiate(Outer());
        ADD_FAILURE() << "a template nesting itself was built";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("nests itself"), std::string::npos) << e.what();
    }
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(KeptTrees, KeptTreesStayWithinTheBudgetTheLeastRecentlyReleasedDroppedFirst) {
    AssetDatabase& database = AssetDatabase::Current();
    const size_t innerSize = Inner(Leaf("a", 1), Leaf("b", 2)).size();
    database.SetKeptTreeBudget(std::max(kOuter.size(), innerSize));
    // Only Outer is released first: the copy of Inner keeps its tree in use.
    GameObject& inner = Instantiate(InnerTemplate());
    BuildAndRelease();
    EXPECT_TRUE(Outer().kept());
    EXPECT_FALSE(InnerTemplate().kept());
    DestroyImmediate(inner);
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(Outer().kept());
    EXPECT_TRUE(InnerTemplate().kept());
    EXPECT_EQ(database.keptTreeBytes(), innerSize);

    database.SetKeptTreeBudget(0);
    EXPECT_FALSE(InnerTemplate().kept());
    EXPECT_EQ(database.keptTreeBytes(), 0u);
    BuildAndRelease();  // compiled anew from the files
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 9);
    EXPECT_FALSE(Outer().kept());
}

}  // namespace
