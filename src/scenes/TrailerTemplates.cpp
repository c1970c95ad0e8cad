// Semi-trailers: the one coupled to a tractor unit (a body on free-rolling wheels, held by its joint) and the same
// trailer parked at a trailer point (static, with the pick-up trigger and its capacity shown above it).
#include <charconv>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "core/Infos.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/TextMesh.h"
#include "scenes/VehicleTemplates.h"
#include "world/TemplateKit.h"
#include "world/TemplateRegistry.h"

namespace citydrive {
namespace {

using namespace TemplateKit;

// The top of a tractor unit's fifth wheel above the ground, where the kingpin rides.
constexpr float KingpinHeight = 1.15f;

enum Slot { Paint, Frame, Chrome, Lamp, SlotCount };

struct Part {
    Vector3 center;  // from the ground below the kingpin, z forward
    Vector3 size;
    Slot slot;
    bool solid = false;
};

struct TrailerShape {
    std::string_view name;  // "CurtainSider": the templates are "Trailers/<name>" and "Trailers/<name>Parked"
    int number = 0;         // defaults when the catalog has no entry
    float tonazh = 0;
    float mass = 3500;
    float wheelRadius = 0.5f, halfTrack = 1.0f;
    std::vector<float> axles;
    std::vector<Part> parts;
    Color paint, frame{0.14f, 0.14f, 0.15f, 1};
};

// Rear marker lamps and the landing legs every trailer carries.
void Common(TrailerShape& s, float rearZ, float deckY) {
    for (float x : {-1.0f, 1.0f})
        s.parts.push_back({{x, deckY - 0.1f, rearZ - 0.03f}, {0.25f, 0.12f, 0.05f}, Lamp});
    for (float x : {-0.9f, 0.9f})
        s.parts.push_back({{x, deckY * 0.5f + 0.1f, -1.6f}, {0.12f, deckY - 0.2f, 0.12f}, Chrome});
}

TrailerShape CurtainSider() {
    TrailerShape s;
    s.name = "CurtainSider", s.number = 1, s.tonazh = 30;
    s.mass = 3500;
    s.axles = {-9.0f, -10.3f};
    s.paint = {0.15f, 0.3f, 0.6f, 1};
    s.parts = {{{0, 1.35f, -5.25f}, {2.5f, 0.3f, 12.5f}, Frame, true},
               {{0, 2.85f, -5.25f}, {2.5f, 2.7f, 12.5f}, Paint, true},
               {{0, 4.23f, -5.25f}, {2.54f, 0.06f, 12.54f}, Frame},
               {{0, 2.85f, 1.02f}, {2.54f, 2.7f, 0.06f}, Frame}};
    for (float z = 0.5f; z > -11.2f; z -= 2.5f)
        for (float x : {-1.27f, 1.27f}) s.parts.push_back({{x, 2.85f, z}, {0.04f, 2.7f, 0.08f}, Chrome});
    Common(s, -11.5f, 1.35f);
    return s;
}

TrailerShape Reefer() {
    TrailerShape s;
    s.name = "Reefer", s.number = 2, s.tonazh = 45;
    s.mass = 4000;
    s.axles = {-9.0f, -10.3f};
    s.paint = {0.93f, 0.93f, 0.92f, 1};
    s.parts = {{{0, 1.35f, -5.25f}, {2.5f, 0.3f, 12.5f}, Frame, true},
               {{0, 2.85f, -5.25f}, {2.55f, 2.7f, 12.5f}, Paint, true},
               {{0, 3.3f, 1.15f}, {1.8f, 1.2f, 0.3f}, Frame},
               {{0, 3.3f, 1.31f}, {1.5f, 0.9f, 0.03f}, Chrome},
               {{0, 2.85f, -11.52f}, {0.06f, 2.5f, 0.04f}, Chrome}};
    for (float x : {-1.29f, 1.29f}) s.parts.push_back({{x, 1.8f, -5.25f}, {0.03f, 0.2f, 12.3f}, Frame});
    Common(s, -11.5f, 1.35f);
    return s;
}

TrailerShape Lowboy() {
    TrailerShape s;
    s.name = "Lowboy", s.number = 3, s.tonazh = 60;
    s.mass = 5000;
    s.wheelRadius = 0.42f;
    s.axles = {-10.6f, -11.8f};
    s.paint = {0.85f, 0.5f, 0.08f, 1};
    s.parts = {{{0, 1.5f, -0.4f}, {2.3f, 0.6f, 2.8f}, Paint, true},
               {{0, 1.0f, -2.35f}, {2.3f, 0.6f, 1.2f}, Paint, true},
               {{0, 0.78f, -6.6f}, {2.5f, 0.3f, 7.4f}, Frame, true},
               {{0, 1.2f, -11.2f}, {2.5f, 0.3f, 2.9f}, Frame, true},
               {{0, 1.5f, -12.75f}, {2.5f, 0.3f, 0.2f}, Paint}};
    for (float x : {-1.27f, 1.27f}) s.parts.push_back({{x, 0.98f, -6.6f}, {0.06f, 0.12f, 7.4f}, Paint});
    Common(s, -12.8f, 1.3f);
    return s;
}

constexpr TrailerShape (*Shapes[])() = {CurtainSider, Reefer, Lowboy};

std::string AttachedName(const TrailerShape& s) { return "Trailers/" + std::string(s.name); }
std::string ParkedName(const TrailerShape& s) { return AttachedName(s) + "Parked"; }

// The catalog's number and capacity for this trailer, when it lists one.
void FromCatalog(TrailerShape& s) {
    auto catalogs = Infos::Asset();
    if (!catalogs) return;
    for (const TrailerVariant& t : catalogs->Trailers)
        if (t.TrailerPref == AttachedName(s) || t.TrailerPointPref == ParkedName(s)) {
            s.number = t.TrailerNumber;
            s.tonazh = t.Tonazh;
            return;
        }
}

std::vector<MaterialPtr> Materials(const TrailerShape& s) {
    return {Material("Paint", engine::ShaderKind::Lit, s.paint), Material("Frame", engine::ShaderKind::Lit, s.frame),
            Material("Chrome", engine::ShaderKind::Lit, {0.72f, 0.73f, 0.75f, 1}),
            Material("MarkerLamp", engine::ShaderKind::Emissive, {0.9f, 0.1f, 0.05f, 1})};
}

// The body, solid boxes and wheel meshes under `owner`, shifted down by `dropY` (the attached trailer's origin is
// the kingpin). Solid boxes go on `colliders`. Returns the wheel models in axle order, left before right.
std::vector<GameObject*> BuildModel(GameObject* owner, GameObject* colliders, const TrailerShape& s, float dropY,
                                    const std::vector<MaterialPtr>& materials) {
    std::vector<BodyBox> boxes;
    for (const Part& p : s.parts) {
        const Vector3 at = p.center - Vector3(0, dropY, 0);
        boxes.push_back({at, p.size, int(p.slot)});
        if (!p.solid) continue;
        auto* box = colliders->AddComponent<engine::BoxCollider>();
        box->SetCenter(at);
        box->SetSize(p.size);
    }
    CombinedBody(owner, "Body", boxes, materials);
    MaterialPtr tyre = Material("Tyre", engine::ShaderKind::Lit, {0.05f, 0.05f, 0.05f, 1});
    std::vector<GameObject*> wheels;
    for (std::size_t axle = 0; axle < s.axles.size(); ++axle)
        for (float x : {-s.halfTrack, s.halfTrack}) {
            const std::string name = "Wheel" + std::to_string(axle) + (x < 0 ? "L" : "R");
            wheels.push_back(
                WheelModel(owner, name + "Model", {x, s.wheelRadius + 0.12f - dropY, s.axles[axle]}, s.wheelRadius,
                           0.4f, tyre));
        }
    return wheels;
}

GameObject* BuildAttached(TrailerShape s) {
    FromCatalog(s);
    GameObject* root = GameObject::Create(std::string(s.name));
    root->SetLayer(GameLayers::Car);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(s.mass);
    body->SetCenterOfMass({0, 1.4f - KingpinHeight, s.axles.front() * 0.6f});
    const std::vector<GameObject*> models = BuildModel(root, root, s, KingpinHeight, Materials(s));

    // Free-rolling wheels; the first model is the one the trailer's wheel logic turns, the rest copy it.
    std::size_t i = 0;
    for (std::size_t axle = 0; axle < s.axles.size(); ++axle)
        for (float x : {-s.halfTrack, s.halfTrack}) {
            GameObject* wheel = Child(root, "Wheel" + std::to_string(axle) + (x < 0 ? "L" : "R"),
                                      models[i++]->transform().localPosition());
            auto* collider = wheel->AddComponent<engine::WheelCollider>();
            collider->radius = s.wheelRadius;
            collider->suspensionDistance = 0.2f;
            collider->suspensionSpring.spring = s.mass * 40;
            collider->suspensionSpring.damper = s.mass * 4;
        }
    models.front()->name = "BasicWheel";
    GameObject* back = Child(root, "BackWheels", Vector3::zero());
    for (std::size_t w = 1; w < models.size(); ++w) models[w]->transform().SetParent(&back->transform(), false);

    // Held to the world until the coupling hands it the truck's body.
    root->AddComponent<engine::FixedJoint>();
    return root;
}

std::string TonnesText(float tonazh) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, tonazh);
    if (ec != std::errc()) return "? t";
    return std::string(buffer, end) + " t";
}

