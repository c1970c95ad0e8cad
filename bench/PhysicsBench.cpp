// Physics cost per step for a city of driving cars: Bullet alone, and the same scene through our layer.
// Run: cmake -DCITYDRIVE_BENCH=ON ... && build/bin/citydrive_bench --benchmark_filter='Bullet|Wheels'
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <memory>

#include "PhysicsBenchScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace physicsbench {

using namespace engine;

namespace {
// The warm-up of 50 steps in both benchmarks therefore covers one simulated second.
constexpr float Step = 0.02f;
constexpr float Mass = 1200;
constexpr float WheelRadius = 0.35f;
constexpr float Travel = 0.3f;
constexpr float Spring = 35000;
constexpr float Damper = 4500;
// The road is two triangles: Bullet's box ray test is off by up to 20 cm (or misses) on a box this size, which
// would leave the Bullet-only cars riding on the error, while its triangle ray test is exact.
constexpr float GroundHalf = 1000;
const Vector3 ChassisSize{1.8f, 0.6f, 4.0f};
// The index order matters: both scenes treat 0 and 1 as the steered front wheels and 2 and 3 as
// the driven rear ones, so reordering this table changes which wheels get torque and steer.
const Vector3 Mounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};

// Holds its own copy of the rig, so the wheel pointers must be filled in before the copy is made.
struct CircleDriver : Component {
    CarRig rig;
    void FixedUpdate() override {
        for (int i = 0; i < 4; ++i) {
            rig.wheels[i]->motorTorque = i >= 2 ? CircleMotorTorque : 0;
            rig.wheels[i]->steerAngle = i < 2 ? CircleSteerAngle : 0;
        }
    }
};
}  // namespace

// Fills a square grid row by row, with the side rounded up so that every index fits. For 10 cars
// the side is 4 and the origin is -60, so index 9 is column 1, row 2 and lands at (-20, 0.5, 20).
Vector3 CarSpot(int index, int count) {
    int side = int(std::ceil(std::sqrt(float(count))));
    float spacing = 40;
    float origin = -0.5f * spacing * float(side - 1);
    return {origin + spacing * float(index % side), 0.5f, origin + spacing * float(index / side)};
}

// The returned rigs hold plain pointers to objects created in `engine`, so use them only while
// that engine is alive.
std::vector<CarRig> BuildLayerCity(Engine& engine, int cars, bool circleDriver) {
    GameObject* ground = engine.CreateObject("Ground");
    const float g = GroundHalf;
    ground->AddComponent<MeshCollider>()->SetMesh({{-g, 0, -g}, {-g, 0, g}, {g, 0, g}, {g, 0, -g}}, {0, 1, 2, 0, 2, 3});
    std::vector<CarRig> out;
    for (int c = 0; c < cars; ++c) {
        CarRig rig;
        Vector3 at = CarSpot(c, cars);
        rig.root = engine.CreateObject("Car");
        rig.root->transform().SetPosition(at);
        rig.root->AddComponent<BoxCollider>()->SetSize(ChassisSize);
        rig.root->AddComponent<Rigidbody>()->SetMass(Mass);
        for (int i = 0; i < 4; ++i) {
            GameObject* w = engine.CreateObject("Wheel");
            w->transform().SetParent(&rig.root->transform());
            w->transform().SetLocalPosition(Mounts[i]);
            WheelCollider* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = WheelRadius;
            wheel->suspensionDistance = Travel;
            wheel->suspensionSpring = {Spring, Damper, 0.5f};
            rig.wheels[i] = wheel;
        }
        // Comes after the wheel loop because the assignment copies the rig; any earlier and the
        // driver would hold null wheels.
        if (circleDriver) rig.root->AddComponent<CircleDriver>()->rig = rig;
        out.push_back(rig);
    }
    return out;
}

namespace {

// The same scene in Bullet alone, tuned as our layer tunes it (Bullet's axes: our z is its -z).
struct RawScene {
    // Member order matters here: the world keeps pointers to the four objects above it, and bodies
    // keep pointers to their shapes. Destruction runs in reverse, so each user goes before what it
    // uses.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleMesh groundMesh;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    btBoxShape chassisShape{btVector3(ChassisSize.x / 2, ChassisSize.y / 2, ChassisSize.z / 2)};
    std::unique_ptr<btRigidBody> ground;
    // Held by pointer in `cars`, so the compound's address, which the body keeps, survives the
    // vector growing. Within a car the vehicle is destroyed first, then its raycaster and body,
    // and the compound last.
    struct Car {
        btCompoundShape compound{false};
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
        std::unique_ptr<btRaycastVehicle> vehicle;
    };
    std::vector<std::unique_ptr<Car>> cars;

