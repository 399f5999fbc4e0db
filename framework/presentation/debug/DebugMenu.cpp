// The debug menu's actions, its pause and its announcements.
#include "framework/presentation/debug/DebugMenu.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/data/MethodRegistry.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/Prefs.h"
#include "framework/events/EventBus.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/presentation/Companion.h"
#include "framework/presentation/debug/DebugMenuEvents.h"

namespace Quillfen::Vessant::Common {

namespace {
using LevelManagement::LevelServiceLocator;
using LevelManagement::Required;

// Looked up afresh for each action, so a change of active loader takes effect at the next call.
LevelManagement::Loaders::ILevelLoader& ActiveLoader() {
    return Required(LevelServiceLocator::Instance()->ActiveLoader());
}
}  // namespace

void DebugMenu::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("levelDropdown", levelDropdown);
    r.Field("pauseGame", pauseGame);
}

void DebugMenu::Awake() {
    canvas = &Presentation::RequireCompanion<Engine::Canvas>(*this);
    if (pauseGame) {
        // The old scale has to be read before it is set to 0, or OnDestroy would restore 0 and
        // leave the game frozen.
        oldTimeScale = Engine::Time::timeScale();
        Engine::Time::SetTimeScale(0);
    }
    // Sent last, so listeners find the canvas set and the pause in force; DebugMenuSecretTrigger
    // disables itself on this event.
    EventBus::EventBus<DebugMenuOpenedEvent>::Emit(this, DebugMenuOpenedEvent(this));
}

void DebugMenu::Start() {
    const int count = Required(LevelServiceLocator::Instance()->ActiveDatabase()).LevelCount();
    std::vector<std::string> labels;
    // A negative count is raised to 0 because the cast would turn it into a huge size; the loop
    // below then adds no labels.
    labels.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int number = 1; number <= count; ++number) labels.push_back(std::to_string(number));
    levelDropdown->ClearOptions();
    levelDropdown->AddOptions(labels);
}

void DebugMenu::LoadNextLevel() {
    LevelManagement::ProgressionManager::Instance()->HandleLevelComplete(true, 0);
    ActiveLoader().LoadNextLevel();
}

void DebugMenu::ReloadCurrentLevel() {
    ActiveLoader().ReloadCurrentLevel();
}

void DebugMenu::LoadLevelWithIndex() {
    Engine::Dropdown& dropdown = *levelDropdown;
    if (dropdown.options.empty()) return;
    const std::string& label = dropdown.options[static_cast<size_t>(dropdown.value())];
    int number = 0;
    // The label's text decides the level, not the option's position: "3" gives number 3 and index
    // 2. from_chars stops at the first character that is no digit, so the comparison with the end
    // is what refuses "3a".
    const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), number);
    if (error != std::errc() || end != label.data() + label.size())
        throw Engine::Exception("Input string was not in a correct format: \"" + label + "\"");
    ActiveLoader().LoadLevelWithIndex(number - 1);
}

void DebugMenu::ToggleUI() {
    _uiEnabled->value = !_uiEnabled->value;
    // The menu's own canvas is skipped so that the menu stays visible and can turn the others back
    // on.
    for (Engine::Canvas* other : Engine::FindObjectsOfType<Engine::Canvas>())
        if (other != canvas.get()) other->SetEnabled(_uiEnabled->value);
}

void DebugMenu::DeleteSaves() {
    Engine::Prefs::DeleteAll();
}

void DebugMenu::CloseDebugMenu() {
    // The time scale and the closed event are left to OnDestroy, so destroying the object by other
    // means ends the menu the same way.
    Engine::Destroy(gameObject());
}

void DebugMenu::OnDestroy() {
    if (pauseGame) Engine::Time::SetTimeScale(oldTimeScale);
    EventBus::EventBus<DebugMenuClosedEvent>::Emit(this, DebugMenuClosedEvent(this));
}

ENGINE_REGISTER_COMPONENT(DebugMenu, Engine::Behaviour);
ENGINE_REGISTER_METHOD(DebugMenu, LoadNextLevel);
ENGINE_REGISTER_METHOD(DebugMenu, ReloadCurrentLevel);
ENGINE_REGISTER_METHOD(DebugMenu, LoadLevelWithIndex);
ENGINE_REGISTER_METHOD(DebugMenu, ToggleUI);
ENGINE_REGISTER_METHOD(DebugMenu, DeleteSaves);
ENGINE_REGISTER_METHOD(DebugMenu, CloseDebugMenu);

}  // namespace Quillfen::Vessant::Common
