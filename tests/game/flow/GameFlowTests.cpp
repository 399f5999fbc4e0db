// The game flow through the template loader: play, the level end, the success screen three seconds
// later, the level-start event on every entry into play, the time scale reset to 1, and the success
// screen's buttons loading through the active loader and ignored while it loads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/VisualEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/prefs/PrefsGateway.h"
#include "framework/events/EventBus.h"
#include "framework/levels/LevelServiceLocator.h"
#include "framework/levels/ProgressionManager.h"
#include "framework/levels/events/LevelCompletedEvent.h"
#include "framework/levels/events/LevelLoadStartedEvent.h"
#include "framework/levels/events/LevelStartEvent.h"
#include "framework/presentation/menus/MenuManager.h"
#include "framework/presentation/statemachine/StateMachine.h"
#include "game/core/PlayerCompletedLevel.h"
#include "game/core/PlayerReachedLevelEnd.h"
#include "game/flow/LevelEndState.h"
#include "game/flow/PlayState.h"
#include "game/flow/SuccessState.h"
#include "game/stack/PlayerStack.h"
#include "game/support/PlayLevelFixture.h"
#include "game/ui/LevelEndMenu.h"
#include "game/ui/PlayMenu.h"
#include "game/ui/SuccessMenu.h"

namespace {

namespace Common = Quillfen::Vessant::Common;
namespace Game = Quillfen::Game;
using Common::LevelManagement::Loaders::PrefabLevelLoader;
using QuillfenTests::PlayLevelTest;
template <typename E>
using Bus = Common::EventBus::EventBus<E>;

// Every event of the flow, in the order it came.
class FlowJournal : public Engine::Object {
public:
    FlowJournal() {
        Bus<Common::LevelStartEvent>::AddListener({this, &FlowJournal::OnStart});
        Bus<Common::LevelManagement::Events::LevelCompletedEvent>::AddListener(
            {this, &FlowJournal::OnCompleted});
        Bus<Common::LevelManagement::Events::LevelLoadStartedEvent>::AddListener(
            {this, &FlowJournal::OnLoad});
        Bus<Game::PlayerCompletedLevel>::AddListener({this, &FlowJournal::OnPlayerCompleted});
    }
    ~FlowJournal() override {
        Bus<Common::LevelStartEvent>::RemoveListener({this, &FlowJournal::OnStart});
        Bus<Common::LevelManagement::Events::LevelCompletedEvent>::RemoveListener(
            {this, &FlowJournal::OnCompleted});
        Bus<Common::LevelManagement::Events::LevelLoadStartedEvent>::RemoveListener(
            {this, &FlowJournal::OnLoad});
        Bus<Game::PlayerCompletedLevel>::RemoveListener({this, &FlowJournal::OnPlayerCompleted});
    }

    struct Start {
        int level, virtualLevel;
        const Engine::Object* sender;
        bool operator==(const Start& o) const { return level == o.level && virtualLevel == o.virtualLevel; }
    };
    std::vector<Start> starts;
    std::vector<Common::LevelManagement::Events::LevelCompletedEvent> completions;
    std::vector<int> loads;  // level index of each load request
    std::vector<double> playerCompleted;
    std::vector<const Engine::Object*> playerCompletedSenders;

private:
    void OnStart(const Engine::Object* sender, Common::LevelStartEvent e) {
        starts.push_back({e.LevelIndex, e.VirtualIndex, sender});
    }
    void OnCompleted(const Engine::Object*, Common::LevelManagement::Events::LevelCompletedEvent e) {
        completions.push_back(e);
    }
    void OnLoad(const Engine::Object*, Common::LevelManagement::Events::LevelLoadStartedEvent e) {
        loads.push_back(e.CurrentLevelIndexAfterLoad());
    }
    void OnPlayerCompleted(const Engine::Object* sender, Game::PlayerCompletedLevel) {
        playerCompleted.push_back(Engine::Time::timeAsDouble());
        playerCompletedSenders.push_back(sender);
    }
};

class GameFlowTest : public PlayLevelTest {
protected:
    // The journal listens from the moment the modules are up until before the runtime goes down.
    void SetUp() override {
        PlayLevelTest::SetUp();
        journalStorage = std::make_unique<FlowJournal>();
    }
    void TearDown() override {
        journalStorage.reset();
        PlayLevelTest::TearDown();
    }
    FlowJournal& journal() { return *journalStorage; }
    PrefabLevelLoader& Loader() { return *PrefabLevelLoader::Instance(); }

