// Test fixtures beside the shipped assets: a shipped file at a fixture's path does not take its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/render/Material.h"
#include "engine/runtime/Runtime.h"
#include "framework/levels/testing/LevelsTestSupport.h"
#include "support/FixtureRoots.h"
#include "support/HeadlessRuntime.h"

namespace {

// Writes one material path into two data directories with different reds, starts a runtime whose
// asset roots come from both, and tells by the red it loads which directory won: 0.25 is the
// fixture's, 0.75 the shipped one's.
void WriteMaterial(const std::filesystem::path& root, float red) {
    std::filesystem::create_directories(root / "Materials");
    std::ofstream(root / "Materials/Body.json")
        << R"({"type": "Material", "fields": {"colors": [{"name": "_BaseColor", "value": [)" << red
        << ", 0, 0, 1]}]}}";
}

TEST(FixtureRoots, AFixtureAtAPathTheShippedAssetsAlsoHoldIsTheOneLoaded) {
    LevelsTesting::DataDirectory fixtures, shipped;
    WriteMaterial(fixtures.path(), 0.25f);
    WriteMaterial(shipped.path(), 0.75f);
    Engine::RuntimeOptions options = Testing::BareOptions();
    // The order of the roots is what decides here. Both files are written before the runtime is
    // built from these options, so the lookup has a real choice to make.
    options.assetRoots = Testing::FixturesThenShipped({fixtures.path()}, shipped.path());
    Engine::Runtime runtime(options);
    runtime.Startup();
    EXPECT_FLOAT_EQ(Engine::AssetDatabase::Current().Load<Engine::Material>("Materials/Body").color().r,
                    0.25f);
    runtime.Shutdown();
}

}  // namespace
