// Scene loads and unloads: the first scene at start-up, single and additive requests completing at the
// start of the next frame, routines waiting for asynchronous operations, and objects that persist.
#include <gtest/gtest.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/DataTestSupport.h"
#include "engine/data/DataTestTypes.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/data/TemplateWriter.h"
#include "engine/scene/LayerNames.h"
#include "engine/scenes/SceneManager.h"
#include "engine/services/Log.h"

using namespace Engine;
using namespace DataTests;

namespace {

// Adds nothing to Behaviour; it gives a test a component of its own on which to start a routine.
class Host : public Behaviour {};

// Visits every loaded object and keeps the first whose name matches; the walk is not cut short
// after a match. Returns null when there is none, as for a scene that is requested but not yet
// loaded, so a caller that dereferences the result at once relies on the object being there.
GameObject* FindObject(const char* name) {
    GameObject* found = nullptr;
    Runtime::Current().ForEachLoadedObject([&](GameObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

class Scenes : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own runtime.
    // Without the second argument of StartRuntime the run begins in an empty scene named Untitled
    // instead of the first listed scene.
    std::unique_ptr<Runtime> runtime = StartRuntime({FixtureRoot("main")});
};

TEST(FirstScene, TheFirstSceneOfTheListLoadsAtStartUp) {
    // The extra true is what makes the first listed scene load; no frame is run here, so the scene
    // has to be complete when StartRuntime returns.
    auto runtime = StartRuntime({FixtureRoot("main")}, true);
    Scene active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.path(), "Scenes/Island");
    EXPECT_EQ(active.name(), "Island");
    EXPECT_EQ(active.buildIndex(), 0);
    EXPECT_TRUE(active.isLoaded());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    ASSERT_EQ(active.rootCount(), 3);
    auto* watcher = FindObject("Watcher")->GetComponent<DataTestProbe>();
    EXPECT_TRUE(watcher->IsAwake());
    // References between objects of the scene file must resolve to the live instances, whether
    // they name a component, as here, or an object deep in another hierarchy, as on the next line.
    EXPECT_EQ(watcher->other.get(), FindObject("Island")->GetComponent<DataTestProbe>());
    EXPECT_EQ(watcher->target.get(), &FindObject("Palm")->transform().Find("Trunk/Leaves")->gameObject());
    EXPECT_TRUE(watcher->otherAtAwake);
}

TEST_F(Scenes, APlainLoadCompletesAtTheStartOfTheNextFrame) {
    // This handle is kept to show later that it stops being valid once the scene is replaced.
    Scene untitled = SceneManager::GetActiveScene();
    // The event log is compared as a whole below, so entries from before the load have to go.
    Events().clear();
    SceneManager::LoadScene("Scenes/Harbor");
    // A requested scene can be looked up at once: its handle is valid but not loaded, it has no
    // objects, and sceneCount leaves it out until the next frame.
    Scene harbor = SceneManager::GetSceneByPath("Scenes/Harbor");
    EXPECT_TRUE(harbor.IsValid());
    EXPECT_FALSE(harbor.isLoaded());
    EXPECT_EQ(FindObject("Harbor"), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 1);

    runtime->RunFrame();
    EXPECT_TRUE(harbor.isLoaded());
    EXPECT_EQ(SceneManager::GetActiveScene(), harbor);
    EXPECT_FALSE(untitled.IsValid());  // replaced
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Harbor", "OnEnable Harbor"}));
    // The value from the scene file is already in the field when Awake runs, so Awake can rely on
    // it.
    EXPECT_EQ(FindObject("Harbor")->GetComponent<DataTestProbe>()->valueAtAwake, 200);
}

TEST_F(Scenes, AdditiveLoadsKeepTheActiveScene) {
    // Index 0 is Scenes/Island. With no mode given the load is a single one, so Island replaces
    // Untitled and the later additive load brings the count to 2, not 3.
    SceneManager::LoadScene(0);
    runtime->RunFrame();
    Scene island = SceneManager::GetActiveScene();
    SceneManager::LoadScene("Harbor", LoadSceneMode::Additive);  // by its name in the list
    runtime->RunFrame();
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), island);
    Scene harbor = SceneManager::GetSceneByBuildIndex(1);
    EXPECT_EQ(harbor.path(), "Scenes/Harbor");
    // Positions follow the order of loading: Island 0, then Harbor 1. An index equal to the count
    // throws instead of giving an invalid handle.
    EXPECT_EQ(SceneManager::GetSceneAt(0), island);
    EXPECT_EQ(SceneManager::GetSceneAt(1), harbor);
    EXPECT_THROW(SceneManager::GetSceneAt(2), ArgumentOutOfRangeError);
    EXPECT_EQ(FindObject("Harbor")->scene(), harbor);
    // New objects go into the active scene, so this switch decides where the object created next
    // ends up.
    EXPECT_TRUE(SceneManager::SetActiveScene(harbor));
    EXPECT_EQ(GameObject::Create("New").scene(), harbor);
}

