// World-space text labels.
#include "engine/render/TextLabel.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(TextLabel, Behaviour);

void TextLabel::Reflect(Reflector& r) {
    r.Field("text", text);
    r.Field("color", color);
    r.Field("fontSize", fontSize);
    r.Field("faceCamera", faceCamera);
}

const std::vector<TextLabel*>& TextLabel::allLabels() {
    return RenderRegistry<TextLabel>::All();
}

void TextLabel::OnEnable() {
    RenderRegistry<TextLabel>::Add(*this);
}

// Unlisting here keeps the registry's raw pointer from outliving the label's enabled time.
void TextLabel::OnDisable() {
    RenderRegistry<TextLabel>::Remove(*this);
}

// Taking the camera's rotation instead of aiming at its position keeps facing labels parallel to
// the screen, even near its edges. Without a camera the label falls back to its own rotation.
Quaternion TextLabel::DrawRotation(const Camera* camera) const {
    if (faceCamera && camera) return camera->transform().rotation();
    return transform().rotation();
}

}  // namespace Engine