    // Runs until the requested load is done and the loaded level has entered play.
    void FinishLoad() {
        ASSERT_TRUE(RunUntil([&] { return !Loader().IsLoading(); }, 1));
        Frames(1);
        level = Loader().CurrentLevelRuntime().get();
        ASSERT_NE(level, nullptr);
        FindActors();
        machine = level->GetComponentInChildren<Quillfen::Vessant::StateMachine::StateMachine>(true);
        ASSERT_NE(machine, nullptr);
    }
    Quillfen::Vessant::StateMachine::State* Current() const { return machine->CurrentState(); }
    template <typename T>
    T* State() const {
        return level->GetComponentInChildren<T>(true);
    }
    static Common::MenuManagement::Menu<>* ShownMenu() {
        return Common::MenuManagement::MenuManager::Instance()->ActiveMenu();
    }
    // What the level-end volume does when the player walks into it.
    void PlayerEntersLevelEnd() {
        const Engine::Object* volume = level->transform().Find("LevelEnd")->GetComponent<Engine::Collider>();
        Bus<Game::PlayerReachedLevelEnd>::Emit(volume, Game::PlayerReachedLevelEnd{});
    }
    // A finger taps the centre of the named button of the success screen.
    void Tap(const char* button) {
        Engine::Transform* found = level->transform().Find(std::string("UI/SuccessMenu/") + button);
        ASSERT_NE(found, nullptr) << button;
        const Engine::Vector2 centre = found->GetComponent<Engine::RectTransform>()->GetScreenRect().center();
        Engine::InputScript script;
        script.At(1).Tap(0, centre);
        Engine::Input::Play(script);
        Frames(script.lastFrame());
    }
    void ReachSuccess() {
        PlayerEntersLevelEnd();
        ASSERT_TRUE(RunUntil([&] { return Current() == State<Game::SuccessState>(); }, 3.5));
    }

    std::unique_ptr<FlowJournal> journalStorage;
    Quillfen::Vessant::StateMachine::StateMachine* machine = nullptr;
};

TEST_F(GameFlowTest, PlayThenLevelEndThenSuccessThreeSecondsLater) {
    Engine::Time::SetTimeScale(0.25f);  // left slow by whatever came before
    Loader().LoadFirstLevel();
    FinishLoad();

    // Play: its menu, normal speed, and the level start with the loader's indices.
    EXPECT_EQ(Current(), State<Game::PlayState>());
    EXPECT_EQ(ShownMenu(), Game::UI::PlayMenu::Instance());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.f);
    ASSERT_EQ(journal().starts.size(), 1u);
    EXPECT_EQ(journal().starts[0], (FlowJournal::Start{0, 0, nullptr}));
    EXPECT_EQ(journal().starts[0].sender, State<Game::PlayState>());
    EXPECT_EQ(level->transform().Find("UI/PlayMenu/LevelNumber")->GetComponent<Engine::Text>()->text,
              "Level 1");

