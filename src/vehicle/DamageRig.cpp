/*
 * Fits cars and water with the damage components, and carries the calls those components make into
 * other subsystems. The attach functions look for each component or part before building it, so a
 * car that brings its own keeps it, while health values and spawn markers are set afresh on each
 * call. Child and Effect build the added parts under the car. The DamageLinks functions reach
 * components by the names their classes register or through a live instance, and when the target
 * is absent they return null or false, log a warning or do nothing.
 */
#include "vehicle/DamageRig.h"

#include <memory>

#include "core/Infos.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "ui/CarHudLink.h"
#include "vehicle/CarDamage2.h"
#include "vehicle/CheckCollision.h"
#include "vehicle/GasolineControl.h"
#include "vehicle/WaterCollision.h"

namespace citydrive {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// The position is set after the parenting, so it is read in the parent's space.
GameObject* Child(GameObject& parent, const std::string& name, const Vector3& localPosition) {
    GameObject* child = GameObject::Create(name);
    child->transform().SetParent(&parent.transform(), false);
    child->transform().SetLocalPosition(localPosition);
    return child;
}

// The effect is returned stopped, so whoever holds it decides when it plays. Rates, sizes and
// lifetimes not given here are left for the caller to tune.
engine::ParticleSystem* Effect(GameObject& parent, const std::string& name, const Vector3& at, Color color,
                               bool loop) {
    auto* effect = Child(parent, name, at)->AddComponent<engine::ParticleSystem>();
    effect->transform().SetLocalEulerAngles({-90, 0, 0});  // rises
    effect->playOnAwake = false;
    effect->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);  // it played as it was added
    effect->loop = loop;
    effect->startColor = color;
    // The same colour at zero alpha, so particles fade out over their life instead of vanishing.
    effect->endColor = Color(color.r, color.g, color.b, 0.0f);
    // Particles already emitted stay where they are in the world while the car drives on, which
    // leaves a trail.
    effect->simulationSpace = engine::ParticleSimulationSpace::World;
    return effect;
}

// Each call makes its own material, so recolouring one box does not recolour the others.
void AddBox(GameObject& object, const Vector3& size, Color color) {
    object.AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Box(size));
    auto material = std::make_shared<engine::Material>(object.name, engine::ShaderKind::Unlit);
    material->color = color;
    object.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

// The sensor wraps the car's solid box, a little larger, so a pedestrian is sensed as the body reaches them.
void SensorBox(GameObject& car, engine::BoxCollider& sensor) {
    // Used when the car has no solid box of its own.
    Vector3 center{0, 0.9f, 0}, size{2.0f, 1.6f, 4.6f};
    // The first box that is not a trigger counts as the body.
    for (engine::BoxCollider* box : car.GetComponents<engine::BoxCollider>())
        if (!box->isTrigger()) {
            center = box->center();
            size = box->size();
            break;
        }
    sensor.SetCenter(center);
    // The growth is shared by both sides of an axis: 0.3 more at each side and end, 0.1 above and
    // below. The fallback box of 2.0 x 1.6 x 4.6 becomes 2.6 x 1.8 x 5.2.
    sensor.SetSize(size + Vector3(0.6f, 0.2f, 0.6f));
}

}  // namespace

