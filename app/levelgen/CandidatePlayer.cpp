/*
 * Plays one level document once per seed and stops at the first play that fails to load, is
 * interrupted or ends without a win, returning that as a line of text.
 */
#include "app/levelgen/CandidatePlayer.h"

#include <fmt/format.h>

#include <sstream>

#include "app/SingleLevelPlay.h"

namespace App::LevelGen {

std::optional<std::string> PlayCandidate(const nlohmann::json& document, const std::filesystem::path& assets,
                                         int seeds, PlayFigures& figures) {
    const SingleLevel level{"Levels/Candidate", document, {}};
    // Summed apart from `figures`, so the caller's value stays untouched when a play fails.
    PlayFigures sums;
    for (int seed = 1; seed <= seeds; ++seed) {
        LevelRun run;
        std::ostringstream errors;
        const auto outcome = PlaySingleLevel(level, {assets}, seed, run, errors);
        if (outcome == PlayOutcome::LoadFailed) {
            std::string first = errors.str();
            // Keeps the first line only; without a newline, find gives npos and the whole text
            // stays.
            first = first.substr(0, first.find('\n'));
            return fmt::format("play seed {}: the level did not come into play: {}", seed, first);
        }
        if (outcome == PlayOutcome::Interrupted) return fmt::format("play seed {}: interrupted", seed);
        if (!run.success)
            return fmt::format("play seed {}: not won within {} seconds", seed, kLevelTimeLimitSeconds);
        sums.Add(run);
    }
    figures = sums;
    return std::nullopt;
}

}  // namespace App::LevelGen
