/*
 * Assembles driveable cars from engine objects, hands them to a test as a bundle of pointers, and
 * advances the world in steps of 0.02 s. MakeCar builds the whole car inside a BuildScope, closes
 * that and lets the car settle, so a test gets it after its first steps. From there Drive writes
 * inputs that stay until they are written again, and StepUntil runs the world up to a condition.
 * The hub is a plain member: it takes part once a test makes it current, and has to be current
 * before MakeCar for a car to start with its settings.
 */
#pragma once
// A fresh engine per test with a large flat ground and builders for a city car and a truck on our wheel colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../physics/PhysicsFixture.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleAIDriver.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInputHub.h"
#include "platform/vehicle/VehicleLight.h"
#include "platform/vehicle/VehicleWheel.h"

namespace vehicletest {

using namespace engine;

// Tests fill this with designated initialisers, so it has to stay an aggregate, and fields named
// together must keep their declaration order, such as aiDriver before needle.
struct CarOptions {
    float mass = 1200;
    EngineSettings settings = EngineSettings::Car();
    float wheelRadius = 0.33f;
    float halfTrack = 0.8f;
    float halfWheelBase = 1.3f;
    Vector3 bodySize{1.8f, 0.8f, 4.2f};
    bool lights = false;     // lamps of every type and the indicator zone
    bool aiDriver = false;   // an AI driver next to the controller
    bool needle = false;     // a cabin speedometer needle at local Euler angles (10, 20, 30)

    static CarOptions Truck() {
        CarOptions s;
        s.mass = 6000;
        s.settings = EngineSettings::Truck();
        s.wheelRadius = 0.5f;
        s.halfTrack = 1.0f;
        s.halfWheelBase = 2.2f;
        s.bodySize = {2.4f, 1.6f, 7.0f};
        return s;
    }
};

// The engine owns what these point to; after Destroy(root) they dangle. `ai` is null unless the
// options asked for a driver.
struct Car {
    GameObject* root = nullptr;
    VehicleController* controller = nullptr;
    VehicleAIDriver* ai = nullptr;
    Rigidbody* body = nullptr;

    Vector3 position() const { return root->transform().position(); }
    // Degrees about the vertical, 0 along +z, positive turning right.
    float heading() const {
        Vector3 f = root->transform().forward();
        // x goes first so that +z reads 0 and +x reads 90. Results run from -180 to 180, so the
        // sign jumps when a car turns past -z.
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
    float forwardSpeed() const { return Vector3::Dot(body->velocity(), root->transform().forward()); }
    VehicleLight* Lamp(VehicleLightType type) const {
        // `true` takes in inactive objects too, since a lamp that is off may have its object
        // deactivated.
        for (VehicleLight* l : root->GetComponentsInChildren<VehicleLight>(true))
            if (l->type == type) return l;
        return nullptr;
    }
};

class VehicleTest : public physicstest::PhysicsTest {
protected:
    VehicleTest() { StaticBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000}); }
    // The current hub is a global pointer to a member of this fixture and must be cleared before
    // that member is destroyed.
    ~VehicleTest() override { VehicleInputHub::SetCurrent(nullptr); }

    // A car standing on the ground at `position`, facing `heading` degrees, settled for a few steps.
    Car MakeCar(const std::string& name, const Vector3& position, float heading = 0, const CarOptions& options = {}) {
        Car car;
        {
            Engine::BuildScope hold(engine);
            car.root = engine.CreateObject(name);
            Transform& t = car.root->transform();
            t.SetPositionAndRotation(position, Quaternion::Euler(0, heading, 0));
            // For the city car this is 0.45 m, which leaves 0.12 m from mount to wheel centre with
            // the tyre on the ground. That is inside the 0.2 m of suspension travel, so the
            // springs start compressed by 0.08 m.
            const float mountHeight = options.wheelRadius + 0.12f;
            auto* box = car.root->AddComponent<BoxCollider>();
            box->SetCenter({0, mountHeight + options.bodySize.y * 0.5f, 0});
            box->SetSize(options.bodySize);
            car.body = car.root->AddComponent<Rigidbody>();
            car.body->SetMass(options.mass);
            // Level with the underside of the box, a low point that resists rolling over in hard
            // turns.
            car.body->SetCenterOfMass({0, mountHeight, 0});
            const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
            for (int i = 0; i < 4; ++i) {
                const bool front = i < 2;
                const Vector3 at{(i % 2 == 0 ? -1 : 1) * options.halfTrack, mountHeight,
                                 (front ? 1 : -1) * options.halfWheelBase};
                GameObject* wheel = engine.CreateObject(names[i]);
                wheel->transform().SetParent(&t, false);
                wheel->transform().SetLocalPosition(at);
                auto* collider = wheel->AddComponent<WheelCollider>();
                collider->radius = options.wheelRadius;
                collider->suspensionDistance = 0.2f;
                // Spring and damper scale with mass, so that car and truck sag alike: 36000 for
                // 1200 kg, 180000 for 6000 kg.
                collider->suspensionSpring.spring = options.mass * 30;
                collider->suspensionSpring.damper = options.mass * 3.5f;
                GameObject* model = engine.CreateObject(std::string(names[i]) + "Mesh");
                model->transform().SetParent(&t, false);
                auto* marker = wheel->AddComponent<VehicleWheel>();
                marker->front = marker->steer = front;
                marker->drive = marker->handbrake = !front;
                marker->model = &model->transform();
            }
            if (options.lights) {
                const VehicleLightType types[] = {VehicleLightType::HeadlightLow,  VehicleLightType::HeadlightHigh,
                                                  VehicleLightType::Brake,         VehicleLightType::Reverse,
                                                  VehicleLightType::IndicatorLeft, VehicleLightType::IndicatorRight};
                for (VehicleLightType type : types) {
                    GameObject* lamp = engine.CreateObject("Lamp" + std::to_string(int(type)));
                    lamp->transform().SetParent(&t, false);
                    lamp->AddComponent<VehicleLight>()->type = type;
                }
                // Nothing here hands this object to the controller, so its name matters.
                engine.CreateObject("brakeIndicatorZone")->transform().SetParent(&t, false);
            }
            car.controller = car.root->AddComponent<VehicleController>();
            car.controller->engine = options.settings;
            if (options.needle) {
                GameObject* needle = engine.CreateObject("Needle");
                needle->transform().SetParent(&t, false);
                needle->transform().SetLocalEulerAngles({10, 20, 30});
                car.controller->strelkaSpdmeter = &needle->transform();
            }
            if (options.aiDriver) car.ai = car.root->AddComponent<VehicleAIDriver>();
        }
        Steps(10);
        return car;
    }

    // Steps until `done` holds or `seconds` pass; returns the time taken (or `seconds` + 1 when it never held).
    template <class F>
    float StepUntil(float seconds, F&& done) {
        // Rounds, since a quotient just below a whole number would lose a step when truncated; 30
        // s gives 1500.
        const int limit = int(std::lround(seconds / 0.02f));
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (done()) return float(i) * 0.02f;
        }
        return seconds + 1;
    }

    // Code drives the car: the controller reads neither the keyboard nor a hub.
    static void Drive(Car& car, float gas, float brake = 0, float steer = 0) {
        car.controller->externalController = true;
        car.controller->gasInput = gas;
        car.controller->brakeInput = brake;
        car.controller->steerInput = steer;
    }

    VehicleInputHub hub;
};

}  // namespace vehicletest
