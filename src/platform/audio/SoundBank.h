#pragma once
// The game's sounds. It ships no sound files: every clip is synthesised when the bank is built, identically on
// every run, as 16-bit mono at 44.1 kHz. Clips live in folders, listed in a fixed order:
//   "Sounds"   one-time effects played by name: click, hit, crash, door, coin;
//   "Vehicle"  engine (loop; pitch follows the engine speed), skid (loop), horn, tick (indicator), siren (loop),
//              silence;
//   "Radio"    radio1, radio2, radio3: short station jingles.
// Loops repeat without a seam; one-time sounds start and end on silence.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

class SoundBank {
public:
    struct Sound {
        std::string folder;
        bool loops = false;
        AudioClipPtr clip;
    };

    // Builds every clip (under a tenth of a second in an optimised build).
    SoundBank();
    // The process's bank, built on first use.
    static const SoundBank& Default();

    // Null when there is no clip of that name.
    AudioClipPtr Get(std::string_view name) const;
    // The clips of one folder in the bank's order; empty for an unknown folder.
    std::vector<AudioClipPtr> Folder(std::string_view folder) const;
    const std::vector<Sound>& Sounds() const { return sounds; }

private:
    std::vector<Sound> sounds;
};

}  // namespace engine
