// Test entry for the desktop code. Without a display it starts itself again under xvfb-run when that is
// installed, so that the GL tests run on machines without a screen; otherwise they skip themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string paths = path;
    size_t start = 0;
    while (start <= paths.size()) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos) end = paths.size();
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(paths.substr(start, end - start)) / program, ec))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    const bool noDisplay = (!display || !*display) && !std::getenv("WAYLAND_DISPLAY");
    if (noDisplay && !std::getenv("QUILLFEN_UNDER_XVFB") && OnPath("xvfb-run")) {
        setenv("QUILLFEN_UNDER_XVFB", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x1024x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        // exec failed: run here, the GL tests skip.
    }
    ::testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetConsole(false);
    return RUN_ALL_TESTS();
}
