#pragma once
// Pieces the template builders share: child objects, meshes, combined bodies, a car's root, wheels and lamps.
#include <string>
#include <string_view>
#include <vector>

#include "core/GameLayers.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/vehicle/EngineSettings.h"

namespace citydrive::TemplateKit {

// The names every builder works in.
using engine::Color;
using engine::GameObject;
using engine::MaterialPtr;
using engine::Vector3;

// A fresh material; an emissive one glows in its own colour.
MaterialPtr Material(const char* name, engine::ShaderKind kind, Color color);
GameObject* Child(GameObject* parent, std::string name, const Vector3& localPosition);
GameObject* MeshChild(GameObject* parent, std::string name, const Vector3& localPosition, engine::MeshPtr mesh,
                      const MaterialPtr& material);
// A cylinder turned to lie along the x axis, as a wheel on its axle does.
GameObject* AxleCylinder(GameObject* parent, std::string name, const Vector3& localPosition, float radius,
                         float width, int segments, const MaterialPtr& material);

struct BodyBox {
    Vector3 center;
    Vector3 size;
    int material = 0;  // index into the body's materials
};
// One mesh of boxes under `parent`, one submesh per material that has boxes, drawn by one renderer. Material
// indices shift down past unused ones, so callers that recolour a slot keep their used materials first.
GameObject* CombinedBody(GameObject* parent, std::string name, const std::vector<BodyBox>& boxes,
                         const std::vector<MaterialPtr>& materials);

// The last part of a template path: "Traffic/Sedan" -> "Sedan".
std::string_view LastPart(std::string_view path);

// The same engine pulling `torque` times as hard at every rpm.
engine::EngineSettings Scaled(engine::EngineSettings settings, float torque);

// A car's root: tagged, on the car layer, a box collider per solid piece (the first one is the chassis) and a body
// of `mass` balanced at `centerOfMassHeight`.
template <class Piece>
GameObject* CarRoot(std::string name, const std::string& tag, const std::vector<Piece>& pieces, float mass,
                    float centerOfMassHeight) {
    GameObject* root = GameObject::Create(std::move(name));
    root->SetTag(tag);
    root->SetLayer(GameLayers::Car);
    for (const Piece& p : pieces) {
        if (!p.solid) continue;
        auto* box = root->AddComponent<engine::BoxCollider>();
        box->SetCenter(p.center);
        box->SetSize(p.size);
    }
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(mass);
    body->SetCenterOfMass({0, centerOfMassHeight, 0});
    return root;
}

// A wheel's model, the empty its controller poses: the tyre inside it, and a hub when given a material for one.
GameObject* WheelModel(GameObject* parent, std::string name, const Vector3& localPosition, float radius, float width,
                       const MaterialPtr& tyre, const MaterialPtr& hub = nullptr);

struct CarWheels {
    float radius = 0;
    float width = 0;
    float halfTrack = 0;
    float mountY = 0;          // the axles' height above the ground
    std::vector<float> axles;  // z of each axle, the steered one first
    float mass = 0;            // the suspension is sprung for it
    float grip = 1.0f;
    MaterialPtr tyre;
    MaterialPtr hub;  // none: bare tyres
};
// "Wheel<axle><L|R>" colliders under `root` with their "...Model" meshes beside them: the first axle steers, the
// others drive and take the handbrake.
void AddCarWheels(GameObject* root, const CarWheels& wheels);

// Fresh per car, so one car's lamps light alone: the glow of each kind of lamp, and the darker glass it shows
// while it is off.
struct LampFinishes {
    MaterialPtr headlight = Material("Headlight", engine::ShaderKind::Emissive, {1.0f, 0.97f, 0.85f, 1});
    MaterialPtr brake = Material("BrakeLight", engine::ShaderKind::Emissive, {1.0f, 0.1f, 0.06f, 1});
    MaterialPtr reverse = Material("ReverseLight", engine::ShaderKind::Emissive, {0.95f, 0.95f, 0.95f, 1});
    MaterialPtr indicator = Material("Indicator", engine::ShaderKind::Emissive, {1.0f, 0.42f, 0.0f, 1});
    MaterialPtr headlightLens = Material("HeadlightLens", engine::ShaderKind::Lit, {0.3f, 0.32f, 0.34f, 1});
    MaterialPtr brakeLens = Material("BrakeLens", engine::ShaderKind::Lit, {0.3f, 0.03f, 0.03f, 1});
    MaterialPtr reverseLens = Material("ReverseLens", engine::ShaderKind::Lit, {0.3f, 0.3f, 0.32f, 1});
    MaterialPtr indicatorLens = Material("IndicatorLens", engine::ShaderKind::Lit, {0.36f, 0.18f, 0.02f, 1});
};

struct LampLine {
    float zFront = 0, zRear = 0, y = 0;
    float halfWidth = 0;      // the lamp pairs spread across it
    float highBeamLift = 0;   // above the low beams
    float indicatorLift = 0;  // above the lamp line
    Vector3 lampSize;
    float beamRange = 0;      // how far the low beams light the road ahead; 0: no beams
};
// One group per light type under `parent`, each with a VehicleLight and the glow of its lamps (with a spot light
// "Beam" for the headlights when the line has a beam range): the indicators blink at both ends of their side, the
// other lamps come in left-right pairs at one end. The glass of every lamp, "LampLenses", stays in view.
void AddLamps(GameObject* parent, const LampLine& line, const LampFinishes& finishes);

}  // namespace citydrive::TemplateKit
