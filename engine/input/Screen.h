// The screen the game draws to: its size in pixels and its dots per inch. The platform layer sets them;
// headless runs keep phone-like defaults or set their own.
#pragma once

namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 1080;
    static constexpr int DefaultHeight = 1920;
    static constexpr float DefaultDpi = 401;

    static int width();
    static int height();
    static float dpi();
    // Values below one pixel are raised to one so that layouts never divide by zero.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
};

}  // namespace Engine
