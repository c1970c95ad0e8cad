/*
 * Builds the pieces that vehicle templates are assembled from, each function adding to the object
 * tree under a parent the caller passes in. Child makes and places an object; MeshChild gives one
 * a mesh, AxleCylinder turns that on its side, and WheelModel puts two such cylinders together for
 * AddCarWheels. CombinedBody takes the other path, baking many boxes into one mesh sorted by
 * material, and AddLamps uses it for both the glows and the glass. The functions keep no state of
 * their own between calls.
 */
#include "world/TemplateKit.h"

#include <string>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/VehicleLight.h"
#include "platform/vehicle/VehicleWheel.h"

namespace citydrive::TemplateKit {

MaterialPtr Material(const char* name, engine::ShaderKind kind, Color color) {
    auto m = std::make_shared<engine::Material>(name, kind);
    m->color = color;
    // Without the emission colour, only the base colour would be set on a glowing material.
    if (kind == engine::ShaderKind::Emissive) m->emissionColor = color;
    return m;
}

GameObject* Child(GameObject* parent, std::string name, const Vector3& localPosition) {
    GameObject* o = GameObject::Create(std::move(name));
    o->transform().SetParent(&parent->transform(), false);
    o->transform().SetLocalPosition(localPosition);
    return o;
}

GameObject* MeshChild(GameObject* parent, std::string name, const Vector3& localPosition, engine::MeshPtr mesh,
                      const MaterialPtr& material) {
    GameObject* o = Child(parent, std::move(name), localPosition);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return o;
}

GameObject* AxleCylinder(GameObject* parent, std::string name, const Vector3& localPosition, float radius,
                         float width, int segments, const MaterialPtr& material) {
    GameObject* o = MeshChild(parent, std::move(name), localPosition,
                              engine::Primitives::Cylinder(radius, width, segments), material);
    // The quarter turn about z lays the cylinder's y axis along x, so `width` is measured across
    // the car.
    o->transform().SetLocalEulerAngles({0, 0, 90});
    return o;
}

GameObject* CombinedBody(GameObject* parent, std::string name, const std::vector<BodyBox>& boxes,
                         const std::vector<MaterialPtr>& materials) {
    std::vector<engine::CombineInstance> groups;
    std::vector<MaterialPtr> used;
    // One pass per material, so the boxes may come in any order. A box whose index lies outside
    // `materials` matches no pass and is left out of the mesh.
    for (std::size_t m = 0; m < materials.size(); ++m) {
        std::vector<engine::CombineInstance> pieces;
        for (const BodyBox& b : boxes)
            if (b.material == int(m))
                pieces.push_back({engine::Primitives::Box(b.size), 0, engine::Matrix4x4::Translate(b.center)});
        // Skipping here keeps `groups` and `used` in step: submesh i is drawn with used[i]. With
        // boxes for materials 0 and 2 out of three, the body gets two submeshes and material 2
        // sits in slot 1.
        if (pieces.empty()) continue;
        auto group = std::make_shared<engine::Mesh>();
        // Merging (true) makes one submesh of all the boxes of this material; the second combine
        // below passes false, so that each group stays a submesh of its own.
        group->CombineMeshes(pieces, true);
        groups.push_back({group, 0, engine::Matrix4x4::identity()});
        used.push_back(materials[m]);
    }
    auto mesh = std::make_shared<engine::Mesh>();
    // The mesh takes its copy of the name before the name is moved into the child object.
    mesh->name = name;
    mesh->CombineMeshes(groups, false);
    // The body sits at the parent's origin, so box centres are given in the parent's space.
    GameObject* body = Child(parent, std::move(name), Vector3::zero());
    body->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    body->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(used));
    return body;
}

std::string_view LastPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash comes back whole, and one that ends in a slash gives an empty view.
    // The result points into the caller's characters and must not outlive them.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

engine::EngineSettings Scaled(engine::EngineSettings settings, float torque) {
    // `settings` is a copy, so the caller's curve stays as it was; only the torque of each point
    // changes, not its place on the curve.
    for (engine::TorquePoint& p : settings.torqueCurve) p.torque *= torque;
    return settings;
}

GameObject* WheelModel(GameObject* parent, std::string name, const Vector3& localPosition, float radius, float width,
                       const MaterialPtr& tyre, const MaterialPtr& hub) {
    // The model itself stays unturned; the quarter turn is on the cylinders inside it, which
    // leaves the model's own rotation free for posing the wheel.
    GameObject* model = Child(parent, std::move(name), localPosition);
    AxleCylinder(model, "Tyre", Vector3::zero(), radius, width, 16, tyre);
    // The hub is 0.02 wider than the tyre, so it stands out 0.01 on each face instead of being
    // hidden inside. A tyre of radius 0.4 and width 0.2 gets a hub of radius 0.22 and width 0.22.
    if (hub) AxleCylinder(model, "Hub", Vector3::zero(), radius * 0.55f, width + 0.02f, 10, hub);
    return model;
}

