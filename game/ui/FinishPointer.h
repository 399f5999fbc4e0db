// Points at the finish while it is off screen: a label at the screen edge on the side of the level end
// ("FINISH >", "< FINISH", "^ FINISH", "v FINISH"), empty while the finish is in view.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quillfen::Game::UI {

class FinishPointer : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void LateUpdate() override;

    struct Pointing {
        bool shown = false;
        Engine::Vector2 at{0, 0};  // screen pixels, origin bottom-left
        std::string label;
    };
    // Where the pointer goes for a finish at `screenPoint` (pixels, z the distance in front of the
    // camera) on a screen of `size`, kept `inset` pixels inside the edges.
    static Pointing PointAt(const Engine::Vector3& screenPoint, Engine::Vector2 size, float inset);

protected:
    Engine::Ref<Engine::Text> _label;
    // Distance kept from the screen edges, as a share of the screen's shorter side.
    float _edgeMargin = 0.15f;

private:
    Engine::Ref<Engine::Transform> _finish;
};

}  // namespace Quillfen::Game::UI
