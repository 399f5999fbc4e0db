// The game's sound: answers the game's moments (event bus) and every button click with a clip, and plays
// the race music during a level and the menu music around it. Spawned once per run from the resource
// "GameSounds" and kept across scene changes; installs and applies the stored sound settings when it wakes.
// Sounds of a place in the world (a tree, a character) play there and fade with the distance to the
// listener on the camera, so that far rivals are quiet and the player's own sounds are full.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "framework/levels/events/LevelStartEvent.h"
#include "framework/presentation/splash/SplashScreenLifetimeEvent.h"
#include "game/core/GameMoments.h"
#include "game/core/PlayerCompletedLevel.h"
#include "game/core/PlayerReachedLevelEnd.h"

namespace Quillfen::Game::Audio {

class GameSounds final : public Engine::Behaviour {
public:
    static constexpr const char* Resource = "GameSounds";

    // The start-up hook: spawns the resource once a run has its first scene.
    static void OnRuntimeMethodLoad();

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The pitch of a pickup onto a pile `pileHeight` logs high: rising by a step per log, up to a limit.
    float PickupPitch(int pileHeight) const;

private:
    template <typename TEvent>
    void Listen(bool on, void (GameSounds::*handler)(const Engine::Object*, TEvent));
    void ListenAll(bool on);
    // A clip at the sender's place in the world.
    void PlayAt(Engine::AudioClip* clip, const Engine::Object* sender, float pitch = 1);
    // A clip with no place: screens, jingles.
    void PlayFlat(Engine::AudioClip* clip);
    Engine::Routine PodiumAfterDelay();

    void OnTreeHit(const Engine::Object* sender, TreeHit);
    void OnTreeFelled(const Engine::Object* sender, TreeFelled);
    void OnLogPickedUp(const Engine::Object* sender, LogPickedUp e);
    void OnBlockPlaced(const Engine::Object* sender, BlockPlaced);
    void OnStoppedAtWaterEdge(const Engine::Object* sender, StoppedAtWaterEdge);
    void OnChestOpened(const Engine::Object* sender, ChestOpened);
    void OnWeaponInHand(const Engine::Object* sender, WeaponInHand);
    void OnCharacterHit(const Engine::Object* sender, CharacterHit);
    void OnCharacterDied(const Engine::Object* sender, CharacterDied);
    void OnCharacterRespawned(const Engine::Object* sender, CharacterRespawned);
    void OnRivalReachedLevelEnd(const Engine::Object* sender, RivalReachedLevelEnd);
    void OnPlayerReachedLevelEnd(const Engine::Object* sender, PlayerReachedLevelEnd);
    void OnLevelStart(const Engine::Object* sender, Vessant::Common::LevelStartEvent);
    void OnSplash(const Engine::Object* sender,
                  Vessant::Common::SplashScreen::Events::SplashScreenLifetimeEvent e);
    void OnButtonClicked(Engine::Button& button);

    Engine::AudioClip* _treeHit = nullptr;
    Engine::AudioClip* _treeFelled = nullptr;
    Engine::AudioClip* _logPickup = nullptr;
    Engine::AudioClip* _blockPlaced = nullptr;
    Engine::AudioClip* _noLogsAtEdge = nullptr;
    Engine::AudioClip* _chestOpen = nullptr;
    Engine::AudioClip* _weaponInHand = nullptr;
    Engine::AudioClip* _attackHit = nullptr;
    Engine::AudioClip* _death = nullptr;
    Engine::AudioClip* _respawn = nullptr;
    Engine::AudioClip* _rivalFinish = nullptr;
    Engine::AudioClip* _playerFinish = nullptr;
    Engine::AudioClip* _podium = nullptr;
    Engine::AudioClip* _buttonPress = nullptr;
    Engine::AudioClip* _splash = nullptr;
    Engine::AudioClip* _raceMusic = nullptr;
    Engine::AudioClip* _menuMusic = nullptr;
    float _pickupPitchStep = 0.03f;
    float _pickupPitchMax = 1.6f;
    float _podiumDelay = 0.8f;
    float _musicFade = 1.5f;
    Engine::SpatialRolloff _rolloff{1, 18, 50};
    Engine::Ref<Engine::AudioSource> _source;  // volume and pitch spread of every effect
};

}  // namespace Quillfen::Game::Audio