void AttachDamageToPlayerCar(GameObject& car) {
    auto* damage = car.GetComponent<CarDamage2>();
    if (!damage) damage = car.AddComponent<CarDamage2>();
    // The warning needs both to be absent; a car with either one passes without it.
    if (!car.transform().FindDescendant("Body") && !car.GetComponent<GasolineControl>())
        engine::Debug::LogWarning("AttachDamageToPlayerCar: " + car.name + " has neither \"Body\" nor fuel component");
    if (!damage->Sparks) {
        engine::ParticleSystem* sparks = Effect(car, "Sparks", Vector3::zero(), Color(1.0f, 0.8f, 0.3f, 1.0f), false);
        // A single short burst: 160 a second for 0.25 s is about 40 sparks.
        sparks->duration = 0.25f;
        sparks->startLifetime = 0.4f;
        sparks->startSpeed = 6.0f;
        sparks->startSize = 0.08f;
        sparks->emissionRate = 160.0f;
        sparks->shapeAngle = 60.0f;
        sparks->gravityModifier = 1.0f;
        damage->Sparks = sparks;
    }
    if (!car.GetComponentInChildren<CheckCollision>(true)) {
        // The child sits at the root's origin, so SensorBox can copy the centre of the car's own
        // box without converting it.
        GameObject* sensorObject = Child(car, "PedestrianSensor", Vector3::zero());
        auto* sensor = sensorObject->AddComponent<engine::BoxCollider>();
        sensor->SetIsTrigger(true);
        SensorBox(car, *sensor);
        sensorObject->AddComponent<CheckCollision>();
    }
}

// The component belongs to the car; the returned pointer is only for the caller's further setup.
CarHealthSystem* AttachHealthToTrafficCar(GameObject& car, float maxHp, CarKind kind) {
    auto* health = car.GetComponent<CarHealthSystem>();
    if (!health) health = car.AddComponent<CarHealthSystem>();
    // Health is refilled even on a component that was already there, so calling this again for a
    // reused car starts it at full HP.
    health->MaxHP = health->HP = maxHp;
    health->kind = kind;
    health->Enemy = kind == CarKind::Police || kind == CarKind::Bandit;

    if (!health->HPSlider) {
        GameObject* bar = Child(car, "HPBar", {0, 2.4f, 0});
        // A unit box sized through its transform: the 1.6 x 0.14 x 0.04 below is scale, so the bar
        // can be resized without building a new mesh.
        AddBox(*bar, Vector3::one(), Color(0.85f, 0.1f, 0.1f, 1.0f));
        bar->transform().SetLocalScale({1.6f, 0.14f, 0.04f});
        bar->SetActive(false);
        health->HPSlider = &bar->transform();
    }
    // Only a recipe is stored here. No chunk exists until the builder runs, and each run makes a
    // new object with its own light body.
    if (!health->DMGSlider.build)
        health->DMGSlider = {"HPChunk", [] {
                                 GameObject* chunk = GameObject::Create("HPChunk");
                                 AddBox(*chunk, Vector3::one(), Color(1.0f, 0.85f, 0.2f, 1.0f));
                                 chunk->AddComponent<engine::Rigidbody>()->SetMass(0.05f);
                                 return chunk;
                             }};
    if (!health->SmallSmokeColum) {
        engine::ParticleSystem* smoke = Effect(car, "SmallSmoke", {0, 1.2f, 1.4f}, Color(0.6f, 0.6f, 0.6f, 0.6f), true);
        smoke->startSpeed = 1.5f;
        smoke->startLifetime = 2.0f;
        smoke->emissionRate = 8.0f;
        health->SmallSmokeColum = smoke;
    }
    if (!health->BigSmokeColum) {
        // Denser than the small smoke at the same spot: 20 a second living 3 s is about 60
        // particles at once, against 8 x 2 = 16.
        engine::ParticleSystem* smoke =
            Effect(car, "BigSmoke", {0, 1.2f, 1.4f}, Color(0.15f, 0.15f, 0.15f, 0.8f), true);
        smoke->startSpeed = 2.5f;
        smoke->startLifetime = 3.0f;
        smoke->startSize = 1.6f;
        smoke->emissionRate = 20.0f;
        health->BigSmokeColum = smoke;
    }
    if (!health->DeathPart) {
        engine::ParticleSystem* boom = Effect(car, "DeathPart", {0, 1.0f, 0}, Color(1.0f, 0.5f, 0.1f, 1.0f), false);
        // One burst without looping: 200 a second for 0.6 s is about 120 particles.
        boom->duration = 0.6f;
        boom->startSpeed = 8.0f;
        boom->startSize = 1.2f;
        boom->startLifetime = 1.2f;
        boom->emissionRate = 200.0f;
        boom->shapeAngle = 80.0f;
        health->DeathPart = boom;
    }
    // The beacon is taken from the car's own model and is not built when missing, so the field
    // stays unset on a car without a "Migalka" descendant.
    if (!health->Migalka)
        if (engine::Transform* beacon = car.transform().FindDescendant("Migalka"))
            health->Migalka = beacon->gameObject().GetComponent<engine::Renderer>();
    return health;
}

