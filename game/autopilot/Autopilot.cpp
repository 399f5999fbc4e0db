#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <limits>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/PlayerCharacter.h"
#include "game/stack/PlayerStack.h"
#include "game/stack/WoodenLog.h"
#include "game/trees/Tree.h"

namespace Quillfen::Game::Autopilot {

namespace {

constexpr float kArrive = 0.6f;           // close enough to a marker
constexpr double kGatherPatience = 45.0;  // seconds at one wood spot before making do with what is carried
constexpr double kStuckSeconds = 1.5;     // no progress for this long counts as stuck
constexpr float kTreeReach = 1.4f;        // where to stand beside a tree so the automatic attack hits it
constexpr double kTreeStall = 3.0;        // seconds beside a tree without a hit before turning away
constexpr double kShunSeconds = 3.0;      // how long such a tree is left alone
constexpr float kClearOfTree = 3.5f;      // out of the attack range around a tree
constexpr double kLogPatience = 3.0;      // seconds after a log before taking it for out of reach
constexpr double kDodgeSeconds = 0.6;     // how long to step sideways when something blocks the way

float Flat(Engine::Vector3 a, Engine::Vector3 b) {
    return glm::length(Engine::Vector2(a.x - b.x, a.z - b.z));
}

int Carried(PlayerCharacter& player) {
    auto* stack = player.GetComponentInChildren<PlayerStack>(true);
    return stack ? static_cast<int>(stack->StackList.size()) : 0;
}

// The route, the player and the joystick stay the same objects for a whole level: the scene is searched
// again only when the one held is gone or hidden, not three times every step.
template <typename T>
T* ActiveOrFind(const Engine::Ref<T>& held) {
    if (T* object = held.get(); object && object->gameObject().activeInHierarchy()) return object;
    return Engine::Runtime::Current().FindObjectOfType<T>();
}

}  // namespace

void Autopilot::Reset(AutopilotRoute& route) {
    _route = &route;
    _index = 0;
    _markerStart = Engine::Time::timeAsDouble();
    _stuckSince = _markerStart;
    _wasDead = false;
    _held = false;
    _unreachableLogs.clear();
}

void Autopilot::Step() {
    auto* route = ActiveOrFind(_route);
    auto* player = ActiveOrFind(_player);
    auto* joystick = ActiveOrFind(_joystick);
    if (!route || !player || !joystick) {
        _route = nullptr;
        _held = false;
        return;
    }
    if (route != _route.get()) Reset(*route);
    _player = player;
    if (joystick != _joystick.get()) {
        _joystick = joystick;
        _held = false;
    }
    Steer(Decide(*player));
}

Engine::Vector2 Autopilot::Decide(PlayerCharacter& player) {
    const double now = Engine::Time::timeAsDouble();
    const Engine::Vector3 position = player.transform().position();
    if (player.IsDied()) {
        // Respawned at the last checkpoint without logs: start again from the wood spot before us.
        _wasDead = true;
        return {0, 0};
    }
    if (_wasDead) {
        _wasDead = false;
        _index = LastGatherAtOrBefore(_index);
        _markerStart = _stuckSince = now;
        _stuckAt = position;
    }
    const auto& markers = _route->markers;
    if (_index >= static_cast<int>(markers.size())) return {0, 0};
    if (!markers[_index]) {
        ++_index;
        return {0, 0};
    }
    const RouteMarker& marker = *markers[_index];
    const Engine::Vector3 target = marker.transform().position();
    const int carried = Carried(player);

    if (Flat(position, _stuckAt) > 0.3f) {
        _stuckAt = position;
        _stuckSince = now;
    }
    const bool stuck = now - _stuckSince > kStuckSeconds;
    auto advance = [&] {
        ++_index;
        _markerStart = _stuckSince = now;
        _stuckAt = position;
    };

    bool arrived = false;
    switch (marker.step) {
        case RouteStep::Gather: {
            auto* stack = player.GetComponentInChildren<PlayerStack>(true);
            const int wanted = std::min(marker.logs, stack ? std::max(stack->MaxStack(), 1) : marker.logs);
            if (carried >= wanted || (now - _markerStart > kGatherPatience && carried > 0)) {
                advance();
                return {0, 0};
            }
            const Engine::Vector2 direction = Gather(marker, position, carried);
            // Standing beside a tree is waiting, not being stuck. Walking without getting anywhere is: the
            // ground probe ahead can miss a bridge one stands beside (on the seam of two rows of blocks),
            // and a step to the side finds it again.
            if (glm::length(direction) < 0.01f) {
                _stuckSince = now;
                _stuckAt = position;
            } else if (stuck) {
                StartDodge(now);
            }
            return Dodged(direction, now);
        }
        case RouteStep::Cross: {
            auto direction = Toward(position, target, kArrive, arrived);
            if (arrived) advance();
            // The pile ran out over the water: back to the last wood spot for more.
            else if (stuck && carried == 0) {
                _index = LastGatherAtOrBefore(_index);
                _markerStart = _stuckSince = now;
            } else if (stuck) {
                StartDodge(now);
            }
            return Dodged(direction, now);
        }
        case RouteStep::Chest: {
            auto direction = Toward(position, target, kArrive, arrived);
            if (arrived || stuck) advance();
            return direction;
        }
        case RouteStep::Finish: {
            auto direction = Toward(position, target, 0.2f, arrived);
            if (!arrived && stuck) StartDodge(now);
            return Dodged(direction, now);
        }
    }
    return {0, 0};
}

Engine::Vector2 Autopilot::Gather(const RouteMarker& marker, Engine::Vector3 position, int carried) {
    const Engine::Vector3 centre = marker.transform().position();
    auto& runtime = Engine::Runtime::Current();
    bool arrived = false;
    // Free logs first: the nearest one lying within the spot's radius.
    const WoodenLog* nearestLog = nullptr;
    float best = std::numeric_limits<float>::max();
    runtime.ForEachObjectOfType<WoodenLog>([&](const WoodenLog& log) {
        if (log._isCollected || IsUnreachable(log)) return;
        const Engine::Vector3 at = log.transform().position();
        if (Flat(at, centre) > marker.radius || at.y > 1.5f || at.y < -0.5f) return;
        if (float d = Flat(at, position); d < best) {
            best = d;
            nearestLog = &log;
        }
    });
    // A log we have been after for long without picking it up lies out of reach (behind a tree at the
    // shore): it is left for good.
    const double now = Engine::Time::timeAsDouble();
    if (nearestLog != _log.get()) {
        _log = nearestLog;
        _logSince = now;
    } else if (nearestLog && now - _logSince > kLogPatience) {
        _unreachableLogs.emplace_back(nearestLog);
        _log = nullptr;
    }
    if (nearestLog) return Toward(position, nearestLog->transform().position(), 0.05f, arrived);
    // Otherwise stand beside the nearest standing tree of the spot and let the automatic attack work.
    const Tree* nearestTree = nullptr;
    best = std::numeric_limits<float>::max();
    runtime.ForEachObjectOfType<Tree>([&](const Tree& tree) {
        const Engine::Vector3 at = tree.transform().position();
        if (Flat(at, centre) > marker.radius || tree.IsDead()) return;
        if (&tree == _shunned.get() && now < _shunUntil) return;
        if (float d = Flat(at, position); d < best) {
            best = d;
            nearestTree = &tree;
        }
    });
    if (!nearestTree) {
        // The tree left alone is still in the attack range as long as we stand beside it: step clear of
        // it, so that it is a fresh target when we come back.
        if (const Tree* shunned = _shunned.get(); shunned && now < _shunUntil) {
            const Engine::Vector3 at = shunned->transform().position();
            Engine::Vector3 away = position - at;
            away.y = 0;
            if (glm::length(away) < 0.01f) away = centre - at;
            if (glm::length(away) >= 0.01f)
                return Toward(position, at + glm::normalize(away) * kClearOfTree, 0.3f, arrived);
        }
        return Toward(position, centre, kArrive, arrived);
    }
    Engine::Vector3 treeAt = nearestTree->transform().position();
    Engine::Vector3 side = centre - treeAt;
    side.y = 0;
    if (glm::length(side) < 0.01f) side = {0, 0, -1};
    const Engine::Vector3 stand = treeAt + glm::normalize(side) * kTreeReach;
    const Engine::Vector2 direction = Toward(position, stand, 0.3f, arrived);
    // A tree that grew back while we stood beside it is not attacked again until it leaves our range and
    // comes back: when standing there brings no hit for a while, turn to another tree (or step away) for
    // a moment.
    if (nearestTree != _tree.get() || !arrived || nearestTree->Health() != _treeHealth) {
        _tree = nearestTree;
        _treeHealth = nearestTree->Health();
        _treeSince = now;
    } else if (now - _treeSince > kTreeStall) {
        _shunned = nearestTree;
        _shunUntil = now + kShunSeconds;
        _tree = nullptr;
    }
    return direction;
}

bool Autopilot::IsUnreachable(const WoodenLog& log) const {
    return std::any_of(_unreachableLogs.begin(), _unreachableLogs.end(),
                       [&](const Engine::Ref<const WoodenLog>& held) { return held.get() == &log; });
}

Engine::Vector2 Autopilot::Toward(Engine::Vector3 from, Engine::Vector3 to, float arrive,
                                  bool& arrived) const {
    Engine::Vector2 delta(to.x - from.x, to.z - from.z);
    const float distance = glm::length(delta);
    arrived = distance <= arrive;
    if (arrived) return {0, 0};
    return delta / distance;
}

void Autopilot::StartDodge(double now) {
    _dodgeUntil = now + kDodgeSeconds;
    _dodgeSide = -_dodgeSide;
    _stuckSince = now;
}

Engine::Vector2 Autopilot::Dodged(Engine::Vector2 direction, double now) const {
    // Arriving while stepping aside stops there: a zero direction has no side (normalising it gave a NaN
    // stick that turned the player to NaN for good).
    if (now >= _dodgeUntil || glm::length(direction) < 0.01f) return direction;
    // Sideways, a little forward: around a tree or a character standing in the way.
    const Engine::Vector2 side(-direction.y * _dodgeSide, direction.x * _dodgeSide);
    return glm::normalize(side + direction * 0.3f);
}

int Autopilot::LastGatherAtOrBefore(int index) const {
    const auto& markers = _route->markers;
    for (int i = std::min(index, static_cast<int>(markers.size()) - 1); i >= 0; --i)
        if (markers[i] && markers[i]->step == RouteStep::Gather) return i;
    return 0;
}

void Autopilot::Steer(Engine::Vector2 direction) {
    if (glm::length(direction) < 0.01f) {
        Release();
        return;
    }
    const float radius = _joystick->Radius();
    if (!_held) {
        auto* area = _joystick->GetComponent<Engine::RectTransform>();
        _press = area ? area->GetScreenRect().center() : Engine::Vector2(540, 600);
        Engine::Input::Post(Engine::InputEvent::PointerDown(0, _press));
        _held = true;
        return;
    }
    Engine::Input::Post(Engine::InputEvent::PointerMove(0, _press + direction * radius * 0.95f));
}

void Autopilot::Release() {
    if (!_held) return;
    Engine::Input::Post(Engine::InputEvent::PointerUp(0, _press));
    _held = false;
}

void Autopilot::Tap(Engine::GameObject& button) {
    auto* rect = button.GetComponent<Engine::RectTransform>();
    const Engine::Vector2 at = rect ? rect->GetScreenRect().center() : Engine::Vector2(0, 0);
    Engine::InputScript script;
    script.At(1).Tap(1, at);
    Engine::Input::Play(script);
}

}  // namespace Quillfen::Game::Autopilot
