// First-time guidance on the play screen: a hand that shows the drag on the joystick until the player
// first holds it, then one short hint at a time ("cut trees", "build a bridge", "open the chest"), each
// gone once done. What has been done is stored, so a hint never comes back; the chest hint waits for a
// level with a chest.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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

    // The steps done so far, as the sum of their flags; kept in the preferences.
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
    static void MarkDone(Step step);
    // The same on the steps done as read already, which it updates.
    static void MarkDone(Step step, int& done);
    // The step now to show, or 0 when there is none.
    int CurrentStep(PlayerCharacter* player) const;
    Engine::Vector2 _handHome{0, 0};
    bool _homeTaken = false;
};

}  // namespace Quillfen::Game::UI
