#pragma once
// The city-sized physics scene shared by the physics benchmarks: a flat 2 km x 2 km road mesh and `cars` cars of
// 1200 kg (a box chassis on four wheel colliders), spread on a 40 m grid so they never meet.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/WheelCollider.h"

namespace physicsbench {

struct CarRig {
    engine::GameObject* root = nullptr;
    engine::WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
};

// Every car drives in a circle: this much motor torque on each rear wheel, this steer on the front ones.
constexpr float CircleMotorTorque = 300.0f;
constexpr float CircleSteerAngle = 15.0f;

// Where car `index` of `count` starts (centred on the origin, at ride height).
engine::Vector3 CarSpot(int index, int count);

// Builds the scene through our layer in `engine`. With `circleDriver` each car gets a component that sets its
// wheel inputs every physics step; without it the wheels are left for another driver to set.
std::vector<CarRig> BuildLayerCity(engine::Engine& engine, int cars, bool circleDriver);

}  // namespace physicsbench
