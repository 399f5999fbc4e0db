// The template loader's steps: the lines of a first load, a second load and a reload, the single live copy
// at the local origin, and a previous copy destroyed by other code.
#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "framework/core/prefs/PrefsGateway.h"
#include "framework/levels/loaders/PrefabLevelLoader.h"
#include "framework/levels/testing/LevelsTestSupport.h"

namespace {

using Engine::LogLevel;
using LevelsTesting::DataDirectory;
using LevelsTesting::LevelsRuntime;
using Quillfen::Vessant::Common::LevelManagement::Loaders::PrefabLevelLoader;

class PrefabLevelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.Bootstrap({"Modules/EventBusConfig", "Modules/Locator", "Modules/PrefabLoader",
                       "Databases/FiveNormal", "Modules/Progression"});
    }
    PrefabLevelLoader& loader() { return *PrefabLevelLoader::Instance(); }
    // Requests a load and runs the frames it takes; returns the template loader's lines written meanwhile.
    std::vector<std::string> Load(const std::function<void()>& request) {
        run.log.Clear();
        request();
        EXPECT_TRUE(run.runtime.RunUntil([&] { return !loader().IsLoading(); }, 1.0));
        return run.LinesStartingWith("PrefabLevelLoader");
    }
    // Root objects of the running scenes whose name starts with `name`, destroyed ones left out.
    std::vector<Engine::GameObject*> Copies(std::string_view name) {
        std::vector<Engine::GameObject*> found;
        for (Engine::Scene scene : run.runtime.loadedScenes())
            for (Engine::GameObject* root : scene.GetRootGameObjects())
                if (root->name().starts_with(name)) found.push_back(root);
        return found;
    }

    DataDirectory data;
    LevelsRuntime run{data};
};

TEST_F(PrefabLevelLoaderTest, FirstLoadSkipsTheUnloadAndSpawnsOneCopyAtTheLocalOrigin) {
    const auto lines = Load([&] { loader().LoadFirstLevel(); });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "PrefabLevelLoader (base): Skipping unload because previousLevelIndex "
                         "is -1.",
                         "PrefabLevelLoader: Loading Meadow", "PrefabLevelLoader: Cleaning up"}));
    const auto copies = Copies("Meadow");
    ASSERT_EQ(copies.size(), 1u);
    Engine::GameObject& copy = *copies[0];
    EXPECT_EQ(copy.name(), "Meadow(Clone)");
    EXPECT_EQ(loader().CurrentLevelRuntime().get(), &copy);
    EXPECT_EQ(copy.scene(), run.runtime.activeScene());
    EXPECT_EQ(copy.transform().parent(), nullptr);
    // Position and rotation are reset; the authored scale stays.
    EXPECT_EQ(copy.transform().localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_EQ(copy.transform().localRotation(), Engine::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(copy.transform().localScale(), Engine::Vector3(2, 2, 2));
    EXPECT_EQ(copy.transform().childCount(), 1);
}

TEST_F(PrefabLevelLoaderTest, SecondLoadDestroysTheOldCopyBeforeSpawningTheNewOne) {
    Load([&] { loader().LoadFirstLevel(); });
    Engine::Ref<Engine::GameObject> first = loader().CurrentLevelRuntime();
    const auto lines = Load([&] { loader().LoadNextLevel(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"PrefabLevelLoader: Unloading Meadow(Clone)",
                                               "PrefabLevelLoader: Loading Harbor",
                                               "PrefabLevelLoader: Cleaning up"}));
    EXPECT_FALSE(first);
    // Torn down and freed by the end of the frame, not merely hidden.
    EXPECT_TRUE(first.Token()->freed);
    EXPECT_EQ(run.runtime.activeScene().Data()->roots.size(), 1u);
    EXPECT_TRUE(Copies("Meadow").empty());
    ASSERT_EQ(Copies("Harbor").size(), 1u);
    EXPECT_EQ(loader().CurrentLevelRuntime().get(), Copies("Harbor")[0]);
}

TEST_F(PrefabLevelLoaderTest, ReloadReplacesTheCopyWithAFreshOneFromTheTemplate) {
    Load([&] { loader().LoadLevelWithIndex(2); });
    Engine::Ref<Engine::GameObject> first = loader().CurrentLevelRuntime();
    // Play changes the level; a reload must start from the authored state again.
    first->transform().GetChild(0).gameObject().SetName("Changed");
    const auto lines = Load([&] { loader().ReloadCurrentLevel(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"PrefabLevelLoader: Unloading Summit(Clone)",
                                               "PrefabLevelLoader: Loading Summit",
                                               "PrefabLevelLoader: Cleaning up"}));
    EXPECT_FALSE(first);
    const auto copies = Copies("Summit");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], first.Raw());
    EXPECT_EQ(copies[0]->transform().GetChild(0).name(), "Island");
}

TEST_F(PrefabLevelLoaderTest, CopyDestroyedByOtherCodeIsReportedAndTheNextLevelStillLoads) {
    Load([&] { loader().LoadFirstLevel(); });
    Engine::Destroy(*loader().CurrentLevelRuntime());
    const auto lines = Load([&] { loader().LoadNextLevel(); });
    EXPECT_EQ(run.log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "PrefabLevelLoader (base): Skipping unload because previousLevelIndex is 0, but "
                  "previousLevelRuntime is invalid!"});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "PrefabLevelLoader (base): Skipping unload because previousLevelIndex "
                         "is 0, but previousLevelRuntime is invalid!",
                         "PrefabLevelLoader: Loading Harbor", "PrefabLevelLoader: Cleaning up"}));
    EXPECT_EQ(Copies("Harbor").size(), 1u);
    EXPECT_TRUE(Copies("Meadow").empty());
}

TEST_F(PrefabLevelLoaderTest, OnlyTheLatestCopyIsLeftAfterAnyRunOfLoads) {
    // Several loads in a row leave exactly the latest copy, whatever order they came in.
    for (int index : {4, 1, 1, 3, 0}) Load([&] { loader().LoadLevelWithIndex(index); });
    size_t live = 0;
    for (std::string_view name : {"Meadow", "Harbor", "Summit", "Lagoon", "Canyon"})
        live += Copies(name).size();
    EXPECT_EQ(live, 1u);
    EXPECT_EQ(Copies("Meadow").size(), 1u);
}

}  // namespace
