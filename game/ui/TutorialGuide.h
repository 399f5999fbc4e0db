// First-time guidance on the play screen: a hand that shows the drag on the joystick until the player
// first holds it, then one short hint at a time ("cut trees", "build a bridge", "open the chest"), each
// gone once done. What has been done is stored, so a hint never comes back; the chest hint waits for a
// level with a chest. The guide reads the store when it is enabled and keeps the steps in memory; while a
// debug menu is open (which can delete the saves) it reads the store again every frame, and once more
// when the menu closes.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/debug/DebugMenuEvents.h"
#include "game/core/PlayerGetsNewWeapon.h"

namespace Quillfen::Game {
class PlayerCharacter;
}

namespace Quillfen::Game::UI {

class TutorialGuide : public Engine::Behaviour {
public:
    enum Step { Drag = 1, CutTrees = 2, BuildBridge = 4, OpenChest = 8 };

    void Reflect(Engine::Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPlayerGetsNewWeapon(const Engine::Object* sender, PlayerGetsNewWeapon e);
    void OnDebugMenuOpened(const Engine::Object* sender, Vessant::Common::DebugMenuOpenedEvent e);
    void OnDebugMenuClosed(const Engine::Object* sender, Vessant::Common::DebugMenuClosedEvent e);

    // The steps done so far, as the sum of their flags, read from the preferences.
    static int DoneSteps();
    // The text of a hint step, or empty for the drag (shown by the hand).
    static const char* HintText(Step step);

protected:
    Engine::Ref<Engine::Joystick> _joystick;
    Engine::Ref<Engine::RectTransform> _hand;
    Engine::Ref<Engine::Text> _hint;
    // Pixels (canvas units) the hand travels up from the joystick's centre while it shows the drag.
    float _dragDistance = 160;

private:
    // Adds the step to the steps done, in memory and in the store.
    void MarkDone(Step step);
    // The step now to show, or 0 when there is none.
    int CurrentStep(PlayerCharacter* player);
    int _done = 0;            // the steps done, as the store holds them
    int _debugMenusOpen = 0;  // while any is open, the store is read every frame
    Engine::Vector2 _handHome{0, 0};
    bool _homeTaken = false;
};

}  // namespace Quillfen::Game::UI
