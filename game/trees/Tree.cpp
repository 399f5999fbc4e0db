// Cutting trees into logs and growing them back.
#include "game/trees/Tree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Required.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Random.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameMoments.h"

namespace Quillfen::Game {

namespace {
constexpr float kSinkPerSegment = 0.6f;
constexpr float kSinkTime = 0.2f;
constexpr float kPunchTime = 0.2f;
constexpr int kPunchVibrato = 10;
constexpr float kPunchElasticity = 1;
// Logs never start lower than this, so that they clear the ground even around low trees.
constexpr float kMinimumLogHeight = 2;
}  // namespace

ENGINE_REGISTER_COMPONENT(Tree, Damageable);

void Tree::Reflect(Engine::Reflector& r) {
    Damageable::Reflect(r);
    r.Field("_initialHealth", _initialHealth);
    r.Field("_treeGrowCooldown", _treeGrowCooldown);
    r.Field("_throwForce", _throwForce);
    r.Field("_woodPrefab", _woodPrefab);
    r.Field("_woodContainer", _woodContainer);
    r.Field("_punchVector", _punchVector);
    r.Field("_treeParts", _treeParts);
}

void Tree::Awake() {
    Damageable::Awake();
    SetHealth(_initialHealth);
    _logCount = SegmentCount();
}

float Tree::SegmentHealth() const {
    return _initialHealth / static_cast<float>(SegmentCount());
}

void Tree::TakeDamage(float damage) {
    if (Health() <= 0) return;
    Damageable::TakeDamage(damage);
    Punch();
    Announce(*this, TreeHit{});
    if (_treeParts.empty()) return;  // a tree without segments has nothing to cut
    // The segment thresholds the health has just fallen below (0 or less while it stays above them).
    const float h = SegmentHealth();
    const int cuts = static_cast<int>(std::ceil((h * static_cast<float>(_logCount) - Health()) / h));
    for (int i = 0; i < cuts; ++i)
        if (!CutTree()) break;
}

bool Tree::CutTree() {
    if (_logCount == 0) return false;
    const Engine::Vector3 at = transform().position();
    Engine::GameObject& log = Engine::Instantiate(Engine::Required(_woodPrefab),
                                                  {at.x, std::max(at.y + 1, kMinimumLogHeight), at.z},
                                                  Engine::IdentityRotation(), _woodContainer.get());
    const float r1 = Engine::Random::Range(-0.5f, 0.5f);
    const float r2 = Engine::Random::Range(-0.5f, 0.5f);
    if (auto* body = log.GetComponent<Engine::Rigidbody>())
        body->AddForce({_throwForce * r1, 2 * _throwForce, _throwForce * r2}, Engine::ForceMode::Force);

    // The first cut hides segment 0, the next segment 1, and so on.
    _treeParts[SegmentCount() - _logCount]->SetActive(false);
    _logCount -= 1;
    if (_logCount == 0) Announce(*this, TreeFelled{});
    StartRoutine(TreeGrowCoroutine());
    Engine::Tweens::BlendableLocalMoveBy(transform().GetChild(0), {0, -kSinkPerSegment, 0}, kSinkTime);
    return true;
}

Engine::Routine Tree::TreeGrowCoroutine() {
    co_await Engine::WaitSeconds(_treeGrowCooldown);
    _logCount += 1;
    SetHealth(Health() + SegmentHealth());
    // The segment removed last comes back first.
    _treeParts[SegmentCount() - _logCount]->SetActive(true);
    Punch();
    Engine::Tweens::BlendableLocalMoveBy(transform().GetChild(0), {0, kSinkPerSegment, 0}, kSinkTime);
}

void Tree::Punch() {
    // Back to the resting scale first; the rewound wobbles are dropped rather than left paused forever.
    Engine::Tweens::Rewind(transform());
    Engine::Tweens::Kill(transform());
    Engine::Tweens::PunchScale(transform(), _punchVector, kPunchTime, kPunchVibrato, kPunchElasticity);
}

}  // namespace Quillfen::Game
