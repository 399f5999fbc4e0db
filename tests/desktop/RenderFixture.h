// A hidden window of W x H pixels with a headless runtime drawing into it, a main camera 5 units in front
// of the origin looking along +Z over a blue sky, and the drawn frame read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/desktop/FrameCapture.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace DesktopTests {

inline constexpr int W = 160, H = 120;

struct Pixel {
    int r, g, b;
};

class DesktopRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!App::Desktop::Window::DisplayAvailable())
            GTEST_SKIP() << "no display can be opened and xvfb-run is absent";
        App::Desktop::WindowOptions options;
        options.width = W;
        options.height = H;
        options.hidden = true;
        window = App::Desktop::Window::Open(options);
        ASSERT_TRUE(window) << "a display is there but no GL 3.3 core window opened";
        Engine::RuntimeOptions runtimeOptions;
        runtimeOptions.runStartupHooks = false;
        runtimeOptions.loadFirstScene = false;
        runtimeOptions.assetRoots = {QUILLFEN_TEST_FIXTURES "/render"};
        runtime = std::make_unique<Engine::Runtime>(runtimeOptions);
        Engine::Screen::SetResolution(W, H);  // after the runtime, which starts from the phone defaults
        runtime->Startup();
        auto& cam = Engine::GameObject::Create("Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Engine::Camera>();
        camera->backgroundColor = {0, 0, 1, 1};
        cam.transform().SetPosition({0, 0, -5});
    }
    void TearDown() override {
        if (runtime) runtime->Shutdown();
        runtime.reset();
        Engine::Screen::SetResolution(Engine::Screen::DefaultWidth, Engine::Screen::DefaultHeight);
    }
    Pixel At(const App::Desktop::Rgba8Image& image, int x, int yFromBottom) const {
        const size_t i = (static_cast<size_t>(H - 1 - yFromBottom) * W + static_cast<size_t>(x)) * 4;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }
    Engine::GameObject& UiObject(const char* name, Engine::GameObject* parent) {
        auto& go = Engine::GameObject::Create(name);
        if (parent) go.transform().SetParent(&parent->transform());
        auto& rect = go.AddComponent<Engine::RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        return go;
    }
    App::Desktop::Rgba8Image Draw() {
        runtime->RunFrames(1);
        App::Desktop::SceneRenderer scene(sceneOptions);
        App::Desktop::UiRenderer ui;
        scene.Render(W, H);
        ui.Render(W, H);
        return App::Desktop::CaptureFrame(W, H);
    }

    std::unique_ptr<App::Desktop::Window> window;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::Camera* camera = nullptr;
    // The water would fill the lower half of this level camera's view; tests of other things keep the
    // plain sky behind their objects.
    App::Desktop::SceneRenderOptions sceneOptions{.water = false, .shadows = true};
};

}  // namespace DesktopTests
