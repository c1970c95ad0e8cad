/*
 * Checks particle systems frame by frame: emission and death, seeded randomness, stop, pause and
 * one-shot playback, simulation space, and what freezing or disabling does. MakeSystem configures
 * a system that starts by itself, and Tenths then advances the engine in steps that emit one
 * particle each. The expected counts follow from the ages: a particle is at age 0 at the end of
 * the frame that emits it, gains 0.1 per frame and is gone once past its lifetime.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

namespace rendertest {
namespace {

class RenderParticles : public RenderTest {
protected:
    // Frames of 0.1 s: one particle a frame at 10 per second.
    void Tenths(int n) { engine.RunFrames(n, 0.1); }

    ParticleSystem* MakeSystem(const char* name = "Sparks") {
        // The hold ends when this function returns, so the caller receives a system that is
        // already playing.
        Engine::BuildScope hold(engine);  // settings in place before playOnAwake
        auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
        ps->emissionRate = 10;
        // Falls between two frame ages, so rounding cannot shift a death by a frame.
        ps->startLifetime = 0.55f;
        ps->startSpeed = 2;
        return ps;
    }
};

TEST_F(RenderParticles, EmitAtTheRateAndDieAtTheirLifetime) {
    ParticleSystem* ps = MakeSystem();
    EXPECT_TRUE(ps->isPlaying());
    Tenths(3);
    EXPECT_EQ(ps->particleCount(), 3);
    Tenths(10);
    // Ages 0 .. 0.5 are alive, 0.6 is past 0.55.
    EXPECT_EQ(ps->particleCount(), 6);
    // One is born and one dies in each frame from here on, so the count stays at six.
    Tenths(7);
    EXPECT_EQ(ps->particleCount(), 6);
    for (const Particle& p : ps->particles()) EXPECT_LT(p.age, 0.55f);
    // They fly along the object's forward, inside the cone.
    for (const Particle& p : ps->particles())
        EXPECT_GT(Vector3::Dot(p.velocity.normalized(), Vector3::forward()), std::cos(25 * Mathf::Deg2Rad) - 1e-4f);
}

TEST_F(RenderParticles, SameSeedSameParticles) {
    // Each run has its own engine, which is destroyed on return, so the positions are copied out
    // first.
    auto run = [](uint32_t seed) {
        Engine e(Engine::Options{std::nullopt, seed});
        auto* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
        ps->shapeRadius = 0.5f;
        e.RunFrames(20, 0.05);
        std::vector<Vector3> positions;
        for (const Particle& p : ps->particles()) positions.push_back(p.position);
        return positions;
    };
    std::vector<Vector3> first = run(7), again = run(7), other = run(8);
    // Twenty frames of 0.05 s make one second, which leaves ten particles under the default
    // settings.
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);

    // A fixed seed ignores the engine's generator.
    ParticleSystem* a = MakeSystem("A");
    ParticleSystem* b = MakeSystem("B");
    for (ParticleSystem* ps : {a, b}) {
        // Both systems already started in MakeSystem, so they are stopped and emptied before the
        // new seed and angle apply from Play().
        ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
        ps->useAutoRandomSeed = false;
        ps->randomSeed = 42;
        ps->shapeAngle = 60;
        ps->Play();
        Random::value();  // the engine's sequence moves between the two
    }
    Tenths(4);
    ASSERT_EQ(a->particleCount(), 4);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
}

TEST_F(RenderParticles, StopPauseAndTheEndOfAOneShot) {
    ParticleSystem* ps = MakeSystem();
    Tenths(4);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // The four ages are now 0 to 0.3. Two frames later the oldest is 0.5 and still alive; a third
    // takes it to 0.6 and removes it.
    Tenths(2);
    EXPECT_EQ(ps->particleCount(), 4);  // no new ones; the old ones live out their time
    Tenths(1);
    EXPECT_EQ(ps->particleCount(), 3);
    Tenths(3);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Tenths(3);
    ps->Pause();
    Vector3 before = ps->particles()[0].position;
    Tenths(5);
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_EQ(ps->particles()[0].position, before);
    // Play() after Pause() resumes: the three frozen particles stay and the next frame adds a
    // fourth.
    ps->Play();
    Tenths(1);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);

    // A burst that does not loop: emits for its duration, plays until its last particle dies.
    ps->loop = false;
    ps->duration = 0.3f;
    ps->Play();
    Tenths(3);
    EXPECT_EQ(ps->particleCount(), 3);
    // The three particles are now 0.3 to 0.5 old, so the system still counts as playing though it
    // emits no more. Three more frames take them all past 0.55.
    Tenths(3);
    EXPECT_TRUE(ps->isPlaying());
    Tenths(3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticles, WorldSpaceParticlesStayBehindAMovingEmitter) {
    for (auto space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local}) {
        bool world = space == ParticleSimulationSpace::World;
        SCOPED_TRACE(world ? "world" : "local");
        ParticleSystem* ps = MakeSystem();
        ps->playOnAwake = false;
        ps->Stop();
        ps->simulationSpace = space;
        // Without speed, a particle can only shift because the emitter moves.
        ps->startSpeed = 0;
        ps->transform().SetPosition({1, 2, 3});
        // Emit() works on a stopped system, so this is the only particle.
        ps->Emit(1);
        ps->transform().SetPosition({11, 2, 3});  // moved, as when the exhaust's car drives on
        Tenths(1);
        Vector3 at = ps->WorldPosition(ps->particles()[0]);
        EXPECT_EQ(at, world ? Vector3(1, 2, 3) : Vector3(11, 2, 3));
        EXPECT_EQ(ps->bounds().center, at);

        // Detached to the root: a world-space puff does not jump.
        GameObject* car = GameObject::Create("Car");
        car->transform().SetPosition({-5, 0, 0});
        ps->transform().SetParent(&car->transform(), false);
        ps->transform().SetParent(nullptr);
        // The local case compares with the emitter's current position, so it holds however the two
        // reparentings moved it.
        EXPECT_EQ(ps->WorldPosition(ps->particles()[0]), world ? at : ps->transform().position());
    }
}

TEST_F(RenderParticles, FrozenAtTimeScaleZeroAndClearedWhenDisabled) {
    ParticleSystem* ps = MakeSystem();
    ps->startColor = Color::red();
    ps->endColor = Color::clear();
    Tenths(3);
    // The newest particle is last and at age 0, so it has the exact start colour; the first is the
    // oldest and has begun to fade.
    EXPECT_EQ(ps->particles().back().color, Color::red());
    EXPECT_LT(ps->particles().front().color.a, ps->particles().back().color.a);
    Time::SetTimeScale(0);
    // At time scale zero a full second's worth of frames neither emits nor ages particles.
    Tenths(10);
    EXPECT_EQ(ps->particleCount(), 3);
    Time::SetTimeScale(1);

    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // Enabling again restarts a system just through playOnAwake, so with it off the system stays
    // stopped.
    ps->playOnAwake = false;
    ps->SetEnabled(false);
    ps->SetEnabled(true);
    EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
}  // namespace rendertest
