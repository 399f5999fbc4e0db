// Game moments to clips.
#include "game/audio/GameSounds.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "game/audio/SoundSettings.h"
#include "game/stack/Stack.h"

namespace Quillfen::Game::Audio {

// Turns event bus messages and button clicks into sound. Awake prepares the source and the clips,
// OnEnable and OnDisable add and remove the whole set of listeners through ListenAll, and the
// handlers pass their clip to PlayAt or PlayFlat. PlayAt places a voice in the world with the
// shared rolloff, while PlayFlat goes through the object's own source. Both read _source, so Awake
// must have set it before a handler plays a clip. Music goes straight to the audio system and
// fades over _musicFade.
ENGINE_REGISTER_COMPONENT(GameSounds, Engine::Behaviour);
ENGINE_STARTUP_HOOK(AfterFirstScene, &GameSounds::OnRuntimeMethodLoad);

namespace {
using Vessant::Common::EventBus::EventBus;

// A sender may be a component or a game object; for anything else, null included, there is no
// place and PlayAt falls back to flat playback.
const Engine::Transform* PlaceOf(const Engine::Object* sender) {
    if (auto* component = dynamic_cast<const Engine::Component*>(sender)) return &component->transform();
    if (auto* object = dynamic_cast<const Engine::GameObject*>(sender)) return &object->transform();
    return nullptr;
}

// The tag is read from components only, so an event sent by a game object itself does not count as
// the player's.
bool IsPlayer(const Engine::Object* sender) {
    if (auto* component = dynamic_cast<const Engine::Component*>(sender))
        return component->CompareTag("Player");
    return false;
}
}  // namespace

// Without the resource nothing is spawned, and the game runs on without these sounds.
void GameSounds::OnRuntimeMethodLoad() {
    if (auto* resource = Engine::Resources::Load<Engine::Template>(Resource)) Engine::Instantiate(*resource);
}

void GameSounds::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_treeHit", _treeHit);
    r.Field("_treeFelled", _treeFelled);
    r.Field("_logPickup", _logPickup);
    r.Field("_blockPlaced", _blockPlaced);
    r.Field("_noLogsAtEdge", _noLogsAtEdge);
    r.Field("_chestOpen", _chestOpen);
    r.Field("_weaponInHand", _weaponInHand);
    r.Field("_attackHit", _attackHit);
    r.Field("_death", _death);
    r.Field("_respawn", _respawn);
    r.Field("_rivalFinish", _rivalFinish);
    r.Field("_playerFinish", _playerFinish);
    r.Field("_podium", _podium);
    r.Field("_buttonPress", _buttonPress);
    r.Field("_splash", _splash);
    r.Field("_raceMusic", _raceMusic);
    r.Field("_menuMusic", _menuMusic);
    r.Field("_pickupPitchStep", _pickupPitchStep);
    r.Field("_pickupPitchMax", _pickupPitchMax);
    r.Field("_podiumDelay", _podiumDelay);
    r.Field("_musicFade", _musicFade);
    // These two fields write straight into _rolloff, which PlayAt copies into each request.
    r.Field("_spatialMinDistance", _rolloff.minDistance);
    r.Field("_spatialMaxDistance", _rolloff.maxDistance);
}

void GameSounds::Awake() {
    Engine::DontDestroyOnLoad(gameObject());
    _source = GetComponent<Engine::AudioSource>();
    // A template without a source gets one here, so the play methods can use _source without a
    // null check.
    if (!_source) _source = &gameObject().AddComponent<Engine::AudioSource>();
    SoundSettings::Install();
    // Decoded now rather than at the first chop.
    auto& audio = Engine::AudioSystem::Current();
    // A new clip field has to be added to this list as well as to Reflect, or it is not prepared
    // ahead. Clips left unset are skipped.
    for (Engine::AudioClip* clip : {_treeHit, _treeFelled, _logPickup, _blockPlaced, _noLogsAtEdge,
                                    _chestOpen, _weaponInHand, _attackHit, _death, _respawn, _rivalFinish,
                                    _playerFinish, _podium, _buttonPress, _splash, _raceMusic, _menuMusic})
        if (clip) audio.Prepare(*clip);
}

// Adding and removing build the listener from the same object and handler, which is what lets the
// removal find the one that was added. The event type is deduced from the handler's last
// parameter, so the signature of a handler decides which bus it joins.
template <typename TEvent>
void GameSounds::Listen(bool on, void (GameSounds::*handler)(const Engine::Object*, TEvent)) {
    typename EventBus<TEvent>::Listener listener{this, handler};
    if (on)
        EventBus<TEvent>::AddListener(listener);
    else
        EventBus<TEvent>::RemoveListener(listener);
}

// Adding and removing share this one list, so a handler entered here is also taken off the bus in
// OnDisable and no listener keeps pointing at a disabled object.
void GameSounds::ListenAll(bool on) {
    Listen(on, &GameSounds::OnTreeHit);
    Listen(on, &GameSounds::OnTreeFelled);
    Listen(on, &GameSounds::OnLogPickedUp);
    Listen(on, &GameSounds::OnBlockPlaced);
    Listen(on, &GameSounds::OnStoppedAtWaterEdge);
    Listen(on, &GameSounds::OnChestOpened);
    Listen(on, &GameSounds::OnWeaponInHand);
    Listen(on, &GameSounds::OnCharacterHit);
    Listen(on, &GameSounds::OnCharacterDied);
    Listen(on, &GameSounds::OnCharacterRespawned);
    Listen(on, &GameSounds::OnRivalReachedLevelEnd);
    Listen(on, &GameSounds::OnPlayerReachedLevelEnd);
    Listen(on, &GameSounds::OnLevelStart);
    Listen(on, &GameSounds::OnSplash);
    Engine::MulticastDelegate<void(Engine::Button&)>::Listener click{this, &GameSounds::OnButtonClicked};
    if (on)
        Engine::Button::AnyClicked().Add(click);
    else
        Engine::Button::AnyClicked().Remove(click);
}

