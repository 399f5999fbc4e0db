// CPU time the desktop renderers spend per frame at 1280x720: a scene of many primitives of mixed kinds,
// shipped models (logs, and characters skinned while they play their clips), a UI of images and texts, and
// the largest shipped level after ten seconds of autopilot play, drawn with and without shadows and water.
// Needs a display (run it under xvfb-run); without one it reports an error.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/LevelStart.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Screen.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/autopilot/Autopilot.h"

namespace {

constexpr int W = 1280, H = 720;

// A hidden 1280x720 window, or null with the window's error line in `error`.
std::unique_ptr<App::Desktop::Window> OpenHiddenWindow(std::string& error) {
    Engine::Log::SetConsole(false);
    App::Desktop::WindowOptions options;
    options.width = W;
    options.height = H;
    options.hidden = true;
    Engine::LogCapture log;
    auto window = App::Desktop::Window::Open(options);
    const auto errors = log.Texts(Engine::LogLevel::Error);
    if (!errors.empty()) error = errors.front();
    return window;
}

struct World {
    std::unique_ptr<App::Desktop::Window> window;
    std::unique_ptr<Engine::Runtime> runtime;
    std::vector<std::unique_ptr<Engine::Material>> materials;
    std::string error = "no display: run under xvfb-run";

    bool Open(int objects, int uiElements) {
        window = OpenHiddenWindow(error);
        if (!window) return false;
        Engine::RuntimeOptions runtimeOptions;
        runtimeOptions.runStartupHooks = false;
        runtimeOptions.loadFirstScene = false;
        // The shipped models, posed in full as in a windowed run.
        runtimeOptions.assetRoots = {QUILLFEN_SOURCE_ASSETS};
        runtimeOptions.poseEveryModelNode = true;
        runtime = std::make_unique<Engine::Runtime>(runtimeOptions);
        Engine::Screen::SetResolution(W, H);
        runtime->Startup();
        auto& cam = Engine::GameObject::Create("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Engine::Camera>();
        cam.transform().SetPosition({0, 20, -40});
        cam.transform().SetEulerAngles({25, 0, 0});
        Engine::GameObject::Create("Sun").AddComponent<Engine::Light>();
        for (int i = 0; i < 8; ++i) {
            materials.push_back(std::make_unique<Engine::Material>());
            materials.back()->SetColor({0.1f * static_cast<float>(i), 0.5f, 0.3f, 1});
        }
        for (int i = 0; i < objects; ++i) {
            auto& go = Engine::GameObject::Create("Item");
            go.AddComponent<Engine::MeshFilter>().mesh = static_cast<Engine::PrimitiveMesh>(1 + i % 6);
            go.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(
                materials[static_cast<size_t>(i % 8)].get());
            go.transform().SetPosition({static_cast<float>(i % 40) - 20, 0, static_cast<float>(i / 40)});
        }
        if (uiElements > 0) {
            auto& canvas = Engine::GameObject::Create("Canvas");
            canvas.AddComponent<Engine::RectTransform>();
            canvas.AddComponent<Engine::Canvas>();
            for (int i = 0; i < uiElements; ++i) {
                auto& go = Engine::GameObject::Create("Element");
                go.transform().SetParent(&canvas.transform());
                auto& rect = go.AddComponent<Engine::RectTransform>();
                rect.anchoredPosition = {static_cast<float>(i % 10) * 100 - 500,
                                         static_cast<float>(i / 10) * 40};
                if (i % 2) {
                    auto& text = go.AddComponent<Engine::Text>();
                    text.text = "Level " + std::to_string(i);
                    text.fontSize = 24;
                } else {
                    go.AddComponent<Engine::Image>().color = {1, 1, 1, 0.5f};
                }
            }
        }
        runtime->RunFrames(1);
        return true;
    }
    ~World() {
        if (runtime) runtime->Shutdown();
    }
};

// An object showing a shipped model with a renderer; the character also plays its clips.
Engine::GameObject& ShowModel(const char* model, bool character, const Engine::Vector3& position) {
    auto& database = Engine::AssetDatabase::Current();
    auto& go = Engine::GameObject::Create(model);
    go.SetActive(false);  // the instance builds its nodes when the object wakes with its fields set
    go.AddComponent<Engine::ModelInstance>().model = &database.Load<Engine::Model>(model);
    if (character) {
        go.AddComponent<Engine::SkinnedMeshRenderer>();
        go.AddComponent<Engine::Animator>().runtimeAnimatorController =
            &database.Load<Engine::AnimatorController>("Controllers/Character");
    } else {
        go.AddComponent<Engine::MeshRenderer>();
    }
    go.transform().SetPosition(position);
    go.SetActive(true);
    return go;
}

// Argument: how many logs lie in rows before the camera.
void AddLogs(int count) {
    for (int i = 0; i < count; ++i)
        ShowModel("Models/Log.glb", false,
                  {static_cast<float>(i % 100) * 0.4f - 20, 0, static_cast<float>(i / 100) * 0.4f});
}

void BM_SceneRender(benchmark::State& state) {
    World world;
    if (!world.Open(static_cast<int>(state.range(0)), 0)) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    App::Desktop::SceneRenderer scene;
    for (auto _ : state) {
        scene.Render(W, H);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawn"] = scene.drawnCount();
}
BENCHMARK(BM_SceneRender)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The part of a frame that finds what to draw: the renderer's CPU work before the first GL call.
void BM_SceneCollect(benchmark::State& state) {
    World world;
    if (!world.Open(static_cast<int>(state.range(0)), 0)) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    App::Desktop::SceneRenderer scene;
    for (auto _ : state) scene.Collect();
}
BENCHMARK(BM_SceneCollect)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The gather alone with logs as models: each log's meshes found through its registered renderer.
void BM_SceneCollectLogModels(benchmark::State& state) {
    World world;
    if (!world.Open(0, 0)) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    AddLogs(static_cast<int>(state.range(0)));
    world.runtime->RunFrames(1);
    App::Desktop::SceneRenderer scene;
    for (auto _ : state) scene.Collect();
}
BENCHMARK(BM_SceneCollectLogModels)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame of running characters, every one skinned on the GPU, standing in a grid before the camera.
void BM_SkinnedCharactersRender(benchmark::State& state) {
    World world;
    if (!world.Open(0, 0)) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& character = ShowModel("Models/Character.glb", true,
                                    {static_cast<float>(i % 8) * 2 - 7, 0, static_cast<float>(i / 8) * 2});
        character.GetComponent<Engine::Animator>()->SetBool("Run", true);
    }
    world.runtime->RunFrames(10);
    App::Desktop::SceneRenderer scene;
    for (auto _ : state) {
        scene.Render(W, H);
        state.PauseTiming();
        glFinish();
        world.runtime->RunFrame();  // the next pose, as play goes on
        state.ResumeTiming();
    }
    state.counters["drawn"] = scene.drawnCount();
}
BENCHMARK(BM_SkinnedCharactersRender)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_UiRender(benchmark::State& state) {
    World world;
    if (!world.Open(0, static_cast<int>(state.range(0)))) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    App::Desktop::UiRenderer ui;
    for (auto _ : state) {
        ui.Render(W, H);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["quads"] = ui.quadCount();
}
BENCHMARK(BM_UiRender)->Arg(100)->Unit(benchmark::kMicrosecond);

// The shipped game at the largest level (by the number of objects it draws), played for a while so that
// logs, bridges and rivals are out; the renderers then draw its frame again and again.
struct LevelWorld {
    std::unique_ptr<App::Desktop::Window> window;
    std::unique_ptr<Engine::Runtime> runtime;
    std::filesystem::path data;
    int level = -1;
    std::string error = "no display (run under xvfb-run) or no level came into play";

    static int DrawnObjects() {
        return static_cast<int>(Engine::FindObjectsOfType<Engine::MeshRenderer>().size());
    }
    bool Open() {
        window = OpenHiddenWindow(error);
        if (!window) return false;
        data =
            std::filesystem::temp_directory_path() / ("quillfen-render-bench-" + std::to_string(::getpid()));
        Engine::RuntimeOptions runtimeOptions;
        runtimeOptions.dataDirectory = data;
        runtimeOptions.assetRoots = {QUILLFEN_SOURCE_ASSETS};
        runtimeOptions.headlessFrameLength = 0.02;
        runtime = std::make_unique<Engine::Runtime>(runtimeOptions);
        Engine::Screen::SetResolution(W, H);
        runtime->Startup();
        int count = 0, most = -1;
        if (App::Desktop::StartLevel(*runtime, std::nullopt, count) != App::Desktop::LevelStart::InPlay)
            return false;
        for (int i = 0; i < count; ++i) {
            if (App::Desktop::StartLevel(*runtime, i, count) != App::Desktop::LevelStart::InPlay)
                return false;
            if (const int drawn = DrawnObjects(); drawn > most) {
                most = drawn;
                level = i;
            }
        }
        if (App::Desktop::StartLevel(*runtime, level, count) != App::Desktop::LevelStart::InPlay)
            return false;
        Quillfen::Game::Autopilot::Autopilot pilot;
        for (int frame = 0; frame < 500; ++frame) {
            pilot.Step();
            runtime->RunFrame();
        }
        return true;
    }
    ~LevelWorld() {
        if (runtime) runtime->Shutdown();
        runtime.reset();
        std::error_code ec;
        if (!data.empty()) std::filesystem::remove_all(data, ec);
    }
};

// Argument: 0 everything, 1 without shadows, 2 without water, 3 without either.
void BM_LargestLevelRender(benchmark::State& state) {
    LevelWorld world;
    if (!world.Open()) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    const int variant = static_cast<int>(state.range(0));
    App::Desktop::SceneRenderer scene({.water = (variant & 2) == 0, .shadows = (variant & 1) == 0});
    App::Desktop::UiRenderer ui;
    const char* labels[] = {"shadows+water", "water only", "shadows only", "neither"};
    state.SetLabel(labels[variant]);
    for (auto _ : state) {
        scene.Render(W, H);
        ui.Render(W, H);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawn"] = scene.drawnCount();
    state.counters["level"] = world.level;
}
BENCHMARK(BM_LargestLevelRender)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
