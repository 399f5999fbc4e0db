#include "app/levelgen/LevelGenerator.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <ostream>

#include "app/LevelValidator.h"
#include "app/levelgen/LevelTemplateWriter.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/runtime/Runtime.h"

namespace App::LevelGen {

std::vector<std::string> CheckLevelTemplate(const nlohmann::json& document, const std::string& name) {
    try {
        const auto level = Engine::Template::FromJson(document, name);
        auto& root = Engine::Instantiate(*level);
        auto faults = ValidateLevel(root, name);
        Engine::DestroyImmediate(root);
        return faults;
    } catch (const std::exception& e) {
        return {e.what()};  // the message starts with the template's name
    }
}

std::optional<GeneratedLevel> GenerateLevel(std::uint32_t seed, double difficulty, const std::string& name,
                                            std::ostream& log, int candidates, TemplateCheck check) {
    for (int i = 0; i < candidates; ++i) {
        const std::uint32_t candidate = seed + static_cast<std::uint32_t>(i);
        GeneratedLevel level{GenerateLayout(candidate, difficulty), {}};
        level.document = WriteLevelTemplate(level.layout, name);
        const auto faults = check(level.document, name);
        if (faults.empty()) return level;
        log << fmt::format("candidate seed {} rejected: {}\n", candidate, faults.front());
    }
    return std::nullopt;
}

std::string Describe(const LevelLayout& layout) {
    std::vector<std::string> shapes;
    int trees = 0, chests = 0;
    for (const Island& island : layout.islands) {
        shapes.push_back(ShapeName(island.shape));
        trees += static_cast<int>(island.trees.size());
        chests += static_cast<int>(island.chests.size());
    }
    const int longest =
        layout.gapBlocks.empty() ? 0 : *std::max_element(layout.gapBlocks.begin(), layout.gapBlocks.end());
    return fmt::format(
        "seed {}, difficulty {:.2f}: {} islands ({}), gaps of {} blocks (longest {}), {} trees, "
        "{} chests, {} rivals",
        layout.seed, layout.difficulty, layout.islands.size(), fmt::join(shapes, ", "),
        fmt::join(layout.gapBlocks, "/"), longest, trees, chests, layout.rivals.size());
}

}  // namespace App::LevelGen
