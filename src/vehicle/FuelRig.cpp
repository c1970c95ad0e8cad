/*
 * Builds the player car's fuel component, the dashboard it drives, the city's service points and
 * the body-reset object. Car and dashboard are made separately: one function gives the car its
 * body meshes and smoke, another returns a record of widget links, and HandFuelHud copies that
 * record into the car's component, so both must exist by then. Service points are found by tag and
 * depend on neither.
 */
#include "vehicle/FuelRig.h"

#include <memory>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "ui/HudKit.h"
#include "vehicle/GasolineControl.h"
#include "vehicle/KanistraControl.h"
#include "vehicle/RaschodnikiControl.h"
#include "vehicle/RemontControl.h"

namespace citydrive {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

GameObject* Child(GameObject& parent, const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetParent(&parent.transform(), false);
    return o;
}

engine::ParticleSystem* MakeSmoke(GameObject& car, const std::string& name, const Vector3& at, bool heavy) {
    GameObject* o = Child(car, name);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // the cone points up
    auto* smoke = o->AddComponent<engine::ParticleSystem>();
    // The flag covers a later wake, and the stop clears whatever was emitted as the component was
    // added.
    smoke->playOnAwake = false;
    smoke->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
    smoke->simulationSpace = engine::ParticleSimulationSpace::World;  // trails behind a moving car
    smoke->startColor = heavy ? Color{0.12f, 0.12f, 0.12f, 0.8f} : Color{0.75f, 0.75f, 0.75f, 0.5f};
    // Reads startColor back, so it must follow the line above; alpha falls to zero and the smoke
    // thins out.
    smoke->endColor = Color{smoke->startColor.r, smoke->startColor.g, smoke->startColor.b, 0.0f};
    smoke->startLifetime = heavy ? 3.0f : 2.0f;
    smoke->startSpeed = heavy ? 2.0f : 1.2f;
    smoke->startSize = heavy ? 1.4f : 0.6f;
    // With the lifetimes above, about 30 x 3 = 90 heavy puffs are alive at once against 8 x 2 = 16
    // light ones.
    smoke->emissionRate = heavy ? 30.0f : 8.0f;
    smoke->shapeAngle = 15.0f;
    smoke->shapeRadius = 0.3f;
    return smoke;
}

template <class W>
W* AddWidget(GameObject& parent, const std::string& name, const Vector2& anchor, const Vector2& position,
             const Vector2& size) {
    auto* w = HudKit::AddWidget<W>(parent.transform(), name, {anchor, {0.5f, 0.5f}, position, size});
    w->raycastTarget = false;  // the HUD shows; it never takes touches meant for the controls
    return w;
}

engine::Label* AddText(GameObject& parent, const std::string& name, const Vector2& anchor, const Vector2& position,
                       const Vector2& size, int fontSize, std::string text) {
    auto* label = AddWidget<engine::Label>(parent, name, anchor, position, size);
    label->fontSize = fontSize;
    label->SetText(std::move(text));
    return label;
}

// The transparent shader is what lets the alpha of the colour show; the markers rely on it to stay
// see-through.
engine::MaterialPtr MarkerMaterial(const std::string& name, const Color& color) {
    auto material = std::make_shared<engine::Material>(name, engine::ShaderKind::Transparent);
    material->color = color;
    return material;
}

// A see-through block over the zone's floor, `height` tall, shrunk by `inset` on each side.
GameObject* Marker(GameObject& point, const std::string& name, const Vector3& zoneSize, float height, float inset,
                   float lift, const engine::MaterialPtr& material) {
    GameObject* o = Child(point, name);
    // A 4 x 3 x 4 zone with inset 0.3 gives a block 3.4 wide and deep. The 0.5 floor keeps a zone
    // narrower than its insets from getting a zero or negative size.
    const Vector3 size{std::max(zoneSize.x - 2.0f * inset, 0.5f), height, std::max(zoneSize.z - 2.0f * inset, 0.5f)};
    // Puts the block's underside `lift` above the zone's floor: for a zone 3 tall and a block 2.5
    // tall with no lift, -1.5 + 1.25 = -0.25. Just the size is passed in, so the zone is taken as
    // centred on the point.
    o->transform().SetLocalPosition({0.0f, -zoneSize.y * 0.5f + lift + height * 0.5f, 0.0f});
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Box(size));
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->castShadows = false;
    return o;
}

