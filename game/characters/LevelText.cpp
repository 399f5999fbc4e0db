// Text and camera-facing turn of a character's level label.
#include "game/characters/LevelText.h"

#include <string>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(LevelText, Engine::Behaviour);

namespace {
Engine::Ref<Engine::Transform> MainCameraTransform() {
    Engine::Camera* camera = Engine::Camera::main();
    return camera ? Engine::Ref<Engine::Transform>(camera->transform()) : Engine::Ref<Engine::Transform>();
}
}  // namespace

void LevelText::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_levelText", _levelText);
}

void LevelText::Awake() {
    _myTransform = transform();
    _mainCamTransform = MainCameraTransform();
}

void LevelText::SetLevel(int level) {
    _levelText->text = "Lv. " + std::to_string(level);
}

void LevelText::LateUpdate() {
    // A level can be shown before its camera exists (or without one, headless): look again later.
    if (!_mainCamTransform) _mainCamTransform = MainCameraTransform();
    if (!_mainCamTransform) return;
    _myTransform->LookAt(*_mainCamTransform);
    const Engine::Vector3 euler = _myTransform->eulerAngles();
    _myTransform->SetEulerAngles({-euler.x, 0, -euler.z});
}

}  // namespace Quillfen::Game
