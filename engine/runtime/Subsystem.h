// Engine services that take part in the frame (scenes, input, physics, tweens, animation, rendering).
// Each registers once with ENGINE_REGISTER_SUBSYSTEM and every runtime creates one of each.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Runtime;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // After every subsystem exists, before the start-up hooks.
    virtual void Startup() {}
    // Between the before-scene and after-scene start-up hooks.
    virtual void LoadFirstScene() {}
    virtual void BeginFrame() {}          // frame step 2: scene requests complete
    virtual void DispatchInput() {}       // frame step 3
    virtual void FixedStep(float dt) {}   // frame step 5, after FixedUpdate: physics and triggers
    virtual void AdvanceTweens() {}       // frame step 8
    virtual void AdvanceAnimation() {}    // frame step 9
    virtual void Render() {}              // frame step 11
    virtual void EndFrame() {}            // after the deferred destructions
    virtual void Shutdown() {}
};

class SubsystemRegistry {
public:
    struct Entry {
        int order;
        std::function<std::unique_ptr<Subsystem>()> create;
    };
    // Returns the slot of the type; lower orders are created and called first.
    static int Register(int order, std::function<std::unique_ptr<Subsystem>()> create) {
        Entries().push_back({order, std::move(create)});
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

#define ENGINE_REGISTER_SUBSYSTEM(Type, order)                                                 \
    template <>                                                                               \
    int Engine::SubsystemSlot<Type>::index =                                                  \
        Engine::SubsystemRegistry::Register(order, [] { return std::make_unique<Type>(); });
