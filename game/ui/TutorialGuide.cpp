// Showing the tutorial's hand and hints, and remembering what the player has done.
#include "game/ui/TutorialGuide.h"

#include <cmath>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "framework/core/prefs/PrefsEntries.h"
#include "framework/events/EventBus.h"
#include "game/bridge/PlayerGroundBlockPlacer.h"
#include "game/characters/PlayerCharacter.h"
#include "game/chests/WeaponChest.h"
#include "game/stack/PlayerStack.h"

namespace Quillfen::Game::UI {

ENGINE_REGISTER_COMPONENT(TutorialGuide, Engine::Behaviour);

namespace {
using WeaponBus = Vessant::Common::EventBus::EventBus<PlayerGetsNewWeapon>;
Vessant::Common::PrefsUtils::PrefsEntryInt DoneEntry() {
    return Vessant::Common::PrefsUtils::PrefsEntryInt("Quillfen.Game__TutorialStepsDone", 0);
}
constexpr float kHandCycleSeconds = 1.4f;
}  // namespace

void TutorialGuide::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_joystick", _joystick);
    r.Field("_hand", _hand);
    r.Field("_hint", _hint);
    r.Field("_dragDistance", _dragDistance);
}

void TutorialGuide::OnEnable() {
    WeaponBus::AddListener({this, &TutorialGuide::OnPlayerGetsNewWeapon});
}

void TutorialGuide::OnDisable() {
    WeaponBus::RemoveListener({this, &TutorialGuide::OnPlayerGetsNewWeapon});
}

void TutorialGuide::OnPlayerGetsNewWeapon(const Engine::Object*, PlayerGetsNewWeapon) {
    MarkDone(OpenChest);
}

int TutorialGuide::DoneSteps() {
    return DoneEntry().Value();
}

void TutorialGuide::MarkDone(Step step) {
    int done = DoneSteps();
    MarkDone(step, done);
}

void TutorialGuide::MarkDone(Step step, int& done) {
    if ((done & step) != 0) return;
    done |= step;
    DoneEntry().SetValue(done);
}

const char* TutorialGuide::HintText(Step step) {
    switch (step) {
        case CutTrees:
            return "cut trees";
        case BuildBridge:
            return "build a bridge";
        case OpenChest:
            return "open the chest";
        default:
            return "";
    }
}

int TutorialGuide::CurrentStep(PlayerCharacter* player) const {
    // One read of the store per frame: this runs every frame of every level.
    int done = DoneSteps();
    if (_joystick && _joystick->isHeld()) MarkDone(Drag, done);
    if (player) {
        if (auto* stack = player->GetComponentInChildren<PlayerStack>(); stack && !stack->StackList.empty())
            MarkDone(CutTrees, done);
        if (auto* placer = player->GetComponentInChildren<PlayerGroundBlockPlacer>();
            placer && placer->PlacedBlockCount() > 0)
            MarkDone(BuildBridge, done);
    }
    for (Step step : {Drag, CutTrees, BuildBridge})
        if ((done & step) == 0) return step;
    if ((done & OpenChest) == 0 && Engine::FindObjectOfType<WeaponChest>()) return OpenChest;
    return 0;
}

void TutorialGuide::LateUpdate() {
    const int step = CurrentStep(Engine::FindObjectOfType<PlayerCharacter>());
    if (_hint) _hint->text = HintText(static_cast<Step>(step));
    if (!_hand) return;
    if (!_homeTaken) {
        _handHome = _hand->anchoredPosition;
        _homeTaken = true;
    }
    const bool showHand = step == Drag;
    _hand->gameObject().SetActive(showHand);
    if (!showHand) return;
    // Up from the joystick's centre and back again, on real time so that it also moves while paused.
    const float phase = std::fmod(Engine::Time::unscaledTime(), kHandCycleSeconds) / kHandCycleSeconds;
    const float lift = std::sin(phase * 3.14159265f);
    _hand->anchoredPosition = _handHome + Engine::Vector2(0, _dragDistance * lift);
}

}  // namespace Quillfen::Game::UI
