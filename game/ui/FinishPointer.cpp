// Keeping the finish label on the screen edge toward the level end.
#include "game/ui/FinishPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "game/levelend/LevelEndCollider.h"

namespace Quillfen::Game::UI {

// Steers a text label toward the level end. Each late update projects the finish to screen pixels,
// has PointAt choose the wording and a spot on an inset border, then lets KeepClear lower that
// spot past the active HUD parts before the label is moved. Both helpers work only on their
// arguments; the finish reference and the rectangle buffer live on between frames.
ENGINE_REGISTER_COMPONENT(FinishPointer, Engine::Behaviour);

void FinishPointer::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_label", _label);
    r.Field("_edgeMargin", _edgeMargin);
    r.Field("_keepClearOf", _keepClearOf);
}

FinishPointer::Pointing FinishPointer::PointAt(const Engine::Vector3& screenPoint, Engine::Vector2 size,
                                               float inset) {
    const Engine::Vector2 centre = size / 2.f;
    Engine::Vector2 direction{screenPoint.x - centre.x, screenPoint.y - centre.y};
    // Behind the camera the projection mirrors through the centre.
    if (screenPoint.z < 0) direction = -direction;
    // A depth of exactly 0 counts as out of view, while points on the screen's border count as in
    // view.
    const bool inView = screenPoint.z > 0 && screenPoint.x >= 0 && screenPoint.x <= size.x &&
                        screenPoint.y >= 0 && screenPoint.y <= size.y;
    // A direction shorter than a thousandth of a pixel gives no side to point to, so the result
    // stays hidden with an empty label.
    if (inView || glm::length(direction) < 1e-3f) return {};

    // Along the direction from the centre to the inset border.
    const Engine::Vector2 half = glm::max(centre - Engine::Vector2(inset, inset), Engine::Vector2(1, 1));
    // The border reached first sets the scale. On a 1000 by 600 screen with inset 90, half is
    // (410, 210); a direction of (1000, 100) gives min(0.41, 2.1) = 0.41, so the label lands at
    // (910, 341). The 1e-3 floors keep a purely horizontal or vertical direction from dividing by
    // zero.
    const float scale = std::min(half.x / std::max(std::abs(direction.x), 1e-3f),
                                 half.y / std::max(std::abs(direction.y), 1e-3f));
    Pointing pointing;
    pointing.shown = true;
    pointing.at = centre + direction * scale;
    const bool sideways = std::abs(direction.x) * half.y >= std::abs(direction.y) * half.x;
    if (sideways)
        pointing.label = direction.x > 0 ? "FINISH >" : "< FINISH";
    else
        pointing.label = direction.y > 0 ? "^ FINISH" : "v FINISH";
    return pointing;
}

Engine::Vector2 FinishPointer::KeepClear(Engine::Vector2 at, Engine::Vector2 labelSize,
                                         const std::vector<Engine::Rect>& parts) {
    // Each move only goes down, so a part passed once is not met again; one pass per part is enough.
    for (size_t pass = 0; pass < parts.size(); ++pass) {
        bool moved = false;
        // The whole list is checked again after a move, since dropping below one part can put the
        // label over another that was passed earlier in the list.
        for (const Engine::Rect& part : parts) {
            if (!Engine::Rect::Centered(at, labelSize).Overlaps(part)) continue;
            at.y = part.yMin() - labelSize.y / 2;
            moved = true;
        }
        if (!moved) break;
    }
    return at;
}

void FinishPointer::LateUpdate() {
    if (!_label) return;
    if (!_finish) {
        if (auto* end = Engine::FindObjectOfType<LevelEndCollider>()) _finish = &end->transform();
    }
    const Engine::Camera* camera = Engine::Camera::main();
    if (!_finish || !camera) {
        _label->text.clear();
        return;
    }
    const Engine::Vector2 size{static_cast<float>(Engine::Screen::width()),
                               static_cast<float>(Engine::Screen::height())};
    const Pointing pointing = PointAt(camera->WorldToScreenPoint(_finish->position()), size,
                                      _edgeMargin * std::min(size.x, size.y));
    // Written before the early return, so an in-view finish, whose label is empty, wipes the text
    // of the frame before.
    _label->text = pointing.label;
    if (!pointing.shown) return;
    auto* rect = _label->rectTransform();
    _partRects.clear();
    for (const auto& part : _keepClearOf) {
        if (!part || !part->gameObject().activeInHierarchy()) continue;
        // A text with nothing to say is not in the way.
        if (const auto* text = part->GetComponent<Engine::Text>(); text && text->text.empty()) continue;
        _partRects.push_back(part->GetScreenRect());
    }
    rect->SetScreenPivot(KeepClear(pointing.at, rect->GetScreenRect().size(), _partRects));
}

}  // namespace Quillfen::Game::UI
