#pragma once
// The windscreen wipers: every child blade pivot swings from its rest angle up through `sweep` degrees about its
// own forward axis and back, one full stroke every `strokeSeconds` at speed 1. Stopping parks the blades at rest.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Quaternion.h"

namespace engine {
class Transform;
}

namespace citydrive {

class WiperSweep : public engine::Component {
public:
    float sweep = 100.0f;        // degrees
    float strokeSeconds = 1.4f;  // out and back at speed 1

    void Awake() override;
    void Update() override;

    // Sweeps at `speed` times the normal rate (1 normal, 2 fast), carrying on from where the blades are.
    void Play(float speed);
    // Parks the blades at rest.
    void Stop();
    bool isPlaying() const { return playing; }
    float speed() const { return rate; }

    static void Reflect(engine::ClassBuilder<WiperSweep>& c);

private:
    void Pose();

    struct Blade {
        engine::Ref<engine::Transform> pivot;
        engine::Quaternion rest;
    };
    std::vector<Blade> blades;
    bool playing = false;
    float rate = 1.0f;
    float phase = 0.0f;  // 0 .. 1 through a stroke
};

}  // namespace citydrive
