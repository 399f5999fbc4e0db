/*
 * Plays one level by itself: it writes a temporary asset root whose database holds a single
 * record, puts that root ahead of the given ones and runs PlayLevels on the list. SingleLevelRoot
 * owns the directory and removes it when the play is over.
 */
#include "app/SingleLevelPlay.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

#include "engine/core/Text.h"

namespace App {

namespace {

// An asset root placed before the shipped one, holding a level database that lists only the level (and
// the level's template when it is not among the assets). Removed when it goes.
class SingleLevelRoot {
public:
    explicit SingleLevelRoot(const SingleLevel& level) {
        // The process id keeps concurrent processes apart, and the atomic counter keeps apart the
        // roots made within one process.
        static std::atomic<int> next{0};
        _root =
            std::filesystem::temp_directory_path() / fmt::format("quillfen-level-{}-{}", getpid(), next++);
        std::filesystem::create_directories(_root / "Configuration");
        if (level.document) {
            // Opening a file does not create its directories, so for `Levels/Meadow` the `Levels`
            // directory has to exist before `Levels/Meadow.json` is written.
            std::filesystem::create_directories((_root / (level.templatePath + ".json")).parent_path());
            Write(level.templatePath + ".json", *level.document);
        }
        const nlohmann::json record = {{"prefab", {{"asset", level.templatePath}}},
                                       {"levelType", Engine::ToText(level.levelType)}};
        Write("Configuration/PrefabLevelDatabase.json",
              {{"type", "PrefabLevelDatabase"}, {"fields", {{"Levels", {record}}}}});
    }
    ~SingleLevelRoot() {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    // A copy would delete the directory while the other object still needs it.
    SingleLevelRoot(const SingleLevelRoot&) = delete;
    SingleLevelRoot& operator=(const SingleLevelRoot&) = delete;
    const std::filesystem::path& path() const { return _root; }

private:
    void Write(const std::string& file, const nlohmann::json& content) {
        std::ofstream out(_root / file, std::ios::binary | std::ios::trunc);
        out << content.dump();
        // Catches a failed open too, since the stream then stays in its failed state.
        if (!out.flush()) throw std::runtime_error(fmt::format("cannot write {}", (_root / file).string()));
    }
    std::filesystem::path _root;
};

}  // namespace

PlayOutcome PlaySingleLevel(const SingleLevel& level, const std::vector<std::filesystem::path>& assetRoots,
                            int seed, LevelRun& run, std::ostream& err) {
    // A named local, so the directory lasts until PlayLevels has returned.
    const SingleLevelRoot root(level);
    HeadlessPlayOptions options;
    options.seed = seed;
    options.assetRoots = {root.path()};
    options.assetRoots.insert(options.assetRoots.end(), assetRoots.begin(), assetRoots.end());
    // `run` is assigned only when a result is reported; otherwise it keeps what the caller put in.
    return PlayLevels(
        options, [&](const LevelRun& played) { run = played; }, err);
}

}  // namespace App
