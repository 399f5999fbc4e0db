// The frame: its phases run here in the order FrameOrder.h declares, each charged to its phase of the
// frame timing when a record is attached. Also the clocks and the ways to run several frames.
#include <algorithm>
#include <utility>

#include "engine/runtime/Runtime.h"

namespace Engine {

// The hook is a pointer to a Subsystem member function; each subsystem gets a Guard of its own.
template <typename Hook>
void Runtime::CallSubsystems(Hook hook) {
    for (Subsystem* subsystem : _subsystemOrder) Guard([&] { (subsystem->*hook)(); });
}

void Runtime::RunFrame() {
    if (!_started) Startup();
    if (_phaseTimes) BeginTimedFrame();
    // The clock moves before any callback, so everything in the frame sees the same game time and
    // frame count.
    AdvanceClock();
    EnterPhase(FramePhase::SceneRequests);
    CallSubsystems(&Subsystem::BeginFrame);
    EnterPhase(FramePhase::Input);
    CallSubsystems(&Subsystem::DispatchInput);
    EnterPhase(FramePhase::Start);
    RunStarts();
    RunFixedSteps();
    EnterPhase(FramePhase::Update);
    CallAll(BehaviourLists::Update, &Behaviour::Update);
    EnterPhase(FramePhase::Routines);
    _routines.Step();
    EnterPhase(FramePhase::Tweens);
    CallSubsystems(&Subsystem::AdvanceTweens);
    EnterPhase(FramePhase::Animation);
    CallSubsystems(&Subsystem::AdvanceAnimation);
    EnterPhase(FramePhase::LateUpdate);
    CallAll(BehaviourLists::LateUpdate, &Behaviour::LateUpdate);
    EnterPhase(FramePhase::Render);
    if (_render) Guard(_render);
    EnterPhase(FramePhase::Destroy);
    RunDeferredDestroys();
    CallSubsystems(&Subsystem::EndFrame);
    EndTimedFrame();
}

void Runtime::RunFixedSteps() {
    int fixedSteps = 0;
    // With a step of 0.02, fixedTime 0 and gameTime 0.05, two steps run and fixedTime ends at
    // 0.04; the rest carries over to the next frame. The 1e-9 lets a step run that is due exactly
    // now but misses by rounding.
    while (_clock.fixedTime + _clock.fixedDeltaTime <= _clock.gameTime + 1e-9) {
        if (++fixedSteps > MaxFixedStepsPerFrame(_clock)) {
            _clock.fixedTime = _clock.gameTime;  // the backlog is dropped: the game slows down
            break;
        }
        // Advanced before the callbacks, so FixedUpdate and physics see the time at the end of
        // their step.
        _clock.fixedTime += _clock.fixedDeltaTime;
        _clock.inFixedStep = true;
        if (_timingFrame) ++_timingFrame->fixedSteps;
        EnterPhase(FramePhase::FixedUpdate);
        CallAll(BehaviourLists::FixedUpdate, &Behaviour::FixedUpdate);
        EnterPhase(FramePhase::Physics);
        for (Subsystem* subsystem : _subsystemOrder)
            Guard([&] { subsystem->FixedStep(_clock.fixedDeltaTime); });
        _clock.inFixedStep = false;
    }
}

void Runtime::AdvanceClock() {
    double frame;
    if (_options.headless) {
        frame = _options.headlessFrameLength;
        _clock.realTime += frame;
    } else {
        auto now = std::chrono::steady_clock::now();
        frame = std::chrono::duration<double>(now - _lastFrame).count();
        _lastFrame = now;
        _clock.realTime = std::chrono::duration<double>(now - _realStart).count();
    }
    ++_clock.frameCount;
    // Only the game's deltas are capped. After a 2 s stall with a maximum of 0.1 and a time scale
    // of 1, game time moves by 0.1 while real time moves by the full 2 s.
    _clock.unscaledDeltaTime = static_cast<float>(std::min<double>(frame, _clock.maximumDeltaTime));
    _clock.deltaTime = _clock.unscaledDeltaTime * _clock.timeScale;
    _clock.gameTime += _clock.deltaTime;
    _clock.unscaledTime += _clock.unscaledDeltaTime;
}

void Runtime::BeginTimedFrame() {
    _timingFrame = _phaseTimes;
    *_timingFrame = {};
    _phase = FramePhase::Clock;
    _phaseStart = ThreadCpuSeconds();
}

void Runtime::EndTimedFrame() {
    if (!_timingFrame) return;
    // The switch is made for its side effect: it charges the time since the last switch to the
    // phase that was still running.
    SwitchPhase(FramePhase::Clock);
    _timingFrame = nullptr;
}

// Charges the elapsed time to the phase being left and returns that phase, so a caller can switch
// back to it. Needs an attached _timingFrame.
FramePhase Runtime::SwitchPhase(FramePhase phase) {
    const double now = ThreadCpuSeconds();
    _timingFrame->seconds[static_cast<size_t>(_phase)] += now - _phaseStart;
    _phaseStart = now;
    return std::exchange(_phase, phase);
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count && !_quitRequested; ++i) RunFrame();
}

void Runtime::RunFor(double seconds) {
    // The tolerance saves an extra frame when the summed deltas fall just short of the end. At a
    // time scale of 0 game time stands still and only a quit ends the loop.
    double end = _clock.gameTime + seconds - 1e-9;
    while (_clock.gameTime < end && !_quitRequested) RunFrame();
}

bool Runtime::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    double end = _clock.gameTime + maxSeconds;
    // Checked before the first frame and again before the time limit, so a condition met by the
    // very last frame still counts.
    while (!condition()) {
        if (_clock.gameTime >= end || _quitRequested) return false;
        RunFrame();
    }
    return true;
}

}  // namespace Engine
