/*
 * Plays each shipped level with the autopilot over seeds 1 to `seeds` and prints how it fares,
 * then figures for the whole list. The levels are first read and measured in one runtime, which is
 * shut down before the plays begin. Won runs gather in one PlayFigures per level. `figures` keeps
 * the order and length of `levels`, and the summary relies on this to name the slowest level and
 * to compare the start of the list with its end.
 */
#include "app/LevelsReport.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/LevelGeometry.h"
#include "app/SingleLevelPlay.h"
#include "engine/core/Text.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/runtime/Runtime.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/databases/ILevelDatabase.h"
#include "framework/levels/records/PrefabLevel.h"

namespace App {

namespace {

namespace LM = Quillfen::Vessant::Common::LevelManagement;

// The database record is reduced to a path and a type here, so nothing has to reach back into the
// runtime that read it.
struct ShippedLevel {
    SingleLevel level;
    std::string name;
    LevelMeasure measure;
};

// The database's levels and what each is made of, read in a runtime without a scene.
std::vector<ShippedLevel> ReadShippedLevels(const std::vector<std::filesystem::path>& assetRoots) {
    Engine::RuntimeOptions options;
    options.assetRoots = assetRoots;
    options.loadFirstScene = false;
    Engine::Runtime runtime(options);
    runtime.Startup();
    std::vector<ShippedLevel> levels;
    auto* database = LM::LevelServiceLocator::Instance()->ActiveDatabase();
    // A null database gives an empty list. Records that are no PrefabLevel or have no template are
    // passed over, so a level's index in the report can be lower than its index in the database.
    for (int i = 0; database && i < database->LevelCount(); ++i) {
        const auto* record = dynamic_cast<const LM::Levels::PrefabLevel*>(&database->Item(i));
        if (!record || !record->Prefab()) continue;
        const std::string path = record->Prefab()->path();
        ShippedLevel shipped;
        shipped.level.templatePath = path;
        shipped.level.levelType = record->LevelType();
        // Keeps what follows the last slash: `Levels/Meadow` gives `Meadow`. Without a slash,
        // rfind returns npos, and npos + 1 wraps to 0, which keeps the whole path.
        shipped.name = path.substr(path.rfind('/') + 1);
        auto& root = Engine::Instantiate(*record->Prefab());
        shipped.measure = MeasureLevel(root);
        Engine::DestroyImmediate(root);
        levels.push_back(std::move(shipped));
    }
    runtime.Shutdown();
    return levels;
}

// Takes its values by copy because it sorts them. An even count gives the mean of the middle two,
// so 30, 40, 50 and 90 give 45; no values give 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The share of plays finished first over levels [from, to).
double FirstShare(const std::vector<PlayFigures>& figures, size_t from, size_t to, int seeds) {
    // Each level counts `seeds` plays whether won or not, so lost plays lower the share. Two
    // levels over 5 seeds with 4 and 3 first places give 100 * 7 / 10 = 70.
    int first = 0, plays = 0;
    for (size_t i = from; i < to && i < figures.size(); ++i) {
        first += figures[i].first;
        plays += seeds;
    }
    return plays ? 100.0 * first / plays : 0;
}

}  // namespace

int RunLevelsReport(int seeds, const std::vector<std::filesystem::path>& assetRoots, std::ostream& out) {
    const auto levels = ReadShippedLevels(assetRoots);
    std::vector<PlayFigures> figures;
    std::vector<double> times;
    bool allWon = true;
    for (size_t i = 0; i < levels.size(); ++i) {
        PlayFigures f;
        for (int seed = 1; seed <= seeds; ++seed) {
            LevelRun run;
            std::ostringstream errors;
            if (PlaySingleLevel(levels[i].level, assetRoots, seed, run, errors) != PlayOutcome::Played) {
                out << fmt::format("level {} {}: did not come into play: {}", i, levels[i].name,
                                   errors.str());
                // The remaining seeds are still tried; the missing play keeps f.plays below
                // `seeds`, which clears `allWon` below.
                continue;
            }
            // Timeouts are left out, so f.plays stands for the wins and the printed means cover
            // won plays only.
            if (run.success) f.Add(run);
        }
        // A level that was not won in any seed has no time to offer and must not enter the median.
        if (f.plays > 0) times.push_back(f.seconds);
        allWon = allWon && f.plays == seeds;
        const LevelMeasure& m = levels[i].measure;
        // Flushed per level, so progress shows while later levels are still being played.
        out << fmt::format(
                   "level {} {}: type {}, {} islands, gaps {}, {} rivals; won {}/{}, mean time {:.1f} s, "
                   "first "
                   "{}/{}, mean rank {:.1f}, logs {:.1f}\n",
                   i, levels[i].name, Engine::ToText(levels[i].level.levelType), m.islands,
                   fmt::join(m.gaps, "/"), m.rivals, f.plays, seeds, f.seconds, f.first, seeds, f.place,
                   f.logs)
            << std::flush;
        // Pushed even without a win, or the indexes would no longer match `levels`.
        figures.push_back(f);
    }
    const double median = Median(times);
    size_t slowest = 0;
    for (size_t i = 0; i < figures.size(); ++i)
        if (figures[i].seconds > figures[slowest].seconds) slowest = i;
    // A median of 0, as when no level was won, would make the division below meaningless, so the
    // line is dropped.
    if (!figures.empty() && median > 0)
        out << fmt::format("median time {:.1f} s; slowest level {} {} at {:.1f} s, {:.2f} times the median\n",
                           median, slowest, levels[slowest].name, figures[slowest].seconds,
                           figures[slowest].seconds / median);
    const size_t count = figures.size();
    // With ten levels or fewer this is the whole list. The two ranges may overlap: with 12 levels
    // they cover indexes 0 to 4 and 2 to 11.
    const size_t lastTen = count > 10 ? count - 10 : 0;
    out << fmt::format("finished first: {:.0f}% in the first five levels, {:.0f}% in the last ten\n",
                       FirstShare(figures, 0, 5, seeds), FirstShare(figures, lastTen, count, seeds));
    out << fmt::format("{} levels over {} seeds: {}\n", count, seeds,
                       allWon ? "every play won in time" : "some plays not won in time");
    return allWon ? 0 : 1;
}

}  // namespace App
