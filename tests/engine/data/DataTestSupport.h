// Test helpers for authored data: a headless runtime over the fixture roots and temporary asset roots
// that a test fills with files.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace DataTests {

inline std::filesystem::path FixtureRoot(const std::string& name) {
    return std::filesystem::path(QUILLFEN_TEST_FIXTURES) / "data" / name;
}

// A folder under the system's temporary directory, removed with the object.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;
    const std::filesystem::path& path() const { return _path; }
    // Writes `text` to `relative` (folders made as needed).
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path _path;
};

// A started headless runtime over the given roots, with start-up hooks and the first scene off unless asked.
std::unique_ptr<Engine::Runtime> StartRuntime(std::vector<std::filesystem::path> roots,
                                              bool loadFirstScene = false);

// Every live object of the loaded scenes (the persistent one too), active or not.
size_t LiveObjectCount();

}  // namespace DataTests
