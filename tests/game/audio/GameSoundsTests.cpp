// The game's sounds in play on the arena level: each moment starts its clip (seen through a capture sink),
// pickups rise in pitch with the pile, far sounds are quieter, and the music follows the race.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Resources.h"
#include "engine/input/InputScript.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/GameSounds.h"
#include "game/chests/WeaponChest.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/movement/EnemyMovement.h"
#include "game/support/ArenaFixture.h"
#include "game/trees/Tree.h"
#include "game/ui/SuccessMenu.h"

namespace QuillfenTests {
namespace {

using Quillfen::Game::Audio::GameSounds;

// Starts the game's sounds on the arena level with a capture sink as the audio output, so a test
// can play out a moment and then ask which clips started, when, and at what pitch, gain and
// channel. Setup order matters: the sink goes in first, then the sounds object is created, then
// the characters spawn, so starts from those later steps land in the capture too. The rival is
// parked on island C so that what it does there does not mix with the moment under test.
class GameSoundsTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        auto sink = std::make_unique<Engine::AudioCapture>();
        // The raw pointer has to be taken before the move, which leaves `sink` empty. The audio
        // system owns the capture from then on, and the fixture only looks into it.
        capture = sink.get();
        Engine::AudioSystem::Current().SetOutput(std::move(sink));
        GameSounds::OnRuntimeMethodLoad();
        sounds = Engine::FindObjectOfType<GameSounds>();
        ASSERT_NE(sounds, nullptr);
        Spawn();
        Idle(*rival);
        // Out of the way, on island C.
        rival->transform().SetPosition({12, 1, 12});
        // The move target goes with the position; with the old target left in place the rival
        // would walk off from where it was just put.
        rival->GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = {12, 1, 12};
        StopLogDrops();
    }
    // Counts each start since the sink was installed or last cleared, so the numbers add up over a
    // test and do not tell whether a clip is still playing.
    size_t Count(const std::string& clip) const { return capture->Started(clip).size(); }
    // Returns at once if the clip has already started, so it can only wait for a first start.
    // Later starts have to be checked through Count.
    bool RunUntilStarted(const std::string& clip, double seconds) {
        return RunUntil([&] { return Count(clip) > 0; }, seconds);
    }

    Engine::AudioCapture* capture = nullptr;
    GameSounds* sounds = nullptr;
};

TEST_F(GameSoundsTest, ChoppingATreeUntilItIsFelledPlaysEachHitAndTheFall) {
    auto& tree = *Find("Trees/TreeA1").GetComponent<Quillfen::Game::Tree>();
    // Stops 1.2 units short of the tree on the z side. No further input follows: standing there is
    // enough for the tree to be chopped down.
    ASSERT_TRUE(WalkTo(tree.transform().position() + Engine::Vector3(0, 0, -1.2f), 0.3f, 5));
    ASSERT_TRUE(RunUntilStarted("TreeFelled.ogg", 20));
    EXPECT_EQ(tree.LogCount(), 0);
    EXPECT_GE(Count("TreeHit.ogg"), 2u);
    // Compares the first hit with the fall, since the last hit may share its time with the fall it
    // causes.
    EXPECT_LT(capture->Started("TreeHit.ogg").front()->time, capture->Last("TreeFelled.ogg")->time);
    EXPECT_EQ(capture->Last("TreeHit.ogg")->start.channel, Engine::AudioChannel::Effects);
}

TEST_F(GameSoundsTest, EachLogPickedUpRisesInPitchWithThePileUpToItsLimit) {
    // The pitches below are compared with exact expected values, which a random spread on the
    // source would upset.
    sounds->GetComponent<Engine::AudioSource>()->pitchRandomRange = 0;
    capture->Clear();  // only the pickups of this test
    GiveLogs(*player, 3);
    ASSERT_EQ(Carried(*player), 3);
    const auto pickups = capture->Started("LogPickup.ogg");
    ASSERT_EQ(pickups.size(), 3u);
    // The pitch depends on the pile after the pickup: entry 0 is matched with a pile of 1, which
    // gives pitch 1, and entry 2 with a pile of 3.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(pickups[i]->start.pitch, sounds->PickupPitch(i + 1)) << i;
    EXPECT_LT(pickups[0]->start.pitch, pickups[1]->start.pitch);
    EXPECT_LT(pickups[1]->start.pitch, pickups[2]->start.pitch);
    EXPECT_FLOAT_EQ(sounds->PickupPitch(1), 1);
    EXPECT_FLOAT_EQ(sounds->PickupPitch(500), 1.6f) << "the authored limit";
}

TEST_F(GameSoundsTest, WalkingOverWaterPlaysABlockPerCellAndAnEmptyPileAtTheEdgeGivesOneCuePerPush) {
    // One log pays for one cell of water, so the walk places a single block and then stops at the
    // next cell.
    GiveLogs(*player, 1);
    player->transform().SetPosition({2.5f, 1, -3});
    Hold({1, 0});
    ASSERT_TRUE(RunUntilStarted("BlockPlaced.ogg", 3));
    ASSERT_TRUE(RunUntilStarted("NoLogsAtEdge.ogg", 5)) << "the one log spent, the next cell stops the walk";
    RunSeconds(1);
    EXPECT_EQ(Count("BlockPlaced.ogg"), 1u);
    EXPECT_EQ(Count("NoLogsAtEdge.ogg"), 1u) << "holding on against the edge is one push";
    // Letting go and pushing again counts as a new push, which takes the cue count from 1 to 2.
    Release();
    Hold({1, 0});
    RunSeconds(0.5);
    EXPECT_EQ(Count("NoLogsAtEdge.ogg"), 2u);
    Release();
}

