// The desktop run of the game: a window, the runtime on its real clock, input from SDL, and the scene and
// UI drawn after each frame, until the window closes, the game quits or a signal arrives.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/desktop/Window.h"
#include "engine/runtime/Application.h"

namespace Engine {
class Runtime;
}

namespace App::Desktop {

class DevOverlay;

// What a frame hook sees: the runtime, the overlay (null in release builds) and the drawable size.
struct DesktopFrame {
    Engine::Runtime& runtime;
    DevOverlay* overlay;
    int width;
    int height;
};

struct DesktopRunOptions {
    std::filesystem::path dataDirectory;
    std::filesystem::path assetRoot;
    WindowOptions window;
    std::optional<double> seconds;                    // stop after this much real time
    std::optional<std::filesystem::path> screenshot;  // saved from the last frame before stopping
    // The build kind the runtime reports (a test runs a release-kind game in a development build).
    std::optional<Engine::BuildKind> buildKind;
    // A fixed game-clock frame length instead of the measured one, for reproducible runs.
    std::optional<double> frameLength;
    // Sound on the audio device (play); screenshots and window tests stay silent.
    bool audio = false;
    // Called each frame before the window's events are read (to push SDL events or post input).
    std::function<void(DesktopFrame&)> beforeFrame;
    // Called each frame once the scene, the UI and the overlay are drawn, before the buffers swap.
    std::function<void(DesktopFrame&)> afterDraw;
};

// Parses "WxH" (e.g. "1280x720"); nullopt when malformed or not positive.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

// Runs the game in a window. Returns the process exit code; 1 when the window cannot be opened.
int RunDesktop(const DesktopRunOptions& options);
// `play` in a window of the given "WxH" size; throws std::invalid_argument for a malformed size.
int RunDesktopPlay(const std::filesystem::path& dataDir, const std::filesystem::path& assets,
                   const std::string& windowSize, bool fullscreen);

}  // namespace App::Desktop
