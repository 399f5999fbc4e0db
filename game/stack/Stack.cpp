// Picking logs up into the pile, the slot layout, and throwing the pile off.
#include "game/stack/Stack.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/LayerNames.h"
#include "engine/services/Random.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameMoments.h"
#include "game/stack/WoodenLog.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(Stack, Engine::Behaviour);

Stack::~Stack() = default;

void Stack::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_maxStack", _maxStack);
    r.Field("_stackSpace", _stackSpace);
    r.Field("_pickupTime", _pickupTime);
    r.Field("_throwForce", _throwForce);
}

void Stack::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject& obj = other.gameObject();
    if (obj.layer() != Engine::LayerNames::NameToLayer("Wood")) return;
    if (static_cast<int>(StackList.size()) >= _maxStack) return;
    // From here on no stack can catch it again, whether or not it becomes part of this pile.
    if (auto* body = obj.GetComponent<Engine::Rigidbody>()) body->SetIsKinematic(true);
    other.SetEnabled(false);
    CollectObject(obj);
}

Engine::Vector3 Stack::SlotPosition(int k) const {
    const float s = _stackSpace;
    Engine::Vector3 target(0, static_cast<float>((k - 1) / 4) * s, 0);
    if (k % 2 == 0) target.x += s;
    if (k % 4 == 3 || k % 4 == 0) target.z -= s;
    return target;
}

void Stack::CollectObject(Engine::GameObject& obj) {
    auto* log = obj.GetComponent<WoodenLog>();
    if (!log) return;
    log->MarkCollected();
    Engine::Transform& logTransform = obj.transform();
    logTransform.SetParent(&transform(), true);

    // Slots follow the list length, so a log spent from the top frees its slot for the next pickup.
    StackList.push_back(Engine::Ref<Engine::GameObject>(obj));
    const Engine::Vector3 target = SlotPosition(static_cast<int>(StackList.size()));
    Announce(*this, LogPickedUp{static_cast<int>(StackList.size())});

    Engine::Ref<Stack> self(this);
    Engine::Ref<Engine::GameObject> logRef(obj);
    Engine::Tweens::LocalJump(logTransform, target, 1, 1, _pickupTime)
        .SetEase(Engine::Ease::InOutSine)
        .OnComplete([self, logRef, target] {
            if (self && logRef) self->AddStackList(*logRef, target);
        });
    Engine::Tweens::LocalRotate(logTransform, {90, 90, 0}, _pickupTime);
}

void Stack::AddStackList(Engine::GameObject& obj, const Engine::Vector3& targetPos) {
    obj.transform().SetLocalPosition(Engine::Vectors::zero);
    obj.transform().SetLocalPosition(targetPos);
}

void Stack::ThrowAllStackElements() {
    if (auto* pickupVolume = GetComponent<Engine::Collider>()) pickupVolume->SetEnabled(false);
    for (const auto& entry : StackList) {
        Engine::GameObject* log = entry.get();
        if (!log) continue;
        Engine::Transform& logTransform = log->transform();
        // A log still hopping to its slot would otherwise go on toward the slot's coordinates, read in
        // world space once it is detached.
        Engine::Tweens::Kill(logTransform);
        if (auto* body = log->GetComponent<Engine::Rigidbody>()) {
            body->SetIsKinematic(false);
            const float r1 = Engine::Random::Range(-0.5f, 0.5f);
            const float r2 = Engine::Random::Range(-0.5f, 0.5f);
            body->AddForce({_throwForce * r1, 2 * _throwForce, _throwForce * r2}, Engine::ForceMode::Force);
        }
        logTransform.SetParent(nullptr, true);
        if (auto* collider = log->GetComponent<Engine::Collider>()) collider->SetEnabled(true);
        if (auto* wooden = log->GetComponent<WoodenLog>()) wooden->Release();
    }
    StackList.clear();
}

void Stack::EnableCollider() {
    if (auto* pickupVolume = GetComponent<Engine::Collider>()) pickupVolume->SetEnabled(true);
}

Engine::Ref<Engine::GameObject> Stack::TakeTop() {
    if (StackList.empty()) return {};
    Engine::Ref<Engine::GameObject> top = StackList.back();
    StackList.pop_back();
    return top;
}

}  // namespace Quillfen::Game
