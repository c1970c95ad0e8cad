// The cargo objects: a body with a box collider resting on its base (its pivot), a model, the broken pieces kept
// inactive until it breaks, and a disabled Cargo that the loader enables once it has set the kind's strength.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "jobs/Cargo.h"
#include "jobs/CargoController.h"
#include "jobs/CargoRig.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "world/TemplateRegistry.h"

namespace citydrive {

using namespace engine;

namespace {

enum class Form { Crate, Drum, Bundle };

struct Look {
    Vector3 size;
    float mass;  // kg: light enough that a full bed does not drown the car's own handling
    Color colour;
    Form form = Form::Crate;
};

// Small objects fit the narrowest bed's columns, big ones a flatbed's rows.
constexpr Vector3 SmallSize{0.6f, 0.5f, 0.6f};
constexpr Vector3 BigSize{0.9f, 0.8f, 1.4f};
constexpr float Lift = 0.04f;  // clear of the bed, so a fresh object drops onto it instead of starting inside it

const std::map<std::string, Look, std::less<>>& Looks() {
    static const std::map<std::string, Look, std::less<>> looks = {
        {"BrickPallet", {{0.9f, 0.7f, 1.2f}, 160, {0.66f, 0.3f, 0.22f, 1}}},
        {"ParcelBox", {{0.55f, 0.45f, 0.55f}, 20, {0.74f, 0.58f, 0.38f, 1}}},
        {"GlassCrate", {{0.6f, 0.7f, 0.6f}, 45, {0.6f, 0.82f, 0.9f, 1}}},
        {"FurnitureCrate", {{0.9f, 0.9f, 1.4f}, 90, {0.55f, 0.4f, 0.25f, 1}}},
        {"ElectronicsBox", {{0.5f, 0.45f, 0.5f}, 25, {0.3f, 0.32f, 0.36f, 1}}},
        {"TimberBundle", {{0.85f, 0.6f, 1.5f}, 150, {0.7f, 0.55f, 0.35f, 1}, Form::Bundle}},
        {"GroceryCrate", {{0.55f, 0.45f, 0.6f}, 30, {0.3f, 0.6f, 0.3f, 1}}},
        {"PipeStack", {{0.9f, 0.5f, 1.5f}, 170, {0.55f, 0.57f, 0.6f, 1}, Form::Bundle}},
        {"ChemicalDrum", {{0.6f, 0.85f, 0.6f}, 70, {0.85f, 0.65f, 0.1f, 1}, Form::Drum}},
    };
    return looks;
}

std::string_view LastPart(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

Look LookFor(const CargoVariant& kind) {
    const auto& looks = Looks();
    if (auto it = looks.find(LastPart(kind.CargoVariantGO)); it != looks.end()) return it->second;
    const bool big = CargoRules::SlotsFor(kind) == CargoRules::SlotKind::Big;
    return {big ? BigSize : SmallSize, big ? 120.0f : 30.0f, {0.7f, 0.7f, 0.68f, 1}};
}

GameObject* Part(GameObject& parent, const char* name, const Vector3& at, MeshPtr mesh, const MaterialPtr& material) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetParent(&parent.transform(), false);
    o->transform().SetLocalPosition(at);
    o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return o;
}

GameObject* Build(const std::string& name, const Look& look) {
    GameObject* root = GameObject::Create(std::string(LastPart(name)));
    root->SetTag("Cargo");  // cargo touching cargo must not count as an untagged hit
    const Vector3 centre{0, look.size.y * 0.5f + Lift, 0};
    auto* box = root->AddComponent<BoxCollider>();
    box->SetCenter(centre);
    box->SetSize(look.size);
    box->SetMaterial({0.55f, 0.6f, 0.0f});
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(look.mass);

    auto material = std::make_shared<Material>(std::string(LastPart(name)), ShaderKind::Lit);
    material->color = look.colour;
    GameObject* model = GameObject::Create("Model");
    model->transform().SetParent(&root->transform(), false);
    switch (look.form) {
        case Form::Crate: Part(*model, "Crate", centre, Primitives::Box(look.size), material); break;
        case Form::Drum:
            Part(*model, "Drum", centre, Primitives::Cylinder(look.size.x * 0.5f, look.size.y, 16), material);
            break;
        case Form::Bundle:
            // Three lengths along the object, lying on their sides.
            for (int i = 0; i < 3; ++i) {
                const float r = look.size.x / 6.0f;
                GameObject* length = Part(*model, "Length", {(float(i) - 1) * 2 * r, r + Lift, 0},
                                          Primitives::Cylinder(r, look.size.z, 10), material);
                length->transform().SetLocalEulerAngles({90, 0, 0});
            }
            break;
    }

    GameObject* pieces = GameObject::Create("DestrPart");
    pieces->transform().SetParent(&root->transform(), false);
    const Vector3 piece = look.size * 0.4f;
    const float dx = look.size.x * 0.3f, dz = look.size.z * 0.3f;
    for (const Vector3& at : {Vector3{-dx, piece.y * 0.5f, -dz}, Vector3{dx, piece.y * 0.5f, dz},
                              Vector3{dx, piece.y * 0.5f, -dz}, Vector3{-dx * 0.3f, piece.y * 1.2f, dz * 0.5f}}) {
        GameObject* bit = Part(*pieces, "Piece", at, Primitives::Box(piece), material);
        bit->transform().SetLocalEulerAngles({at.x * 40, at.z * 60, at.y * 30});
    }
    pieces->SetActive(false);

    auto* cargo = root->AddComponent<Cargo>();
    cargo->DestrPart = pieces;
    cargo->SetEnabled(false);
    return root;
}

}  // namespace

void RegisterCargoTemplates(const Catalogs& catalogs) {
    std::set<std::string> done;
    for (const CargoVariant& kind : catalogs.CargoI.AllCargo) {
        if (kind.CargoVariantGO.empty() || !done.insert(kind.CargoVariantGO).second) continue;
        const std::string name = kind.CargoVariantGO;
        const Look look = LookFor(kind);
        Templates::Register({name, [name, look] { return Build(name, look); }});
    }
}

}  // namespace citydrive
