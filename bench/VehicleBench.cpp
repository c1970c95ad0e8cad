// The vehicle stack per physics step: cars with a VehicleController and an AI driver circling their waypoints on
// the physics benchmarks' city ground, to hold against BM_RawBulletStep (the same world in Bullet alone).
// Run: cmake -DCITYDRIVE_BENCH=ON ... && build/bin/citydrive_bench --benchmark_filter='RawBullet|PhysicsStep'
#include <benchmark/benchmark.h>

#include <cmath>

#include "PhysicsBenchScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleAIDriver.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleWheel.h"

namespace {

using namespace engine;

constexpr float Step = 0.02f;
constexpr float RingRadius = 12;  // the grid is 40 m, so neighbours never meet
constexpr int RingPoints = 8;

// A game car: the controller finds its four wheels, each with a visual mesh it places every frame; the AI driver
// circles a ring of waypoints round the car's starting spot at city speed.
void Equip(Engine& engine, const physicsbench::CarRig& rig) {
    Transform& root = rig.root->transform();
    for (WheelCollider* wheel : rig.wheels) {
        GameObject* mesh = engine.CreateObject("WheelMesh");
        mesh->transform().SetParent(&root, false);
        auto* marker = wheel->gameObject().AddComponent<VehicleWheel>();
        const bool front = wheel->transform().localPosition().z > 0;
        marker->front = marker->steer = front;
        marker->drive = marker->handbrake = !front;
        marker->model = &mesh->transform();
    }
    rig.root->AddComponent<VehicleController>();
    auto* ai = rig.root->AddComponent<VehicleAIDriver>();
    ai->maximumSpeed = 25;
    ai->nextWaypointPassRadius = 4;
    const Vector3 center = root.position() + Vector3{RingRadius, 0, 0};
    for (int i = 0; i < RingPoints; ++i) {
        // Clockwise from the car's spot, so the first point lies ahead and to the right.
        const float a = Mathf::PI + float(i + 1) / RingPoints * 2 * Mathf::PI;
        GameObject* point = engine.CreateObject("Waypoint");
        point->transform().SetPosition(center + Vector3{std::cos(a), 0, -std::sin(a)} * RingRadius);
        ai->waypoints.push_back(&point->transform());
    }
}

// One engine frame of exactly one physics step, with every car's controller, AI driver and wheel meshes.
void BM_PhysicsStep(benchmark::State& state) {
    Debug::SetEcho(false);
    const int count = int(state.range(0));
    double speed = 0, laps = 0;
    {
        Engine engine;
        std::vector<physicsbench::CarRig> cars = physicsbench::BuildLayerCity(engine, count, false);
        for (const physicsbench::CarRig& rig : cars) Equip(engine, rig);
        for (int i = 0; i < 250; ++i) engine.Frame(Step);  // up to speed and round the first bends
        for (auto _ : state) engine.Frame(Step);
        // The cars must really be circling: mean speed (km/h) and waypoint laps say whether they are.
        for (const physicsbench::CarRig& rig : cars) {
            speed += rig.root->GetComponent<VehicleController>()->speed;
            laps += rig.root->GetComponent<VehicleAIDriver>()->lap;
        }
    }
    state.counters["kmh"] = speed / count;
    state.counters["laps"] = laps / count;
    state.SetItemsProcessed(state.iterations() * count);
    Debug::SetEcho(true);
}
BENCHMARK(BM_PhysicsStep)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
