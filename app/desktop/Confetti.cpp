// Pieces follow the closed-form path of a body under linear air drag towards a slow fall, so any moment of
// the burst is computed directly; each piece's launch, spin and colour come from a hash of its index, which
// keeps the burst the same every time and leaves the game's random generator alone.
#include "app/desktop/Confetti.h"

#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

namespace App::Desktop {
namespace {

constexpr float Drag = 3;          // per second: paper soon loses its launch speed
constexpr float FallSpeed = 1.2f;  // and then sinks slowly, fluttering
constexpr Engine::Color Palette[] = {
    {0.95f, 0.30f, 0.60f, 1}, {1.00f, 0.88f, 0.30f, 1}, {0.25f, 0.60f, 0.98f, 1},
    {0.35f, 0.85f, 0.40f, 1}, {0.98f, 0.55f, 0.20f, 1}, {0.96f, 0.96f, 0.96f, 1},
};

// A number in [0, 1) from a piece index and a salt.
float Hash(std::uint32_t index, std::uint32_t salt) {
    std::uint32_t h = index * 0x9E3779B9u ^ (salt + 0x7F4A7C15u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / 16777216.f;
}

}  // namespace

void ConfettiBurst::Start(const Engine::Vector3& origin, double seconds) {
    _origin = origin;
    _start = seconds;
    _running = true;
}

bool ConfettiBurst::Running(double seconds) const {
    return _running && seconds >= _start && seconds - _start < Lifetime;
}

void ConfettiBurst::Append(double seconds, std::vector<Instance>& quads) const {
    if (!Running(seconds)) return;
    const auto t = static_cast<float>(seconds - _start);
    const float decay = (1 - std::exp(-Drag * t)) / Drag;
    const Engine::Vector3 terminal(0, -FallSpeed, 0);
    for (std::uint32_t i = 0; i < Pieces; ++i) {
        // Launched upwards in a wide cone, not so fast that a camera looking down loses the pieces.
        const float around = Hash(i, 1) * 6.2831853f;
        const float spread = 0.4f + 1.0f * Hash(i, 2);
        const float speed = 7 + 5 * Hash(i, 3);
        const Engine::Vector3 launch = speed * glm::normalize(Engine::Vector3(spread * std::cos(around), 1.2f,
                                                                              spread * std::sin(around)));
        Engine::Vector3 position = _origin + terminal * t + (launch - terminal) * decay;
        // Falling paper drifts from side to side.
        const float flutter = 2.5f + 2 * Hash(i, 4);
        position.x += 0.4f * std::sin(flutter * t + around);
        position.z += 0.4f * std::cos(flutter * t * 0.8f + around);
        const Engine::Vector3 axis = glm::normalize(
            Engine::Vector3(Hash(i, 5) - 0.5f, Hash(i, 6), Hash(i, 7) - 0.5f) + Engine::Vector3(0, 0.01f, 0));
        const float angle = (4 + 8 * Hash(i, 8)) * t + around;
        Engine::Matrix4 model = glm::translate(Engine::Matrix4(1), position);
        model = glm::rotate(model, angle, axis);
        model = glm::scale(model, Engine::Vector3(0.16f, 0.11f, 1));
        quads.push_back({model, Palette[i % std::size(Palette)]});
    }
}

void ConfettiEffect::Track(double seconds, int playCount, const Engine::Vector3& origin) {
    if (playCount > _seen) _burst.Start(origin, seconds);
    _seen = playCount;
}

}  // namespace App::Desktop
