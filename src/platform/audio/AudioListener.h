#pragma once
// The ears of the scene, usually on the camera: sounds are panned and attenuated from its pose. The volume and
// pause are the engine's, not the component's, so they hold with no listener present and across scene loads.
#include "platform/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Master volume 0..1 over every sound.
    static float volume();
    static void SetVolume(float volume);
    // Holds every source (except those that ignore it) where it is; isPlaying stays true while held.
    static bool pause();
    static void SetPause(bool pause);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
