// World-space text labels.
#include "engine/render/TextLabel.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(TextLabel, Behaviour);

void TextLabel::Reflect(Reflector& r) {
    r.Field("text", text);
    r.Field("color", color);
    r.Field("fontSize", fontSize);
    r.Field("faceCamera", faceCamera);
}

Quaternion TextLabel::DrawRotation(const Camera* camera) const {
    if (faceCamera && camera) return camera->transform().rotation();
    return transform().rotation();
}

}  // namespace Engine
