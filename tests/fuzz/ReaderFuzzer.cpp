// libFuzzer target for the object-tree reader: each input is read as a template and as a scene file,
// instantiated when it compiles, and torn down. Besides memory faults (AddressSanitizer) it checks that a
// rejected input leaves no object behind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/data/AnimationCurve.h"
#include "engine/data/EditorEvent.h"
#include "engine/data/Instantiate.h"
#include "engine/data/MethodRegistry.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scenes/SceneReference.h"
#include "engine/services/Log.h"

namespace {

using namespace Engine;

// Parses an input as JSON once and hands the same document to the template, scene and project
// settings readers in turn. The inputs of a run share one runtime, so objects left by one would
// distort the checks of the next; the object count is therefore tested for zero after the template
// step and at the end. An Engine exception is an accepted way to refuse an input, while another
// kind escapes and stops the run. FuzzProbe gives the inputs a component to name, and its Awake
// puts the values read to use.
enum class Mood { Calm, Busy };

}  // namespace

ENGINE_ENUM(Mood, Calm, Busy)

namespace {

struct FuzzRecord {
    int count = 0;
    std::vector<float> values;
    void Reflect(Reflector& r) {
        r.Field("count", count);
        r.Field("values", values);
    }
};

// A component with a field of every kind the reader knows.
struct FuzzProbe : Behaviour {
    bool flag = false;
    int value = 0;
    unsigned char small = 0;
    float speed = 0;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 size{0, 0};
    Vector3 offset{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Color tint;
    std::vector<int> list;
    std::array<float, 2> pair{};
    std::map<Mood, int> table;
    FuzzRecord record;
    std::optional<int> maybe;
    Ref<GameObject> target;
    Ref<FuzzProbe> other;
    std::vector<Ref<Transform>> places;
    Template* prefab = nullptr;
    SceneReference scene;
    EditorEvent<> onPing;
    EditorEvent<int> onCount;
    AnimationCurve curve;
    int pings = 0;

    // Inputs and the seed templates reach the members by these keys. The pings counter is left
    // out, so it changes only through Ping.
    void Reflect(Reflector& r) override {
        r.Field("flag", flag);
        r.Field("value", value);
        r.Field("small", small);
        r.Field("speed", speed);
        r.Field("label", label);
        r.Field("mood", mood);
        r.Field("size", size);
        r.Field("offset", offset);
        r.Field("rotation", rotation);
        r.Field("tint", tint);
        r.Field("list", list);
        r.Field("pair", pair);
        r.Field("table", table);
        r.Field("record", record);
        r.Field("maybe", maybe);
        r.Field("target", target);
        r.Field("other", other);
        r.Field("places", places);
        r.Field("prefab", prefab);
        r.Field("scene", scene);
        r.Field("onPing", onPing);
        r.Field("onCount", onCount);
        r.Field("curve", curve);
    }
    // Runs the events and the curve an input has set up. With value 3 and onCount bound once to
    // this object's own Count, value becomes 6.
    void Awake() override {
        onPing.Invoke();
        onCount.Invoke(value);
        (void)curve.Evaluate(speed);
    }
    void Ping() { ++pings; }
    void Count(int amount) { value += amount; }
};

ENGINE_REGISTER_COMPONENT(FuzzProbe, Behaviour);
ENGINE_REGISTER_METHOD(FuzzProbe, Ping);
ENGINE_REGISTER_METHOD(FuzzProbe, Count);

void WriteFile(const std::filesystem::path& file, const char* text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// One runtime for the whole run, over an asset root with a few templates the inputs may nest.
Runtime& Shared() {
    static std::unique_ptr<Runtime> runtime = [] {
        Log::SetConsole(false);
        // The process id keeps fuzzers running side by side out of each other's files.
        auto root = std::filesystem::temp_directory_path() / ("quillfen-fuzz-" + std::to_string(::getpid()));
        // The two probes refer to each other, so references have to resolve forwards and backwards
        // in the tree.
        WriteFile(root / "Prefabs/Seed.json",
                  R"({"id": "seed", "components": [{"type": "FuzzProbe", "fields": {"value": 1,
                      "places": [{"ref": "seed"}, {"ref": "inner"}], "onPing": [{"target": {"ref": "inner"}, "method": "Ping"}]}}],
                      "children": [{"id": "inner", "components": [{"type": "FuzzProbe", "fields": {"other": {"ref": "seed"}}}]}]})");
        WriteFile(root / "Prefabs/Nest.json",
                  R"({"id": "nest", "children": [{"template": "Prefabs/Seed", "id": "s"}]})");
        // A nests B and B nests A. An input that nests either one checks that the reader refuses
        // the circle instead of following it without end.
        WriteFile(root / "Loop/A.json", R"({"id": "a", "children": [{"template": "Loop/B", "id": "b"}]})");
        WriteFile(root / "Loop/B.json", R"({"id": "b", "children": [{"template": "Loop/A", "id": "a"}]})");
        WriteFile(root / "Scenes/Seed.json", R"({"objects": []})");
        RuntimeOptions options;
        options.assetRoots = {root};
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        auto created = std::make_unique<Runtime>(options);
        created->Startup();
        return created;
    }();
    return *runtime;
}

size_t ObjectCount(Runtime& runtime) {
    size_t count = 0;
    runtime.ForEachLoadedObject([&](GameObject&) { ++count; });
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Runtime& runtime = Shared();
    // The last two arguments turn exceptions off and let comments pass. Broken text gives a
    // discarded value and ends the call before an object exists.
    Json document = Json::parse(data, data + size, nullptr, false, true);
    if (document.is_discarded()) return 0;

    try {
        auto file = Template::FromJson(document, "Fuzz.json");
        // Destroyed at once, so the count below must be zero whether the template was built or
        // refused.
        DestroyImmediate(Instantiate(*file));
    } catch (const Exception&) {
    }
    if (ObjectCount(runtime) != 0) std::abort();  // a rejected template left objects behind

    Scene scene = runtime.CreateScene("Fuzz");
    try {
        auto file = SceneAsset::FromJson(document, "FuzzScene.json");
        InstantiateScene(*file, scene);
    } catch (const Exception&) {
        // Has to stand before UnloadScene, which would clear the leftovers away and hide them.
        if (scene.rootCount() != 0) std::abort();  // a rejected scene left objects behind
    }
    runtime.UnloadScene(scene);

    try {
        ProjectSettings::FromJson(document, "ProjectSettings.json");
    } catch (const Exception&) {
    }
    runtime.RunFrame();  // deferred work of the runtime, so that its lists stay short
    // Also covers the unloaded scene and the deferred work just done.
    if (ObjectCount(runtime) != 0) std::abort();
    return 0;
}
