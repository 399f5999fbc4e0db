// Plays the player as a person would: it only drags a finger over the play menu's joystick and taps
// buttons. It follows the route markers authored in the level (gather wood, cross to the next island,
// chest stops, the level end), goes back for wood when the pile runs out, and waits out deaths.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "game/autopilot/AutopilotRoute.h"

namespace Quillfen::Game {
class PlayerCharacter;
class PlayerStack;
class Tree;
class WoodenLog;
}  // namespace Quillfen::Game

namespace Engine {
class Joystick;
}

namespace Quillfen::Game::Autopilot {

class Autopilot {
public:
    // Looks at the level and posts the input of the next frame; call once before each frame.
    void Step();
    // Taps the middle of a button's screen rectangle (down now, up a frame later).
    static void Tap(Engine::GameObject& button);
    // Lets go of the joystick, for example when the level is over.
    void Release();

    // The marker being worked on, for diagnostics; -1 without a route.
    int MarkerIndex() const { return _route ? _index : -1; }

private:
    void Reset(AutopilotRoute& route);
    // The stick direction (world x, z) that serves the current marker; zero to stand still.
    Engine::Vector2 Decide(PlayerCharacter& player);
    Engine::Vector2 Gather(const RouteMarker& marker, Engine::Vector3 position, int carried);
    Engine::Vector2 Toward(Engine::Vector3 from, Engine::Vector3 to, float arrive, bool& arrived) const;
    bool IsUnreachable(const WoodenLog& log) const;
    int LastGatherAtOrBefore(int index) const;
    // Stuck with logs to spend: step sideways for a moment, each time to the other side.
    void StartDodge(double now);
    Engine::Vector2 Dodged(Engine::Vector2 direction, double now) const;
    void Steer(Engine::Vector2 direction);

    Engine::Ref<AutopilotRoute> _route;
    Engine::Ref<PlayerCharacter> _player;
    Engine::Ref<Engine::Joystick> _joystick;
    int _index = 0;
    bool _held = false;
    Engine::Vector2 _press{0, 0};
    double _markerStart = 0;
    double _stuckSince = 0;
    Engine::Vector3 _stuckAt{0, 0, 0};
    bool _wasDead = false;
    // The tree being cut, its health when last seen changing, and since when; a tree left alone for now.
    Engine::Ref<const Tree> _tree;
    float _treeHealth = 0;
    double _treeSince = 0;
    Engine::Ref<const Tree> _shunned;
    double _shunUntil = 0;
    // The log being fetched and since when; logs found out of reach in this level.
    Engine::Ref<const WoodenLog> _log;
    double _logSince = 0;
    std::vector<Engine::Ref<const WoodenLog>> _unreachableLogs;
    double _dodgeUntil = 0;
    float _dodgeSide = 1;
};

}  // namespace Quillfen::Game::Autopilot