Vector3 ZoneSize(const GameObject& point) {
    if (auto* box = point.GetComponent<engine::BoxCollider>()) return box->size();
    // A point without a box collider still gets a marker, sized for this default zone.
    return {4.0f, 3.0f, 4.0f};
}

}  // namespace

GasolineControl* AttachFuelToPlayerCar(GameObject& car, const std::string& key) {
    // Adds without looking for an existing component, so call it once per car.
    auto* fuel = car.AddComponent<GasolineControl>();
    fuel->key = key;
    engine::Transform* body = car.transform().FindDescendant("Body");
    engine::MeshFilter* filter = body ? body->gameObject().GetComponent<engine::MeshFilter>() : nullptr;
    // Used when there is no body mesh to measure.
    Vector3 smokeAt{0.0f, 1.2f, 1.5f};
    if (filter && filter->sharedMesh()) {
        fuel->bodyMesh = filter;
        // A separate copy, so denting the body's mesh leaves this one whole. It must be taken
        // before any damage, or the dents would count as intact.
        fuel->intactMesh = std::make_shared<engine::Mesh>(*filter->sharedMesh());
        fuel->intactMesh->name = filter->sharedMesh()->name + " Intact";
        const engine::Bounds& box = filter->sharedMesh()->bounds();
        // Top of the bounds, 70% of the way from centre to front: centre (0, 0.8, 0) with extents
        // (0.9, 0.6, 2.2) gives (0, 1.4, 1.54).
        const Vector3 bonnet = box.center + Vector3{0.0f, box.extents.y, box.extents.z * 0.7f};
        // The point is in the body's space but the emitters hang on the car root, so it goes
        // through world space; this accounts for a body that is shifted, turned or scaled.
        smokeAt = car.transform().InverseTransformPoint(body->TransformPoint(bonnet));
    } else {
        engine::Debug::LogWarning("AttachFuelToPlayerCar: '" + car.name +
                                  "' has no \"Body\" mesh; its body shape is not kept");
    }
    fuel->SmallSmokePrt = MakeSmoke(car, "SmallSmoke", smokeAt, false);
    fuel->BigSmokePrt = MakeSmoke(car, "BigSmoke", smokeAt, true);
    return fuel;
}

FuelHud BuildFuelHud(engine::Transform& hudRoot) {
    FuelHud hud;
    GameObject& root = hudRoot.gameObject();

    // Gauge: a dial in the top-right corner, E on the left, F on the right, the needle sweeping the upper half.
    auto* dial = AddWidget<engine::Sprite>(root, "FuelGauge", {1.0f, 1.0f}, {-120.0f, -150.0f}, {200.0f, 120.0f});
    dial->color = {0.05f, 0.06f, 0.08f, 0.65f};
    GameObject& dialObject = dial->gameObject();
    // Anchors are fractions of the dial, so the letters keep their places if its size changes.
    AddText(dialObject, "Empty", {0.1f, 0.25f}, {0.0f, 0.0f}, {30.0f, 30.0f}, 24, "E")->color = Color::red();
    AddText(dialObject, "Full", {0.9f, 0.25f}, {0.0f, 0.0f}, {30.0f, 30.0f}, 24, "F");
    auto* needle = AddWidget<engine::Sprite>(dialObject, "FuelNeedle", {0.5f, 0.15f}, {0.0f, 0.0f}, {8.0f, 80.0f});
    // The pivot moves to the needle's foot, so rotation swings the tip around the hub; about its
    // middle the needle would spin like a propeller.
    needle->pivot = {0.5f, 0.0f};
    needle->color = {1.0f, 0.45f, 0.1f, 1.0f};
    needle->rotation = 270.0f;  // full until the car's fuel says otherwise
    hud.benzArrow = &needle->transform();
    auto* lamp = AddWidget<engine::Sprite>(dialObject, "FuelLamp", {0.5f, 0.15f}, {0.0f, -4.0f}, {36.0f, 24.0f});
    lamp->spriteName = "fuel_lamp";
    hud.sprite_gasoline = lamp;

    // The damage alarm sits just left of the gauge.
    auto* alarm = AddWidget<engine::Sprite>(root, "DamageAlarm", {1.0f, 1.0f}, {-265.0f, -150.0f}, {70.0f, 70.0f});
    alarm->spriteName = "damage_alarm";
    alarm->color = {0.85f, 0.1f, 0.1f, 1.0f};
    AddText(alarm->gameObject(), "Mark", {0.5f, 0.5f}, {0.0f, 0.0f}, {70.0f, 70.0f}, 48, "!");
    hud.alarmIcon = &alarm->gameObject();
    alarm->gameObject().SetActive(false);

    // The charge pop-up: caption over the amount, fading in and out at the top centre.
    auto* popUp = AddWidget<engine::Sprite>(root, "ChargePopUp", {0.5f, 1.0f}, {0.0f, -150.0f}, {420.0f, 110.0f});
    // Zero alpha matches the start of the fade-in.
    popUp->color = {0.55f, 0.08f, 0.08f, 0.0f};
    hud.uisprShtrafi = popUp;
    hud.labTypeShtraf = AddText(popUp->gameObject(), "labTypeShtraf", {0.5f, 0.7f}, {0.0f, 0.0f}, {400.0f, 40.0f},
                                28, "");
    hud.labShtrafValue = AddText(popUp->gameObject(), "labShtrafValue", {0.5f, 0.3f}, {0.0f, 0.0f},
                                 {400.0f, 50.0f}, 40, "");
    // The same pop-up is linked twice: here as an object to switch on and off, above as a sprite
    // to colour. Both texts are its children and hide with it.
    hud.sprShtrafi = &popUp->gameObject();
    popUp->gameObject().SetActive(false);
    return hud;
}

