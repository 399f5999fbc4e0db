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

// Picks the one tutorial step to show each frame and remembers finished steps as bit flags in a
// stored integer. LateUpdate asks CurrentStep, which first marks steps whose result is visible in
// the game and then returns the first one missing; the weapon event marks the chest step from
// outside that path. The hint text and the moving hand follow from the returned step. Events of
// the debug menu keep the copy in memory in line with the store.
ENGINE_REGISTER_COMPONENT(TutorialGuide, Engine::Behaviour);

namespace {
using WeaponBus = Vessant::Common::EventBus::EventBus<PlayerGetsNewWeapon>;
using DebugMenuOpenedBus = Vessant::Common::EventBus::EventBus<Vessant::Common::DebugMenuOpenedEvent>;
using DebugMenuClosedBus = Vessant::Common::EventBus::EventBus<Vessant::Common::DebugMenuClosedEvent>;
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
    DebugMenuOpenedBus::AddListener({this, &TutorialGuide::OnDebugMenuOpened});
    DebugMenuClosedBus::AddListener({this, &TutorialGuide::OnDebugMenuClosed});
    _done = DoneSteps();
}

void TutorialGuide::OnDisable() {
    WeaponBus::RemoveListener({this, &TutorialGuide::OnPlayerGetsNewWeapon});
    DebugMenuOpenedBus::RemoveListener({this, &TutorialGuide::OnDebugMenuOpened});
    DebugMenuClosedBus::RemoveListener({this, &TutorialGuide::OnDebugMenuClosed});
    // Close events go unheard while disabled, so a count kept from before could stay above zero
    // for good.
    _debugMenusOpen = 0;
}

void TutorialGuide::OnPlayerGetsNewWeapon(const Engine::Object*, PlayerGetsNewWeapon) {
    MarkDone(OpenChest);
}

void TutorialGuide::OnDebugMenuOpened(const Engine::Object*, Vessant::Common::DebugMenuOpenedEvent) {
    ++_debugMenusOpen;
}

void TutorialGuide::OnDebugMenuClosed(const Engine::Object*, Vessant::Common::DebugMenuClosedEvent) {
    // A menu opened before this component was enabled was never counted, so its closing must not
    // take the count below zero.
    if (_debugMenusOpen > 0) --_debugMenusOpen;
    _done = DoneSteps();
}

int TutorialGuide::DoneSteps() {
    return DoneEntry().Value();
}

void TutorialGuide::MarkDone(Step step) {
    if ((_done & step) != 0) return;
    // Flags combine by bit: with Drag and CutTrees done (3), adding BuildBridge (4) stores 7.
    _done |= step;
    DoneEntry().SetValue(_done);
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

int TutorialGuide::CurrentStep(PlayerCharacter* player) {
    // Must come before the checks below: MarkDone writes the whole of _done, so an outdated copy
    // would bring deleted steps back into the store.
    if (_debugMenusOpen > 0) _done = DoneSteps();
    if ((_done & Drag) == 0 && _joystick && _joystick->isHeld()) MarkDone(Drag);
    if (player) {
        // Testing the flag first spares the component search once the step is done.
        if ((_done & CutTrees) == 0)
            if (auto* stack = player->GetComponentInChildren<PlayerStack>();
                stack && !stack->StackList.empty())
                MarkDone(CutTrees);
        if ((_done & BuildBridge) == 0)
            if (auto* placer = player->GetComponentInChildren<PlayerGroundBlockPlacer>();
                placer && placer->PlacedBlockCount() > 0)
                MarkDone(BuildBridge);
    }
    // Steps may be finished out of order but are shown in this one: with Drag and BuildBridge done
    // (5), CutTrees comes next.
    for (Step step : {Drag, CutTrees, BuildBridge})
        if ((_done & step) == 0) return step;
    // The scene is searched for a chest only when the first three steps are done and this one is
    // not.
    if ((_done & OpenChest) == 0 && Engine::FindObjectOfType<WeaponChest>()) return OpenChest;
    return 0;
}

void TutorialGuide::LateUpdate() {
    const int step = CurrentStep(Engine::FindObjectOfType<PlayerCharacter>());
    // Both Drag and 0 give an empty text, which clears the previous hint.
    if (_hint) _hint->text = HintText(static_cast<Step>(step));
    if (!_hand) return;
    // The authored position is taken once, before the animation below first overwrites it; taken
    // later, the hand would drift.
    if (!_homeTaken) {
        _handHome = _hand->anchoredPosition;
        _homeTaken = true;
    }
    const bool showHand = step == Drag;
    _hand->gameObject().SetActive(showHand);
    if (!showHand) return;
    // Up from the joystick's centre and back again, on real time so that it also moves while paused.
    const float phase = std::fmod(Engine::Time::unscaledTime(), kHandCycleSeconds) / kHandCycleSeconds;
    // Half a sine wave: 0 at the start of the cycle, 1 at 0.7 s and back to 0 at 1.4 s, so the
    // cycle restarts without a jump.
    const float lift = std::sin(phase * 3.14159265f);
    _hand->anchoredPosition = _handHome + Engine::Vector2(0, _dragDistance * lift);
}

}  // namespace Quillfen::Game::UI
