// Paces a frame loop whose present does not wait for the display (a virtual X server, vsync off): each
// frame starts one period after the one before. A late frame is followed at once and the schedule starts
// again from it, so a slow stretch is never caught up with a burst of frames. Where present waits for
// the display's refresh, the frame is already late enough and nothing sleeps.
#pragma once

namespace Engine {

class FramePacer {
public:
    // The rate used when the game asks for none (a target of 0 or less).
    static constexpr int DefaultFramesPerSecond = 60;

    // Called when a frame has been presented at `now` (seconds on a steady clock): the moment the next
    // frame should start, `now` itself when it is due already.
    double NextFrameAt(double now, int framesPerSecond);

private:
    double _next = -1;
};

}  // namespace Engine
