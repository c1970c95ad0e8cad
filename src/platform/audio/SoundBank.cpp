/*
 * Builds the whole set of clips once, in the constructor, and serves them by name or by folder.
 * Lookups walk the list in the order the clips were added, so that order is also the order Folder
 * returns. The clips are shared pointers, and callers receive the same clip objects on every
 * request.
 */
#include "platform/audio/SoundBank.h"

#include "platform/audio/SoundRecipes.h"
#include "platform/audio/Synth.h"

namespace engine {

SoundBank::SoundBank() {
    auto add = [&](const char* folder, const char* name, bool loops, std::vector<float> samples) {
        // The recipes return float samples, which become a one-channel clip at the synth's rate.
        sounds.push_back({folder, loops, AudioClip::Quantized(name, synth::Rate, 1, samples)});
    };
    add("Sounds", "click", false, synth::Click());
    add("Sounds", "hit", false, synth::Hit());
    add("Sounds", "crash", false, synth::Crash());
    add("Sounds", "door", false, synth::Door());
    add("Sounds", "coin", false, synth::Coin());
    add("Vehicle", "engine", true, synth::EngineLoop());
    add("Vehicle", "skid", true, synth::SkidLoop());
    add("Vehicle", "horn", false, synth::Horn());
    add("Vehicle", "tick", false, synth::Tick());
    add("Vehicle", "siren", true, synth::SirenLoop());
    // Half a second of zero samples, a real clip rather than a null one.
    add("Vehicle", "silence", false, std::vector<float>(std::size_t(synth::Frames(0.5)), 0.0f));
    add("Radio", "radio1", false, synth::Jingle(0));
    add("Radio", "radio2", false, synth::Jingle(1));
    add("Radio", "radio3", false, synth::Jingle(2));
}

const SoundBank& SoundBank::Default() {
    // A function-local static is built once, even if several threads make the first call together.
    static const SoundBank bank;
    return bank;
}

AudioClipPtr SoundBank::Get(std::string_view name) const {
    for (const Sound& s : sounds)
        if (s.clip->name() == name) return s.clip;
    return nullptr;
}

std::vector<AudioClipPtr> SoundBank::Folder(std::string_view folder) const {
    std::vector<AudioClipPtr> out;
    for (const Sound& s : sounds)
        if (s.folder == folder) out.push_back(s.clip);
    return out;
}

}  // namespace engine