GameObject* BuildParked(TrailerShape s) {
    FromCatalog(s);
    GameObject* root = GameObject::Create(std::string(s.name) + "Parked");
    root->SetLayer(GameLayers::Car);
    GameObject* model = Child(root, "StaticTrailerObj", Vector3::zero());
    model->SetLayer(GameLayers::Car);
    BuildModel(model, model, s, 0, Materials(s));
    Child(root, "Hitch", {0, KingpinHeight, 0});

    // Where the truck stands, fifth wheel under the kingpin, to pick the trailer up.
    GameObject* trigger = Child(root, "Trigger", {0, 1.5f, 2.5f});
    trigger->SetTag("TrailerPoint");
    auto* zone = trigger->AddComponent<engine::BoxCollider>();
    zone->SetSize({4.0f, 3.0f, 6.0f});
    zone->SetIsTrigger(true);

    GameObject* label = Child(root, "TonazhText", {0, 4.9f, 1.0f});
    label->transform().SetLocalEulerAngles({0, 180, 0});  // read by a driver coming up to the front
    auto* text = label->AddComponent<engine::TextMesh>();
    text->text = TonnesText(s.tonazh);
    text->color = {1.0f, 0.85f, 0.1f, 1};
    text->characterSize = 0.5f;
    text->anchor = engine::TextAnchor::MiddleCenter;
    text->alignment = engine::TextAlignment::Center;
    return root;
}

}  // namespace

namespace VehicleTemplateNames {

const std::vector<std::string>& Trailers() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto shape : Shapes) n.push_back(AttachedName(shape()));
        return n;
    }();
    return names;
}

const std::vector<std::string>& ParkedTrailers() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto shape : Shapes) n.push_back(ParkedName(shape()));
        return n;
    }();
    return names;
}

}  // namespace VehicleTemplateNames

void RegisterTrailerTemplates() {
    for (auto shape : Shapes) {
        const TrailerShape s = shape();
        Templates::Register({AttachedName(s), [shape] { return BuildAttached(shape()); }});
        Templates::Register({ParkedName(s), [shape] { return BuildParked(shape()); }});
    }
}

}  // namespace citydrive
