// Loading assets by path across several roots, the built-in resource lookup, releasing unused template data,
// and the project settings read at start-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "DataTestSupport.h"
#include "DataTestTypes.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/scene/LayerNames.h"

using namespace Engine;
using namespace DataTests;

namespace {

class Assets : public ::testing::Test {
protected:
    // The order of the members matters: the runtime has to be started before the next line asks
    // for the current database. The order of the roots matters too, since "main" gets index 0 and
    // "extra" index 1.
    std::unique_ptr<Runtime> runtime = StartRuntime({FixtureRoot("main"), FixtureRoot("extra")});
    AssetDatabase& database = AssetDatabase::Current();
};

TEST_F(Assets, AnAssetLoadsOnceAndStaysForTheRun) {
    auto& main = database.Load<DataTestSettings>("Settings/Main");
    // Comparing addresses shows that the second load returns the same object and not an equal
    // copy.
    EXPECT_EQ(&database.Load<DataTestSettings>("Settings/Main"), &main);
    EXPECT_EQ(main.level, 3);
    EXPECT_FLOAT_EQ(main.speed, 1.5f);
    EXPECT_EQ(main.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(main.name(), "Main");
    EXPECT_EQ(main.path(), "Settings/Main");
    // Assets referring to each other load once each.
    ASSERT_NE(main.next, nullptr);
    EXPECT_EQ(main.next->level, 4);
    // The two assets form a circle, so the loader has to hand out Main while Main is still being
    // loaded; otherwise the loading would never end or would make a second Main.
    EXPECT_EQ(main.next->next, &main);
    // Neither the repeated load nor the circle may call OnLoaded a second time.
    EXPECT_EQ(main.loadedCalls, 1);
    EXPECT_EQ(main.next->loadedCalls, 1);
}

TEST_F(Assets, EarlierRootsShadowLaterOnes) {
    auto& tree = database.Load<Template>("Prefabs/Tree");
    EXPECT_EQ(tree.rootIndex(), 0);
    auto& bush = database.Load<Template>("Prefabs/Bush");
    EXPECT_EQ(bush.rootIndex(), 1);
    // A lookup in one root bypasses the shadowing, so both trees can be loaded side by side as
    // separate objects under the same path.
    auto* shadowed = dynamic_cast<Template*>(database.FindInRoot(1, "Prefabs/Tree"));
    ASSERT_NE(shadowed, nullptr);
    EXPECT_NE(shadowed, &tree);
    EXPECT_EQ(Instantiate(*shadowed).name(), "ShadowedTree(Clone)");
    // For an absent asset Find returns null while Load throws. Load also throws when the asset
    // exists but has another type, as in the last check.
    EXPECT_EQ(database.Find("Prefabs/Nowhere"), nullptr);
    EXPECT_THROW(database.Load<Template>("Prefabs/Nowhere"), Exception);
    EXPECT_THROW(database.Load<Template>("Settings/Main"), Exception);
}

TEST_F(Assets, BadPathsAreRefused) {
    // A malformed path makes even Find throw, so it can't be mistaken for an asset that is merely
    // absent. The list covers absolute paths, parent and current folder segments, empty segments,
    // an empty path, a file extension and a backslash.
    for (const char* path : {"/abs", "../up", "a/../b", "a//b", "", "Prefabs/Tree.json", "a\\b", "./a"})
        EXPECT_THROW(database.Find(path), Exception) << path;
}

TEST(AssetLinks, LinksLeadingOutOfTheRootAreRefusedAndLinksWithinItAreFollowed) {
    TempRoot root, outside;
    // All files hold the same valid template, so whether a path is refused depends on where the
    // link leads and not on the content.
    const std::string tree = R"({"id": "t", "name": "Tree"})";
    outside.Write("Secret.json", tree);
    outside.Write("Folder/Deep.json", tree);
    root.Write("Prefabs/Real.json", tree);
    std::filesystem::create_symlink(outside.path() / "Secret.json", root.path() / "Prefabs" / "Linked.json");
    // Here the folder is the link and Deep.json itself is an ordinary file, so checking only the
    // last part of a path would miss it.
    std::filesystem::create_symlink(outside.path() / "Folder", root.path() / "Elsewhere");
    std::filesystem::create_symlink(root.path() / "Prefabs" / "Real.json",
                                    root.path() / "Prefabs" / "Alias.json");
    // The files and links are in place before the runtime starts on the root.
    auto runtime = StartRuntime({root.path()});
    auto& database = AssetDatabase::Current();
    struct Case {
        const char* path;
        bool refused;
    };
    for (const Case& c :
         {Case{"Prefabs/Linked", true}, Case{"Elsewhere/Deep", true}, Case{"Prefabs/Alias", false}}) {
        SCOPED_TRACE(c.path);
        if (c.refused) {
            try {
                database.Find(c.path);
                // Reached only if Find returns, so a null result counts as a failure just as a
                // loaded asset does: the refusal has to be an exception.
                ADD_FAILURE() << "loaded";
            } catch (const Exception& e) {
                EXPECT_EQ(std::string(e.what()), "asset path \"" + std::string(c.path) +
                                                     "\" resolves through a link to outside the asset root");
            }
        } else {
            EXPECT_NE(database.Find(c.path), nullptr);
        }
    }
}

TEST_F(Assets, ResourcesFindZeroOneOrSeveralMatchesInRootOrder) {
    // Shadowing does not apply here: LoadAll gives the match of each root, in root order, and Load
    // gives the first of them.
    auto shared = Resources::LoadAll<DataTestSettings>("Shared");
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0]->level, 1);  // the first root's
    EXPECT_EQ(shared[1]->level, 2);
    EXPECT_EQ(Resources::Load<DataTestSettings>("Shared"), shared[0]);