TEST_F(GameSoundsTest, AChestOpeningPlaysItsSoundAndTheWeaponArrivingInTheHandAnother) {
    auto& chest = Find("Chests/ChestA");
    // The walk ends as soon as the opening sound starts, so the check below still finds no weapon
    // sound.
    ASSERT_TRUE(WalkTo(chest.transform().position(), 0.2f, 8, [&] { return Count("ChestOpen.ogg") > 0; }));
    const double opened = capture->Last("ChestOpen.ogg")->time;
    EXPECT_EQ(Count("WeaponInHand.ogg"), 0u);
    ASSERT_TRUE(RunUntilStarted("WeaponInHand.ogg", 5));
    EXPECT_NEAR(capture->Last("WeaponInHand.ogg")->time - opened, 3, 0.1) << "the hand-over comes after the rise";
}

TEST_F(GameSoundsTest, AHitADeathAndTheRespawnOfARivalEachPlayTheirClip) {
    rival->TakeDamage(1);
    EXPECT_EQ(Count("AttackHit.ogg"), 1u);
    EXPECT_EQ(Count("Death.ogg"), 0u);
    // Damage equal to the remaining health kills with this one hit, so the hit and the death clip
    // both start within the call; no frame has to run.
    rival->TakeDamage(rival->Health());
    EXPECT_EQ(Count("AttackHit.ogg"), 2u);
    EXPECT_EQ(Count("Death.ogg"), 1u);
    rival->TakeDamage(5);
    EXPECT_EQ(Count("AttackHit.ogg"), 2u) << "a dead character takes no more hits";
    ASSERT_TRUE(RunUntilStarted("Respawn.ogg", 20)) << "the enemy manager brings it back";
    EXPECT_FALSE(rival->IsDied());
}

TEST_F(GameSoundsTest, SoundsOfAFarPlaceAreQuieterThanThoseAtThePlayer) {
    auto* camera = Engine::FindObjectOfType<Engine::AudioListener>();
    if (!camera) camera = &Engine::GameObject::Create("ear").AddComponent<Engine::AudioListener>();
    // The listener sits about 13.5 units from the player, while the rival, 40 units to the side,
    // ends up about 42.2 units from it. No frame runs before the gains are read, so nothing moves
    // in between.
    camera->transform().SetPosition(player->transform().position() + Engine::Vector3(0, 10, -9));
    player->TakeDamage(1);
    const float near = capture->Last("AttackHit.ogg")->gain;
    rival->transform().SetPosition(player->transform().position() + Engine::Vector3(40, 0, 0));
    rival->TakeDamage(1);
    const float far = capture->Last("AttackHit.ogg")->gain;
    EXPECT_FLOAT_EQ(near, 0.9f) << "the authored volume, in full within the near distance";
    EXPECT_GT(far, 0);
    EXPECT_LT(far, near * 0.6f);
}

TEST_F(GameSoundsTest, TheRaceEndsWithTheFinishersSoundsThePodiumAndMenuMusicAndTheSuccessButtonsClick) {
    ASSERT_NE(Engine::AudioSystem::Current().music(), nullptr);
    EXPECT_EQ(Engine::AudioSystem::Current().music()->name(), "RaceMusic.ogg") << "from the level's start";

    auto* endManager = level->GetComponentInChildren<Quillfen::Game::LevelEndCharacterManager>();
    rival->transform().SetPosition({12, 1, -3});
    // Start and target lie on either side of the finish, so walking from x = 12 towards x = 15 is
    // what makes the rival finish.
    rival->GetComponent<Quillfen::Game::EnemyMovement>()->currentMoveTarget = {15, 1, -3};
    ASSERT_TRUE(RunUntil([&] { return endManager->CurrentlyFinishedCharacterCount() > 0; }, 4));
    EXPECT_EQ(Count("RivalFinish.ogg"), 1u);

    player->transform().SetPosition({12, 1, -3});
    Frames(2);
    ASSERT_TRUE(WalkTo({15, 1, -3}, 0.2f, 5, [&] { return Count("PlayerFinish.ogg") > 0; }));
    // The podium clip is timed from this moment and is expected 0.8 s later, so it must not have
    // started yet at the check below.
    const double finished = capture->Last("PlayerFinish.ogg")->time;
    EXPECT_EQ(Engine::AudioSystem::Current().music()->name(), "MenuMusic.ogg");
    EXPECT_EQ(Count("Podium.ogg"), 0u);
    ASSERT_TRUE(RunUntilStarted("Podium.ogg", 2));
    EXPECT_NEAR(capture->Last("Podium.ogg")->time - finished, 0.8, 0.05);
    // The race music is not cut off when the menu music takes over; the wait gives its fade time
    // to end before the capture reports it stopped.
    RunSeconds(2);
    EXPECT_TRUE(capture->Last("RaceMusic.ogg")->stopped) << "faded out";

    ASSERT_TRUE(RunUntil(
        [] {
            // The menu may not exist yet, so the null test has to come before its object is asked
            // whether it is active.
            return Quillfen::Game::UI::SuccessMenu::Instance() != nullptr &&
                   Quillfen::Game::UI::SuccessMenu::Instance()->gameObject().activeInHierarchy();
        },
        5));
    Engine::Transform* next = Quillfen::Game::UI::SuccessMenu::Instance()->transform().Find("Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Count("ButtonPress.ogg"), 0u);
    Engine::InputScript tap;
    // Taps the centre of the button's rectangle on screen, so the press goes through the real
    // input path. The count of 0 just before ties the one click to this tap.
    tap.At(1).Tap(0, next->GetComponent<Engine::RectTransform>()->GetScreenRect().center());
    Engine::Input::Play(tap);
    Frames(4);
    EXPECT_EQ(Count("ButtonPress.ogg"), 1u);
}

}  // namespace
}  // namespace QuillfenTests
