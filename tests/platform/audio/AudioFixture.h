#pragma once
// An engine on the headless audio device, and clips made to measure.
#include <cmath>
#include <numbers>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"

namespace audiotest {

using namespace engine;

// A mono sine of `seconds` at `hz`, stored as float or 16-bit.
inline AudioClipPtr Tone(float seconds, float hz = 441.0f, int rate = 44100, bool asFloat = true,
                         float amplitude = 0.5f) {
    std::vector<float> s(std::size_t(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    return asFloat ? AudioClip::FromFloat("tone", rate, 1, std::move(s)) : AudioClip::Quantized("tone", rate, 1, s);
}

class AudioTest : public enginetest::EngineTest {
protected:
    AudioSystem& audio = *AudioSystem::Current();  // the engine's own

    HeadlessAudioDevice& headless() { return dynamic_cast<HeadlessAudioDevice&>(audio.device()); }

    AudioSource* MakeSource(AudioClipPtr clip, const Vector3& position = Vector3::zero(), const char* name = "Src") {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->SetClip(std::move(clip));
        return s;
    }
    void Seconds(double s) { engine.RunFor(s); }
};

}  // namespace audiotest