void AddCarWheels(GameObject* root, const CarWheels& w) {
    const char* sides[2] = {"L", "R"};
    for (std::size_t axle = 0; axle < w.axles.size(); ++axle) {
        // Only the order of `axles` decides which is the front; the z values are not compared. A
        // car with a single axle would get steered wheels and no driven ones.
        const bool front = axle == 0;
        for (int side = 0; side < 2; ++side) {
            const std::string name = "Wheel" + std::to_string(axle) + sides[side];
            const float x = (side == 0 ? -1.0f : 1.0f) * w.halfTrack;
            GameObject* wheel = Child(root, name, {x, w.mountY, w.axles[axle]});
            auto* collider = wheel->AddComponent<engine::WheelCollider>();
            collider->radius = w.radius;
            collider->suspensionDistance = 0.2f;
            // Spring and damper grow with the car's mass, so heavy and light cars ride alike. A
            // mass of 1200 gives each wheel a spring of 36000 and a damper of 4200, however many
            // axles there are.
            collider->suspensionSpring.spring = w.mass * 30;
            collider->suspensionSpring.damper = w.mass * 3.5f;
            collider->forwardFriction.stiffness = w.grip;
            collider->sidewaysFriction.stiffness = w.grip;
            GameObject* model =
                WheelModel(root, name + "Model", wheel->transform().localPosition(), w.radius, w.width, w.tyre, w.hub);
            auto* marker = wheel->AddComponent<engine::VehicleWheel>();
            marker->front = marker->steer = front;
            marker->drive = marker->handbrake = !front;
            // The model is a sibling of the collider's object, not its child, so the marker needs
            // this link to reach it.
            marker->model = &model->transform();
        }
    }
}

void AddLamps(GameObject* parent, const LampLine& line, const LampFinishes& f) {
    using engine::VehicleLightType;
    struct Lamp {
        VehicleLightType type;
        const char* name;
        bool front;
        // For paired lamps the sign makes no difference, as both sides are placed; for indicators
        // it picks the side.
        float xFactor;  // across the lamp line, signed per side
        int lens;       // index into the lens materials below
        const MaterialPtr* glow;
    };
    const Lamp lamps[] = {
        {VehicleLightType::HeadlightLow, "HeadlightLow", true, 0.72f, 0, &f.headlight},
        {VehicleLightType::HeadlightHigh, "HeadlightHigh", true, 0.5f, 0, &f.headlight},
        {VehicleLightType::Brake, "BrakeLights", false, 0.78f, 1, &f.brake},
        {VehicleLightType::Reverse, "ReverseLights", false, 0.55f, 2, &f.reverse},
        {VehicleLightType::IndicatorLeft, "IndicatorLeft", true, -0.92f, 3, &f.indicator},
        {VehicleLightType::IndicatorRight, "IndicatorRight", true, 0.92f, 3, &f.indicator},
    };
    // The glow is a shade larger than the glass, so a lit lamp covers it from every side.
    const Vector3 glowSize = line.lampSize * 1.08f;
    // Gathers the glass of all six lamp kinds, to be built as one body after the loop.
    std::vector<BodyBox> lenses;
    for (const Lamp& lamp : lamps) {
        GameObject* group = Child(parent, lamp.name, Vector3::zero());
        group->AddComponent<engine::VehicleLight>()->type = lamp.type;
        const bool indicator =
            lamp.type == VehicleLightType::IndicatorLeft || lamp.type == VehicleLightType::IndicatorRight;
        const bool high = lamp.type == VehicleLightType::HeadlightHigh;
        const float y = line.y + (high ? line.highBeamLift : 0.0f);
        std::vector<Vector3> spots;
        if (indicator) {
            const float x = lamp.xFactor * line.halfWidth;
            // With a half width of 0.8 the left indicator lands at x = -0.736, once at the front
            // and once at the rear.
            spots = {{x, y + line.indicatorLift, line.zFront}, {x, y + line.indicatorLift, line.zRear}};
        } else {
            const float z = lamp.front ? line.zFront : line.zRear;
            spots = {{-lamp.xFactor * line.halfWidth, y, z}, {lamp.xFactor * line.halfWidth, y, z}};
        }
        std::vector<BodyBox> glow;
        for (const Vector3& at : spots) {
            lenses.push_back({at, line.lampSize, lamp.lens});
            // The glow body below is given a single material, hence index 0; the lens index above
            // refers to the list at the end of the function.
            glow.push_back({at, glowSize, 0});
        }
        CombinedBody(group, "Glow", glow, {*lamp.glow});
        if (line.beamRange > 0 && (lamp.type == VehicleLightType::HeadlightLow || high)) {
            // One beam from between the pair, dipped onto the road; the high beams reach further and narrower.
            GameObject* beam = Child(group, "Beam", {0, y, line.zFront + 0.1f});
            beam->transform().SetLocalEulerAngles({high ? 3.0f : 9.0f, 0, 0});
            auto* light = beam->AddComponent<engine::Light>();
            light->type = engine::LightType::Spot;
            // The beam takes its colour from the headlight glow, so `f.headlight` must be set
            // whenever the line has a beam range.
            light->color = f.headlight->color;
            light->intensity = 2.5f;
            // With a beam range of 50 the low beam reaches 50 and the high beam 80.
            light->range = high ? line.beamRange * 1.6f : line.beamRange;
            light->spotAngle = high ? 45.0f : 70.0f;
        }
    }
    // The order must match the `lens` numbers in the table. All four are in use, so CombinedBody
    // drops none and the slots keep these numbers.
    CombinedBody(parent, "LampLenses", lenses, {f.headlightLens, f.brakeLens, f.reverseLens, f.indicatorLens});
}

}  // namespace citydrive::TemplateKit