TEST_F(Scenes, SingleLoadsReplaceEverythingButThePersistentScene) {
    SceneManager::LoadScene("Scenes/Island");
    runtime->RunFrame();
    Scene island = SceneManager::GetActiveScene();
    GameObject& keeper = GameObject::Create("Keeper");
    keeper.AddComponent<DataTestProbe>();
    // This puts the object in the persistent scene, which a single load leaves alone. It has to
    // happen before the load, or Keeper would go down with Island.
    DontDestroyOnLoad(keeper);
    // A Ref turns false when its object is destroyed; a plain pointer would dangle after the load
    // and could not be tested.
    Ref<GameObject> palm = FindObject("Palm");
    Events().clear();

    SceneManager::LoadScene("Scenes/Harbor");
    runtime->RunFrame();
    EXPECT_FALSE(island.IsValid());
    EXPECT_FALSE(SceneManager::GetSceneByPath("Scenes/Island").IsValid());
    EXPECT_FALSE(palm);
    EXPECT_TRUE(keeper.IsAlive());
    EXPECT_EQ(keeper.scene(), runtime->persistentScene());
    // Exactly one entry: the old scene's probe is destroyed once, and neither skipped nor torn
    // down twice.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "OnDestroy Island"), 1);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "OnDestroy Keeper"), 0);
    // Teardown of the old scene comes before the new scene wakes up.
    auto destroyed = std::find(Events().begin(), Events().end(), "OnDestroy Island");
    // Both searches give iterators into the same list, so comparing them compares the order of
    // events. The count above has already shown that the OnDestroy entry exists.
    auto awake = std::find(Events().begin(), Events().end(), "Awake Harbor");
    EXPECT_LT(destroyed, awake);
}

// The log is held by reference across suspensions, so the caller's vector must outlive the
// routine. Each entry carries a frame number: requested in frame 2, loaded in 3, and unloaded in
// 4, because the unload is requested in 3 and also takes effect a frame later.
Routine LoadThenUnload(std::vector<std::string>& log) {
    // Reads the clock when called, not when defined, so each log entry shows the frame in which
    // the routine was resumed.
    auto frame = [] { return std::to_string(Runtime::Current().clock().frameCount); };
    AsyncOperation load = SceneManager::LoadSceneAsync("Scenes/Harbor", LoadSceneMode::Additive);
    log.push_back("requested " + frame());
    co_await load;
    // The handle is taken before the unload and tested again after it, which shows that unloading
    // invalidates handles already held.
    Scene harbor = SceneManager::GetSceneByPath("Scenes/Harbor");
    log.push_back("loaded " + frame() + (harbor.isLoaded() ? " yes" : " no"));
    co_await load;  // already done: no frame passes
    log.push_back("again " + frame());
    AsyncOperation unload = SceneManager::UnloadSceneAsync(harbor);
    co_await unload;
    log.push_back("unloaded " + frame() + (harbor.IsValid() ? " valid" : " gone"));
}

TEST_F(Scenes, RoutinesWaitForAsynchronousLoadsAndUnloads) {
    GameObject& hostObject = GameObject::Create("Host");
    // Keeps the host, and with it the running routine, out of the scenes that come and go.
    DontDestroyOnLoad(hostObject);
    auto& host = hostObject.AddComponent<Host>();
    // Moves the clock on first, which is why the log below begins at frame 2.
    runtime->RunFrames(2);
    std::vector<std::string> log;
    Events().clear();
    host.StartRoutine(LoadThenUnload(log));
    runtime->RunFrames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"requested 2", "loaded 3 yes", "again 3", "unloaded 4 gone"}));
    // The unload disables the probe before destroying it, and the whole load and unload leaves
    // just these four entries.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Harbor", "OnEnable Harbor", "OnDisable Harbor",
                                                  "OnDestroy Harbor"}));
    EXPECT_EQ(FindObject("Harbor"), nullptr);
}

TEST_F(Scenes, CompletionCallbacksAndEventsRun) {
    std::vector<std::string> log;
    // Both handlers and the completion callback write to one log, so its order is the order of
    // notification: the old scene is reported unloaded, the new one loaded, and last the
    // operation's own callback runs.
    SceneManager::Current().sceneLoaded().Add([&](Scene scene, LoadSceneMode mode) {
        log.push_back("loaded " + scene.name() + " " + ToText(mode));
    });
    SceneManager::Current().sceneUnloaded().Add(
        [&](Scene scene) { log.push_back("unloaded " + scene.name()); });
    AsyncOperation load = SceneManager::LoadSceneAsync("Scenes/Island");
    // Registered while the operation is still pending; the callback runs during the next frame.
    load.OnCompleted([&] { log.push_back("completed"); });
    EXPECT_FALSE(load.isDone());
    runtime->RunFrame();
    EXPECT_TRUE(load.isDone());
    EXPECT_EQ(load.progress(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"unloaded Untitled", "loaded Island Single", "completed"}));
}

