// Runtime options for playing the shipped game headless: the shipped assets, a data folder of the test's
// own, one physics step a frame, and a fixed seed.
#pragma once

#include <filesystem>

#include "engine/runtime/Runtime.h"

namespace QuillfenTests {

inline Engine::RuntimeOptions ShippedGameOptions(const std::filesystem::path& dataDirectory, int seed) {
    return Engine::RuntimeOptions{.dataDirectory = dataDirectory,
                                  .assetRoots = {QUILLFEN_SOURCE_ASSETS},
                                  .headlessFrameLength = 0.02,
                                  .randomSeed = seed};
}

}  // namespace QuillfenTests
