// Tap counting in a screen corner, and spawning the trigger and the menus from the resources.
#include "framework/presentation/debug/DebugMenuSecretTrigger.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "framework/events/EventBus.h"

namespace Quillfen::Vessant::Common {

namespace {
using OpenedBus = EventBus::EventBus<DebugMenuOpenedEvent>;
using ClosedBus = EventBus::EventBus<DebugMenuClosedEvent>;

Engine::GameObject& Spawn(const char* resource) {
    Engine::Template* found = Engine::Resources::Load<Engine::Template>(resource);
    // A missing resource is reported by its name here, since the pointer is dereferenced below.
    if (!found)
        throw Engine::NullReferenceError(std::string("No template resource \"") + resource + "\" to spawn.");
    return Engine::Instantiate(*found);
}
}  // namespace

void DebugMenuSecretTrigger::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("pivot", pivot);
    r.Field("radius", radius);
    r.Field("clickCount", clickCount);
    r.Field("duration", duration);
}

void DebugMenuSecretTrigger::OnRuntimeMethodLoad() {
    // Other builds return here, so the hook spawns no trigger in them.
    if (!Engine::Application::isEditor() && !Engine::Application::isDevelopmentBuild()) return;
    Spawn(TriggerResource);
}

void DebugMenuSecretTrigger::OpenDebugMenu() {
    // The override is probed with Load first because Spawn throws on a missing resource; a project
    // without one falls through to the standard menu.
    if (Engine::Resources::Load<Engine::Template>(OverrideMenuResource))
        Spawn(OverrideMenuResource);
    else
        Spawn(MenuResource);
}

Engine::Vector2 DebugMenuSecretTrigger::GetPivotPosition() const {
    // With y counted upward from the bottom, a 1080 by 1920 screen gives (1080, 1920) for TopRight
    // and (1080, 0) for BottomRight.
    const auto width = static_cast<float>(Engine::Screen::width());
    const auto height = static_cast<float>(Engine::Screen::height());
    switch (pivot) {
        case Pivot::TopLeft:
            return {0, height};
        case Pivot::TopRight:
            return {width, height};
        case Pivot::BottomLeft:
            return {0, 0};
        case Pivot::BottomRight:
            return {width, 0};
    }
    // Reached only by a value outside the enum, which is treated as TopLeft.
    return {0, height};
}

void DebugMenuSecretTrigger::Awake() {
    Engine::DontDestroyOnLoad(gameObject());
    _clickTimers.clear();
    // Listening lasts from Awake to OnDestroy, not from enable to disable: the closed event must
    // still reach the trigger while it is disabled, or it would not start counting again.
    OpenedBus::AddListener({this, &DebugMenuSecretTrigger::OnDebugMenuOpened});
    ClosedBus::AddListener({this, &DebugMenuSecretTrigger::OnDebugMenuClosed});
}

void DebugMenuSecretTrigger::OnDestroy() {
    OpenedBus::RemoveListener({this, &DebugMenuSecretTrigger::OnDebugMenuOpened});
    ClosedBus::RemoveListener({this, &DebugMenuSecretTrigger::OnDebugMenuClosed});
}

void DebugMenuSecretTrigger::OnDebugMenuOpened(const Engine::Object*, DebugMenuOpenedEvent) {
    SetEnabled(false);
}

void DebugMenuSecretTrigger::OnDebugMenuClosed(const Engine::Object*, DebugMenuClosedEvent) {
    SetEnabled(true);
}

void DebugMenuSecretTrigger::Update() {
    // Real seconds, so that counting goes on while the game is paused.
    const float now = Engine::Time::unscaledTime();
    if (Engine::Input::GetMouseButtonDown(0)) {
        const Engine::Vector3 pointer = Engine::Input::mousePosition();
        // The distance must be below the radius: with TopLeft, radius 100 and a height of 1920, a
        // tap at (60, 1840) lies exactly 100 pixels away and is not counted.
        if (glm::distance(Engine::Vector2(pointer.x, pointer.y), GetPivotPosition()) < radius) {
            _clickTimers.push_back(now);
            // The size grows by one per counted tap and the list is emptied on a match, so
            // equality is enough to catch the count. With clickCount 0 nothing matches, as the
            // size is at least 1 here.
            if (static_cast<int>(_clickTimers.size()) == clickCount) {
                OpenDebugMenu();
                _clickTimers.clear();
            }
        }
    }
    while (!_clickTimers.empty() && now - _clickTimers.front() >= duration) _clickTimers.pop_front();
}

ENGINE_REGISTER_COMPONENT(DebugMenuSecretTrigger, Engine::Behaviour);

ENGINE_STARTUP_HOOK(AfterFirstScene, &DebugMenuSecretTrigger::OnRuntimeMethodLoad);

}  // namespace Quillfen::Vessant::Common
