/*
 * Simulates particles on the CPU. Each Simulate step ages and moves the live ones, removes the
 * expired, then emits new ones from an accumulated fractional debt and advances the cycle clock.
 * Play, Stop and Pause only switch the state that decides which of these stages run. Particles
 * emitted in a step first move in the next one.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace engine {

namespace {
const Vector3 Gravity(0, -9.81f, 0);
}  // namespace

float ParticleSystem::NextRandom() {
    // splitmix64: tiny, and every seed (zero included) gives a full-quality sequence.
    uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return float(z >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // Resuming keeps the generator, cycle time and emission debt; only a start from Stopped resets
    // them.
    if (state == State::Paused) {
        state = State::Playing;
        return;
    }
    if (state == State::Playing) return;
    rng = useAutoRandomSeed ? Random::NextUInt32() : randomSeed;
    cycleTime = 0;
    emitDebt = 0;
    emitting = true;
    state = State::Playing;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    // Simulate still moves and ages particles in this state, which lets the remaining ones finish.
    state = State::Stopped;
    emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) live.clear();
}

void ParticleSystem::Pause() {
    if (state == State::Playing) state = State::Paused;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the cap the spawn is dropped before drawing random numbers, so it does not shift the
    // sequence for later particles.
    if (int(live.size()) >= maxParticles) return;
    float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Drawing the cosine evenly spreads directions evenly over the cone's solid angle. At 25
    // degrees it lies between about 0.906 and 1; at 0 it is 1, straight along forward.
    float cosT = 1 - NextRandom() * (1 - cosMax);
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float around = 2 * Mathf::PI * NextRandom();
    Vector3 direction(sinT * std::cos(around), sinT * std::sin(around), cosT);
    // The square root spreads starts evenly over the disc's area instead of crowding the centre: a
    // draw of 0.25 lands at half the radius.
    float r = shapeRadius * std::sqrt(NextRandom());
    float discAngle = 2 * Mathf::PI * NextRandom();
    Vector3 start(r * std::cos(discAngle), r * std::sin(discAngle), 0);

    Particle p;
    // Kept above zero because Simulate divides age by it.
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.size = startSize;
    p.color = startColor;
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().TransformPoint(start);
        p.velocity = transform().TransformDirection(direction) * startSpeed;
    } else {
        p.position = start;
        p.velocity = direction * startSpeed;
    }
    live.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (state == State::Paused || dt <= 0) return;

    Vector3 gravity = Gravity * gravityModifier;
    // Gravity points down in the world, so for local particles it is turned into the object's
    // axes.
    if (simulationSpace == ParticleSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    for (Particle& p : live) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (endColor) p.color = Color::Lerp(startColor, *endColor, p.age / p.lifetime);
    }
    std::erase_if(live, [](const Particle& p) { return p.age >= p.lifetime; });

    if (state != State::Playing) return;
    if (emitting && emissionEnabled) {
        // A one-shot system emits only for the part of the step inside its duration: at 4.9 of 5
        // seconds, a 0.2 second step counts as 0.1.
        double emitTime = loop ? dt : std::max(0.0, std::min(double(dt), double(duration) - cycleTime));
        emitDebt += double(emissionRate) * emitTime;
        // A hair of slack: a rate times a frame time that should be whole must not lose a particle to rounding.
        int count = int(std::floor(emitDebt + 1e-6));
        // The fraction carries over. At rate 10 and 0.016 second steps the debt grows by 0.16, so
        // the seventh step reaches 1.12, emits one and keeps 0.12.
        emitDebt -= count;
        Emit(count);
    }
    cycleTime += dt;
    if (loop) {
        // The remainder also handles a step longer than the whole cycle.
        if (duration > 0) cycleTime = std::fmod(cycleTime, double(duration));
    } else if (cycleTime >= duration) {
        emitting = false;
        // Until the last particle dies the state stays Playing, though nothing more is emitted by
        // rate.
        if (live.empty()) state = State::Stopped;
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

std::optional<Bounds> ParticleSystem::LocalBounds() const {
    if (live.empty()) return std::nullopt;
    // Starts at a particle, not at the origin, which may lie far from all of them.
    Bounds box(live.front().position, Vector3::zero());
    float largest = 0;
    for (const Particle& p : live) {
        box.Encapsulate(p.position);
        largest = std::max(largest, p.size);
    }
    box.Expand(largest);
    return box;
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    // Also ends a pause, so Play on the next enable starts afresh instead of resuming.
    Stop(ParticleStopBehavior::StopEmittingAndClear);
}

}  // namespace engine