void GameSounds::OnEnable() {
    ListenAll(true);
}

void GameSounds::OnDisable() {
    ListenAll(false);
}

// With the default step of 0.03 and limit of 1.6, a pile of 1 gives 1.0, a pile of 11 gives 1.3,
// and from 21 on the pitch stays at 1.6. Heights of 0 or below count as 1.
float GameSounds::PickupPitch(int pileHeight) const {
    return std::min(1 + _pickupPitchStep * static_cast<float>(std::max(pileHeight - 1, 0)), _pickupPitchMax);
}

void GameSounds::PlayAt(Engine::AudioClip* clip, const Engine::Object* sender, float pitch) {
    if (!clip) return;
    const Engine::Transform* place = PlaceOf(sender);
    // The flat path takes no pitch, so a pickup without a place plays without its rise.
    if (!place) return PlayFlat(clip);
    Engine::VoiceRequest request;
    request.clip = clip;
    request.volume = _source->volume;
    // The spread scales the wanted pitch rather than adding to it: a spread of 0.05 turns 1.3 into
    // 1.365, so high and low pitches vary in proportion.
    request.pitch = pitch * (1 + Engine::AudioSystem::Current().RandomSpread(_source->pitchRandomRange));
    request.rolloff = _rolloff;
    request.position = place->position();
    Engine::AudioSystem::Current().Play(request);
}

void GameSounds::PlayFlat(Engine::AudioClip* clip) {
    if (clip) _source->PlayOneShot(*clip);
}

Engine::Routine GameSounds::PodiumAfterDelay() {
    co_await Engine::WaitSeconds(_podiumDelay);
    PlayFlat(_podium);
}

void GameSounds::OnTreeHit(const Engine::Object* sender, TreeHit) {
    PlayAt(_treeHit, sender);
}
void GameSounds::OnTreeFelled(const Engine::Object* sender, TreeFelled) {
    PlayAt(_treeFelled, sender);
}
void GameSounds::OnLogPickedUp(const Engine::Object* sender, LogPickedUp e) {
    PlayAt(_logPickup, sender, PickupPitch(e.pileHeight));
}
void GameSounds::OnBlockPlaced(const Engine::Object* sender, BlockPlaced) {
    PlayAt(_blockPlaced, sender);
}

void GameSounds::OnStoppedAtWaterEdge(const Engine::Object* sender, StoppedAtWaterEdge) {
    // The cue tells the player the pile is empty; rivals stopping at edges say nothing.
    if (!IsPlayer(sender)) return;
    // IsPlayer is true only for a component, so this cast cannot give null.
    auto* movement = dynamic_cast<const Engine::Component*>(sender);
    const Stack* stack = movement->gameObject().GetComponentInChildren<Stack>();
    // A player without any Stack is treated like one with an empty pile and hears the cue.
    if (stack && !stack->StackList.empty()) return;
    PlayFlat(_noLogsAtEdge);
}

void GameSounds::OnChestOpened(const Engine::Object* sender, ChestOpened) {
    PlayAt(_chestOpen, sender);
}
void GameSounds::OnWeaponInHand(const Engine::Object* sender, WeaponInHand) {
    PlayAt(_weaponInHand, sender);
}
void GameSounds::OnCharacterHit(const Engine::Object* sender, CharacterHit) {
    PlayAt(_attackHit, sender);
}
void GameSounds::OnCharacterDied(const Engine::Object* sender, CharacterDied) {
    PlayAt(_death, sender);
}
void GameSounds::OnCharacterRespawned(const Engine::Object* sender, CharacterRespawned) {
    PlayAt(_respawn, sender);
}
void GameSounds::OnRivalReachedLevelEnd(const Engine::Object* sender, RivalReachedLevelEnd) {
    PlayAt(_rivalFinish, sender);
}

void GameSounds::OnPlayerReachedLevelEnd(const Engine::Object*, PlayerReachedLevelEnd) {
    PlayFlat(_playerFinish);
    // The delay runs as a routine so that the finish clip is heard first; by default the podium
    // clip follows 0.8 seconds later. The routine belongs to this object, which outlives scene
    // changes, so loading another scene meanwhile does not cut it off.
    StartRoutine(PodiumAfterDelay());
    if (_menuMusic) Engine::AudioSystem::Current().PlayMusic(*_menuMusic, _musicFade);
}

void GameSounds::OnLevelStart(const Engine::Object*, Vessant::Common::LevelStartEvent) {
    if (_raceMusic) Engine::AudioSystem::Current().PlayMusic(*_raceMusic, _musicFade);
}

void GameSounds::OnSplash(const Engine::Object*,
                          Vessant::Common::SplashScreen::Events::SplashScreenLifetimeEvent e) {
    // The event reports several stages of the splash screen; reacting to one of them keeps the
    // jingle and the music from starting again at the others.
    if (e.LifetimeStage() != Vessant::Common::SplashScreen::SplashScreenLifetimeStage::BeforeFadeIn) return;
    PlayFlat(_splash);
    if (_menuMusic) Engine::AudioSystem::Current().PlayMusic(*_menuMusic, _musicFade);
}

void GameSounds::OnButtonClicked(Engine::Button&) {
    PlayFlat(_buttonPress);
}

}  // namespace Quillfen::Game::Audio