    // The player reaches the level end: the level counts as completed at once, with score 0, and the
    // confetti goes off once.
    const int confetti = Engine::VisualEffects::PlayCount(Engine::VisualEffect::Confetti);
    PlayerEntersLevelEnd();
    EXPECT_EQ(Engine::VisualEffects::PlayCount(Engine::VisualEffect::Confetti), confetti + 1);
    const double reached = Now();
    ASSERT_EQ(journal().completions.size(), 1u);
    EXPECT_TRUE(journal().completions[0].IsSuccess());
    EXPECT_EQ(journal().completions[0].Score(), 0);
    EXPECT_EQ(journal().completions[0].LevelIndex(), 0);
    EXPECT_EQ(Common::Core::PrefsGateway::LevelManagement::LastSuccessfulLevelIndex().Value(), 0);
    EXPECT_EQ(Current(), State<Game::LevelEndState>());
    EXPECT_EQ(ShownMenu(), Game::UI::LevelEndMenu::Instance());
    EXPECT_FALSE(manager->enabled());

    RunSeconds(2.9);
    EXPECT_EQ(Current(), State<Game::LevelEndState>());
    EXPECT_TRUE(journal().playerCompleted.empty());
    ASSERT_TRUE(RunUntil([&] { return Current() == State<Game::SuccessState>(); }, 0.2));
    ASSERT_EQ(journal().playerCompleted.size(), 1u);
    EXPECT_GE(journal().playerCompleted[0] - reached, 3.0 - 1e-4);
    EXPECT_LE(journal().playerCompleted[0] - reached, 3.0 + kStep + 1e-4);
    EXPECT_EQ(journal().playerCompletedSenders[0], State<Game::LevelEndState>());
    EXPECT_EQ(ShownMenu(), Game::UI::SuccessMenu::Instance());

    // Later announcements reach no state: the success screen stays, nothing more is recorded.
    PlayerEntersLevelEnd();
    Bus<Game::PlayerCompletedLevel>::Emit(nullptr, Game::PlayerCompletedLevel{});
    RunSeconds(4);
    EXPECT_EQ(Current(), State<Game::SuccessState>());
    EXPECT_EQ(journal().completions.size(), 1u);
    EXPECT_EQ(Engine::VisualEffects::PlayCount(Engine::VisualEffect::Confetti), confetti + 1);
    for (const auto& error : log.Texts(Engine::LogLevel::Error)) ADD_FAILURE() << error;
}

TEST_F(GameFlowTest, BeatingTheRivalForItsLogsBridgingTheWaterAndWalkingIntoTheLevelEndEndsTheLevel) {
    Loader().LoadFirstLevel();
    FinishLoad();
    auto& stack = *player->GetComponentInChildren<Quillfen::Game::PlayerStack>();

    // The rival carries the logs the enemy manager drops at its feet. The player fights it until it
    // falls and throws its pile off, then walks over the spot to pick the logs up.
    ASSERT_TRUE(WalkNextTo(rival->transform().position(), 1.2f));
    ASSERT_TRUE(RunUntil([&] { return rival->IsDied(); }, 12));
    const Engine::Vector3 fell = rival->transform().position();
    RunSeconds(1.2);  // the thrown logs land
    for (const Engine::Vector2 step :
         {Engine::Vector2(-1, -1.5f), {1, -1.5f}, {1.5f, 0}, {1, 1.5f}, {-1, 1.5f}, {-1.5f, 0}, {0, 0}})
        WalkTo({fell.x + step.x, 1, fell.z + step.y}, 0.25f, 3);
    RunSeconds(0.6);  // the last pickup hops
    ASSERT_GE(stack.StackList.size(), 2u) << "two logs bridge the water";

    // East across the water (the bridge grows under the player) to the level-end volume on the far island.
    ASSERT_TRUE(WalkTo({3.5f, 1, -1}, 0.2f));
    ASSERT_TRUE(WalkTo({9.f, 1, -1}, 0.2f, 6)) << "stopped at " << player->transform().position().x;
    EXPECT_GE(level->transform().Find("SpawnedBlocks")->childCount(), 2);
    // Walking into the volume ends play (and the play screen with its joystick goes away under the finger).
    ASSERT_TRUE(WalkTo(level->transform().Find("LevelEnd")->position(), 0.1f, 5,
                       [&] { return Current() != State<Game::PlayState>(); }));
    EXPECT_LT(Distance2D(player->transform().position(), level->transform().Find("LevelEnd")->position()),
              1.5f);

    EXPECT_EQ(Current(), State<Game::LevelEndState>());
    ASSERT_EQ(journal().completions.size(), 1u);
    EXPECT_TRUE(journal().completions[0].IsSuccess());
    EXPECT_FALSE(manager->enabled());
    EXPECT_TRUE(RunUntil([&] { return Current() == State<Game::SuccessState>(); }, 3.1));
}

