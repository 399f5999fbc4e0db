// The debug menu of development builds: lists the levels and offers loading the next level (counting the
// current one as won), reloading, loading a chosen level, hiding or showing the other UI, deleting every
// saved value and closing. It may pause the game for as long as it exists. A project may derive its own
// menu and ship it as the "DebugMenuOverride" resource.
#pragma once

#include "engine/runtime/Domain.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"

namespace Quillfen::Vessant::Common {

class DebugMenu : public Engine::Behaviour {
public:
    // Authored: the drop-down that lists the levels, and whether the game pauses while the menu exists.
    Engine::Ref<Engine::Dropdown> levelDropdown;
    bool pauseGame = false;

    // Whether the other UI is shown; true at application start, flipped by ToggleUI, kept across menus.
    static bool uiEnabled() { return _uiEnabled->value; }

    void Reflect(Engine::Reflector& r) override;

    // Takes the own canvas, pauses when asked (remembering the time scale) and announces the menu.
    void Awake() override;
    // One drop-down option per level of the active database: "1", "2", ... up to the level count.
    void Start() override;
    // Records the current level as won (score 0), then loads the next one.
    virtual void LoadNextLevel();
    virtual void ReloadCurrentLevel();
    // The level whose 1-based number is the selected option; nothing when the drop-down has no options.
    virtual void LoadLevelWithIndex();
    // Flips uiEnabled and enables or disables every canvas on an active object except the menu's own.
    virtual void ToggleUI();
    // Deletes every key of the preferences store.
    virtual void DeleteSaves();
    // Destroys the menu's object.
    virtual void CloseDebugMenu();
    // Restores the time scale when it paused, and announces the end of the menu.
    void OnDestroy() override;

protected:
    // The menu's own canvas.
    Engine::Ref<Engine::Canvas> canvas;
    // The time scale before the menu paused the game.
    float oldTimeScale = 1;

private:
    struct UiFlag {
        bool value = true;
    };
    inline static Engine::DomainStatic<UiFlag> _uiEnabled;
};

}  // namespace Quillfen::Vessant::Common