    auto only = Resources::LoadAll<DataTestSettings>("OnlyExtra");  // in a nested Resources folder
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0]->level, 5);
    // The lookup uses the part of the path after the Resources folder, but the asset keeps its
    // full path from the root.
    EXPECT_EQ(only[0]->path(), "Game/Resources/OnlyExtra");

    EXPECT_TRUE(Resources::LoadAll<DataTestSettings>("Nothing").empty());
    EXPECT_EQ(Resources::Load<DataTestSettings>("Nothing"), nullptr);
    // A match of another type does not count.
    EXPECT_EQ(Resources::Load<Template>("Shared"), nullptr);
    EXPECT_TRUE(Resources::LoadAll<Template>("Shared").empty());
    // A malformed path throws here too, where a name without a match gives null.
    EXPECT_THROW(Resources::Load<Template>("../Shared"), Exception);
}

TEST_F(Assets, ResourcesLoadAllOfAFolderByFileName) {
    // The name of a folder gives the assets in it, filtered by type: two settings and one
    // template, hence three when asked for the base type Asset.
    auto items = Resources::LoadAll<DataTestSettings>("Items");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->level, 10);
    EXPECT_EQ(items[1]->level, 11);
    auto templates = Resources::LoadAll<Template>("Items");
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0]->name(), "Sapling");
    EXPECT_EQ(Resources::LoadAll<Asset>("Items").size(), 3u);
}

TEST_F(Assets, UnloadingUnusedAssetsKeepsWhatLiveObjectsUse) {
    Template& tree = database.Load<Template>("Prefabs/Tree");
    Template& forest = database.Load<Template>("Prefabs/Forest");
    auto& settings = database.Load<DataTestSettings>("Settings/Main");
    // The instance is what keeps the template data in use; the references to forest and tree held
    // by this test do not count.
    GameObject& instance = Instantiate(forest);
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(forest.compiled());
    EXPECT_TRUE(tree.compiled());  // nested in the live forest

    // The object is destroyed at once, so no frame has to pass before the next unloading finds the
    // templates unused.
    DestroyImmediate(instance);
    EXPECT_TRUE(Resources::UnloadUnusedAssets().isDone());
    // Only the compiled data is released. The Template objects live on, which is why the
    // references can still be asked.
    EXPECT_FALSE(forest.compiled());
    EXPECT_FALSE(tree.compiled());
    // The assets themselves stay: the same objects come back and build again.
    EXPECT_EQ(&database.Load<Template>("Prefabs/Forest"), &forest);
    EXPECT_EQ(&database.Load<DataTestSettings>("Settings/Main"), &settings);
    EXPECT_EQ(settings.level, 3);
    // Instantiating builds the data again on demand, including that of the nested tree, without
    // loading anything by hand.
    GameObject& again = Instantiate(forest);
    EXPECT_EQ(again.transform().Find("Oak/Trunk")->gameObject().GetComponent<DataTestProbe>()->value, 11);
    EXPECT_TRUE(tree.compiled());
}

TEST_F(Assets, ProjectSettingsAreReadAndApplied) {
    const auto& settings = ProjectSettings::Current();
    EXPECT_EQ(LayerNames::NameToLayer("Wood"), 9);
    EXPECT_EQ(LayerNames::LayerToName(13), "Enemy");
    EXPECT_EQ(LayerNames::NameToLayer("Water"), 4);
    EXPECT_TRUE(LayerNames::IsTag("Enemy"));
    EXPECT_TRUE(LayerNames::IsTag("Untagged"));
    // This differs from the built-in step of 0.02, so it shows that the value read from the file
    // reached the clock.
    EXPECT_FLOAT_EQ(runtime->clock().fixedDeltaTime, 0.025f);
    EXPECT_EQ(settings.gravity, Vector3(0, -20, 0));
    EXPECT_FALSE(settings.queriesHitTriggers);
    EXPECT_FALSE(settings.LayersCollide(9, 9));
    // The matrix is symmetric: a pair that does not collide gives the same answer in either order.
    EXPECT_FALSE(settings.LayersCollide(12, 13));
    EXPECT_FALSE(settings.LayersCollide(13, 12));
    EXPECT_TRUE(settings.LayersCollide(8, 12));
    EXPECT_EQ(settings.scenes, (std::vector<std::string>{"Scenes/Island", "Scenes/Harbor"}));
    // Written out and read again, the same settings.
    auto copy = ProjectSettings::FromJson(settings.ToJson(), "copy");
    EXPECT_EQ(copy.layers, settings.layers);
    EXPECT_EQ(copy.collisionMasks, settings.collisionMasks);
    EXPECT_EQ(copy.tags, settings.tags);
}

