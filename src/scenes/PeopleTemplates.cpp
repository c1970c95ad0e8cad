// People: the drivers seated in the player's car and the pedestrians on the pavements.
#include <string>
#include <string_view>
#include <vector>

#include "core/Infos.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Primitives.h"
#include "scenes/VehicleTemplates.h"
#include "vehicle/DriverAnimator.h"
#include "world/TemplateKit.h"
#include "world/TemplateRegistry.h"

namespace citydrive {
namespace {

using namespace TemplateKit;

MaterialPtr Lit(const char* name, Color c) { return Material(name, engine::ShaderKind::Lit, c); }

GameObject* Block(GameObject* parent, std::string name, const Vector3& at, const Vector3& size, const MaterialPtr& m) {
    return MeshChild(parent, std::move(name), at, engine::Primitives::Box(size), m);
}

GameObject* Ball(GameObject* parent, std::string name, const Vector3& at, float radius, const MaterialPtr& m) {
    return MeshChild(parent, std::move(name), at, engine::Primitives::Sphere(radius, 12, 8), m);
}

GameObject* Disc(GameObject* parent, std::string name, const Vector3& at, float radius, float height,
                 const MaterialPtr& m) {
    return MeshChild(parent, std::move(name), at, engine::Primitives::Cylinder(radius, height, 14), m);
}

// ---- drivers ----

struct DriverLook {
    std::string_view name;
    // Multiplies sideways offsets and the girth of torso, thighs and clothes. Heights and forward
    // reach stay fixed, so hats and head pieces fit every build without scaling.
    float build = 1.0f;  // shoulder width and girth
    Color skin, shirt, trousers, hair;
    // These come last so a row can leave them out. Viktor still has to spell out false for
    // longHair, because the values are positional and beard follows it.
    bool longHair = false, beard = false;
};

// The table must stay at namespace scope: the registered builders keep references to its rows and
// read them long after registration has returned.
constexpr DriverLook DriverLooks[] = {
    {"Mike", 1.0f, {0.87f, 0.7f, 0.58f, 1}, {0.2f, 0.35f, 0.65f, 1}, {0.15f, 0.17f, 0.25f, 1},
     {0.3f, 0.2f, 0.12f, 1}},
    {"Anna", 0.85f, {0.93f, 0.78f, 0.68f, 1}, {0.7f, 0.15f, 0.2f, 1}, {0.12f, 0.12f, 0.14f, 1},
     {0.55f, 0.35f, 0.15f, 1}, true},
    {"Viktor", 1.2f, {0.8f, 0.62f, 0.5f, 1}, {0.25f, 0.3f, 0.2f, 1}, {0.2f, 0.18f, 0.15f, 1},
     {0.45f, 0.45f, 0.47f, 1}, false, true},
};

// Seated, origin at the seat, hands on a wheel ahead: the joints outfit pieces snap to.
constexpr Vector3 HeadAt{0, 0.78f, -0.02f};
constexpr float HeadRadius = 0.12f;
constexpr float ShoulderY = 0.55f;

// Case-sensitive match anywhere in the text, so "CowboyHat" has both "Cowboy" and "Hat". Callers
// therefore depend on the order of their tests.
bool Has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

Color SkinTone(std::string_view name) {
    // The first word found wins, and a name with neither word gets the light tone at the end.
    if (Has(name, "Dark")) return {0.42f, 0.28f, 0.2f, 1};
    if (Has(name, "Tanned")) return {0.72f, 0.52f, 0.38f, 1};
    return {0.93f, 0.78f, 0.68f, 1};
}

Color GarmentColor(std::string_view name) {
    // Colour is picked apart from shape: "CowboyHat" turns brown here through "Cowboy" and gets
    // its wide brim in OutfitPiece through "Hat". A name with two of these words takes the colour
    // of the earlier test.
    if (Has(name, "HiVis")) return {0.85f, 1.0f, 0.1f, 1};
    if (Has(name, "Overalls")) return {0.2f, 0.3f, 0.5f, 1};
    if (Has(name, "Leather")) return {0.18f, 0.12f, 0.08f, 1};
    if (Has(name, "HardHat")) return {0.95f, 0.75f, 0.05f, 1};
    if (Has(name, "Cowboy")) return {0.5f, 0.33f, 0.17f, 1};
    if (Has(name, "Beanie")) return {0.55f, 0.1f, 0.15f, 1};
    return {0.9f, 0.9f, 0.88f, 1};
}

// The object at a path like "Driver/HeadLight" below the root, making the groups on the way.
GameObject* AtPath(GameObject* root, std::string_view path) {
    // For "Driver/HeadLight" the first pass finds or makes "Driver" and leaves "HeadLight"; the
    // second does the same below it and empties the path. An empty path returns the root itself.
    GameObject* at = root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // Without a slash the position is npos, and substr then takes the whole remainder as the
        // last part.
        const std::string part(path.substr(0, slash));
        // Looking before making lets pieces with a common group share one object instead of adding
        // a second group of the same name.
        engine::Transform* found = at->transform().Find(part);
        at = found ? &found->gameObject() : Child(at, part, Vector3::zero());
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

// One outfit piece, shaped by what its name says it is, laid over the figure of `build`; hidden until worn.
void OutfitPiece(GameObject* root, std::string_view path, float build, bool skin) {
    // A catalogue entry may leave a path blank; without this the path would resolve to the
    // driver's root.
    if (path.empty()) return;
    GameObject* piece = AtPath(root, path);
    // Having children marks a piece as already built, so the first listing settles its shape and
    // colour. A group that already holds other pieces is left alone too, which keeps it from being
    // hidden along with them.
    if (piece == root || piece->transform().childCount() > 0) return;  // the same piece listed twice
    const std::string_view name = LastPart(path);
    const MaterialPtr m = Lit("Outfit", skin ? SkinTone(name) : GarmentColor(name));
    // The order of these tests matters: "HardHat" also contains "Hat", so it has to be tried
    // before the plain hat. A name that matches none of them is treated as clothing.
    if (Has(name, "Head")) {
        // Same centre as the bare head but 0.128 against 0.12, so the new skin covers the old one
        // instead of flickering against it.
        Ball(piece, "Mesh", HeadAt, HeadRadius + 0.008f, m);
    } else if (Has(name, "Hands")) {
        // Centred on the bare hands from BuildDriver, 0.05 against their 0.045. Both use 0.2 times
        // the build, so a change to one position needs the same change in the other.
        for (float x : {-0.2f, 0.2f}) Ball(piece, "Mesh", {x * build, 0.4f, 0.5f}, 0.05f, m);
    } else if (Has(name, "Elbows")) {
        // Follows the forearm boxes of BuildDriver, 0.085 thick over their 0.08.
        for (float x : {-0.21f, 0.21f}) Block(piece, "Mesh", {x * build, 0.4f, 0.33f}, {0.085f, 0.085f, 0.26f}, m);
    } else if (Has(name, "Cap")) {
        Disc(piece, "Mesh", HeadAt + Vector3(0, 0.08f, 0), 0.13f, 0.07f, m);
        Block(piece, "Brim", HeadAt + Vector3(0, 0.05f, 0.15f), {0.2f, 0.02f, 0.12f}, m);
    } else if (Has(name, "Beanie")) {
        Ball(piece, "Mesh", HeadAt + Vector3(0, 0.05f, 0), 0.125f, m);
    } else if (Has(name, "HardHat")) {
        Ball(piece, "Mesh", HeadAt + Vector3(0, 0.06f, 0), 0.135f, m);
        Disc(piece, "Brim", HeadAt + Vector3(0, 0.04f, 0), 0.17f, 0.02f, m);
    } else if (Has(name, "Hat")) {
        Disc(piece, "Mesh", HeadAt + Vector3(0, 0.13f, 0), 0.1f, 0.14f, m);
        Disc(piece, "Brim", HeadAt + Vector3(0, 0.07f, 0), 0.24f, 0.02f, m);
    } else {
        // Clothes: a shell over the torso, sleeves for the jackets that cover the elbows.
        Block(piece, "Mesh", {0, 0.33f, -0.05f}, {0.44f * build + 0.02f, 0.52f, 0.26f * build + 0.02f}, m);
    }
    // Switching off the piece hides its mesh and brim together, while the groups above it stay
    // active for their other pieces.
    piece->SetActive(false);
}

GameObject* BuildDriver(const DriverLook& look) {
    GameObject* root = GameObject::Create(std::string(look.name));
    const MaterialPtr skin = Lit("Skin", look.skin), shirt = Lit("Shirt", look.shirt);
    const MaterialPtr trousers = Lit("Trousers", look.trousers), hair = Lit("Hair", look.hair);
    const float b = look.build;

    Block(root, "Torso", {0, 0.33f, -0.05f}, {0.42f * b, 0.5f, 0.24f * b}, shirt);
    Disc(root, "Neck", {0, 0.62f, -0.03f}, 0.05f, 0.1f, skin);
    GameObject* head = Ball(root, "Head", HeadAt, HeadRadius, skin);
    // A child of the head, so the offset is measured from the head's centre and the hair turns
    // with it. The ponytail and beard hang there for the same reason.
    Ball(head, "Hair", {0, 0.04f, -0.03f}, HeadRadius * 0.95f, hair);
    if (look.longHair) Block(head, "Ponytail", {0, -0.08f, -0.12f}, {0.16f, 0.24f, 0.06f}, hair);
    if (look.beard) Block(head, "Beard", {0, -0.08f, 0.08f}, {0.17f, 0.09f, 0.06f}, hair);
    GameObject* legs = Child(root, "Legs", Vector3::zero());
    for (float x : {-0.1f, 0.1f}) {
        Block(legs, "Thigh", {x * b, 0.02f, 0.2f}, {0.15f * b, 0.14f, 0.45f}, trousers);
        Block(legs, "Shin", {x * b, -0.2f, 0.42f}, {0.12f, 0.42f, 0.12f}, trousers);
    }
    // The arms reach for the wheel; the inside camera shows them.
    GameObject* arms = Child(root, "ruki", Vector3::zero());
    // Here x is only the side, -1 or 1; each part multiplies it by its own distance from the
    // middle.
    for (float x : {-1.0f, 1.0f}) {
        GameObject* upper = Block(arms, "UpperArm", {x * 0.24f * b, ShoulderY - 0.1f, 0.08f}, {0.1f, 0.1f, 0.3f},
                                  shirt);
        // Tilted, the 0.3 long box spans about 0.13 in height, bridging the shoulder and the
        // forearm at 0.4.
        upper->transform().SetLocalEulerAngles({25, 0, 0});
        Block(arms, "Forearm", {x * 0.21f * b, 0.4f, 0.33f}, {0.08f, 0.08f, 0.26f}, skin);
        Ball(arms, "Hand", {x * 0.2f * b, 0.4f, 0.5f}, 0.045f, skin);
    }

    // The catalogues are read when a driver is built, not when it is registered. Without them the
    // driver still comes out whole, just with no outfit pieces to wear.
    if (auto catalogs = Infos::Asset()) {
        // Each driver carries the pieces of the entire catalogue, hidden, so changing clothes
        // needs no building.
        for (const SkinVariant& s : catalogs->Outfits.Skin) {
            for (const std::string& path : s.SkinMesh) OutfitPiece(root, path, b, true);
            OutfitPiece(root, s.Elbows, b, true);
        }
        for (const ClothesVariant& c : catalogs->Outfits.Cloth) OutfitPiece(root, c.Mesh, b, false);
        for (const ClothesVariant& h : catalogs->Outfits.Hat) OutfitPiece(root, h.Mesh, b, false);
    }
    // Turns the arms and head with the car's steering; it finds them when it wakes.
    root->AddComponent<DriverAnimator>();
    return root;
}

// ---- pedestrians ----

struct WalkerLook {
    std::string_view name;
    float height = 1.0f;  // scale on a 1.8 m figure
    Color skin, top, bottom, hair;
    enum Extra { None, Dress, Backpack, HatAndCane } extra = None;
};

constexpr WalkerLook WalkerLooks[] = {
    {"Man", 1.0f, {0.85f, 0.68f, 0.55f, 1}, {0.35f, 0.37f, 0.4f, 1}, {0.12f, 0.12f, 0.15f, 1},
     {0.15f, 0.1f, 0.08f, 1}},
    {"Woman", 0.94f, {0.93f, 0.78f, 0.68f, 1}, {0.75f, 0.2f, 0.3f, 1}, {0.75f, 0.2f, 0.3f, 1},
     {0.6f, 0.4f, 0.15f, 1}, WalkerLook::Dress},
    {"Courier", 0.98f, {0.5f, 0.34f, 0.25f, 1}, {0.95f, 0.55f, 0.1f, 1}, {0.2f, 0.25f, 0.35f, 1},
     {0.05f, 0.05f, 0.05f, 1}, WalkerLook::Backpack},
    {"Elder", 0.92f, {0.88f, 0.72f, 0.62f, 1}, {0.6f, 0.52f, 0.4f, 1}, {0.3f, 0.28f, 0.25f, 1},
     {0.8f, 0.8f, 0.8f, 1}, WalkerLook::HatAndCane},
};

constexpr float WalkerHeight = 1.8f, WalkerRadius = 0.3f;

GameObject* BuildWalker(const WalkerLook& look) {
    GameObject* root = GameObject::Create(std::string(look.name));
    root->SetTag("char");
    // The scale sits on the "Model" child, not on the root, so the colliders need the scaled
    // height worked out here. For "Woman" it is 1.8 * 0.94 = 1.692, with the capsule centred at
    // 0.846.
    const float h = WalkerHeight * look.height;

    auto* capsule = root->AddComponent<engine::CapsuleCollider>();
    // Half the height up puts the capsule's bottom at the origin, so the root stands at the feet.
    capsule->SetCenter({0, h * 0.5f, 0});
    capsule->SetRadius(WalkerRadius);
    capsule->SetHeight(h);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(70);
    body->SetFreezeRotation(true);  // walks upright; a knock-down is played, not simulated
    // Vehicles that run into the pedestrian are felt here.
    auto* sensor = Child(root, "HitSensor", Vector3::zero())->AddComponent<engine::CapsuleCollider>();
    sensor->SetCenter({0, h * 0.5f, 0});
    // Reaches 0.1 beyond the solid capsule all round, so a vehicle enters the sensor before it
    // touches the body.
    sensor->SetRadius(WalkerRadius + 0.1f);
    sensor->SetHeight(h + 0.1f);
    sensor->SetIsTrigger(true);
    // The look-ahead ray leaves from the chest, forward.
    Child(root, "forwardCheker", {0, h * 0.55f, WalkerRadius + 0.05f});

    const MaterialPtr skin = Lit("Skin", look.skin), top = Lit("Top", look.top);
    const MaterialPtr bottom = Lit("Bottom", look.bottom), hair = Lit("Hair", look.hair);
    GameObject* model = Child(root, "Model", Vector3::zero());
    // Parts below are placed for the 1.8 m figure. The model's origin is at the feet, so scaling
    // keeps them on the ground.
    model->transform().SetLocalScale({look.height, look.height, look.height});
    if (look.extra == WalkerLook::Dress) {
        // Spans 0.42 to 1.02, overlapping the bare legs, which end at 0.44, and the torso, which
        // starts at 0.84, so no gap shows.
        Disc(model, "Dress", {0, 0.72f, 0}, 0.24f, 0.6f, bottom);
        for (float x : {-0.09f, 0.09f}) Block(model, "Leg", {x, 0.22f, 0}, {0.1f, 0.44f, 0.1f}, skin);
    } else {
        // Legs run from 0 to 0.84, exactly where the torso begins (1.17 - 0.33).
        for (float x : {-0.1f, 0.1f}) Block(model, "Leg", {x, 0.42f, 0}, {0.14f, 0.84f, 0.16f}, bottom);
    }
    Block(model, "Torso", {0, 1.17f, 0}, {0.44f, 0.66f, 0.24f}, top);
    for (float x : {-0.28f, 0.28f}) Block(model, "Arm", {x, 1.12f, 0}, {0.11f, 0.62f, 0.12f}, top);
    Disc(model, "Neck", {0, 1.53f, 0}, 0.05f, 0.08f, skin);
    GameObject* head = Ball(model, "Head", {0, 1.67f, 0}, 0.12f, skin);
    Ball(head, "Hair", {0, 0.04f, -0.03f}, 0.115f, hair);
    if (look.extra == WalkerLook::Backpack) {
        // The front face lies at -0.22 + 0.1 = -0.12, flush with the back of the torso.
        Block(model, "Backpack", {0, 1.2f, -0.22f}, {0.36f, 0.45f, 0.2f}, Lit("Backpack", {0.1f, 0.55f, 0.3f, 1}));
        Disc(model, "Cap", {0, 1.76f, 0}, 0.12f, 0.06f, top);
    } else if (look.extra == WalkerLook::HatAndCane) {
        const MaterialPtr dark = Lit("Hat", {0.2f, 0.18f, 0.16f, 1});
        Disc(model, "Hat", {0, 1.8f, 0}, 0.1f, 0.12f, dark);
        Disc(model, "HatBrim", {0, 1.75f, 0}, 0.18f, 0.02f, dark);
        // Centred at half its 0.9 length, so the tip meets the ground; 0.36 sideways just clears
        // the arm, whose outer face is at 0.335.
        Disc(model, "Cane", {0.36f, 0.45f, 0.12f}, 0.015f, 0.9f, dark);
    }
    return root;
}

// Takes the table by reference so its length is deduced; it works for both kinds of look because
// each has a name.
template <class Look, std::size_t N>
std::vector<std::string> NamesOf(const char* prefix, const Look (&looks)[N]) {
    std::vector<std::string> names;
    for (const Look& l : looks) names.push_back(prefix + std::string(l.name));
    return names;
}

}  // namespace

namespace VehicleTemplateNames {

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Names follow the table's order and must match the keys used in RegisterPeopleTemplates.
const std::vector<std::string>& Pedestrians() {
    static const std::vector<std::string> names = NamesOf("Pedestrians/", WalkerLooks);
    return names;
}

const std::vector<std::string>& Drivers() {
    static const std::vector<std::string> names = NamesOf("Drivers/", DriverLooks);
    return names;
}

}  // namespace VehicleTemplateNames

// Only stores builders under their keys; no figure exists until a builder is run, and each run
// makes a new one.
void RegisterPeopleTemplates() {
    // Capturing the loop reference is sound because it refers to the table row, not to a copy that
    // ends with the loop. Looping by value would leave the builder with a dangling reference.
    for (const DriverLook& look : DriverLooks)
        Templates::Register({"Drivers/" + std::string(look.name), [&look] { return BuildDriver(look); }});
    for (const WalkerLook& look : WalkerLooks)
        Templates::Register({"Pedestrians/" + std::string(look.name), [&look] { return BuildWalker(look); }});
}

}  // namespace citydrive
