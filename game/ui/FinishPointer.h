// Points at the finish while it is off screen: a label at the screen edge on the side of the level end
// ("FINISH >", "< FINISH", "^ FINISH", "v FINISH"), empty while the finish is in view. The label keeps
// clear of the HUD's fixed parts (level number, pause button, race bar, pile, tutorial hint) by moving
// down below them.
#pragma once

#include <string>
#include <vector>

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
    // Where a label of `labelSize` centred at `at` goes instead so that it overlaps none of `parts`
    // (screen pixels, origin bottom-left): down below each part it would overlap.
    static Engine::Vector2 KeepClear(Engine::Vector2 at, Engine::Vector2 labelSize,
                                     const std::vector<Engine::Rect>& parts);

protected:
    Engine::Ref<Engine::Text> _label;
    // Distance kept from the screen edges, as a share of the screen's shorter side.
    float _edgeMargin = 0.15f;
    // The HUD's parts the label keeps clear of (a text only while it shows something).
    std::vector<Engine::Ref<Engine::RectTransform>> _keepClearOf;

private:
    Engine::Ref<Engine::Transform> _finish;
    std::vector<Engine::Rect> _partRects;
};

}  // namespace Quillfen::Game::UI
