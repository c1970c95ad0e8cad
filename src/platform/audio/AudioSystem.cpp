/*
 * Owns the sound device and drives the registered sources in two steps per frame: Tick advances
 * the clock and the pending delays, and Sync later applies the listener's pose and cleans up.
 * Sources and listeners are held as plain pointers, so they must be removed before they die.
 * Changes to the listener's volume or pause are passed on at once rather than at the next frame.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <atomic>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/OpenALDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace engine {
namespace {

AudioSystem*& CurrentSlot() {
    static AudioSystem* current = nullptr;
    return current;
}

std::atomic<bool>& RealDeviceWanted() {
    static std::atomic<bool> wanted{false};
    return wanted;
}

std::unique_ptr<AudioDevice> ChooseDevice() {
    if (!RealDeviceWanted()) return std::make_unique<HeadlessAudioDevice>();
    std::string why;
    if (auto real = OpenALDevice::OpenDefault(&why)) return real;
    // A real device that can't be opened is logged and replaced by the headless one, so callers
    // still get a device.
    Debug::Log("No sound: " + why + "; audio runs without output");
    return std::make_unique<HeadlessAudioDevice>();
}

}  // namespace

AudioSystem::AudioSystem() : AudioSystem(ChooseDevice()) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : backend(std::move(device)) {
    if (!backend) backend = std::make_unique<HeadlessAudioDevice>();
    backend->SetListenerGain(volume);
    previous = CurrentSlot();
    CurrentSlot() = this;
}

AudioSystem::~AudioSystem() {
    // Sources may outlive the system, so their voices are released while the device exists and
    // their pointers are cleared; later calls then find no system instead of a dangling one.
    for (AudioSource* s : sources) {
        s->ReleaseVoices();
        s->system = nullptr;
    }
    if (CurrentSlot() == this) CurrentSlot() = previous;
}

AudioSystem* AudioSystem::Current() { return CurrentSlot(); }

void AudioSystem::UseRealDevice(bool real) { RealDeviceWanted() = real; }

bool AudioSystem::UsesRealDevice() { return RealDeviceWanted(); }

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // Voice ids belong to the old device, so they are released before it is replaced. The sources
    // stay registered and create new voices when next played.
    for (AudioSource* s : sources) s->ReleaseVoices();
    backend = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
    // The new device knows nothing of the master volume until it is told.
    backend->SetListenerGain(volume);
}

void AudioSystem::SetListenerVolume(float v) {
    volume = Mathf::Clamp01(v);
    backend->SetListenerGain(volume);
}

void AudioSystem::SetListenerPaused(bool pause) {
    if (pause == paused) return;
    paused = pause;
    for (AudioSource* s : sources)
        if (!s->ignoreListenerPause) s->SetHeld(pause);
}

Vector3 AudioSystem::listenerPosition() const {
    return listeners.empty() ? Vector3::zero() : listeners.front()->transform().position();
}

Quaternion AudioSystem::listenerRotation() const {
    return listeners.empty() ? Quaternion::identity() : listeners.front()->transform().rotation();
}

void AudioSystem::AfterInput() { Tick(Time::State().unscaledDeltaTime); }

void AudioSystem::Render() { Sync(); }

void AudioSystem::Tick(double seconds) {
    // The clock moves before delayed plays start; otherwise a headless voice started below would
    // gain the whole frame on top of the late part Tick already adds.
    backend->Advance(seconds);
    std::vector<AudioSource*> copy = sources;  // a delayed play may enable or disable other sources
    // Each copied pointer is looked up in the live list before use, so a source removed by an
    // earlier one's Tick is skipped without being touched.
    for (AudioSource* s : copy)
        if (std::find(sources.begin(), sources.end(), s) != sources.end()) s->Tick(seconds);
}

void AudioSystem::Sync() {
    const Vector3 position = listenerPosition();
    const Quaternion rotation = listenerRotation();
    for (AudioSource* s : sources) {
        s->Sync(position, rotation);
        if (s->destroyWhenFinished && !s->finishedDestroy && !s->isPlaying()) {
            // The flag limits this to one destroy request, even if the source is still listed on
            // later frames.
            s->finishedDestroy = true;
            Destroy(&s->gameObject());
        }
    }
}

void AudioSystem::Add(AudioSource& source) {
    // A duplicate entry would tick the source twice per frame and run its delays at double speed.
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
    source.system = this;
}

void AudioSystem::Remove(AudioSource& source) {
    std::erase(sources, &source);
    // The pointer is cleared only if it refers to this system, so a source since added to another
    // one keeps its link.
    if (source.system == this) source.system = nullptr;
}

void AudioSystem::Add(AudioListener& listener) {
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end()) listeners.push_back(&listener);
}

void AudioSystem::Remove(AudioListener& listener) { std::erase(listeners, &listener); }

}  // namespace engine
