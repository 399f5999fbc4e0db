/*
 * Searches consecutive seeds for a level that passes its checks. Each candidate goes from layout
 * to JSON document to the template check, and only a faultless one goes on to the optional play,
 * which writes its figures into the same GeneratedLevel. The check and the play are passed in as
 * functions, so the search itself does not depend on a runtime; GenerateAndPlayLevel supplies the
 * pair that start their own.
 */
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

// Builds the level in the running runtime, validates the live objects and destroys them again, so
// that one candidate does not linger beside the next. An exception on the way becomes the only
// fault in the list.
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

std::vector<std::string> CheckLevelTemplateAlone(const nlohmann::json& document, const std::string& name,
                                                 const std::filesystem::path& assets) {
    Engine::RuntimeOptions options;
    options.assetRoots = {assets};
    // The runtime is here only to build the template under test, so no scene of the game is
    // loaded.
    options.loadFirstScene = false;
    Engine::Runtime runtime(options);
    runtime.Startup();
    auto faults = CheckLevelTemplate(document, name);
    runtime.Shutdown();
    return faults;
}

std::optional<GeneratedLevel> GenerateLevel(const LevelRequest& request, std::ostream& log, int candidates,
                                            const TemplateCheck& check, const CandidatePlay& play) {
    const std::string& name = request.name;
    for (int i = 0; i < candidates; ++i) {
        // Unsigned addition wraps, so after seed 4294967295 comes seed 0.
        const std::uint32_t candidate = request.seed + static_cast<std::uint32_t>(i);
        GeneratedLevel level{GenerateLayout(candidate, request.difficulty, request.style), {}, {}};
        level.document = WriteLevelTemplate(level.layout, name);
        // An empty list means the candidate passed. A play fault is added to the same list with
        // the name in front, so the rejection line below can take the first entry whichever step
        // failed.
        auto faults = check(level.document, name);
        if (faults.empty() && play)
            if (auto fault = play(level)) faults.push_back(name + ": " + *fault);
        if (faults.empty()) return level;
        log << fmt::format("candidate seed {} rejected: {}\n", candidate, faults.front());
    }
    return std::nullopt;
}

std::optional<GeneratedLevel> GenerateAndPlayLevel(const LevelRequest& request,
                                                   const std::filesystem::path& assets, std::ostream& log,
                                                   int seeds, int candidates) {
    // The lambdas capture by reference, which holds because GenerateLevel calls them only before
    // it returns.
    return GenerateLevel(
        request, log, candidates,
        [&](const nlohmann::json& document, const std::string& levelName) {
            return CheckLevelTemplateAlone(document, levelName, assets);
        },
        [&](GeneratedLevel& level) { return PlayCandidate(level.document, assets, seeds, level.figures); });
}

std::string Describe(const LevelLayout& layout) {
    std::vector<std::string> shapes;
    int trees = 0, chests = 0;
    for (const Island& island : layout.islands) {
        shapes.push_back(ShapeName(island.shape));
        trees += static_cast<int>(island.trees.size());
        chests += static_cast<int>(island.chests.size());
    }
    // max_element on an empty list gives end(), which must not be dereferenced, hence the 0. Gaps
    // of 4, 22 and 5 print as "4/22/5 (longest 22)".
    const int longest =
        layout.gapBlocks.empty() ? 0 : *std::max_element(layout.gapBlocks.begin(), layout.gapBlocks.end());
    return fmt::format(
        "seed {}, difficulty {:.2f}, {}: {} islands ({}), gaps of {} blocks (longest {}), {} trees, "
        "{} chests, {} rivals",
        layout.seed, layout.difficulty, StyleName(layout.style), layout.islands.size(),
        fmt::join(shapes, ", "), fmt::join(layout.gapBlocks, "/"), longest, trees, chests,
        layout.rivals.size());
}

std::string Describe(const PlayFigures& figures) {
    return fmt::format("mean time {:.1f} s, first {}/{}, mean rank {:.1f}, logs {:.1f} over {} plays",
                       figures.seconds, figures.first, figures.plays, figures.place, figures.logs,
                       figures.plays);
}

}  // namespace App::LevelGen
