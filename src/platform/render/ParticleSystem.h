#pragma once
// Sparks, smoke and paint puffs: a CPU simulation of billboards, stepped by the RenderSystem once per frame on
// scaled time (so it freezes at time scale 0). Particles leave from a cone around the object's forward.
//
// States: Play starts (or resumes) emitting; Stop ends emission and by default lets the live particles finish;
// Pause freezes a playing system, particles and all, until Play. isPlaying is true from Play until Stop or Pause,
// and for a system that does not loop until its last particle dies after the duration. Disabling the component (or
// its object) stops and clears it; enabling it plays again when playOnAwake is set.
//
// Randomness comes from the system's own generator, seeded at each Play from the engine's Random (or from
// randomSeed when useAutoRandomSeed is off), so the same game seed gives the same particles.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Renderer.h"

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color = Color::white();
};

class ParticleSystem : public Renderer {
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    std::optional<Color> endColor;  // colour over the lifetime, from startColor
    float gravityModifier = 0.0f;
    float emissionRate = 10.0f;     // particles per second while emitting
    bool emissionEnabled = true;
    float shapeAngle = 25.0f;       // cone half-angle in degrees; 0 shoots straight along forward
    float shapeRadius = 0.0f;       // particles start within this disc around the object
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause();
    void Clear() { live.clear(); }
    // Emits at once, whether playing or not (up to maxParticles).
    void Emit(int count);

    bool isPlaying() const { return state == State::Playing; }
    bool isPaused() const { return state == State::Paused; }
    bool isStopped() const { return state == State::Stopped && live.empty(); }
    bool isEmitting() const { return state == State::Playing && emitting; }
    bool IsAlive() const { return isPlaying() || !live.empty(); }
    int particleCount() const { return int(live.size()); }
    // Seconds into the current cycle.
    float time() const { return float(cycleTime); }
    const std::vector<Particle>& particles() const { return live; }
    Vector3 WorldPosition(const Particle& p) const;

    // Advances the simulation; the RenderSystem calls it once per frame.
    void Simulate(float dt);

    RendererKind kind() const override { return RendererKind::Particles; }
    std::optional<Bounds> LocalBounds() const override;
    bool BoundsInWorldSpace() const override { return simulationSpace == ParticleSimulationSpace::World; }

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    float NextRandom();
    void Spawn();

    State state = State::Stopped;
    bool emitting = false;
    double cycleTime = 0;
    double emitDebt = 0;  // fractional particles owed by the rate
    uint64_t rng = 0;
    std::vector<Particle> live;
};

}  // namespace engine
