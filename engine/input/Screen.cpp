// The screen size and density, back to the phone defaults whenever a runtime starts.
#include "engine/input/Screen.h"

#include <algorithm>

#include "engine/runtime/Domain.h"

namespace Engine {

namespace {
struct ScreenState {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
    float dpi = Screen::DefaultDpi;
};
DomainStatic<ScreenState> s_screen;
}  // namespace

int Screen::width() {
    return s_screen->width;
}
int Screen::height() {
    return s_screen->height;
}
float Screen::dpi() {
    return s_screen->dpi;
}

void Screen::SetResolution(int width, int height) {
    s_screen->width = std::max(width, 1);
    s_screen->height = std::max(height, 1);
}

void Screen::SetDpi(float dpi) {
    s_screen->dpi = dpi;
}

}  // namespace Engine
