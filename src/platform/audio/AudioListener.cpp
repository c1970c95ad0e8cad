/*
 * Passes the static volume and pause calls, and the component's enabling and disabling, on to the
 * current audio system. When there is no system, reads report full volume and no pause, and writes
 * are dropped.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(float v) {
    if (AudioSystem* s = AudioSystem::Current()) s->SetListenerVolume(v);
}

bool AudioListener::pause() {
    AudioSystem* s = AudioSystem::Current();
    return s && s->listenerPaused();
}

void AudioListener::SetPause(bool p) {
    if (AudioSystem* s = AudioSystem::Current()) s->SetListenerPaused(p);
}

void AudioListener::OnEnable() {
    if (AudioSystem* s = AudioSystem::Current()) s->Add(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* s = AudioSystem::Current()) s->Remove(*this);
}

}  // namespace engine
