// Tween state helper: whether a tween is still alive in the tween engine and playing.
#pragma once

#include "engine/tween/Tween.h"
#include "engine/tween/TweenRef.h"

namespace Quillfen::Vessant::Common::Utility::Utils {

inline bool IsActiveAndPlaying(const Engine::Tween* tween) {
    return Engine::IsAlive(tween) && tween->IsActive() && tween->IsPlaying();
}
// Tween handles (TweenRef, SequenceRef): false for an empty or killed handle.
template <typename Self, typename T>
bool IsActiveAndPlaying(const Engine::TweenHandle<Self, T>& tween) {
    return tween.IsActive() && tween.IsPlaying();
}

}  // namespace Quillfen::Vessant::Common::Utility::Utils
