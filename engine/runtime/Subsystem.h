// Engine services that take part in the frame (scenes, input, physics, tweens, animation, and the layers'
// services). Each registers once with ENGINE_REGISTER_SUBSYSTEM and a rank of FrameOrder.h; every runtime
// creates one of each. The hooks are called in the frame phases FrameOrder.h names.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/FrameOrder.h"

namespace Engine {

class Runtime;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // After every subsystem exists, before the start-up hooks.
    virtual void Startup() {}
    // Between the before-scene and after-scene start-up hooks.
    virtual void LoadFirstScene() {}
    virtual void BeginFrame() {}         // FramePhase::SceneRequests
    virtual void DispatchInput() {}      // FramePhase::Input
    virtual void FixedStep(float dt) {}  // FramePhase::Physics, after each fixed step's FixedUpdate
    virtual void AdvanceTweens() {}      // FramePhase::Tweens
    virtual void AdvanceAnimation() {}   // FramePhase::Animation
    virtual void EndFrame() {}           // FramePhase::Destroy, after the deferred destructions
    virtual void Shutdown() {}
};

class SubsystemRegistry {
public:
    struct Entry {
        int rank;
        std::function<std::unique_ptr<Subsystem>()> create;
    };
    // Returns the slot of the type; lower ranks are created and called first.
    static int Register(int rank, std::function<std::unique_ptr<Subsystem>()> create) {
        Entries().push_back({rank, std::move(create)});
        return static_cast<int>(Entries().size()) - 1;
    }
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
};

template <typename T>
struct SubsystemSlot {
    static int index;
};

}  // namespace Engine

#define ENGINE_REGISTER_SUBSYSTEM(Type, rank) \
    template <>                               \
    int Engine::SubsystemSlot<Type>::index =  \
        Engine::SubsystemRegistry::Register(rank, [] { return std::make_unique<Type>(); });
