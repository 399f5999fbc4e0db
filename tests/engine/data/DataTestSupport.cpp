/*
 * Gives tests private folders to fill with files and started runtimes that read from them.
 * Settings are read at start-up, so a test writes its files before it starts the runtime.
 */
#include "DataTestSupport.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

namespace DataTests {

TempRoot::TempRoot() {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running at once apart, the counter the roots within one
    // process.
    _path = std::filesystem::temp_directory_path() /
            ("quillfen-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempRoot::~TempRoot() {
    // With an error code a failed removal does not throw, which in a destructor would end the
    // program.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

void TempRoot::Write(const std::string& relative, const std::string& text) const {
    auto file = _path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::unique_ptr<Engine::Runtime> StartRuntime(std::vector<std::filesystem::path> roots, bool loadFirstScene) {
    Engine::RuntimeOptions options;
    options.assetRoots = std::move(roots);
    options.runStartupHooks = false;
    options.loadFirstScene = loadFirstScene;
    auto runtime = std::make_unique<Engine::Runtime>(std::move(options));
    runtime->Startup();
    return runtime;
}

size_t LiveObjectCount() {
    size_t count = 0;
    Engine::Runtime::Current().ForEachLoadedObject([&](Engine::GameObject&) { ++count; });
    return count;
}

}  // namespace DataTests
