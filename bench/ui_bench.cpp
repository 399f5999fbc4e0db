// Cost of UI pointer handling: one hit test through a canvas of many images, and a whole frame while a
// finger drags the joystick over such a canvas (the autopilot's steady state). Times are per call / frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace {

// Sets up a runtime without startup hooks or a first scene, fills a canvas with images in the
// upper half of the screen, and then times pointer work against it. One benchmark repeats a single
// raycast, the other posts a pointer move and runs a whole frame per iteration. Both take the
// image count from the benchmark argument, and set-up stays ahead of the timed loop so that it
// does not count.
Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions options;
    options.runStartupHooks = false;
    options.loadFirstScene = false;
    return options;
}

// With both anchors and the pivot at (0, 0), the position is the offset of the rect's own corner
// from its parent's, and sizeDelta is the full size.
Engine::RectTransform& Place(Engine::GameObject& object, float x, float y, float width, float height) {
    auto& rect = object.AddComponent<Engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {x, y};
    rect.sizeDelta = {width, height};
    return rect;
}

// `count` small images in rows of ten over the upper half of the screen, under panels of ten.
Engine::GameObject& BuildCanvas(int count) {
    auto& canvas = Engine::GameObject::Create("canvas");
    canvas.AddComponent<Engine::RectTransform>();
    canvas.AddComponent<Engine::Canvas>();
    // Rounds the number of rows up: a count of 25 gives rows 0 to 2, the last with 5 images.
    for (int panel = 0; panel * 10 < count; ++panel) {
        auto& row = Engine::GameObject::Create("row", &canvas.transform());
        // Rows start at 960 and wrap after 90, so the highest ends at 960 + 890 + 10 = 1860. With
        // 1000 images, rows 90 to 99 lie over rows 0 to 9.
        Place(row, 0, 960 + static_cast<float>(panel % 90) * 10, 1080, 10);
        for (int i = 0; i < 10 && panel * 10 + i < count; ++i) {
            auto& image = Engine::GameObject::Create("image", &row.transform());
            Place(image, static_cast<float>(i) * 100, 0, 90, 10);
            image.AddComponent<Engine::Image>();
        }
    }
    return canvas;
}

void BM_RaycastMissingEveryImage(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::Runtime runtime(Options());
    runtime.Startup();
    BuildCanvas(static_cast<int>(state.range(0)));
    auto& events = runtime.Get<Engine::EventSystem>();
    // The point's y of 100 is below the lowest row at 960, so the images miss at each count.
    for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({540, 100}));
}

void BM_FrameWhileDraggingTheJoystick(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::Runtime runtime(Options());
    runtime.Startup();
    auto& canvas = BuildCanvas(static_cast<int>(state.range(0)));
    auto& area = Engine::GameObject::Create("joystick", &canvas.transform());
    // Ends at 900, clear of the rows from 960 up, and contains the press at (540, 400).
    Place(area, 0, 0, 1080, 900);
    area.AddComponent<Engine::Image>();
    auto& base = Engine::GameObject::Create("base", &area.transform());
    auto& background = base.AddComponent<Engine::RectTransform>();
    background.sizeDelta = {200, 200};
    auto& handle =
        Engine::GameObject::Create("handle", &base.transform()).AddComponent<Engine::RectTransform>();
    auto& joystick = area.AddComponent<Engine::Joystick>();
    joystick.background = background;
    joystick.handle = handle;

    auto& input = runtime.Get<Engine::InputSystem>();
    // The press is posted before two untimed frames, so the loop measures dragging and not the
    // start of the drag.
    input.Post(Engine::InputEvent::PointerDown(0, {540, 400}));
    runtime.RunFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // A tenth of a radian per frame circles the press point in about 63 frames, which gives
        // each frame a new position to handle.
        const float angle = static_cast<float>(frame++) * 0.1f;
        input.Post(
            Engine::InputEvent::PointerMove(0, {540 + 80 * std::cos(angle), 400 + 80 * std::sin(angle)}));
        runtime.RunFrame();
    }
    benchmark::DoNotOptimize(joystick.Horizontal());
}

}  // namespace

BENCHMARK(BM_RaycastMissingEveryImage)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWhileDraggingTheJoystick)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
