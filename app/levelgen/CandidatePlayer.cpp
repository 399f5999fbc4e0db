#include "app/levelgen/CandidatePlayer.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "app/LevelPlayer.h"

namespace App::LevelGen {

namespace {

// An asset root placed before the shipped one: its level database lists only the candidate, which the
// shipped shared templates and prefabs fill in. Removed when it goes.
class CandidateRoot {
public:
    explicit CandidateRoot(const nlohmann::json& document) {
        static std::atomic<int> next{0};
        _root = std::filesystem::temp_directory_path() /
                fmt::format("quillfen-candidate-{}-{}", getpid(), next++);
        std::filesystem::create_directories(_root / "Levels");
        std::filesystem::create_directories(_root / "Configuration");
        Write("Levels/Candidate.json", document);
        Write("Configuration/PrefabLevelDatabase.json",
              {{"type", "PrefabLevelDatabase"},
               {"fields",
                {{"Levels", {{{"prefab", {{"asset", "Levels/Candidate"}}}, {"levelType", "Normal"}}}}}}});
    }
    ~CandidateRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    CandidateRoot(const CandidateRoot&) = delete;
    CandidateRoot& operator=(const CandidateRoot&) = delete;
    const std::filesystem::path& path() const { return _root; }

private:
    void Write(const char* file, const nlohmann::json& content) {
        std::ofstream out(_root / file, std::ios::binary | std::ios::trunc);
        out << content.dump();
        if (!out.flush()) throw std::runtime_error(fmt::format("cannot write {}", (_root / file).string()));
    }
    std::filesystem::path _root;
};

}  // namespace

std::optional<std::string> PlayCandidate(const nlohmann::json& document, const std::filesystem::path& assets,
                                         int seeds, PlayFigures& figures) {
    const CandidateRoot root(document);
    PlayFigures sums;
    for (int seed = 1; seed <= seeds; ++seed) {
        HeadlessPlayOptions options;
        options.seed = seed;
        options.assetRoots = {root.path(), assets};
        LevelRun run;
        std::ostringstream errors;
        const auto outcome = PlayLevels(
            options, [&](const LevelRun& played) { run = played; }, errors);
        if (outcome == PlayOutcome::LoadFailed) {
            std::string first = errors.str();
            first = first.substr(0, first.find('\n'));
            return fmt::format("play seed {}: the level did not come into play: {}", seed, first);
        }
        if (outcome == PlayOutcome::Interrupted) return fmt::format("play seed {}: interrupted", seed);
        if (!run.success)
            return fmt::format("play seed {}: not won within {} seconds", seed, options.maxLevelSeconds);
        ++sums.plays;
        sums.seconds += run.seconds;
        sums.place += run.place;
        sums.logs += run.logsGathered;
    }
    if (sums.plays > 0) {
        sums.seconds /= sums.plays;
        sums.place /= sums.plays;
        sums.logs /= sums.plays;
    }
    figures = sums;
    return std::nullopt;
}

}  // namespace App::LevelGen
