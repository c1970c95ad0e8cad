/*
 * Gives physics tests builders that put a collider, and for movable bodies a Rigidbody, on a new
 * object, a stepper that runs frames of 0.02 s, and a component that writes down the events it
 * receives. A test builds its objects, adds an EventLog to those it wants to listen on, calls
 * Steps and then counts lines in the log. Builders and stepper both use the current engine, so
 * objects and steps belong to the same simulation. A log has to be attached before the steps it
 * should record.
 */
#pragma once
// A fresh engine per test with helpers to build bodies and colliders, step the simulation and record events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physicstest {

using namespace engine;

// Records every physics event as "<hook>:<other object name>", with the step it came in.
class EventLog : public Component {
public:
    struct Line {
        std::string text;
        uint64_t step;
    };
    std::vector<Line> lines;
    // Enters and stays share this list in order of arrival, so an index here does not match one in
    // lines; an exit adds a line but no copy.
    std::vector<Collision> collisions;  // copies of what OnCollisionEnter/Stay delivered

    // Compares the whole text, so objects that share a name are counted together.
    int Count(const std::string& text) const {
        int n = 0;
        for (const Line& l : lines) n += l.text == text;
        return n;
    }
    void OnTriggerEnter(Collider& o) override { Add("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Add("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", *c.collider);
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override {
        Add("CollisionStay", *c.collider);
        collisions.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", *c.collider); }

private:
    void Add(const char* hook, Collider& other) {
        lines.push_back({std::string(hook) + ":" + other.gameObject().name, Time::State().stepCount});
    }
};

class PhysicsTest : public enginetest::EngineTest {
protected:
    PhysicsWorld& world() { return *PhysicsWorld::Current(); }

    // Frames of exactly one physics step each, on the current engine (a test may nest one).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Engine::Current()->Frame(0.02);
    }

    GameObject* Make(const std::string& name, const Vector3& position) {
        GameObject* o = Engine::Current()->CreateObject(name);
        o->transform().SetPosition(position);
        return o;
    }
    // Static because it gets no Rigidbody; the Dynamic builders below differ by adding one.
    BoxCollider* StaticBox(const std::string& name, const Vector3& position, const Vector3& size,
                           bool trigger = false) {
        auto* box = Make(name, position)->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    Rigidbody* DynamicBox(const std::string& name, const Vector3& position, const Vector3& size = {1, 1, 1},
                          float mass = 1) {
        GameObject* o = Make(name, position);
        o->AddComponent<BoxCollider>()->SetSize(size);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    Rigidbody* DynamicSphere(const std::string& name, const Vector3& position, float radius = 0.5f, float mass = 1) {
        GameObject* o = Make(name, position);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    // Centre at -0.5 and height 1 put the top face at y = 0, so a unit box at y = 0.5 starts out
    // resting on it.
    BoxCollider* Ground() { return StaticBox("Ground", {0, -0.5f, 0}, {200, 1, 200}); }
};

}  // namespace physicstest
