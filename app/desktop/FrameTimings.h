// The developer overlay's frame timings: the last couple of seconds of frames, each split into the
// runtime's frame (with its phases: input, fixed steps, physics, updates, ...) and the scene and UI
// drawing, with averages and a peak.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/runtime/FrameTiming.h"

namespace App::Desktop {

struct FrameSample {
    float frameMs = 0;               // from the start of one frame to the start of the next
    float runtimeMs = 0;             // Runtime::RunFrame, less the drawing in its render phase
    float sceneMs = 0;               // the scene renderer
    float uiMs = 0;                  // the UI renderer
    Engine::FramePhaseTimes phases;  // the runtime's phases (CPU seconds), zeros when not measured
};

class FrameTimings {
public:
    static constexpr std::size_t Capacity = 120;

    void Add(const FrameSample& sample) {
        _samples[_next] = sample;
        _frameMs[_next] = sample.frameMs;
        _next = (_next + 1) % Capacity;
        _count = std::min(_count + 1, Capacity);
    }

    std::size_t count() const { return _count; }
    // The most recent sample; zeros before the first.
    FrameSample Last() const { return _count ? _samples[(_next + Capacity - 1) % Capacity] : FrameSample{}; }
    FrameSample Average() const {
        FrameSample sum;
        for (std::size_t i = 0; i < _count; ++i) {
            sum.frameMs += _samples[i].frameMs;
            sum.runtimeMs += _samples[i].runtimeMs;
            sum.sceneMs += _samples[i].sceneMs;
            sum.uiMs += _samples[i].uiMs;
            for (std::size_t p = 0; p < Engine::kFramePhaseCount; ++p)
                sum.phases.seconds[p] += _samples[i].phases.seconds[p];
            sum.phases.fixedSteps += _samples[i].phases.fixedSteps;
        }
        if (_count == 0) return sum;
        const auto n = static_cast<float>(_count);
        FrameSample mean{sum.frameMs / n, sum.runtimeMs / n, sum.sceneMs / n, sum.uiMs / n, {}};
        for (std::size_t p = 0; p < Engine::kFramePhaseCount; ++p)
            mean.phases.seconds[p] = sum.phases.seconds[p] / static_cast<double>(_count);
        mean.phases.fixedSteps = sum.phases.fixedSteps / static_cast<int>(_count);
        return mean;
    }
    float PeakFrameMs() const {
        float peak = 0;
        for (std::size_t i = 0; i < _count; ++i) peak = std::max(peak, _samples[i].frameMs);
        return peak;
    }
    // Frame lengths as a ring for a plot: `historyOffset()` is the oldest entry once the ring is full.
    const float* history() const { return _frameMs.data(); }
    std::size_t historyOffset() const { return _count == Capacity ? _next : 0; }

private:
    std::array<FrameSample, Capacity> _samples{};
    std::array<float, Capacity> _frameMs{};
    std::size_t _next = 0;
    std::size_t _count = 0;
};

}  // namespace App::Desktop
