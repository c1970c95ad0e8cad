/*
 * Builds the garage view: a closed hall, a podium with one anchor per catalogue car, the car in
 * use on its anchor, and a camera set back by that car's length. BuildGarageScene fixes the order:
 * the holders load the catalogs, the podium takes its anchor count from them, the car goes onto
 * its anchor, and its drawn bounds then place the camera. Which car is in use is kept in
 * PlayerPrefs, not in the catalogue. The helpers that pick, freeze, measure and ground a car also
 * serve the menu scene.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Infos.h"
#include "core/InitialisationParametrs.h"
#include "core/SavedKeys.h"
#include "jobs/BusAI.h"
#include "jobs/CarPath.h"
#include "jobs/CargoLoadController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleLight.h"
#include "platform/vehicle/VehicleWheel.h"
#include "scenes/GameScenes.h"
#include "scenes/PlayerCars.h"
#include "vehicle/CarDamage2.h"
#include "vehicle/CheckCollision.h"
#include "vehicle/GasolineControl.h"
#include "world/TemplateRegistry.h"

namespace citydrive {

using namespace engine;

// Walks the catalogue in order and returns the first car whose stored state is exactly "Use", so
// the earlier of two marked entries wins. The result points into the vector inside catalogs and
// must not outlive it. Null means that no entry is marked, and each caller chooses its own
// fallback.
const CarVariant* CarInUse(const Catalogs& catalogs) {
    for (const CarVariant& car : catalogs.PlayerCarI.PlayerCar)
        if (PlayerPrefs::GetString(keys::CarState(car.CarName)) == "Use") return &car;
    return nullptr;
}

namespace {

template <class T>
void SwitchOff(GameObject& root) {
    for (T* component : root.GetComponentsInChildren<T>(true)) component->SetEnabled(false);
}

}  // namespace

// Freezes a drivable car in place. The renderers are left alone, so DrawnBounds and StandOn can
// still measure the car afterwards. A car without a Rigidbody on its root object skips that part
// and still has the rest switched off.
void MakeDisplayModel(GameObject& car, bool lowBeams) {
    if (auto* body = car.GetComponent<Rigidbody>()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
        body->SetIsKinematic(true);
    }
    // A component type missing from this list keeps running on the display car, so a new behaviour
    // in the car templates that should rest here needs its own line.
    SwitchOff<VehicleController>(car);
    SwitchOff<WheelCollider>(car);
    SwitchOff<VehicleWheel>(car);
    SwitchOff<GasolineControl>(car);
    SwitchOff<CarDamage2>(car);
    SwitchOff<CheckCollision>(car);
    SwitchOff<BusAI>(car);
    SwitchOff<CarPath>(car);
    SwitchOff<CargoLoadController>(car);
    // Nothing drives the lamps any more, so they are set once here.
    for (VehicleLight* lamp : car.GetComponentsInChildren<VehicleLight>(true))
        lamp->SetOn(lowBeams && lamp->type == VehicleLightType::HeadlightLow);
}

// Merges the world bounds of the enabled mesh renderers. With nothing drawn the result is a
// zero-size box at the object's position, which callers can use without a check.
Bounds DrawnBounds(const GameObject& object) {
    bool any = false;
    Bounds all(object.transform().position(), Vector3::zero());
    for (MeshRenderer* renderer : object.GetComponentsInChildren<MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        const Bounds b = renderer->bounds();
        // The first renderer replaces the starting box instead of growing it, or the pivot would
        // count as drawn. With the pivot at y = 0 and a mesh from 0.2 to 1.5, min().y is 0.2 and
        // not 0.
        if (any) all.Encapsulate(b);
        else all = b;
        any = true;
    }
    return all;
}

// Shifts the object vertically by the gap between the surface and its lowest drawn point, wherever
// its pivot lies. With surfaceY 0.35 and a lowest point at -0.10 it rises by 0.45. An object with
// nothing drawn ends with its pivot on the surface.
void StandOn(GameObject& object, float surfaceY) {
    const float lowest = DrawnBounds(object).min().y;
    object.transform().SetPosition(object.transform().position() + Vector3{0.0f, surfaceY - lowest, 0.0f});
}

namespace {

constexpr float HallHalf = 22.0f;
constexpr float HallHeight = 9.0f;
constexpr float PodiumRadius = 6.5f;
constexpr float PodiumTop = 0.35f;
// The camera looks at the car's front three-quarter, from the podium's front right.
constexpr float CameraYaw = 215.0f;

MaterialPtr MakeMaterial(const std::string& name, Color color, ShaderKind kind = ShaderKind::Lit) {
    auto material = std::make_shared<Material>(name, kind);
    material->color = color;
    if (kind == ShaderKind::Emissive) material->emissionColor = color;
    return material;
}

// With a null parent the object stays at the scene's root and localPosition is its world position.
GameObject* MeshObject(const std::string& name, Transform* parent, const Vector3& localPosition, MeshPtr mesh,
                       const MaterialPtr& material) {
    GameObject* object = GameObject::Create(name);
    if (parent) object->transform().SetParent(parent, false);
    object->transform().SetLocalPosition(localPosition);
    object->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return object;
}

// Queues the hall's boxes by look name, has Emit merge them, and adds the round props as separate
// objects. Boxes under one name take the colour and shader kind of the first one queued, so a
// piece in another colour needs another name.
void BuildHall(Transform& root) {
    StaticBoxes boxes(root);
    const Color concrete{0.36f, 0.37f, 0.38f, 1.0f};
    const Color wall{0.58f, 0.6f, 0.62f, 1.0f};
    const Color wainscot{0.2f, 0.28f, 0.38f, 1.0f};
    const Color steel{0.22f, 0.23f, 0.25f, 1.0f};
    const Color yellow{0.92f, 0.72f, 0.12f, 1.0f};
    const float side = HallHalf * 2.0f;

    boxes.Add("Floor", concrete, {0.0f, -0.25f, 0.0f}, {side, 0.5f, side}, 0.0f, ShaderKind::Lit, true);
    boxes.Add("Ceiling", {0.3f, 0.31f, 0.33f, 1.0f}, {0.0f, HallHeight + 0.25f, 0.0f}, {side, 0.5f, side});
    // One wall is laid out toward +z and turned by 0, 90, 180 and 270 degrees. The walls are 0.5
    // longer than the room, so neighbours overlap at the corners and leave no gap.
    for (int i = 0; i < 4; ++i) {
        const float yaw = 90.0f * float(i);
        const Quaternion turn = Quaternion::Euler(0.0f, yaw, 0.0f);
        const Vector3 out = turn * Vector3::forward();
        boxes.Add("Walls", wall, out * (HallHalf + 0.25f) + Vector3{0.0f, HallHeight * 0.5f, 0.0f},
                  {side + 0.5f, HallHeight, 0.5f}, yaw, ShaderKind::Lit, true);
        boxes.Add("Wainscot", wainscot, out * (HallHalf - 0.02f) + Vector3{0.0f, 0.7f, 0.0f}, {side, 1.4f, 0.06f},
                  yaw);
        // High windows let the day in along every wall.
        for (float along = -16.0f; along <= 16.0f; along += 8.0f) {
            const Vector3 right = turn * Vector3::right();
            boxes.Add("HighWindows", {0.72f, 0.84f, 0.95f, 1.0f},
                      out * (HallHalf - 0.03f) + right * along + Vector3{0.0f, 7.2f, 0.0f}, {5.0f, 1.4f, 0.06f}, yaw,
                      ShaderKind::Emissive);
        }
    }
    // The roller door at the back, its slats catching the light.
    for (float y = 0.25f; y < 5.5f; y += 0.5f)
        boxes.Add("RollerDoor", {0.48f, 0.5f, 0.52f, 1.0f}, {0.0f, y, HallHalf - 0.08f}, {9.0f, 0.42f, 0.1f});
    boxes.Add("DoorFrame", yellow, {-4.7f, 2.8f, HallHalf - 0.1f}, {0.4f, 5.6f, 0.2f});
    boxes.Add("DoorFrame", yellow, {4.7f, 2.8f, HallHalf - 0.1f}, {0.4f, 5.6f, 0.2f});
    boxes.Add("DoorFrame", yellow, {0.0f, 5.75f, HallHalf - 0.1f}, {9.8f, 0.3f, 0.2f});
    // Roof girders and the light panels between them.
    for (float x = -16.0f; x <= 16.0f; x += 8.0f) {
        boxes.Add("Girders", steel, {x, HallHeight - 0.4f, 0.0f}, {0.4f, 0.8f, side});
        boxes.Add("LightPanels", {1.0f, 0.98f, 0.92f, 1.0f}, {x + 4.0f, HallHeight - 0.05f, -8.0f},
                  {2.4f, 0.08f, 0.8f}, 0.0f, ShaderKind::Emissive);
        boxes.Add("LightPanels", {1.0f, 0.98f, 0.92f, 1.0f}, {x + 4.0f, HallHeight - 0.05f, 8.0f},
                  {2.4f, 0.08f, 0.8f}, 0.0f, ShaderKind::Emissive);
    }
    // Floor paint: a safety ring around the podium and bay lines toward the door.
    for (int i = 0; i < 48; ++i) {
        // 48 dashes at 7.5 degrees close the full circle. At radius 7.7 they lie about 1.0 apart,
        // so pieces 0.7 long leave gaps of about 0.3. The paint's top is 0.006 above the floor,
        // which keeps the two surfaces from coinciding.
        const float yaw = 7.5f * float(i);
        const Vector3 at = Quaternion::Euler(0.0f, yaw, 0.0f) * Vector3{0.0f, 0.003f, PodiumRadius + 1.2f};
        boxes.Add("FloorPaint", yellow, at, {0.7f, 0.006f, 0.18f}, yaw);
    }
    for (float x : {-5.5f, 5.5f})
        boxes.Add("FloorPaint", yellow, {x, 0.003f, 15.0f}, {0.18f, 0.006f, 13.0f});

    // Workshop along the left wall: a bench, tool cabinets and a tyre rack.
    boxes.Add("Bench", {0.45f, 0.33f, 0.2f, 1.0f}, {-HallHalf + 0.9f, 0.95f, -6.0f}, {1.4f, 0.1f, 7.0f});
    boxes.Add("BenchFrame", steel, {-HallHalf + 0.9f, 0.45f, -6.0f}, {1.2f, 0.9f, 6.8f});
    for (float z : {-12.0f, -10.6f, 1.0f})
        boxes.Add("Cabinets", {0.72f, 0.12f, 0.1f, 1.0f}, {-HallHalf + 0.6f, 0.9f, z}, {1.0f, 1.8f, 1.2f});
    boxes.Add("Pegboard", {0.6f, 0.52f, 0.38f, 1.0f}, {-HallHalf + 0.05f, 2.3f, -6.0f}, {0.05f, 1.6f, 6.0f});
    boxes.Add("TyreRack", steel, {HallHalf - 0.7f, 1.5f, -8.0f}, {1.2f, 3.0f, 0.1f});
    boxes.Add("TyreRack", steel, {HallHalf - 0.7f, 1.5f, -2.0f}, {1.2f, 3.0f, 0.1f});
    for (float y : {0.2f, 1.4f, 2.6f})
        boxes.Add("TyreRack", steel, {HallHalf - 0.7f, y, -5.0f}, {1.2f, 0.08f, 6.0f});
    boxes.Emit();

    MaterialPtr rubber = MakeMaterial("Rubber", {0.06f, 0.06f, 0.06f, 1.0f});
    MaterialPtr drum = MakeMaterial("OilDrum", {0.1f, 0.3f, 0.62f, 1.0f});
    MeshPtr tyre = Primitives::Cylinder(0.5f, 0.35f, 18);
    GameObject* props = GameObject::Create("Props");
    props->transform().SetParent(&root, false);
    for (int shelf = 0; shelf < 3; ++shelf)
        for (int i = 0; i < 5; ++i) {
            // The lowest shelf's top is at 0.24, and a centre at 0.72 with radius 0.5 puts the
            // tyre's edge at 0.22, so no gap shows. Along z the five tyres reach from -7.9 to
            // -2.1, inside the uprights at -8 and -2.
            GameObject* t = MeshObject("Tyre", &props->transform(),
                                       {HallHalf - 0.7f, 0.72f + 1.2f * float(shelf), -7.4f + 1.2f * float(i)}, tyre,
                                       rubber);
            t->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        }
    MeshPtr barrel = Primitives::Cylinder(0.3f, 0.9f, 16);
    for (float z : {4.0f, 4.7f, 5.4f})
        MeshObject("OilDrum", &props->transform(), {-HallHalf + 0.6f, 0.45f, z}, barrel, drum);
}

void BuildHallLights() {
    GameObject* lights = GameObject::Create("HallLights");
    for (float x : {-12.0f, 12.0f})
        for (float z : {-10.0f, 10.0f}) {
            GameObject* lamp = GameObject::Create("CeilingLight");
            lamp->transform().SetParent(&lights->transform(), false);
            lamp->transform().SetPosition({x, HallHeight - 0.8f, z});
            auto* light = lamp->AddComponent<Light>();
            light->type = LightType::Point;
            light->color = {1.0f, 0.97f, 0.9f, 1.0f};
            light->intensity = 1.1f;
            light->range = 26.0f;
        }
    GameObject* spotObject = GameObject::Create("PodiumSpot");
    spotObject->transform().SetParent(&lights->transform(), false);
    spotObject->transform().SetPositionAndRotation({0.0f, HallHeight - 0.6f, -2.0f},
                                                   Quaternion::Euler(80.0f, 0.0f, 0.0f));
    auto* spot = spotObject->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->color = {1.0f, 0.95f, 0.85f, 1.0f};
    spot->intensity = 1.8f;
    spot->range = 22.0f;
    spot->spotAngle = 70.0f;
    spot->shadows = LightShadows::Soft;

    GameObject* fillObject = GameObject::Create("Fill");
    fillObject->transform().SetRotation(Quaternion::Euler(55.0f, 30.0f, 0.0f));
    auto* fill = fillObject->AddComponent<Light>();
    fill->type = LightType::Directional;
    fill->color = {0.85f, 0.9f, 1.0f, 1.0f};
    fill->intensity = 0.35f;

    RenderSettings& settings = RenderSettings::Current();
    // The fill is the one directional light made here, so it is registered as the sun although it
    // is dim.
    settings.sun = fill;
    settings.ambientLight = {0.34f, 0.35f, 0.38f, 1.0f};
    settings.fog = false;
}

// The turntable that carries the cars, over a fixed base with a glowing edge. The display places are its
// children, so whatever stands on them turns with it.
Transform& BuildPodium(std::size_t carCount) {
    // Base and glow have no parent, so they stay still when the podium's transform turns. The glow
    // disc's radius is 0.05 larger than the base's, which leaves a thin lit rim showing.
    MeshObject("PodiumBase", nullptr, {0.0f, 0.12f, 0.0f}, Primitives::Cylinder(PodiumRadius + 0.35f, 0.24f, 48),
               MakeMaterial("PodiumBase", {0.12f, 0.12f, 0.14f, 1.0f}));
    MeshObject("PodiumGlow", nullptr, {0.0f, 0.11f, 0.0f}, Primitives::Cylinder(PodiumRadius + 0.4f, 0.05f, 48),
               MakeMaterial("PodiumGlow", {0.25f, 0.7f, 1.0f, 1.0f}, ShaderKind::Emissive));
    GameObject* podium = GameObject::Create("Podium");
    MeshObject("Turntable", &podium->transform(), {0.0f, PodiumTop - 0.06f, 0.0f},
               Primitives::Cylinder(PodiumRadius, 0.12f, 48), MakeMaterial("Turntable", {0.5f, 0.52f, 0.55f, 1.0f}));
    // Spokes on the top show it turning.
    MaterialPtr spoke = MakeMaterial("PodiumSpokes", {0.3f, 0.31f, 0.34f, 1.0f});
    // Each spoke is a bar across the whole disc, so six at 30 degree steps look like twelve arms;
    // a seventh at 180 would cover the first.
    for (int i = 0; i < 6; ++i) {
        GameObject* s = MeshObject("Spoke", &podium->transform(), {0.0f, PodiumTop + 0.002f, 0.0f},
                                   Primitives::Box({0.12f, 0.004f, PodiumRadius * 2.0f - 0.4f}), spoke);
        s->transform().SetLocalEulerAngles({0.0f, 30.0f * float(i), 0.0f});
    }
    // The anchors share one spot at the disc's centre and differ in name alone. BuildGarageScene
    // finds one by this prefix plus the car's catalogue index, so the spelling must match in both
    // places.
    for (std::size_t i = 0; i < carCount; ++i) {
        GameObject* anchor = GameObject::Create("CarSpawnPotion" + std::to_string(i));
        anchor->transform().SetParent(&podium->transform(), false);
        anchor->transform().SetLocalPosition({0.0f, PodiumTop, 0.0f});
    }
    return podium->transform();
}

// The shop camera on a rig at the podium's centre: its depth along the rig is what fits the car in view.
Camera& BuildShopCamera(float depth, float height) {
    // The rig stays at the origin and carries the angle, so the camera needs just a depth behind
    // it. At yaw 215 a depth of 9 puts the camera near x = 5.2, z = 7.4.
    GameObject* rig = GameObject::Create("CameraRig");
    rig->transform().SetRotation(Quaternion::Euler(0.0f, CameraYaw, 0.0f));
    GameObject* target = GameObject::Create("DefaultCamTarget");
    target->transform().SetParent(&rig->transform(), false);
    target->transform().SetLocalPosition({0.0f, 1.3f, 0.0f});
    GameObject* cameraObject = GameObject::Create("ShopCamera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetParent(&rig->transform(), false);
    cameraObject->transform().SetLocalPosition({0.0f, height, -depth});
    // The aim depends on the camera's position, so it is set after parenting and placing.
    cameraObject->transform().LookAt(target->transform());
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.1f, 0.11f, 0.12f, 1.0f};
    camera->farClipPlane = 120.0f;
    return *camera;
}

// The car in use on its display place, still and with its first-run state kept by its start-up component.
GameObject* ShowCar(const CarVariant& car, Transform& anchor) {
    const Template* carTemplate = Templates::Find(car.CarPref);
    if (!carTemplate) return nullptr;
    GameObject* shown = Instantiate(*carTemplate, &anchor);
    MakeDisplayModel(*shown);
    // The bounds are in world space, so the car is measured after it has been placed under the
    // anchor.
    StandOn(*shown, anchor.position().y);
    auto* start = shown->AddComponent<InitialisationParametrs>();
    start->key = FuelKeyFor(car);
    if (Transform* body = shown->transform().FindDescendant("Body"))
        start->meshBody = body->gameObject().GetComponent<MeshFilter>();
    // Covers both ways of ending up without a mesh: no descendant called "Body", or one without a
    // MeshFilter. The car is shown either way.
    if (!start->meshBody) Debug::LogWarning("Garage: " + car.CarName + " has no \"Body\" mesh to keep");
    return shown;
}

}  // namespace

void BuildGarageScene(const ScenePaths& paths) {
    // Comes first because it loads the catalogs that Infos::Asset hands out below.
    BuildSceneHolders(paths, "Garage");
    BuildHall(GameObject::Create("Hall")->transform());
    BuildHallLights();

    // Held to the end of the function, because cars and inUse point into the catalogs it owns.
    std::shared_ptr<Catalogs> catalogs = Infos::Asset();
    const std::vector<CarVariant>* cars = catalogs ? &catalogs->PlayerCarI.PlayerCar : nullptr;
    Transform& podium = BuildPodium(cars ? cars->size() : 0);

    GameObject* shown = nullptr;
    if (!cars || cars->empty()) {
        Debug::LogError("Garage: no car catalog, so the podium stays empty");
    } else {
        const CarVariant* inUse = CarInUse(*catalogs);
        if (!inUse) {
            // As the car shop does: with no car in use, the first catalogue car is the one.
            inUse = &cars->front();
            // Storing the choice makes later CarInUse lookups agree with the car shown here.
            PlayerPrefs::SetString(keys::CarState(inUse->CarName), "Use");
            Debug::Log("Garage: no car is in use; " + inUse->CarName + " is now the car in use");
        }
        // Valid because CarInUse and front() both give addresses inside this same vector; a
        // pointer to a copy of the car would yield a meaningless index.
        const std::size_t index = std::size_t(inUse - cars->data());
        if (Transform* anchor = podium.Find("CarSpawnPotion" + std::to_string(index))) shown = ShowCar(*inUse, *anchor);
    }
    // The larger horizontal side counts as the length, whichever axis the car lies along. Without
    // a car the length is 5, giving a depth of 3.5 + 6 = 9.5 and a height of 2.6 + 0.6 = 3.2.
    const Vector3 size = shown ? DrawnBounds(*shown).size() : Vector3{2.0f, 2.0f, 5.0f};
    const float length = std::max(size.x, size.z);
    // The clamp keeps short cars from being framed too closely and the camera inside the hall: a
    // car 12 long asks for 17.9 and gets 17, which is about 13.9 along z with the wall at 22.
    BuildShopCamera(std::clamp(3.5f + 1.2f * length, 9.0f, 17.0f), 2.6f + 0.12f * length);
}

}  // namespace citydrive
