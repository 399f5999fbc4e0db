// A tree: a damageable pile of log segments. Each time its health falls below the next multiple of one
// segment's worth, a segment disappears and a free log is thrown out; every removed segment grows back
// after a fixed time, restoring one segment's worth of health.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Template.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/GameObject.h"
#include "game/characters/Damageable.h"

namespace Quillfen::Game {

class Tree : public Damageable {
public:
    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

    void TakeDamage(float damage) override;
    // Removes one segment and throws out one log; false when no segment was left.
    bool CutTree();

    int LogCount() const { return _logCount; }
    int SegmentCount() const { return static_cast<int>(_treeParts.size()); }
    float TreeGrowCooldown() const { return _treeGrowCooldown; }
    float ThrowForce() const { return _throwForce; }
    // One segment's worth of health.
    float SegmentHealth() const;

protected:
    Engine::Routine TreeGrowCoroutine();
    // The springy wobble played on every hit and regrowth.
    void Punch();

    float _initialHealth = 0;
    int _logCount = 0;
    float _treeGrowCooldown = 0;
    float _throwForce = 0;
    Engine::Template* _woodPrefab = nullptr;
    Engine::Ref<Engine::Transform> _woodContainer;
    Engine::Vector3 _punchVector{0, 0, 0};
    std::vector<Engine::Ref<Engine::GameObject>> _treeParts;
};

}  // namespace Quillfen::Game
