// Shared pieces of the physics tests: a headless runtime with one fixed step per frame, object
// builders, and a behaviour that records the trigger calls its object receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "support/HeadlessRuntime.h"

namespace PhysicsTesting {

using Engine::Vector3;

// Frames of exactly one fixed step (0.02 s), so frame N runs physics step N.
inline Engine::RuntimeOptions StepOptions() {
    Engine::RuntimeOptions options = Testing::BareOptions();
    options.headlessFrameLength = 0.02;
    return options;
}

struct PhysicsRuntime {
    Engine::Runtime runtime{StepOptions()};
    PhysicsRuntime() { runtime.Startup(); }
    Engine::PhysicsStats Stats() { return runtime.Get<Engine::PhysicsWorld>().Stats(); }
};

inline Engine::GameObject& MakeObject(const char* name, const Vector3& position,
                                      Engine::Transform* parent = nullptr) {
    auto& object = Engine::GameObject::Create(name, parent);
    if (parent)
        object.transform().SetLocalPosition(position);
    else
        object.transform().SetPosition(position);
    return object;
}

inline Engine::BoxCollider& AddBox(Engine::GameObject& object, const Vector3& size, bool trigger = false) {
    auto& box = object.AddComponent<Engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
}

inline Engine::SphereCollider& AddSphere(Engine::GameObject& object, float radius, bool trigger = false) {
    auto& sphere = object.AddComponent<Engine::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(trigger);
    return sphere;
}

inline Engine::Rigidbody& AddBody(Engine::GameObject& object, bool gravity = true, bool kinematic = false) {
    auto& body = object.AddComponent<Engine::Rigidbody>();
    body.SetUseGravity(gravity);
    body.SetIsKinematic(kinematic);
    return body;
}

// A static box standing on the ground plane y = 0 (its top at y = 0).
inline Engine::BoxCollider& MakeGround(const Vector3& size = {20, 1, 20}) {
    auto& ground = MakeObject("ground", {0, -size.y / 2, 0});
    return AddBox(ground, size);
}

// Records "frame object.Kind(other)" for every trigger call its object receives.
struct TriggerLog : Engine::Behaviour {
    std::shared_ptr<std::vector<std::string>> lines;
    void Record(const char* kind, Engine::Collider& other) {
        lines->push_back(std::to_string(Engine::Time::frameCount()) + " " + name() + "." + kind + "(" +
                         other.name() + ")");
    }
    void OnTriggerEnter(Engine::Collider& other) override { Record("Enter", other); }
    void OnTriggerStay(Engine::Collider& other) override { Record("Stay", other); }
    void OnTriggerExit(Engine::Collider& other) override { Record("Exit", other); }
};

inline TriggerLog& Listen(Engine::GameObject& object,
                          const std::shared_ptr<std::vector<std::string>>& lines) {
    auto& log = object.AddComponent<TriggerLog>();
    log.lines = lines;
    return log;
}

}  // namespace PhysicsTesting