// Walks the tree with an explicit stack, the root included. Triggers that already had the
// component are counted too, so a second call on the same tree returns the same number.
int BuildWaterInCity(engine::Transform& cityRoot, const std::vector<engine::Ref<engine::Transform>>& stationSpawns) {
    int fitted = 0;
    std::vector<engine::Transform*> pending{&cityRoot};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        // The children are queued before the checks below, so an object that is skipped still has
        // its children visited.
        for (engine::Transform* child : t->children()) pending.push_back(child);
        GameObject& object = t->gameObject();
        auto* zone = object.GetComponent<engine::Collider>();
        if (!object.CompareTag("Water") || !zone || !zone->isTrigger()) continue;
        auto* water = object.GetComponent<WaterCollision>();
        if (!water) water = object.AddComponent<WaterCollision>();
        // Also renewed on a component that was there before.
        water->stationSpawns = stationSpawns;
        ++fitted;
    }
    return fitted;
}

namespace DamageLinks {

// The first match in the object's component order wins. The object still owns the component
// returned.
engine::Component* FindWithMethod(const GameObject& object, std::string_view method) {
    for (const auto& component : object.components())
        if (component->classInfo().FindMethod(method)) return component.get();
    return nullptr;
}

// The search starts at the object itself and climbs to the root, so the nearest match wins.
engine::Component* FindInParentsWithMethod(const GameObject& object, std::string_view method) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (engine::Component* found = FindWithMethod(t->gameObject(), method)) return found;
    return nullptr;
}

// Only the first component that registers the method is called. The result is also false when the
// call itself reports failure.
bool Call(const GameObject& object, std::string_view method, const engine::Value& arg) {
    engine::Component* target = FindWithMethod(object, method);
    return target && target->classInfo().Call(target, method, arg);
}

void SetField(const GameObject& object, std::string_view field, const engine::Value& value) {
    for (const auto& component : object.components())
        if (component->classInfo().FindField(field)) component->classInfo().Set(component.get(), field, value);
}

void ShowFine(int type) {
    if (CarHudLink* hud = CarHudLink::Current.get())
        hud->showShtraf(type);
    else
        engine::Debug::LogWarning("Fine " + std::to_string(type) + " with no job HUD to show it");
}

void ShowChaseWindow(int type) {
    // The chase notice window belongs to the chase subsystem; any live one that registers the call will do.
    const engine::ClassInfo* info = engine::ClassRegistry::Find("WindowChaseController");
    engine::Engine* engine = engine::Engine::Current();
    if (!info || !engine) return;
    // Stops at the first window that accepts the call, so several live windows do not all show the
    // notice. A window whose call fails passes it on to the next.
    for (engine::Component* window : engine->ComponentsOfClass(*info))
        if (info->Call(window, "StartChaseInfoWindow", type)) return;
}

// Without a live enemy record the change is dropped.
void ChangeKarma(float delta) {
    if (EnemyInfo* enemies = Enemies()) enemies->SetPlayerKarma(enemies->PlayerKarma() + delta);
}

// Also null when the holder is live but has no enemy record, so callers check the result.
EnemyInfo* Enemies() {
    Infos* infos = Infos::Instance.get();
    return infos ? infos->EnemyI : nullptr;
}

}  // namespace DamageLinks

}  // namespace citydrive
