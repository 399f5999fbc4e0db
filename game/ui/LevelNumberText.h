// A UI text that shows the number of the level being played ("Level 1" for the first level played),
// updated at every level start while it is enabled.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "framework/levels/events/LevelStartEvent.h"

namespace Quillfen::Game::UI {

class LevelNumberText : public Engine::Behaviour {
public:
    // Written before the number.
    std::string prefix = "Level ";

    void Reflect(Engine::Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    void OnLevelStart(const Engine::Object* sender, Vessant::Common::LevelStartEvent e);

protected:
    Engine::Ref<Engine::Text> _text;
};

}  // namespace Quillfen::Game::UI
