// The level number of the play screen, from the level-start event.
#include "game/ui/LevelNumberText.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "framework/events/EventBus.h"

namespace Quillfen::Game::UI {

namespace {
using LevelStartBus = Vessant::Common::EventBus::EventBus<Vessant::Common::LevelStartEvent>;
}

void LevelNumberText::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("prefix", prefix);
    r.Field("_text", _text);
}

void LevelNumberText::OnEnable() {
    LevelStartBus::AddListener({this, &LevelNumberText::OnLevelStart});
}

void LevelNumberText::OnDisable() {
    LevelStartBus::RemoveListener({this, &LevelNumberText::OnLevelStart});
}

void LevelNumberText::OnLevelStart(const Engine::Object*, Vessant::Common::LevelStartEvent e) {
    // The virtual index counts the levels played, so the number keeps growing after the list wraps.
    _text->text = prefix + std::to_string(e.VirtualIndex + 1);
}

}  // namespace Quillfen::Game::UI

ENGINE_REGISTER_COMPONENT(Quillfen::Game::UI::LevelNumberText, Engine::Behaviour);
