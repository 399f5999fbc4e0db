#include "engine/data/ProjectSettings.h"

#include "engine/runtime/Domain.h"

namespace Engine {

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        collisionMasks[a] |= 1u << b;
        collisionMasks[b] |= 1u << a;
    } else {
        collisionMasks[a] &= ~(1u << b);
        collisionMasks[b] &= ~(1u << a);
    }
}

ProjectSettings& ProjectSettings::Current() {
    static DomainStatic<ProjectSettings> settings;
    return *settings;
}

}  // namespace Engine
