// The in-game developer overlay of development builds (Dear ImGui), toggled with F1: the object trees of
// every loaded scene, the selected object's transform and its components' authored fields, frame timings.
// Release builds carry none of it: Create returns null there.
#pragma once

#include <memory>

#include "app/desktop/FrameTimings.h"
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"

union SDL_Event;

namespace Engine {
class Runtime;
}  // namespace Engine

namespace App::Desktop {

class Window;

class DevOverlay {
public:
    // The overlay for the window's GL context, or null in release builds and in runtimes of the release
    // kind (a test can ask for either kind).
    static std::unique_ptr<DevOverlay> Create(Window& window);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Offers an SDL event. F1 toggles the overlay; while it is shown, pointer and key input that lands on
    // its windows belongs to it. Returns true when the game must not see the event.
    bool Handle(const SDL_Event& event);
    bool visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

    // Builds and draws the overlay over the finished frame when it is shown.
    void Draw(Engine::Runtime& runtime, const FrameTimings& timings);

    Engine::GameObject* selected() const { return _selected.get(); }
    void Select(Engine::GameObject* object) { _selected = object; }

private:
    struct Backend;
    explicit DevOverlay(std::unique_ptr<Backend> backend);
    void DrawHierarchy(Engine::Runtime& runtime);
    void DrawNode(Engine::GameObject& object);
    void DrawInspector();
    void DrawTimings(const FrameTimings& timings);

    std::unique_ptr<Backend> _backend;
    bool _visible = false;
    Engine::Ref<Engine::GameObject> _selected;
};

}  // namespace App::Desktop
