// The hidden way into the debug menu of editor and development builds: an invisible object that survives
// scene changes and counts quick taps near one screen corner; `clickCount` taps within `duration` seconds
// of the unscaled clock open the menu. It counts nothing while a menu is open.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "framework/presentation/debug/DebugMenuEvents.h"

namespace Engine {
class Object;
}

namespace Quillfen::Vessant::Common {

class DebugMenuSecretTrigger : public Engine::Behaviour {
public:
    enum class Pivot : std::int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    // Resource paths of the trigger and of the menus it opens.
    static constexpr const char* TriggerResource = "DebugMenuSecretTrigger";
    static constexpr const char* OverrideMenuResource = "DebugMenuOverride";
    static constexpr const char* MenuResource = "DebugMenu";

    // Authored: the corner, the radius in screen pixels, the taps needed and their time window in seconds.
    Pivot pivot = Pivot::TopLeft;
    float radius = 100;
    int clickCount = 0;
    float duration = 0;

    void Reflect(Engine::Reflector& r) override;

    // Runs once after the first scene loaded: in editor and development builds, spawns the trigger resource.
    static void OnRuntimeMethodLoad();
    // Spawns the project's "DebugMenuOverride" resource when there is one, else the standard "DebugMenu".
    static void OpenDebugMenu();

    // The corner in screen pixels, origin bottom-left.
    Engine::Vector2 GetPivotPosition() const;
    // Unscaled clock times of the recent counted taps, oldest first.
    const std::deque<float>& ClickTimers() const { return _clickTimers; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnDebugMenuOpened(const Engine::Object* sender, DebugMenuOpenedEvent e);
    void OnDebugMenuClosed(const Engine::Object* sender, DebugMenuClosedEvent e);

    std::deque<float> _clickTimers;
};

}  // namespace Quillfen::Vessant::Common

ENGINE_ENUM(Quillfen::Vessant::Common::DebugMenuSecretTrigger::Pivot, TopLeft, TopRight, BottomLeft,
            BottomRight)
