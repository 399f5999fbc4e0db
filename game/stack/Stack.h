// The log carrier on a character's back: its trigger volume catches free logs on the "Wood" layer and
// piles them up two by two per layer; at the owner's death it throws every carried log off.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "game/stack/StackList.h"

namespace Quillfen::Game {

class Stack : public Engine::Behaviour {
public:
    // The carried logs in pickup order; the last entry is the top of the pile.
    StackListType StackList;

    // Only the concrete stacks (PlayerStack) are placed on objects.
    ~Stack() override = 0;

    void Reflect(Engine::Reflector& r) override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // Takes a log into the next slot of the pile with a short hop.
    void CollectObject(Engine::GameObject& obj);
    // The log's final place in its slot, when its pickup hop completes.
    void AddStackList(Engine::GameObject& obj, const Engine::Vector3& targetPos);
    // Every carried log flies off and lies free; nothing more is picked up until EnableCollider.
    void ThrowAllStackElements();
    void EnableCollider();
    // Takes the top log off the pile for another use (the bridge builder spends it); an empty handle
    // when nothing is carried or the top log is gone.
    Engine::Ref<Engine::GameObject> TakeTop();
    int CarriedCount() const { return static_cast<int>(StackList.size()); }

    // The local position of the k-th log (k from 1) in the pile.
    Engine::Vector3 SlotPosition(int k) const;

    int MaxStack() const { return _maxStack; }
    float StackSpace() const { return _stackSpace; }
    float ThrowForce() const { return _throwForce; }

protected:
    int _maxStack = 0;
    float _stackSpace = 0.5f;
    float _pickupTime = 0.5f;
    float _throwForce = 0;
};

}  // namespace Quillfen::Game
