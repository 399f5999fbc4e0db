// Text placed in the world (names over characters, floating numbers), optionally turned to face the camera.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class Camera;

class TextLabel final : public Behaviour {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 1;  // the height of a line in world units, before the object's scale
    bool faceCamera = true;

    void Reflect(Reflector& r) override;

    // Enabled labels on active objects, in creation order.
    static const std::vector<TextLabel*>& allLabels();

    void OnEnable() override;
    void OnDisable() override;

    // The rotation to draw with: the camera's rotation when facing it (so the text is upright and
    // square to the view), else the object's own rotation.
    Quaternion DrawRotation(const Camera* camera) const;
};

}  // namespace Engine
