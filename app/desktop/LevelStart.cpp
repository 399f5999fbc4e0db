// Level start-up for off-screen runs: what counts as "in play" is what the autopilot needs, its route.
#include "app/desktop/LevelStart.h"

#include "app/ShutdownSignal.h"
#include "engine/runtime/Runtime.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/databases/ILevelDatabase.h"
#include "framework/levels/loaders/ILevelLoader.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/ui/SuccessMenu.h"

namespace App::Desktop {
namespace {

namespace LM = Quillfen::Vessant::Common::LevelManagement;
using Quillfen::Game::Autopilot::AutopilotRoute;

// Each wait gets this limit afresh, so a start that also switches level may take up to 60.
constexpr double kLoadSeconds = 30;  // game seconds a load may take

// A std::exception from Instance() becomes null, which StartLevel reports as NoLevel instead of
// letting it escape.
LM::LevelServiceLocator* Locator() {
    try {
        return LM::LevelServiceLocator::Instance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Runs frames until a level other than `previous` is in play.
const AutopilotRoute* WaitForLevel(Engine::Runtime& runtime, const AutopilotRoute* previous) {
    const AutopilotRoute* route = nullptr;
    runtime.RunUntil(
        [&] {
            // A shutdown ends the wait with whatever route was found last, so StartLevel tests
            // ShutdownRequested() before it trusts the result.
            if (ShutdownRequested()) return true;
            route = runtime.FindObjectOfType<AutopilotRoute>();
            return route && route != previous && !runtime.FindObjectOfType<Quillfen::Game::UI::SuccessMenu>();
        },
        kLoadSeconds);
    // After a timeout the old route may still be the one found; it counts as no new level.
    return route && route != previous ? route : nullptr;
}

}  // namespace

LevelStart StartLevel(Engine::Runtime& runtime, std::optional<int> level, int& levelCount) {
    levelCount = 0;
    const AutopilotRoute* route = WaitForLevel(runtime, nullptr);
    if (ShutdownRequested()) return LevelStart::Interrupted;
    auto* locator = Locator();
    auto* loader = locator ? locator->ActiveLoader() : nullptr;
    auto* database = locator ? locator->ActiveDatabase() : nullptr;
    if (database) levelCount = database->LevelCount();
    if (!route || !loader || !database) return LevelStart::NoLevel;
    if (!level || loader->CurrentLevelIndex() == *level) return LevelStart::InPlay;
    // With 12 levels, indices 0 to 11 pass and 12 is refused before anything is loaded.
    if (*level < 0 || *level >= levelCount) return LevelStart::OutOfRange;
    loader->LoadLevelWithIndex(*level);
    // The level being left may still be found during the first frames, so its route is passed as
    // the one to ignore.
    route = WaitForLevel(runtime, route);
    if (ShutdownRequested()) return LevelStart::Interrupted;
    return route ? LevelStart::InPlay : LevelStart::NoLevel;
}

}  // namespace App::Desktop
