// Confetti for the end of a level: a burst of small coloured paper pieces, computed at draw time from the
// burst's start, that flies up, flutters down and is gone after a few seconds.
#pragma once

#include <vector>

#include "app/desktop/PrimitiveMeshes.h"
#include "engine/core/Math.h"

namespace App::Desktop {

class ConfettiBurst {
public:
    static constexpr int Pieces = 160;
    static constexpr float Lifetime = 4;  // seconds

    void Start(const Engine::Vector3& origin, double seconds);
    void Stop() { _running = false; }
    // Started and not yet over at `seconds`.
    bool Running(double seconds) const;
    // Appends every piece of the burst at `seconds` as a quad instance.
    void Append(double seconds, std::vector<Instance>& quads) const;

private:
    Engine::Vector3 _origin{0, 0, 0};
    double _start = 0;
    bool _running = false;
};

// Starts the burst whenever the game has played the confetti effect again since the last look (its play
// count grew); the burst then plays out on its own clock, whatever the game does next.
class ConfettiEffect {
public:
    // Called once a frame with the effect's play count and where the burst would start.
    void Track(double seconds, int playCount, const Engine::Vector3& origin);
    const ConfettiBurst& burst() const { return _burst; }

private:
    ConfettiBurst _burst;
    int _seen = 0;
};

}  // namespace App::Desktop
