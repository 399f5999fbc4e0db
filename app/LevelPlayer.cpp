#include "app/LevelPlayer.h"

#include <ostream>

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
#include "game/characters/PlayerCharacter.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/stack/PlayerStack.h"
#include "game/ui/LevelEndMenu.h"
#include "game/ui/SuccessMenu.h"
#include "sdk/services/AttributionService.h"

namespace App {

namespace LM = Quillfen::Vessant::Common::LevelManagement;
using Quillfen::Game::Autopilot::Autopilot;
using Quillfen::Game::Autopilot::AutopilotRoute;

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

// Counts the logs the player picks up: each frame's growth of the pile (spending and dying only shrink it).
class PickupCounter {
public:
    void Observe() {
        if (!_stack) {
            auto* player = Engine::Runtime::Current().FindObjectOfType<Quillfen::Game::PlayerCharacter>();
            _stack = player ? player->GetComponentInChildren<Quillfen::Game::PlayerStack>(true) : nullptr;
            _last = 0;
        }
        const int carried = _stack ? _stack->CarriedCount() : 0;
        if (carried > _last) _count += carried - _last;
        _last = carried;
    }
    int count() const { return _count; }

private:
    Engine::Ref<Quillfen::Game::PlayerStack> _stack;
    int _last = 0;
    int _count = 0;
};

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

}  // namespace

void PlayFigures::Add(const LevelRun& won) {
    ++plays;
    first += won.place == 1 ? 1 : 0;
    // Running means: each play moves them a share of its difference.
    seconds += (won.seconds - seconds) / plays;
    place += (won.place - place) / plays;
    logs += (won.logsGathered - logs) / plays;
}

PlayOutcome PlayLevels(const HeadlessPlayOptions& options,
                       const std::function<void(const LevelRun&)>& onLevel, std::ostream& err) {
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataDirectory = options.dataDirectory;
    runtimeOptions.assetRoots = options.assetRoots;
    runtimeOptions.headlessFrameLength = kFrame;
    runtimeOptions.randomSeed = options.seed;
    Engine::Runtime runtime(runtimeOptions);
    // Authored data that fails to load shows as error lines while a level comes into play.
    Engine::LogCapture log;
    runtime.Startup();
    if (!options.conversionData.empty())
        Quillfen::SDK::Services::AttributionService::Current().DeliverConversionData(options.conversionData);

    Autopilot pilot;
    // A handle, not an address: a reloaded level's route may be built where the old one was.
    Engine::Ref<AutopilotRoute> lastRoute;
    for (int played = 0; played < options.levels; ++played) {
        // Wait for a fresh level in play: a new route and the play menu open.
        const bool loaded = runtime.RunUntil(
            [&] {
                auto* route = runtime.FindObjectOfType<AutopilotRoute>();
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
            return PlayOutcome::LoadFailed;
        }
        lastRoute = runtime.FindObjectOfType<AutopilotRoute>();
        LevelRun run;
        run.index = loader->CurrentLevelIndex();
        run.virtualIndex = loader->VirtualCurrentLevelIndex();
        run.levelType = database->Item(run.index).LevelType();
        log.Clear();
        const double start = Engine::Time::timeAsDouble();
        PickupCounter pickups;
        while (!Interrupted(runtime) && Engine::Time::timeAsDouble() - start < options.maxLevelSeconds) {
            if (IsShown<Quillfen::Game::UI::SuccessMenu>()) {
                run.success = true;
                break;
            }
            if (!IsShown<Quillfen::Game::UI::LevelEndMenu>()) {
                pilot.Step();
            } else {
                pilot.Release();
            }
            runtime.RunFrame();
            pickups.Observe();
        }
        if (Interrupted(runtime)) break;
        run.seconds = Engine::Time::timeAsDouble() - start;
        const auto rank = PlayerRank();
        run.place = rank.place;
        run.characters = rank.characters;
        run.logsGathered = pickups.count();
        onLevel(run);
        if (played + 1 < options.levels && !MoveOn(runtime, *loader, pilot)) break;
    }
    const bool interrupted = Interrupted(runtime);
    runtime.Shutdown();
    return interrupted ? PlayOutcome::Interrupted : PlayOutcome::Played;
}

}  // namespace App
