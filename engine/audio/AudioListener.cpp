// Listener registration with the audio system.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/data/TypeRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(AudioListener, Behaviour);

void AudioListener::OnEnable() {
    AudioSystem::Current().AddListener(*this);
}

void AudioListener::OnDisable() {
    AudioSystem::Current().RemoveListener(*this);
}

}  // namespace Engine