    explicit RawScene(int count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        const float g = GroundHalf;
        // The same corners in the same order as the layer's ground mesh, with z negated.
        groundMesh.addTriangle(btVector3(-g, 0, g), btVector3(-g, 0, -g), btVector3(g, 0, -g));
        groundMesh.addTriangle(btVector3(-g, 0, g), btVector3(g, 0, -g), btVector3(g, 0, g));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(&groundMesh, true);
        ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, groundShape.get()));
        world.addRigidBody(ground.get());
        // Spring length with no load: half the travel plus the sag under a quarter of the car,
        // 0.15 + 300 * 9.81 / 35000 = 0.234 m. Under load it settles near 0.15 m, which with the
        // 0.35 m wheel radius puts the mounts at 0.5 m, the height CarSpot starts cars at.
        const float rest = Travel * 0.5f + (Mass / 4) * 9.81f / Spring;
        for (int c = 0; c < count; ++c) {
            auto car = std::make_unique<Car>();
            btTransform identity;
            identity.setIdentity();
            car->compound.addChildShape(identity, &chassisShape);
            btVector3 inertia;
            car->compound.calculateLocalInertia(Mass, inertia);
            car->body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(Mass, nullptr, &car->compound, inertia));
            Vector3 at = CarSpot(c, count);
            car->body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, -at.z)));
            world.addRigidBody(car->body.get());
            car->raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
            btRaycastVehicle::btVehicleTuning tuning;
            car->vehicle = std::make_unique<btRaycastVehicle>(tuning, car->body.get(), car->raycaster.get());
            car->vehicle->setCoordinateSystem(0, 1, 2);
            for (int i = 0; i < 4; ++i) {
                btVector3 mount(Mounts[i].x, Mounts[i].y, -Mounts[i].z);
                btWheelInfo& w = car->vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(1, 0, 0), rest,
                                                        WheelRadius, tuning, i < 2);
                // Bullet multiplies stiffness and damping by the chassis mass, so both are divided
                // by it here: 35000 / 1200 is about 29.2, and 4500 / 1200 is 3.75.
                w.m_suspensionStiffness = Spring / Mass;
                w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = Damper / Mass;
                // In centimetres. Equal to the rest length, so the suspension may compress all the
                // way to the mount.
                w.m_maxSuspensionTravelCm = rest * 100;
                // Far above the static wheel load of about 2943 N, so the cap does not limit the
                // spring.
                w.m_maxSuspensionForce = 1e9f;
                w.m_frictionSlip = 1;
                w.m_rollInfluence = 1;
                // Bullet wants a force at the contact, not a torque: 300 / 0.35 is about 857 N per
                // rear wheel.
                w.m_engineForce = i >= 2 ? CircleMotorTorque / WheelRadius : 0;
                // Radians, with the sign flipped because mirroring z reverses the sense of a turn
                // about y.
                w.m_steering = i < 2 ? -CircleSteerAngle * float(M_PI) / 180 : 0;
            }
            world.addAction(car->vehicle.get());
            cars.push_back(std::move(car));
        }
    }
    // The world holds raw pointers to vehicles and bodies, so they are taken out before the
    // members that own them are destroyed.
    ~RawScene() {
        for (auto& car : cars) {
            world.removeAction(car->vehicle.get());
            world.removeRigidBody(car->body.get());
        }
        world.removeRigidBody(ground.get());
    }
};

void BM_RawBulletStep(benchmark::State& state) {
    RawScene scene(int(state.range(0)));
    // Zero substeps makes Bullet advance by exactly the given time in one step, with no
    // accumulator or interpolation. These first steps are untimed, so the cars settle and start
    // moving before measurement.
    for (int i = 0; i < 50; ++i) scene.world.stepSimulation(Step, 0, Step);
    for (auto _ : state) scene.world.stepSimulation(Step, 0, Step);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Both scenes must be doing the same thing: the cars' mean speed and height say whether they are.
    double speed = 0, height = 0;
    for (auto& car : scene.cars) {
        speed += car->body->getLinearVelocity().length();
        height += car->body->getCenterOfMassPosition().y();
    }
    state.counters["speed"] = speed / double(scene.cars.size());
    state.counters["height"] = height / double(scene.cars.size());
}
BENCHMARK(BM_RawBulletStep)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// One engine frame of exactly one physics step: the car components set their wheels, our layer steps Bullet.
void BM_LayerWheelsStep(benchmark::State& state) {
    Debug::SetEcho(false);
    {
        // The inner scope destroys the engine while echo is still off, so the counters that read
        // the cars have to be taken inside it.
        Engine engine;
        std::vector<CarRig> cars = BuildLayerCity(engine, int(state.range(0)), true);
        for (int i = 0; i < 50; ++i) engine.Frame(Step);
        for (auto _ : state) engine.Frame(Step);
        double speed = 0, height = 0;
        for (CarRig& car : cars) {
            speed += car.root->GetComponent<Rigidbody>()->velocity().magnitude();
            height += car.root->transform().position().y;
        }
        state.counters["speed"] = speed / double(cars.size());
        state.counters["height"] = height / double(cars.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Debug::SetEcho(true);
}
BENCHMARK(BM_LayerWheelsStep)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace physicsbench