TEST_F(Scenes, ALoadHeldBeforeActivationWaitsAndHoldsLaterRequests) {
    AsyncOperation held = SceneManager::LoadSceneAsync("Scenes/Island", LoadSceneMode::Additive);
    // The operation stops just short of activation: it reports 0.9 and stays not done for as long
    // as this is off.
    held.SetAllowSceneActivation(false);
    // Requests are carried out in order, so this one waits behind the held load although nothing
    // holds it back itself.
    SceneManager::LoadScene("Scenes/Harbor", LoadSceneMode::Additive);
    // An unheld load needs one frame; three show that the hold does not run out by itself.
    runtime->RunFrames(3);
    EXPECT_FALSE(held.isDone());
    EXPECT_FLOAT_EQ(held.progress(), 0.9f);
    EXPECT_FALSE(SceneManager::GetSceneByPath("Scenes/Harbor").isLoaded());
    held.SetAllowSceneActivation(true);
    // One frame is enough for both: the released load completes and the request queued behind it
    // follows in the same frame.
    runtime->RunFrame();
    EXPECT_TRUE(held.isDone());
    EXPECT_TRUE(SceneManager::GetSceneByPath("Scenes/Island").isLoaded());
    EXPECT_TRUE(SceneManager::GetSceneByPath("Scenes/Harbor").isLoaded());
}

TEST_F(Scenes, TheSceneListGivesPathsByPosition) {
    EXPECT_EQ(SceneUtility::GetScenePathByBuildIndex(0), "Scenes/Island");
    EXPECT_EQ(SceneUtility::GetScenePathByBuildIndex(1), "Scenes/Harbor");
    // The list has two entries, so 2 is the first position past its end. Positions outside the
    // list give an empty path, where GetSceneAt throws.
    EXPECT_EQ(SceneUtility::GetScenePathByBuildIndex(2), "");
    EXPECT_EQ(SceneUtility::GetScenePathByBuildIndex(-1), "");
    EXPECT_EQ(SceneUtility::GetBuildIndexByScenePath("Scenes/Harbor"), 1);
    // An unknown path gives -1, which passed back to the lookup by index gives the empty path
    // again.
    EXPECT_EQ(SceneUtility::GetBuildIndexByScenePath("Scenes/Nowhere"), -1);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
}

TEST_F(Scenes, BadRequestsFailAtOnceAndChangeNothing) {
    // Compared after a frame has run, since a request takes effect only then.
    const int scenes = SceneManager::sceneCount();
    // Bad requests throw from the call itself, with no frame run in between, so the caller learns
    // of them and not a later frame.
    EXPECT_THROW(SceneManager::LoadScene("Scenes/Nowhere"), Exception);
    EXPECT_THROW(SceneManager::LoadScene(7), Exception);
    EXPECT_THROW(SceneManager::LoadScene("Prefabs/Tree"), Exception);  // a template, not a scene
    // The path ends in the name of a real scene but climbs out of the root, and is refused.
    EXPECT_THROW(SceneManager::LoadScene("../Scenes/Island"), Exception);
    // A default Scene refers to no scene, so there is nothing to unload; the persistent scene on
    // the next line does exist but may not be unloaded.
    EXPECT_THROW(SceneManager::UnloadSceneAsync(Scene()), Exception);
    EXPECT_THROW(SceneManager::UnloadSceneAsync(runtime->persistentScene()), Exception);
    // Gives any request that was queued in spite of its exception the chance to show up in the
    // count.
    runtime->RunFrame();
    EXPECT_EQ(SceneManager::sceneCount(), scenes);
}

