#pragma once
// The engine's audio: owns the backend, keeps every enabled audio source and listener, and once per frame moves
// the sound clocks and brings the voices in line with their sources.
//
// Per frame: after input (before Update) the device's clock moves on by the frame's real time and delayed plays
// that fall due start, so Update sees the sources as they are now; after LateUpdate (Render) each voice takes its
// source's volume, pitch, loop and place relative to the listener, finished one-shots are released and temporary
// sources that have ended are destroyed. Sound runs on real time: time scale 0 pauses nothing (the game pauses
// the listener for that).
//
// The listener's volume and pause belong to the system, which the engine keeps for its lifetime, so they survive
// scene loads.
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem : public EngineSystem {
public:
    // A real device when UseRealDevice(true) was set and one can be opened, otherwise the headless one. The
    // newest system becomes current; destroying it restores the one before.
    AudioSystem();
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current();
    // Process-wide, read when a system is created: the desktop client asks for sound, tests and the headless
    // runner leave it off and never need a sound card.
    static void UseRealDevice(bool real);
    static bool UsesRealDevice();

    AudioDevice& device() const { return *backend; }
    // Swaps the backend (tests render through a loopback device this way); whatever was playing stops.
    void SetDevice(std::unique_ptr<AudioDevice> device);

    float listenerVolume() const { return volume; }
    void SetListenerVolume(float v);
    bool listenerPaused() const { return paused; }
    void SetListenerPaused(bool pause);

    // The pose sounds are heard from: the first enabled listener, or the origin when there is none.
    Vector3 listenerPosition() const;
    Quaternion listenerRotation() const;

    void AfterInput() override;
    void Render() override;

    // Called by the components.
    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

private:
    void Tick(double seconds);
    void Sync();

    std::unique_ptr<AudioDevice> backend;
    std::vector<AudioSource*> sources;      // enabled sources, in the order they were enabled
    std::vector<AudioListener*> listeners;  // enabled listeners, likewise
    float volume = 1.0f;
    bool paused = false;
    AudioSystem* previous = nullptr;
};

}  // namespace engine