// Overwrites all seven links, so a record with empty fields would clear the car's. The record is
// left unchanged and can be handed to another car.
void HandFuelHud(GasolineControl& fuel, const FuelHud& hud) {
    fuel.sprite_gasoline = hud.sprite_gasoline;
    fuel.benzArrow = hud.benzArrow;
    fuel.sprShtrafi = hud.sprShtrafi;
    fuel.uisprShtrafi = hud.uisprShtrafi;
    fuel.labTypeShtraf = hud.labTypeShtraf;
    fuel.labShtrafValue = hud.labShtrafValue;
    fuel.alarmIcon = hud.alarmIcon;
}

int BuildServicePoints(engine::Engine& engine) {
    // One material per marker type serves all points set up in this call, so changing its colour
    // changes them together.
    const engine::MaterialPtr fuelColumn = MarkerMaterial("FillingPoint", {1.0f, 0.78f, 0.1f, 0.35f});
    const engine::MaterialPtr repairColumn = MarkerMaterial("RepairPoint", {0.2f, 0.55f, 1.0f, 0.35f});
    const engine::MaterialPtr repairSign = MarkerMaterial("RepairSign", {0.95f, 0.95f, 1.0f, 0.8f});
    int count = 0;
    for (GameObject* point : engine.AllObjects()) {
        // The component check makes the call repeatable: a point set up earlier gets no second
        // marker and is not counted again.
        if (point->CompareTag(KanistraControl::Tag) && !point->GetComponent<KanistraControl>()) {
            // The marker comes first: the point takes the renderer it finds when it wakes.
            Marker(*point, "FuelMarker", ZoneSize(*point), 2.5f, 0.3f, 0.0f, fuelColumn);
            point->AddComponent<KanistraControl>();
            ++count;
        } else if (point->CompareTag(RemontControl::Tag) && !point->GetComponent<RemontControl>()) {
            const Vector3 size = ZoneSize(*point);
            Marker(*point, "RepairMarker", size, 2.5f, 0.3f, 0.0f, repairColumn);
            // For a 4 x 3 x 4 zone the inset is 1.2, so the sign is 1.6 wide; its underside is 3.0
            // above the floor, half a unit over the 2.5 column.
            Marker(*point, "RepairSign", size, 0.4f, size.x * 0.3f, 3.0f, repairSign);
            point->AddComponent<RemontControl>();
            ++count;
        }
    }
    return count;
}

RaschodnikiControl* BuildBodyReset(std::vector<std::string> keys, std::vector<engine::MeshPtr> meshBodys) {
    auto* reset = GameObject::Create("Raschodniki")->AddComponent<RaschodnikiControl>();
    // The component is added with empty lists and filled here, so it must not read them while it
    // is being added.
    reset->keys = std::move(keys);
    reset->meshBodys = std::move(meshBodys);
    return reset;
}

}  // namespace citydrive
