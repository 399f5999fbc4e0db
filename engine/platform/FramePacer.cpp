/*
 * Computes when the next frame starts from one stored time, whose negative initial value marks
 * that nothing is scheduled yet.
 */
#include "engine/platform/FramePacer.h"

namespace Engine {

double FramePacer::NextFrameAt(double now, int framesPerSecond) {
    const double period = 1.0 / (framesPerSecond > 0 ? framesPerSecond : DefaultFramesPerSecond);
    _next = _next < 0 ? now + period : _next + period;
    if (_next <= now) _next = now;
    return _next;
}

}  // namespace Engine
