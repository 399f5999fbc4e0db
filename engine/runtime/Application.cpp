/*
 * Reports build kind and platform from the options of the current runtime, so that a run can pose
 * as another kind of program, and falls back to the values picked by the preprocessor when no
 * runtime exists. The frame-rate target lives apart from those options, in one process-wide value
 * that returns to -1 at each runtime start.
 */
#include "engine/runtime/Application.h"

#include "engine/runtime/Domain.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {
// -1 is the platform's default rate.
int& TargetFrameRate() {
    static int rate = -1;
    // The comma expression registers the reset once, on the first call; until then the rate still
    // has its default.
    static const bool registered = (Domain::RegisterReset([] { rate = -1; }), true);
    (void)registered;
    return rate;
}
}  // namespace

BuildKind Application::CompiledBuildKind() {
#if defined(QUILLFEN_BUILD_KIND_EDITOR)
    return BuildKind::Editor;
#elif defined(QUILLFEN_BUILD_KIND_RELEASE)
    return BuildKind::Release;
#else
    return BuildKind::Development;
#endif
}

RuntimePlatform Application::CompiledPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

BuildKind Application::buildKind() {
    auto* runtime = Runtime::TryCurrent();
    return runtime ? runtime->options().buildKind : CompiledBuildKind();
}

RuntimePlatform Application::platform() {
    auto* runtime = Runtime::TryCurrent();
    return runtime ? runtime->options().platform : CompiledPlatform();
}

int Application::targetFrameRate() {
    return TargetFrameRate();
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    TargetFrameRate() = framesPerSecond;
}

void Application::Quit() {
    if (auto* runtime = Runtime::TryCurrent()) runtime->RequestQuit();
}

}  // namespace Engine