TEST_F(GameFlowTest, WithTimeStoppedTheLevelEndScreenStays) {
    Loader().LoadFirstLevel();
    FinishLoad();
    PlayerEntersLevelEnd();
    Engine::Time::SetTimeScale(0);
    Frames(400);
    EXPECT_EQ(Current(), State<Game::LevelEndState>());
    EXPECT_TRUE(journal().playerCompleted.empty());
    Engine::Time::SetTimeScale(1);
    EXPECT_TRUE(RunUntil([&] { return Current() == State<Game::SuccessState>(); }, 3.1));
}

TEST_F(GameFlowTest, TheSuccessButtonsLoadThroughTheActiveLoaderAndRepeatedTapsStartOneLoad) {
    Loader().LoadFirstLevel();
    FinishLoad();
    ReachSuccess();

    // Two quick taps on "Next": the second comes while the first load runs and is ignored.
    Tap("Next");
    ASSERT_TRUE(Loader().IsLoading());
    Tap("Next");
    FinishLoad();
    EXPECT_EQ(journal().loads, (std::vector<int>{0, 1}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Already loading"), 0u);
    EXPECT_EQ(level->name(), "Lagoon(Clone)");

    // The new level starts in play, at normal speed, announcing its indices.
    EXPECT_EQ(Current(), State<Game::PlayState>());
    EXPECT_EQ(ShownMenu(), Game::UI::PlayMenu::Instance());
    ASSERT_EQ(journal().starts.size(), 2u);
    EXPECT_EQ(journal().starts[1], (FlowJournal::Start{1, 1, nullptr}));
    EXPECT_EQ(level->transform().Find("UI/PlayMenu/LevelNumber")->GetComponent<Engine::Text>()->text,
              "Level 2");

    // "Replay" loads the same level again; the completion recorded before stays recorded. The success
    // screen was left paused: play runs at normal speed again.
    ReachSuccess();
    EXPECT_EQ(Common::Core::PrefsGateway::LevelManagement::LastSuccessfulLevelIndex().Value(), 1);
    Engine::Time::SetTimeScale(0);
    Tap("Replay");
    FinishLoad();
    EXPECT_EQ(journal().loads, (std::vector<int>{0, 1, 1}));
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.f);
    ASSERT_EQ(journal().starts.size(), 3u);
    EXPECT_EQ(journal().starts[2], (FlowJournal::Start{1, 1, nullptr}));
    EXPECT_EQ(Common::Core::PrefsGateway::LevelManagement::LastSuccessfulLevelIndex().Value(), 1);

    // Once that load is done, "Next" advances once more.
    ReachSuccess();
    Tap("Next");
    FinishLoad();
    EXPECT_EQ(journal().loads, (std::vector<int>{0, 1, 1, 0}));
    ASSERT_EQ(journal().starts.size(), 4u);
    EXPECT_EQ(journal().starts[3], (FlowJournal::Start{0, 2, nullptr}));
}

TEST_F(GameFlowTest, TheSuccessMenusOperationsDoNothingWhileTheLoaderIsBusy) {
    Loader().LoadFirstLevel();
    FinishLoad();
    auto* menu = Game::UI::SuccessMenu::Instance();
    ASSERT_NE(menu, nullptr);
    menu->NextLevel();
    ASSERT_TRUE(Loader().IsLoading());
    menu->ReloadLevel();
    menu->NextLevel();
    FinishLoad();
    EXPECT_EQ(journal().loads, (std::vector<int>{0, 1}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Already loading"), 0u);
}

}  // namespace
