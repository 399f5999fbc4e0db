// Asset roots for a test that reads its fixtures beside the shipped assets. The fixture folders come first:
// the first root holding a path wins, so a shipped file added later at a fixture's path never replaces it.
#pragma once

#include <filesystem>
#include <vector>

namespace Testing {

inline std::vector<std::filesystem::path> FixturesThenShipped(
    std::vector<std::filesystem::path> fixtures,
    const std::filesystem::path& shipped = QUILLFEN_SOURCE_ASSETS) {
    fixtures.push_back(shipped);
    return fixtures;
}

}  // namespace Testing
