// Forwards the trigger-volume contacts of its object to callback lists wired in authored data.
#pragma once

#include <optional>

#include "engine/data/EditorEvent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace Quillfen::Vessant::Common::Utility {

class TriggerEventAdapter final : public Engine::Behaviour {
public:
    using VolumeEvent = Engine::EditorEvent<Engine::Collider&>;

    // Each list takes the other collider; an absent list makes its contact do nothing.
    std::optional<VolumeEvent> onVolumeEnter;
    std::optional<VolumeEvent> onVolumeStay;
    std::optional<VolumeEvent> onVolumeExit;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void Reflect(Engine::Reflector& r) override;
};

}  // namespace Quillfen::Vessant::Common::Utility
