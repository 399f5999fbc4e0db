// Components that perform one action at a chosen moment of their start-up: on creation, each time they are
// enabled, or once before their first frame; and DestroyOnInit, which removes its object at that moment.
#pragma once

#include <cstdint>

#include "engine/core/Text.h"
#include "engine/scene/Component.h"

namespace Quillfen::Vessant::Common::Utility {

enum class ComponentInitEventType : std::int32_t {
    OnCreation = 0,
    WhenEnabled = 1,
    BeforeFirstFrame = 2,
};

class InitActionComponent : public Engine::Behaviour {
public:
    // When PerformAction runs.
    ComponentInitEventType actionTime = ComponentInitEventType::BeforeFirstFrame;

    virtual void PerformAction() = 0;

    // Subclasses that override these call the base first.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Reflect(Engine::Reflector& r) override;
};

class DestroyOnInit final : public InitActionComponent {
public:
    // True: destroy the object at once; false: at the end of the current frame.
    bool immediate = false;

    void PerformAction() override;
    void Reflect(Engine::Reflector& r) override;
};

}  // namespace Quillfen::Vessant::Common::Utility

ENGINE_ENUM(Quillfen::Vessant::Common::Utility::ComponentInitEventType, OnCreation, WhenEnabled,
            BeforeFirstFrame)
