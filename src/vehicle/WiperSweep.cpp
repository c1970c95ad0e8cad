/*
 * Awake records each child's rest rotation, Update advances the phase while playing, and Pose
 * turns the phase into blade rotations, always from rest so errors do not build up.
 */
#include "vehicle/WiperSweep.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace citydrive {

void WiperSweep::Awake() {
    for (engine::Transform* child : transform().children()) blades.push_back({child, child->localRotation()});
}

void WiperSweep::Play(float speed) {
    rate = speed;
    playing = true;
}

void WiperSweep::Stop() {
    playing = false;
    phase = 0.0f;
    Pose();
}

void WiperSweep::Update() {
    // Written as a negated test so that a NaN stroke time is refused along with zero and negative
    // ones.
    if (!playing || !(strokeSeconds > 0.0f)) return;
    phase = std::fmod(phase + engine::Time::deltaTime() * rate / strokeSeconds, 1.0f);
    Pose();
}

// With a sweep of 100, phase 0.25 gives 50 degrees, 0.5 the full 100, and 1 is back at 0, so the
// wrap in Update causes no jump.
void WiperSweep::Pose() {
    // Eased at both ends of the stroke, as a wiper motor's crank moves the arm.
    const float angle = sweep * 0.5f * (1.0f - std::cos(phase * 2.0f * engine::Mathf::PI));
    const engine::Quaternion lift = engine::Quaternion::Euler(0.0f, 0.0f, angle);
    for (const Blade& blade : blades)
        if (engine::Transform* pivot = blade.pivot.get()) pivot->SetLocalRotation(blade.rest * lift);
}

void WiperSweep::Reflect(engine::ClassBuilder<WiperSweep>& c) {
    c.Field("sweep", &WiperSweep::sweep)
        .Field("strokeSeconds", &WiperSweep::strokeSeconds)
        .Property<bool>("playing", [](WiperSweep& w) { return w.isPlaying(); })
        .Property<float>("speed", [](WiperSweep& w) { return w.speed(); });
}

}  // namespace citydrive
