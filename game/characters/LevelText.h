// The floating level label over a character: shows "Lv. N" and keeps facing the main camera without
// turning about the vertical axis.
#pragma once

#include "engine/render/TextLabel.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Quillfen::Game {

class LevelText : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void LateUpdate() override;

    // The label reads "Lv. " followed by the number.
    void SetLevel(int level);

protected:
    Engine::Ref<Engine::Transform> _myTransform;
    Engine::Ref<Engine::Transform> _mainCamTransform;
    Engine::Ref<Engine::TextLabel> _levelText;
};

}  // namespace Quillfen::Game
