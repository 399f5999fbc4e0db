// Authored-data costs: instantiating a 500-object template (compiled once, as the asset database keeps it),
// and loading a 2,000-object scene file, both cold (read, parse, compile, build, wake) and with its
// compiled data already cached. Files are generated into a temporary asset root. Times are per load.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TemplateWriter.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace {

using namespace Engine;

struct BenchMover : Behaviour {
    float speed = 0;
    Vector3 direction{0, 0, 0};
    int count = 0;
    std::string label;
    void Reflect(Reflector& r) override {
        r.Field("speed", speed);
        r.Field("direction", direction);
        r.Field("count", count);
        r.Field("label", label);
    }
};

struct BenchLink : Behaviour {
    Ref<GameObject> target;
    Ref<BenchMover> mover;
    void Reflect(Reflector& r) override {
        r.Field("target", target);
        r.Field("mover", mover);
    }
};

ENGINE_REGISTER_COMPONENT(BenchMover, Behaviour);
ENGINE_REGISTER_COMPONENT(BenchLink, Behaviour);

// Object i of a 20-ary tree by index: a transform, a mover, and every fifth object a link to another object.
Json Entry(int i, int first, int count) {
    Json mover = Json::object();
    mover["type"] = "BenchMover";
    mover["fields"] = {{"speed", 1.5 + i}, {"direction", {0, 1, 0}}, {"count", i}, {"label", "mover"}};
    Json components = Json::array({mover});
    if (i % 5 == 0 && i + 1 < first + count) {
        const Json other = Json{{"ref", "o" + std::to_string(i + 1)}};
        Json link = Json::object();
        link["type"] = "BenchLink";
        link["fields"] = Json{{"target", other}, {"mover", other}};
        components.push_back(link);
    }
    return Json{{"id", "o" + std::to_string(i)},
                {"name", "Object" + std::to_string(i)},
                {"transform", {{"position", {i, 0, -i}}}},
                {"components", components},
                {"children", Json::array()}};
}

// A tree of `count` objects with ids o<first>...; returns its root entry.
Json Tree(int first, int count) {
    std::vector<Json> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) entries.push_back(Entry(first + i, first, count));
    // Children are attached last to first, so that each child is complete when it moves into its parent.
    for (int i = count - 1; i > 0; --i) {
        Json& children = entries[(i - 1) / 20]["children"];
        children.insert(children.begin(), std::move(entries[i]));
    }
    return std::move(entries[0]);
}

class Fixture {
public:
    Fixture() {
        Log::SetConsole(false);
        _root =
            std::filesystem::temp_directory_path() / ("quillfen-data-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root / "Prefabs");
        std::filesystem::create_directories(_root / "Scenes");
        SaveJson(Tree(0, 500), _root / "Prefabs/Big.json");
        Json objects = Json::array();
        for (int r = 0; r < 100; ++r) objects.push_back(Tree(r * 20, 20));
        SaveJson(Json{{"objects", objects}}, _root / "Scenes/Big.json");
        RuntimeOptions options;
        options.assetRoots = {_root};
        options.runStartupHooks = false;
        options.loadFirstScene = false;
        _runtime = std::make_unique<Runtime>(options);
        _runtime->Startup();
    }
    ~Fixture() {
        _runtime.reset();
        std::error_code error;
        std::filesystem::remove_all(_root, error);
    }
    const std::filesystem::path& root() const { return _root; }
    Runtime& runtime() { return *_runtime; }

private:
    std::filesystem::path _root;
    std::unique_ptr<Runtime> _runtime;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

size_t CountObjects(GameObject& root) {
    size_t count = 0;
    root.ForEachInHierarchy([&](GameObject&) { ++count; });
    return count;
}

void BM_InstantiateTemplate500(benchmark::State& state) {
    Fixture& fixture = Shared();
    Runtime& runtime = fixture.runtime();
    Template& big = AssetDatabase::Current().Load<Template>("Prefabs/Big");
    size_t objects = 0;
    for (auto _ : state) {
        GameObject& root = Instantiate(big);
        state.PauseTiming();
        objects = CountObjects(root);
        runtime.RunFrame();  // behaviours start, so that tear-down finds no pending starts
        DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_LoadScene2000Cold(benchmark::State& state) {
    Fixture& fixture = Shared();
    Runtime& runtime = fixture.runtime();
    size_t objects = 0;
    for (auto _ : state) {
        // What the first load of a scene does: read the file, parse and compile it, build and wake the
        // objects.
        Json document = AssetDatabase::Current().ReadDocument(0, "Scenes/Big");
        auto file = SceneAsset::FromJson(std::move(document), "Scenes/Big.json");
        Scene scene = runtime.CreateScene("Big", "Scenes/Big");
        auto roots = InstantiateScene(*file, scene);
        state.PauseTiming();
        objects = 0;
        for (auto* root : roots) objects += CountObjects(*root);
        runtime.RunFrame();
        runtime.UnloadScene(scene);
        file.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_LoadScene2000Cached(benchmark::State& state) {
    Fixture& fixture = Shared();
    Runtime& runtime = fixture.runtime();
    auto& file = AssetDatabase::Current().Load<SceneAsset>("Scenes/Big");
    size_t objects = 0;
    for (auto _ : state) {
        Scene scene = runtime.CreateScene("Big", "Scenes/Big");
        auto roots = InstantiateScene(file, scene);
        state.PauseTiming();
        objects = 0;
        for (auto* root : roots) objects += CountObjects(*root);
        runtime.RunFrame();
        runtime.UnloadScene(scene);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}

// The share of a cold load spent reading and parsing the JSON text alone.
void BM_ParseScene2000(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        Json document = AssetDatabase::Current().ReadDocument(0, "Scenes/Big");
        benchmark::DoNotOptimize(document.size());
        state.PauseTiming();
        document = nullptr;
        state.ResumeTiming();
    }
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(fixture.root() / "Scenes/Big.json"));
}

// The share of a cold load spent compiling the parsed document (checking it and resolving types and ids).
void BM_CompileScene2000(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        state.PauseTiming();
        Json document = AssetDatabase::Current().ReadDocument(0, "Scenes/Big");
        state.ResumeTiming();
        auto file = SceneAsset::FromJson(std::move(document), "Scenes/Big.json");
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_InstantiateTemplate500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene2000Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene2000Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScene2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileScene2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
