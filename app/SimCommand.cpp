#include "app/SimCommand.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "app/ShutdownSignal.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/databases/ILevelDatabase.h"
#include "framework/levels/loaders/ILevelLoader.h"
#include "framework/levels/records/ILevel.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/ui/LevelEndMenu.h"
#include "game/ui/SuccessMenu.h"
#include "sdk/services/AttributionService.h"

namespace App {

namespace LM = Quillfen::Vessant::Common::LevelManagement;
using Quillfen::Game::Autopilot::Autopilot;

namespace {

constexpr double kFrame = 0.02;      // one physics step a frame
constexpr double kLoadSeconds = 30;  // start-up or a level load taking longer is a fault

template <typename T>
bool IsShown() {
    auto* menu = Engine::Runtime::Current().FindObjectOfType<T>();
    return menu != nullptr;
}

// The player's place among all characters, from the level-end manager.
Quillfen::Game::LevelEndCharacterManager::Standing PlayerRank() {
    auto* manager = Engine::Runtime::Current().FindObjectOfType<Quillfen::Game::LevelEndCharacterManager>();
    return manager ? manager->PlayerStanding() : Quillfen::Game::LevelEndCharacterManager::Standing{};
}

Engine::GameObject* NextButton() {
    auto* menu = Engine::Runtime::Current().FindObjectOfType<Quillfen::Game::UI::SuccessMenu>();
    if (!menu) return nullptr;
    for (auto* button : menu->GetComponentsInChildren<Engine::Button>())
        if (button->gameObject().name() == "Next") return &button->gameObject();
    return nullptr;
}

bool Interrupted(Engine::Runtime& runtime) {
    return ShutdownRequested() || runtime.quitRequested();
}

// The level services, or null when start-up did not get as far as registering them.
LM::LevelServiceLocator* Locator() {
    try {
        return LM::LevelServiceLocator::Instance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Leaves a level for the next one as a person would: Next on the success menu, waiting for it when the
// player reached the level end but its screen had not come yet. Play has no button that gives a level up,
// so a level not finished is started again through the level services, as starting the game anew would
// (an uncompleted level is played again). False when the run was interrupted meanwhile.
bool MoveOn(Engine::Runtime& runtime, LM::Loaders::ILevelLoader& loader, Autopilot& pilot) {
    pilot.Release();
    if (IsShown<Quillfen::Game::UI::LevelEndMenu>())
        runtime.RunUntil([&] { return Interrupted(runtime) || IsShown<Quillfen::Game::UI::SuccessMenu>(); },
                         kLoadSeconds);
    if (Interrupted(runtime)) return false;
    if (auto* next = NextButton())
        Autopilot::Tap(*next);
    else if (!loader.IsLoading())
        loader.ReloadCurrentLevel();
    return true;
}

// A finite number above 0 (CLI11's positive-number check lets NaN through).
CLI::Validator PositiveSeconds() {
    return CLI::Validator(
        [](std::string& text) {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0)
                return "must be a number of seconds above 0, not " + text;
            return std::string();
        },
        "SECONDS>0");
}

}  // namespace

CLI::App* AddSimCommand(CLI::App& app, SimOptions& options) {
    auto* sim = app.add_subcommand("sim", "Play levels headless with the autopilot");
    sim->add_option("--levels", options.levels, "How many levels to play")->check(CLI::PositiveNumber);
    sim->add_option("--seed", options.seed, "Seed of the global random generator");
    sim->add_option("--max-level-seconds", options.maxLevelSeconds,
                    "Game seconds a level may take; a level over it is a timeout and is played again")
        ->check(PositiveSeconds());
    sim->add_option("--attribution-conversion-data", options.conversionData,
                    "Conversion data the attribution service delivers once started");
    return sim;
}

int RunSim(const SimOptions& options, const std::filesystem::path& dataDir,
           const std::filesystem::path& assets, std::ostream& out, std::ostream& err) {
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataDirectory = dataDir;
    runtimeOptions.assetRoots = {assets};
    runtimeOptions.headlessFrameLength = kFrame;
    runtimeOptions.randomSeed = options.seed;
    Engine::Runtime runtime(runtimeOptions);
    // Authored data that fails to load shows as error lines while a level comes into play.
    Engine::LogCapture log;
    runtime.Startup();
    if (!options.conversionData.empty())
        Quillfen::SDK::Services::AttributionService::Current().DeliverConversionData(options.conversionData);

    Autopilot pilot;
    int succeeded = 0;
    int played = 0;
    // A handle, not an address: a reloaded level's route may be built where the old one was.
    Engine::Ref<Quillfen::Game::Autopilot::AutopilotRoute> lastRoute;
    for (; played < options.levels && !Interrupted(runtime); ++played) {
        // Wait for a fresh level in play: a new route and the play menu open.
        const bool loaded = runtime.RunUntil(
            [&] {
                auto* route = runtime.FindObjectOfType<Quillfen::Game::Autopilot::AutopilotRoute>();
                return Interrupted(runtime) || log.Count(Engine::LogLevel::Error, "") > 0 ||
                       (route && route != lastRoute.get() && !IsShown<Quillfen::Game::UI::SuccessMenu>());
            },
            kLoadSeconds);
        if (Interrupted(runtime)) break;
        auto* locator = Locator();
        auto* loader = locator ? locator->ActiveLoader() : nullptr;
        auto* database = locator ? locator->ActiveDatabase() : nullptr;
        if (const auto errors = log.Texts(Engine::LogLevel::Error);
            !loaded || !loader || !database || !errors.empty()) {
            for (const auto& error : errors) err << error << '\n';
            if (errors.empty()) err << "no level came into play within " << kLoadSeconds << " seconds\n";
            runtime.Shutdown();
            return 1;
        }
        lastRoute = runtime.FindObjectOfType<Quillfen::Game::Autopilot::AutopilotRoute>();
        const int index = loader->CurrentLevelIndex();
        const int virtualIndex = loader->VirtualCurrentLevelIndex();
        const auto type = database->Item(index).LevelType();
        log.Clear();
        const double start = Engine::Time::timeAsDouble();
        bool success = false;
        while (!Interrupted(runtime) && Engine::Time::timeAsDouble() - start < options.maxLevelSeconds) {
            if (IsShown<Quillfen::Game::UI::SuccessMenu>()) {
                success = true;
                break;
            }
            if (!IsShown<Quillfen::Game::UI::LevelEndMenu>()) {
                pilot.Step();
            } else {
                pilot.Release();
            }
            runtime.RunFrame();
        }
        if (Interrupted(runtime)) break;
        const double seconds = Engine::Time::timeAsDouble() - start;
        const auto rank = PlayerRank();
        out << fmt::format("level {} virtual {} type {} result {} rank {}/{} seconds {:.1f}\n", index,
                           virtualIndex, Engine::ToText(type), success ? "success" : "timeout", rank.place,
                           rank.characters, seconds)
            << std::flush;
        if (success) ++succeeded;
        if (played + 1 < options.levels && !MoveOn(runtime, *loader, pilot)) break;
    }
    out << fmt::format("levels {} succeeded {}\n", options.levels, succeeded);
    runtime.Shutdown();
    return succeeded == options.levels ? 0 : 1;
}

}  // namespace App
