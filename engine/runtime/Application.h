// What the running program is: its build kind, its platform, its frame-rate target, and quitting.
#pragma once

#include "engine/core/Text.h"

namespace Engine {

enum class BuildKind { Editor, Development, Release };

enum class RuntimePlatform {
    OSXEditor,
    OSXPlayer,
    WindowsPlayer,
    WindowsEditor,
    IPhonePlayer,
    Android,
    LinuxPlayer,
    LinuxEditor,
    WebGLPlayer,
};

class Application {
public:
    static BuildKind buildKind();
    static bool isEditor() { return buildKind() == BuildKind::Editor; }
    // Editor builds count as development builds too, as the debug tools are meant for both.
    static bool isDevelopmentBuild() { return buildKind() != BuildKind::Release; }
    static RuntimePlatform platform();
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Asks the runtime to quit at the end of the frame: OnApplicationQuit, then tear-down.
    static void Quit();
    // The build kind compiled into this program.
    static BuildKind CompiledBuildKind();
    static RuntimePlatform CompiledPlatform();
};

}  // namespace Engine

ENGINE_ENUM(Engine::BuildKind, Editor, Development, Release)
ENGINE_ENUM(Engine::RuntimePlatform, OSXEditor, OSXPlayer, WindowsPlayer, WindowsEditor, IPhonePlayer,
            Android, LinuxPlayer, LinuxEditor, WebGLPlayer)
