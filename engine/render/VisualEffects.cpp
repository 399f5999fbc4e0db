/*
 * Counts the starts of each effect in an array indexed by the enum value, which returns to zero
 * whenever a runtime starts.
 */
#include "engine/render/VisualEffects.h"

#include <array>

#include "engine/runtime/Domain.h"

namespace Engine {
namespace {
DomainStatic<std::array<int, 1>> s_playCounts;
}

void VisualEffects::Play(VisualEffect effect) {
    ++(*s_playCounts)[static_cast<size_t>(effect)];
}

int VisualEffects::PlayCount(VisualEffect effect) {
    return (*s_playCounts)[static_cast<size_t>(effect)];
}

}  // namespace Engine
