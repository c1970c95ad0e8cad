/*
 * Keeps a playback clock for each voice instead of making sound. CreateVoice files a clip under a
 * new id, the playback calls change that voice's state and frame, and Advance moves the playing
 * voices on by the time it is given, so positions stand still between calls to it. An unknown id
 * is ignored, or answered with a resting value such as Stopped, 0 or null.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Frame positions are summed from many small steps; this much short of the end counts as the end.
constexpr double EndSlack = 1e-6;
}  // namespace

VoiceId HeadlessAudioDevice::CreateVoice(AudioClipPtr clip) {
    if (!clip) return 0;
    // Ids count up from 1, which leaves 0 free to mean that no voice was made.
    VoiceId id = nextId++;
    voices[id].clip = std::move(clip);
    return id;
}

void HeadlessAudioDevice::DestroyVoice(VoiceId voice) { voices.erase(voice); }

HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) {
    auto it = voices.find(voice);
    return it == voices.end() ? nullptr : &it->second;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? nullptr : &it->second;
}

// Converts seconds to a frame inside the clip; NaN and infinity become frame 0. The inner max
// keeps the upper bound at 0 for an empty clip, because std::clamp needs bounds in order.
double HeadlessAudioDevice::Clamp(const Voice& v, double seconds) {
    double frames = std::isfinite(seconds) ? seconds * v.clip->frequency() : 0.0;
    return std::clamp(frames, 0.0, std::max(0.0, double(v.clip->samples() - 1)));
}

void HeadlessAudioDevice::SetParams(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) v->params = params;
}

void HeadlessAudioDevice::Play(VoiceId voice, double offsetSeconds) {
    Voice* v = Find(voice);
    if (!v) return;
    v->frame = Clamp(*v, offsetSeconds);
    // An empty clip stays stopped, so Advance does not reach fmod with a length of zero.
    v->state = v->clip->samples() > 0 ? VoiceState::Playing : VoiceState::Stopped;
}

void HeadlessAudioDevice::Pause(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void HeadlessAudioDevice::Resume(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->state == VoiceState::Paused) v->state = VoiceState::Playing;
}

void HeadlessAudioDevice::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->state = VoiceState::Stopped;
        v->frame = 0;
    }
}

void HeadlessAudioDevice::Seek(VoiceId voice, double seconds) {
    if (Voice* v = Find(voice); v && v->state != VoiceState::Stopped) v->frame = Clamp(*v, seconds);
}

VoiceState HeadlessAudioDevice::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->state : VoiceState::Stopped;
}

double HeadlessAudioDevice::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->frame / v->clip->frequency() : 0.0;
}

void HeadlessAudioDevice::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    for (auto& [id, v] : voices) {
        if (v.state != VoiceState::Playing) continue;
        const double frames = double(v.clip->samples());
        // A negative pitch holds the voice in place rather than playing it backwards.
        v.frame += seconds * std::max(0.0f, v.params.pitch) * v.clip->frequency();
        if (v.frame < frames - EndSlack) continue;
        if (v.params.loop) {
            // Keeps the overshoot, so a loop stays in time: in a 100-frame clip, frame 95 plus 10
            // lands on 5.
            v.frame = std::fmod(v.frame, frames);
            // A frame just short of the end passes through fmod unchanged, so it is moved to the
            // start here.
            if (v.frame > frames - EndSlack) v.frame = 0;
        } else {
            v.state = VoiceState::Stopped;
            v.frame = 0;
        }
    }
}

const VoiceParams* HeadlessAudioDevice::Params(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? &v->params : nullptr;
}

int HeadlessAudioDevice::CountInState(VoiceState state) const {
    return int(std::count_if(voices.begin(), voices.end(), [&](const auto& e) { return e.second.state == state; }));
}

std::vector<VoiceId> HeadlessAudioDevice::Voices() const {
    std::vector<VoiceId> out;
    for (const auto& [id, v] : voices) out.push_back(id);
    // The hash map has no useful order; since ids only grow, sorting them gives the order of
    // creation.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