TEST(ProjectSettingsFile, WithoutAFileTheBuiltInsStay) {
    TempRoot empty;
    auto runtime = StartRuntime({empty.path()});
    EXPECT_EQ(LayerNames::NameToLayer("UI"), 5);
    // An unknown layer name gives -1 and no exception.
    EXPECT_EQ(LayerNames::NameToLayer("Wood"), -1);
    EXPECT_FLOAT_EQ(runtime->clock().fixedDeltaTime, 0.02f);
    EXPECT_TRUE(ProjectSettings::Current().scenes.empty());
}

TEST(ProjectSettingsFile, ABadFileIsLoggedAndTheBuiltInsStay) {
    TempRoot temp;
    // The time step is valid and only the layer list is wrong. The step still stays at 0.02 below,
    // so a file with one fault is dropped whole and not applied in part.
    temp.Write("ProjectSettings.json", R"({"layers": [], "fixedTimestep": 0.05})");
    // The capture has to exist before the runtime starts, because the settings are read and the
    // error logged during start-up.
    LogCapture log;
    auto runtime = StartRuntime({temp.path()});
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"ProjectSettings.json: $.layers: expected a list of 32"}));
    EXPECT_FLOAT_EQ(runtime->clock().fixedDeltaTime, 0.02f);
    EXPECT_EQ(LayerNames::NameToLayer("UI"), 5);
}

TEST(ProjectSettingsFile, TheShippedSettingsNameWhatTheGameRelyOn) {
    auto runtime = StartRuntime({QUILLFEN_SOURCE_ASSETS});
    // NameToLayer gives -1 for an unknown name, so this asks only that the layer exists and leaves
    // its number free.
    for (const char* layer : {"Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground", "Wood",
                              "Tree", "Weapon", "Player", "Enemy"})
        EXPECT_GE(LayerNames::NameToLayer(layer), 0) << layer;
    for (const char* tag : {"Untagged", "Player", "Enemy", "MainCamera"})
        EXPECT_TRUE(LayerNames::IsTag(tag)) << tag;
    EXPECT_FLOAT_EQ(runtime->clock().fixedDeltaTime, 0.02f);
    EXPECT_EQ(ProjectSettings::Current().gravity, Vector3(0, -9.81f, 0));
}

TEST(ProjectSettingsFile, FaultsNameTheirPlace) {
    struct Bad {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"layers": ["Default"]})", "ProjectSettings.json: $.layers: expected a list of 32"},
        {R"({"fixedTimestep": 0})",
         "ProjectSettings.json: $.fixedTimestep: the fixed time step must be from 0.0001 to 1 seconds"},
        {R"({"fixedTimestep": 1e-30})",
         "ProjectSettings.json: $.fixedTimestep: the fixed time step must be from 0.0001 to 1 seconds"},
        {R"({"fixedTimestep": 5})",
         "ProjectSettings.json: $.fixedTimestep: the fixed time step must be from 0.0001 to 1 seconds"},
        {R"({"gravity": [0, -20000, 0]})",
         "ProjectSettings.json: $.gravity: the gravity must be finite and at most 1000 m/s² strong"},
        {R"({"layerCollisionMatrix": {"ignore": [["Default", "Lava"]]}})",
         R"(ProjectSettings.json: $.layerCollisionMatrix.ignore[0][1]: unknown layer "Lava")"},
        {R"({"scenes": ["Scenes/../Up"]})",
         R"(ProjectSettings.json: $.scenes[0]: asset path "Scenes/../Up" climbs out of the asset root with "..")"},
        {R"({"gravity": [0, -9.81]})", "ProjectSettings.json: $.gravity: expected [x, y, z]"},
        {R"({"tag": []})", R"(ProjectSettings.json: $.tag: unknown key "tag" of the project settings)"},
    };
    // Each text has a single fault, so the expected message is unambiguous. A message is the
    // source name, the place in the document and the fault; ignore[0][1], for instance, is the
    // second name of the first pair, counted from zero.
    for (const auto& c : cases) {
        try {
            // The second argument only names the source in messages; no file is read here.
            ProjectSettings::FromJson(Json::parse(c.text), "ProjectSettings.json");
            // Reached only if the faulty settings were accepted.
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