TEST(SceneFaults, AFaultWhileBuildingASceneIsLoggedAndLeavesNothing) {
    TempRoot temp;
    // The first object is sound and the second refers to an id that the file lacks, so the fault
    // must also undo whatever was made for the first.
    temp.Write("Scenes/Broken.json", R"({"objects": [
        {"id": "fine", "name": "Fine", "components": [{"type": "DataTestProbe"}]},
        {"id": "bad", "components": [{"type": "DataTestProbe", "fields": {"other": {"ref": "ghost"}}}]}]})");
    auto runtime = StartRuntime({temp.path(), FixtureRoot("main")});
    // A good scene is loaded first, so the counts taken next describe a normal running state to
    // return to.
    SceneManager::LoadScene("Scenes/Harbor");
    runtime->RunFrame();
    const size_t objects = LiveObjectCount();
    Events().clear();
    LogCapture log;
    AsyncOperation load = SceneManager::LoadSceneAsync("Scenes/Broken", LoadSceneMode::Additive);
    runtime->RunFrame();
    // A failed load still ends as done, so that a routine waiting for it is not left waiting
    // forever.
    EXPECT_TRUE(load.isDone());
    // The message leads to the exact field; the index counts from zero, so objects[1] is the
    // second object.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "Scene \"Scenes/Broken\" couldn't be loaded: Scenes/Broken.json: "
                  "$.objects[1].components[0].fields.other: reference \"ghost\": no object with "
                  "id \"ghost\" in this file"}));
    EXPECT_FALSE(SceneManager::GetSceneByPath("Scenes/Broken").IsValid());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(LiveObjectCount(), objects);
    // No Awake was recorded, not even for the sound object: nothing wakes up in a scene that fails
    // to build.
    EXPECT_TRUE(Events().empty());
    runtime->RunFrames(2);
}

TEST_F(Scenes, UnloadingTheActiveScenePicksAnother) {
    SceneManager::LoadScene("Scenes/Island");
    runtime->RunFrame();
    // An additive load leaves Island active, so the unload below hits the active scene while
    // another one is there to take its place.
    SceneManager::LoadScene("Scenes/Harbor", LoadSceneMode::Additive);
    runtime->RunFrame();
    SceneManager::UnloadSceneAsync("Scenes/Island");
    runtime->RunFrame();
    EXPECT_EQ(SceneManager::GetActiveScene().path(), "Scenes/Harbor");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(Scenes, SceneDataIsReleasedOnlyOnceItsSceneIsGone) {
    SceneManager::LoadScene("Scenes/Island");
    runtime->RunFrame();
    // The same asset object is asked about its data throughout the test; the cast gives null if
    // the path holds another kind of asset.
    auto* file = dynamic_cast<SceneAsset*>(AssetDatabase::Current().Find("Scenes/Island"));
    ASSERT_NE(file, nullptr);
    // Island is still loaded, so this call must leave its compiled data alone.
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(file->compiled());
    SceneManager::LoadScene("Scenes/Harbor");
    runtime->RunFrame();
    Resources::UnloadUnusedAssets();
    // Now that its scene is gone the data is released, while the asset object itself stays usable.
    EXPECT_FALSE(file->compiled());
    SceneManager::LoadScene("Scenes/Island");
    runtime->RunFrame();
    // The released data is built again on demand, and the probe has its value from the file.
    EXPECT_EQ(FindObject("Island")->GetComponent<DataTestProbe>()->value, 100);
}

TEST(SceneWriter, AWrittenSceneLoadsBackTheSame) {
    // Declared outside the block so that the folder outlives the first runtime and the second can
    // read from it.
    TempRoot written;
    {
        auto runtime = StartRuntime({FixtureRoot("main")});
        SceneManager::LoadScene("Scenes/Island");
        runtime->RunFrame();
        // The file says 100, so finding 123 later proves that the writer takes the live state and
        // does not copy the source file.
        FindObject("Island")->GetComponent<DataTestProbe>()->value = 123;  // a live change
        SaveJson(WriteScene(SceneManager::GetActiveScene()), written.path() / "Scenes/Copy.json");
    }
    // The first runtime is gone by now, so everything checked below comes from the written file
    // and not from objects still in memory.
    auto runtime = StartRuntime({written.path(), FixtureRoot("main")});
    SceneManager::LoadScene("Scenes/Copy");
    runtime->RunFrame();
    Scene copy = SceneManager::GetActiveScene();
    EXPECT_EQ(copy.path(), "Scenes/Copy");
    ASSERT_EQ(copy.rootCount(), 3);
    EXPECT_EQ(FindObject("Island")->GetComponent<DataTestProbe>()->valueAtAwake, 123);
    EXPECT_EQ(FindObject("Island")->layer(), LayerNames::NameToLayer("Ground"));
    auto* watcher = FindObject("Watcher")->GetComponent<DataTestProbe>();
    // The references must point to objects of the reloaded scene, so the writer has to give each
    // referenced object an id that the loader can resolve.
    EXPECT_EQ(watcher->other.get(), FindObject("Island")->GetComponent<DataTestProbe>());
    Transform* leaves = FindObject("Palm")->transform().Find("Trunk/Leaves");
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(watcher->target.get(), &leaves->gameObject());
    // The world position depends on every parent's local pose, so this one value covers the whole
    // chain from Palm to Leaves.
    EXPECT_EQ(leaves->position(), Vector3(2, 3, 2));
}

}  // namespace
