/*
 * Builds the city's traffic, hunter, parked, bus and tram objects from boxes and cylinders, and
 * registers a builder for each template name. A shape function returns a CarShape, which is plain
 * numbers and boxes, and BuildCar turns it, together with a Role, into a root object with body,
 * lamps, wheels, effects, controller and health. The steps run in order, because the health step
 * finds the effects by their child names. Catalogue speeds and hit points are looked up while a
 * car is being built, not when its template is registered. The model tables feed both the
 * registration and the public name lists, which keeps the two in step.
 */
#include "scenes/VehicleTemplates.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "core/Infos.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarHealthSystem.h"
#include "vehicle/DamageRig.h"
#include "world/TemplateKit.h"
#include "world/TemplateRegistry.h"

namespace citydrive {

// Looks up the two lamp halves by the child names AddBeacon gives them, so a rename has to be made
// in both places. A half that is not found leaves its handle alone, and Update skips an empty
// handle.
void BeaconFlasher::Start() {
    if (engine::Transform* a = transform().Find("BeaconA")) halfA = &a->gameObject();
    if (engine::Transform* b = transform().Find("BeaconB")) halfB = &b->gameObject();
}

// Time is cut into slots of `interval`, and the parity of the slot number picks the lit half. With
// an interval of 0.25, a phase of 0.6 falls in slot 2, which is even, so BeaconA is lit; at 0.8 it
// is slot 3 and BeaconB takes over.
void BeaconFlasher::Update() {
    phase += engine::Time::deltaTime();
    // The floor of 0.01 keeps a zero or negative interval from dividing by zero or running the
    // slots backwards.
    const bool first = int(phase / std::max(interval, 0.01f)) % 2 == 0;
    // `shown` remembers the half that was lit last, so the objects are switched when the slot
    // changes and not on each frame.
    if (int(first) == shown) return;
    shown = int(first);
    if (engine::GameObject* a = halfA.get()) a->SetActive(first);
    if (engine::GameObject* b = halfB.get()) b->SetActive(!first);
}

namespace {

using engine::Transform;
using namespace TemplateKit;

// The body's submeshes, in material order: the paint comes first, so a spawner recolours material 0.
enum class Finish { Paint, Trim, Glass, Chrome, Livery, Sign };

// One box of a car's look. BuildBody merges the boxes into a single mesh and ignores their names,
// so two pieces may share a name.
struct Piece {
    const char* name;
    Vector3 center;  // from the car's origin on the ground
    Vector3 size;
    Finish finish;
    bool solid = false;  // part of the collision shape; the first solid piece is the chassis
};

// What a built car is for. It picks the tag and the CarKind, sets the handbrake on a parked car
// and adds the route driver's points to a bus; the geometry comes from the CarShape alone.
enum class Role { Traffic, Hunter, Parked, Bus };

// Everything BuildCar needs to know about a model. A shape function starts from these defaults and
// overwrites what differs, so a changed default reaches each model that does not set that field.
struct CarShape {
    float mass = 1300;
    float wheelRadius = 0.32f;
    float halfTrack = 0.78f;
    float wheelWidth = 0.24f;
    std::vector<float> axles;  // z of each axle, the steered one first
    std::vector<Piece> pieces;
    Color paint{0.6f, 0.6f, 0.62f, 1};
    Color livery{0.95f, 0.95f, 0.95f, 1};
    bool tintedGlass = false;
    // Lamp and roof positions are measured from the car's origin like the pieces, but nothing
    // derives them from the boxes: a shape that changes its length or roof has to update them too.
    // The smoke, the beacon and the hit-point bar are also placed from them.
    float lampZFront = 2.2f, lampZRear = -2.2f, lampY = 0.8f, halfWidth = 0.85f;
    float roofY = 1.5f, roofZ = 0;
    engine::EngineSettings engine = engine::EngineSettings::Car();
    // maxSpeed is a fallback: BuildCar prefers the catalogue's top speed when there is one for the
    // template.
    float maxSpeed = 140, steerAngle = 38, grip = 1.0f, centerOfMassHeight = 0.45f;
    bool beacon = false;
};

// Height of the wheel mounts above the ground, and the base line the shapes stack their boxes on.
// A saloon wheel of 0.32 gives 0.44. The wheel radius has to be set before this is called, or the
// body is laid out for the default wheel.
float Mount(const CarShape& s) { return s.wheelRadius + 0.12f; }

// Panes just outside a cabin box's faces; the rear one is left out where a cargo box hides it.
void Greenhouse(std::vector<Piece>& pieces, const Vector3& c, const Vector3& s, bool rear = true) {
    // Panes are 0.14 lower than the cabin and raised by 0.03, which leaves a wider strip of paint
    // below the glass than above it: 0.10 against 0.04. Each pane is 0.04 thick and centred 0.01
    // outside the face, so it stands 0.03 proud and its outer face never shares a plane with the
    // paint.
    const float y = c.y + 0.03f, h = s.y - 0.14f;
    pieces.push_back({"Windscreen", {c.x, y, c.z + s.z * 0.5f + 0.01f}, {s.x - 0.12f, h, 0.04f}, Finish::Glass});
    if (rear)
        pieces.push_back({"RearScreen", {c.x, y, c.z - s.z * 0.5f - 0.01f}, {s.x - 0.12f, h, 0.04f}, Finish::Glass});
    for (float side : {-1.0f, 1.0f})
        pieces.push_back({side < 0 ? "SideWindowL" : "SideWindowR", {c.x + side * (s.x * 0.5f + 0.01f), y, c.z},
                          {0.04f, h, s.z - 0.22f}, Finish::Glass});
}

// `halfLength` is half the chassis length. A bumper is 0.1 deep and centred 0.04 beyond the
// chassis end, so it sinks 0.01 into the body and sticks out by 0.09.
void Bumpers(std::vector<Piece>& pieces, float halfLength, float width, float y) {
    pieces.push_back({"BumperFront", {0, y, halfLength + 0.04f}, {width + 0.04f, 0.22f, 0.1f}, Finish::Trim});
    pieces.push_back({"BumperRear", {0, y, -halfLength - 0.04f}, {width + 0.04f, 0.22f, 0.1f}, Finish::Trim});
}

// A three-box saloon; the patrol car and the bandits' sedan share it.
CarShape Saloon() {
    // Paint is left at the default here; Sedan, PolicePatrol and BanditSedan each set their own on
    // the returned copy.
    CarShape s;
    s.wheelRadius = 0.32f, s.halfTrack = 0.78f, s.axles = {1.35f, -1.35f};
    // With m at 0.44 the chassis runs from 0.44 to 1.00 above the ground. The cabin starts at m +
    // 0.555, a hair below the chassis top, so no gap shows between the two.
    const float m = Mount(s);
    const Vector3 cabin{0, m + 0.83f, -0.2f}, cabinSize{1.6f, 0.55f, 2.2f};
    s.pieces = {{"Chassis", {0, m + 0.28f, 0}, {1.8f, 0.56f, 4.5f}, Finish::Paint, true},
                {"Cabin", cabin, cabinSize, Finish::Paint, true},
                {"Grille", {0, m + 0.36f, 2.255f}, {0.9f, 0.18f, 0.04f}, Finish::Chrome}};
    Greenhouse(s.pieces, cabin, cabinSize);
    Bumpers(s.pieces, 2.25f, 1.8f, m + 0.12f);
    s.mass = 1300;
    // The lamps sit 0.01 beyond the chassis ends, which are at 2.25 and -2.25, so that the paint
    // does not hide them.
    s.lampZFront = 2.26f, s.lampZRear = -2.26f, s.lampY = m + 0.4f, s.halfWidth = 0.78f;
    // Top of the cabin: 0.44 + 0.83 + 0.275 = 1.545. The beacon and the hit-point bar are raised
    // from this height.
    s.roofY = cabin.y + cabinSize.y * 0.5f, s.roofZ = cabin.z;
    s.maxSpeed = 150;
    return s;
}

// The saloon with its own paint; mass, engine and speed stay as Saloon sets them.
CarShape Sedan() {
    CarShape s = Saloon();
    s.paint = {0.55f, 0.57f, 0.6f, 1};
    return s;
}

// Shorter and lighter than the saloon, 3.9 long against 4.5, with a taller cabin set further back.
// The axles are not symmetric: 1.25 ahead of the origin and 1.2 behind it.
CarShape Hatchback() {
    CarShape s;
    s.wheelRadius = 0.31f, s.halfTrack = 0.76f, s.axles = {1.25f, -1.2f};
    const float m = Mount(s);
    const Vector3 cabin{0, m + 0.83f, -0.35f}, cabinSize{1.56f, 0.6f, 2.5f};
    s.pieces = {{"Chassis", {0, m + 0.27f, 0}, {1.72f, 0.55f, 3.9f}, Finish::Paint, true},
                {"Cabin", cabin, cabinSize, Finish::Paint, true},
                {"Grille", {0, m + 0.34f, 1.955f}, {0.7f, 0.14f, 0.04f}, Finish::Trim}};
    Greenhouse(s.pieces, cabin, cabinSize);
    Bumpers(s.pieces, 1.95f, 1.72f, m + 0.12f);
    s.paint = {0.15f, 0.3f, 0.6f, 1};
    s.mass = 1100;
    s.engine = Scaled(engine::EngineSettings::Car(), 0.95f);
    s.lampZFront = 1.96f, s.lampZRear = -1.96f, s.lampY = m + 0.4f, s.halfWidth = 0.74f;
    s.roofY = cabin.y + cabinSize.y * 0.5f, s.roofZ = cabin.z;
    s.maxSpeed = 140;
    return s;
}

// Only the chassis and the cab are solid. The bed walls, tailgate and liner are drawn but take no
// part in the collision shape, so the open bed is no obstacle of its own above the chassis.
CarShape Pickup() {
    CarShape s;
    s.wheelRadius = 0.38f, s.halfTrack = 0.85f, s.axles = {1.7f, -1.6f};
    const float m = Mount(s);
    const Vector3 cab{0, m + 0.93f, 0.75f}, cabSize{1.8f, 0.65f, 1.7f};
    s.pieces = {{"Chassis", {0, m + 0.3f, 0}, {1.9f, 0.6f, 5.3f}, Finish::Paint, true},
                {"Cab", cab, cabSize, Finish::Paint, true},
                {"BedLeft", {-0.92f, m + 0.83f, -1.5f}, {0.06f, 0.45f, 2.3f}, Finish::Paint},
                {"BedRight", {0.92f, m + 0.83f, -1.5f}, {0.06f, 0.45f, 2.3f}, Finish::Paint},
                {"Tailgate", {0, m + 0.83f, -2.62f}, {1.9f, 0.45f, 0.06f}, Finish::Paint},
                {"BedLiner", {0, m + 0.62f, -1.5f}, {1.78f, 0.04f, 2.3f}, Finish::Trim},
                {"Grille", {0, m + 0.4f, 2.655f}, {1.2f, 0.3f, 0.04f}, Finish::Chrome}};
    Greenhouse(s.pieces, cab, cabSize);
    Bumpers(s.pieces, 2.65f, 1.9f, m + 0.12f);
    s.paint = {0.65f, 0.1f, 0.1f, 1};
    s.mass = 1900;
    s.engine = Scaled(engine::EngineSettings::Car(), 1.4f);
    s.lampZFront = 2.66f, s.lampZRear = -2.66f, s.lampY = m + 0.45f, s.halfWidth = 0.82f;
    s.roofY = cab.y + cabSize.y * 0.5f, s.roofZ = cab.z;
    s.centerOfMassHeight = 0.5f;
    return s;
}

// One long cabin box covers most of the chassis. Its top is at m + 1.395 and the rails start at m
// + 1.40, so they rest just above the roof; a change of cabin height must move them as well.
CarShape Minivan() {
    CarShape s;
    s.wheelRadius = 0.33f, s.halfTrack = 0.82f, s.axles = {1.5f, -1.45f};
    const float m = Mount(s);
    const Vector3 cabin{0, m + 0.97f, -0.15f}, cabinSize{1.86f, 0.85f, 3.9f};
    s.pieces = {{"Chassis", {0, m + 0.27f, 0}, {1.9f, 0.55f, 4.8f}, Finish::Paint, true},
                {"Cabin", cabin, cabinSize, Finish::Paint, true},
                {"RoofRailL", {-0.75f, m + 1.43f, -0.15f}, {0.05f, 0.06f, 3.4f}, Finish::Trim},
                {"RoofRailR", {0.75f, m + 1.43f, -0.15f}, {0.05f, 0.06f, 3.4f}, Finish::Trim},
                {"Grille", {0, m + 0.34f, 2.405f}, {0.9f, 0.16f, 0.04f}, Finish::Chrome}};
    Greenhouse(s.pieces, cabin, cabinSize);
    Bumpers(s.pieces, 2.4f, 1.9f, m + 0.12f);
    s.paint = {0.2f, 0.4f, 0.25f, 1};
    s.mass = 1750;
    s.engine = Scaled(engine::EngineSettings::Car(), 1.3f);
    s.lampZFront = 2.41f, s.lampZRear = -2.41f, s.lampY = m + 0.42f, s.halfWidth = 0.82f;
    s.roofY = cabin.y + cabinSize.y * 0.5f, s.roofZ = cabin.z;
    s.centerOfMassHeight = 0.5f;
    return s;
}

// Cab and cargo box are separate solids. The box wears the livery finish instead of the paint, so
// recolouring material 0 changes the cab and chassis and leaves the box as it is.
CarShape DeliveryVan() {
    CarShape s;
    s.wheelRadius = 0.36f, s.halfTrack = 0.86f, s.axles = {1.75f, -1.6f};
    const float m = Mount(s);
    const Vector3 cab{0, m + 0.95f, 1.95f}, cabSize{1.95f, 0.9f, 1.3f};
    s.pieces = {{"Chassis", {0, m + 0.25f, 0}, {1.95f, 0.5f, 5.4f}, Finish::Paint, true},
                {"Cab", cab, cabSize, Finish::Paint, true},
                {"CargoBox", {0, m + 1.3f, -0.75f}, {2.05f, 1.6f, 3.9f}, Finish::Livery, true},
                {"Grille", {0, m + 0.4f, 2.705f}, {1.3f, 0.25f, 0.04f}, Finish::Trim}};
    // The cab ends at z 1.3 and the cargo box begins at 1.2, so a rear pane would face the box
    // wall.
    Greenhouse(s.pieces, cab, cabSize, false);
    Bumpers(s.pieces, 2.7f, 1.95f, m + 0.12f);
    s.paint = {0.85f, 0.7f, 0.2f, 1};
    s.livery = {0.92f, 0.92f, 0.9f, 1};
    s.mass = 2600;
    s.engine = Scaled(engine::EngineSettings::Car(), 1.9f);
    s.engine.dragArea = 1.2f;
    s.lampZFront = 2.71f, s.lampZRear = -2.71f, s.lampY = m + 0.45f, s.halfWidth = 0.86f;
    // The roof is taken from the cargo box, not from the cab: its top is m + 1.3 + 0.8 = m + 2.1,
    // against m + 1.4 for the cab. Using the cab would put the hit-point bar too close to the box.
    s.roofY = m + 2.1f, s.roofZ = -0.75f;
    s.maxSpeed = 120;
    s.centerOfMassHeight = 0.6f;
    return s;
}

// Starts from the saloon and adds door stripes, a beacon and a stronger engine. The stripes are
// centred at 0.905 on a chassis 0.9 wide to each side, so 0.015 of their thickness shows.
CarShape PolicePatrol() {
    CarShape s = Saloon();
    // Gives the same m the saloon was laid out with, because the wheel radius has not been
    // touched. Changing the radius in this function would move the stripes and wheels but not the
    // boxes already in place.
    const float m = Mount(s);
    s.pieces.push_back({"DoorStripeL", {-0.905f, m + 0.3f, 0}, {0.02f, 0.3f, 2.6f}, Finish::Livery});
    s.pieces.push_back({"DoorStripeR", {0.905f, m + 0.3f, 0}, {0.02f, 0.3f, 2.6f}, Finish::Livery});
    s.paint = {0.94f, 0.94f, 0.95f, 1};
    s.livery = {0.08f, 0.15f, 0.45f, 1};
    s.mass = 1400;
    s.engine = Scaled(engine::EngineSettings::Car(), 1.3f);
    s.maxSpeed = 140;
    s.beacon = true;
    return s;
}

// Low and wide, with the highest grip of the shapes here and the lowest centre of mass. The
// spoiler posts reach from m + 0.47, just inside the chassis top at m + 0.5, up to m + 0.77, where
// the spoiler's underside begins.
CarShape PoliceInterceptor() {
    CarShape s;
    s.wheelRadius = 0.33f, s.halfTrack = 0.82f, s.axles = {1.45f, -1.35f};
    const float m = Mount(s);
    const Vector3 cabin{0, m + 0.72f, -0.35f}, cabinSize{1.6f, 0.45f, 2.0f};
    s.pieces = {{"Chassis", {0, m + 0.25f, 0}, {1.86f, 0.5f, 4.7f}, Finish::Paint, true},
                {"Cabin", cabin, cabinSize, Finish::Paint, true},
                {"BonnetStripe", {0, m + 0.51f, 1.2f}, {0.5f, 0.02f, 2.1f}, Finish::Livery},
                {"Spoiler", {0, m + 0.8f, -2.15f}, {1.7f, 0.06f, 0.3f}, Finish::Trim},
                {"SpoilerPostL", {-0.6f, m + 0.62f, -2.15f}, {0.06f, 0.3f, 0.1f}, Finish::Trim},
                {"SpoilerPostR", {0.6f, m + 0.62f, -2.15f}, {0.06f, 0.3f, 0.1f}, Finish::Trim}};
    Greenhouse(s.pieces, cabin, cabinSize);
    Bumpers(s.pieces, 2.35f, 1.86f, m + 0.1f);
    s.paint = {0.07f, 0.12f, 0.35f, 1};
    s.livery = {0.95f, 0.95f, 0.95f, 1};
    s.mass = 1500;
    s.engine = Scaled(engine::EngineSettings::Car(), 1.9f);
    s.lampZFront = 2.36f, s.lampZRear = -2.36f, s.lampY = m + 0.35f, s.halfWidth = 0.8f;
    s.roofY = cabin.y + cabinSize.y * 0.5f, s.roofZ = cabin.z;
    s.maxSpeed = 175, s.grip = 1.15f, s.centerOfMassHeight = 0.4f;
    s.beacon = true;
    return s;
}

// The heaviest of the hunters at 2800, so its engine is scaled by 2.6 and its drag area is set by
// hand after the scaling. The bull bar is drawn only; the collision shape ends at the chassis
// front, z 2.5.
CarShape PoliceArmoured() {
    CarShape s;
    s.wheelRadius = 0.42f, s.halfTrack = 0.9f, s.axles = {1.65f, -1.6f};
    const float m = Mount(s);
    const Vector3 cabin{0, m + 1.15f, -0.2f}, cabinSize{1.95f, 0.9f, 3.4f};
    s.pieces = {{"Chassis", {0, m + 0.35f, 0}, {2.05f, 0.7f, 5.0f}, Finish::Paint, true},
                {"Cabin", cabin, cabinSize, Finish::Paint, true},
                {"BullBar", {0, m + 0.45f, 2.6f}, {1.7f, 0.55f, 0.12f}, Finish::Chrome},
                {"SideStripeL", {-1.03f, m + 0.45f, 0}, {0.02f, 0.25f, 4.6f}, Finish::Livery},
                {"SideStripeR", {1.03f, m + 0.45f, 0}, {0.02f, 0.25f, 4.6f}, Finish::Livery}};
    Greenhouse(s.pieces, cabin, cabinSize);
    Bumpers(s.pieces, 2.5f, 2.05f, m + 0.15f);
    s.paint = {0.16f, 0.17f, 0.19f, 1};
    s.livery = {0.95f, 0.95f, 0.95f, 1};
    s.tintedGlass = true;
    s.mass = 2800;
    s.engine = Scaled(engine::EngineSettings::Car(), 2.6f);
    s.engine.dragArea = 0.9f;
    s.lampZFront = 2.51f, s.lampZRear = -2.51f, s.lampY = m + 0.5f, s.halfWidth = 0.9f;
    s.roofY = cabin.y + cabinSize.y * 0.5f, s.roofZ = cabin.z;
    s.maxSpeed = 180, s.centerOfMassHeight = 0.6f;
    s.beacon = true;
    return s;
}

// Same boxes as the saloon, with dark paint and tinted glass; only the mass, engine and top speed
// differ in how it drives.
CarShape BanditSedan() {
    CarShape s = Saloon();
    s.paint = {0.06f, 0.06f, 0.07f, 1};
    s.tintedGlass = true;
    s.mass = 1350;
    s.engine = Scaled(engine::EngineSettings::Car(), 1.25f);
    s.maxSpeed = 135;
    return s;
}

// Stripes are thin livery boxes laid on the surfaces below them. The chassis top is m + 0.545, so
// the bonnet stripes are centred at m + 0.555, and the cabin top is m + 1.02, so the roof stripe
// is centred at m + 1.025. Moving either box means moving its stripes.
CarShape BanditMuscle() {
    CarShape s;
    s.wheelRadius = 0.34f, s.halfTrack = 0.82f, s.axles = {1.55f, -1.35f};
    const float m = Mount(s);
    const Vector3 cabin{0, m + 0.78f, -0.55f}, cabinSize{1.6f, 0.48f, 1.9f};
    s.pieces = {{"Chassis", {0, m + 0.27f, 0}, {1.9f, 0.55f, 4.9f}, Finish::Paint, true},
                {"Cabin", cabin, cabinSize, Finish::Paint, true},
                {"HoodScoop", {0, m + 0.62f, 1.2f}, {0.6f, 0.14f, 0.8f}, Finish::Trim},
                {"StripeBonnet", {-0.15f, m + 0.555f, 1.35f}, {0.18f, 0.02f, 2.1f}, Finish::Livery},
                {"StripeBonnet", {0.15f, m + 0.555f, 1.35f}, {0.18f, 0.02f, 2.1f}, Finish::Livery},
                {"StripeRoof", {0, m + 1.025f, -0.55f}, {0.48f, 0.02f, 1.9f}, Finish::Livery},
                {"Grille", {0, m + 0.35f, 2.455f}, {1.5f, 0.22f, 0.04f}, Finish::Chrome}};
    Greenhouse(s.pieces, cabin, cabinSize);
    Bumpers(s.pieces, 2.45f, 1.9f, m + 0.12f);
    s.paint = {0.6f, 0.05f, 0.05f, 1};
    s.livery = {0.06f, 0.06f, 0.06f, 1};
    s.mass = 1600;
    s.engine = Scaled(engine::EngineSettings::Car(), 2.0f);
    s.lampZFront = 2.46f, s.lampZRear = -2.46f, s.lampY = m + 0.38f, s.halfWidth = 0.8f;
    s.roofY = cabin.y + cabinSize.y * 0.5f, s.roofZ = cabin.z;
    s.maxSpeed = 180, s.grip = 1.1f, s.centerOfMassHeight = 0.42f;
    return s;
}

CarShape BanditOffroader() {
    CarShape s;
    s.wheelRadius = 0.46f, s.halfTrack = 0.9f, s.wheelWidth = 0.32f, s.axles = {1.5f, -1.5f};
    const float m = Mount(s);
    const Vector3 cabin{0, m + 1.1f, -0.35f}, cabinSize{1.9f, 0.85f, 2.9f};
    s.pieces = {{"Chassis", {0, m + 0.33f, 0}, {1.95f, 0.65f, 4.6f}, Finish::Paint, true},
                {"Cabin", cabin, cabinSize, Finish::Paint, true},
                {"RoofRack", {0, m + 1.6f, -0.35f}, {1.7f, 0.08f, 2.4f}, Finish::Trim},
                {"BullBar", {0, m + 0.5f, 2.42f}, {1.6f, 0.6f, 0.1f}, Finish::Trim},
                {"SpareWheel", {0, m + 0.7f, -2.4f}, {0.8f, 0.8f, 0.2f}, Finish::Trim},
                {"Snorkel", {0.9f, m + 1.1f, 1.1f}, {0.1f, 1.0f, 0.1f}, Finish::Trim}};
    Greenhouse(s.pieces, cabin, cabinSize);
    Bumpers(s.pieces, 2.3f, 1.95f, m + 0.15f);
    s.paint = {0.3f, 0.35f, 0.2f, 1};
    s.tintedGlass = true;
    s.mass = 2300;
    s.engine = Scaled(engine::EngineSettings::Car(), 2.4f);
    s.engine.dragArea = 0.8f;
    s.lampZFront = 2.31f, s.lampZRear = -2.31f, s.lampY = m + 0.5f, s.halfWidth = 0.88f;
    // Top of the rack, m + 1.6 + 0.04, rather than of the cabin at m + 1.525, so the hit-point bar
    // is raised from the highest part.
    s.roofY = m + 1.64f, s.roofZ = -0.35f;
    s.maxSpeed = 185, s.centerOfMassHeight = 0.6f;
    return s;
}

// A single solid shell carries all the detail, so the glass is placed by hand instead of through
// Greenhouse. The doors are on the positive x side only. The right-hand windows end at z 3.9 to
// stay clear of the front door, which starts at 4.05, while the left-hand row runs on to 4.5.
CarShape CityBus() {
    CarShape s;
    s.wheelRadius = 0.5f, s.halfTrack = 1.05f, s.wheelWidth = 0.3f, s.axles = {3.3f, -2.7f};
    const float m = Mount(s);
    s.pieces = {{"Shell", {0, m + 1.35f, 0}, {2.5f, 2.7f, 11.5f}, Finish::Paint, true},
                {"WindowsLeft", {-1.26f, m + 1.9f, -0.3f}, {0.04f, 1.0f, 9.6f}, Finish::Glass},
                {"WindowsRight", {1.26f, m + 1.9f, -0.6f}, {0.04f, 1.0f, 9.0f}, Finish::Glass},
                {"Windscreen", {0, m + 1.75f, 5.76f}, {2.3f, 1.3f, 0.04f}, Finish::Glass},
                {"RearScreen", {0, m + 2.0f, -5.76f}, {2.0f, 0.7f, 0.04f}, Finish::Glass},
                {"DoorFront", {1.265f, m + 1.1f, 4.6f}, {0.04f, 2.0f, 1.1f}, Finish::Trim},
                {"DoorMiddle", {1.265f, m + 1.1f, -0.4f}, {0.04f, 2.0f, 1.2f}, Finish::Trim},
                {"StripeL", {-1.262f, m + 0.8f, 0}, {0.03f, 0.25f, 11.5f}, Finish::Livery},
                {"StripeR", {1.262f, m + 0.8f, 0}, {0.03f, 0.25f, 11.5f}, Finish::Livery},
                {"RouteSign", {0, m + 2.55f, 5.77f}, {1.6f, 0.25f, 0.04f}, Finish::Sign},
                {"RoofUnit", {0, m + 2.85f, -3.5f}, {1.6f, 0.3f, 2.2f}, Finish::Trim}};
    Bumpers(s.pieces, 5.75f, 2.5f, m + 0.15f);
    s.paint = {0.9f, 0.75f, 0.15f, 1};
    s.livery = {0.1f, 0.3f, 0.6f, 1};
    s.mass = 11000;
    s.engine = Scaled(engine::EngineSettings::Truck(), 2.2f);
    s.engine.dragArea = 3.0f;
    s.lampZFront = 5.77f, s.lampZRear = -5.77f, s.lampY = m + 0.45f, s.halfWidth = 1.05f;
    // This is the top of the shell. The roof unit reaches 0.3 higher, and the bar, placed 1.0
    // above this height, still clears it.
    s.roofY = m + 2.7f, s.roofZ = 0;
    s.maxSpeed = 85, s.steerAngle = 34, s.centerOfMassHeight = 1.0f;
    return s;
}

// Pairs a name with the function that makes its shape. Holding the function rather than a finished
// shape means each build starts from a fresh CarShape.
struct Model {
    std::string_view name;  // the last part of the template name
    CarShape (*shape)();
};

// Each row yields two templates, one under "Traffic/" and one under "Parked/", and both appear in
// the name lists without further edits.
constexpr Model TrafficModels[] = {
    {"Sedan", Sedan}, {"Hatchback", Hatchback}, {"Pickup", Pickup}, {"Minivan", Minivan},
    {"DeliveryVan", DeliveryVan},
};
// A model whose name contains "Police" is taken for a police car when the catalogue does not list
// it, so names here carry meaning; see KindFor.
constexpr Model HunterModels[] = {
    {"PolicePatrol", PolicePatrol}, {"PoliceInterceptor", PoliceInterceptor}, {"PoliceArmoured", PoliceArmoured},
    {"BanditSedan", BanditSedan},   {"BanditMuscle", BanditMuscle},           {"BanditOffroader", BanditOffroader},
};

// Fresh per car, so a spawner's paint or a wreck's smoke touches one car only.
struct CarFinishes {
    // One material per Finish, in the order of that enum, because BuildBody uses the enum value as
    // the index. A new finish needs its material at the same position.
    std::vector<MaterialPtr> body;
    MaterialPtr tyre = Material("Tyre", engine::ShaderKind::Lit, {0.05f, 0.05f, 0.05f, 1});
    MaterialPtr hub = Material("Hub", engine::ShaderKind::Lit, {0.7f, 0.71f, 0.73f, 1});
    LampFinishes lamps;

    explicit CarFinishes(const CarShape& s) {
        // The glass is see-through in both cases; tinting only raises its opacity from 0.45 to
        // 0.85.
        const float glassAlpha = s.tintedGlass ? 0.85f : 0.45f;
        body = {Material("Paint", engine::ShaderKind::Lit, s.paint),
                Material("Trim", engine::ShaderKind::Lit, {0.12f, 0.12f, 0.13f, 1}),
                Material("Glass", engine::ShaderKind::Transparent, {0.08f, 0.1f, 0.14f, glassAlpha}),
                Material("Chrome", engine::ShaderKind::Lit, {0.75f, 0.76f, 0.78f, 1}),
                Material("Livery", engine::ShaderKind::Lit, s.livery),
                Material("Sign", engine::ShaderKind::Emissive, {1.0f, 0.6f, 0.1f, 1})};
    }
};

// Draws the pieces and adds no colliders itself; the `solid` flag is not looked at here.
GameObject* BuildBody(GameObject* root, const std::vector<Piece>& pieces, const std::vector<MaterialPtr>& finishes) {
    std::vector<BodyBox> boxes;
    boxes.reserve(pieces.size());
    for (const Piece& p : pieces) boxes.push_back({p.center, p.size, int(p.finish)});
    return CombinedBody(root, "Body", boxes, finishes);
}

// The roof bar: a dark housing with a red and a blue half that take turns.
void AddBeacon(GameObject* root, const CarShape& s) {
    // The housing is 0.1 high and centred 0.06 above the roof, so its underside floats 0.01 clear
    // of it. The halves are children of the housing, and BeaconFlasher sits on the housing to find
    // them there.
    GameObject* beacon = MeshChild(root, "Migalka", {0, s.roofY + 0.06f, s.roofZ},
                                   engine::Primitives::Box({1.1f, 0.1f, 0.25f}),
                                   Material("BeaconHousing", engine::ShaderKind::Lit, {0.1f, 0.1f, 0.1f, 1}));
    MeshChild(beacon, "BeaconA", {-0.3f, 0.08f, 0}, engine::Primitives::Box({0.45f, 0.1f, 0.22f}),
              Material("BeaconRed", engine::ShaderKind::Emissive, {1.0f, 0.05f, 0.05f, 1}));
    MeshChild(beacon, "BeaconB", {0.3f, 0.08f, 0}, engine::Primitives::Box({0.45f, 0.1f, 0.22f}),
              Material("BeaconBlue", engine::ShaderKind::Emissive, {0.1f, 0.25f, 1.0f, 1}));
    beacon->AddComponent<BeaconFlasher>();
}

// Creates an emitter that stays idle until code plays it. The object's name is also the key
// AddHealth searches for. Particles are simulated in world space, so smoke trails behind a moving
// car instead of travelling with it.
engine::ParticleSystem* Effect(GameObject* root, const char* name, const Vector3& at, Color color, float size,
                               float rate, bool loop) {
    GameObject* o = Child(root, name, at);
    o->transform().SetLocalEulerAngles({-90, 0, 0});  // particles leave along the object's forward: up
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->SetSharedMaterial(Material(name, engine::ShaderKind::Transparent, color));
    p->playOnAwake = false;
    p->loop = loop;
    p->startColor = color;
    p->startSize = size;
    p->emissionRate = rate;
    p->simulationSpace = engine::ParticleSimulationSpace::World;
    return p;
}

// Where the car's health shows: smoke from the bonnet, the explosion, the hit-point bar above the roof.
void AddHealthAnchors(GameObject* root, const CarShape& s) {
    // Smoke rises a little above the lamps and 0.8 behind them: for the saloon that is y 0.84 +
    // 0.4 = 1.24 and z 2.26 - 0.8 = 1.46.
    const Vector3 bonnet{0, s.lampY + 0.4f, s.lampZFront - 0.8f};
    auto* small = Effect(root, "SmallSmokeColum", bonnet, {0.75f, 0.75f, 0.75f, 0.5f}, 0.8f, 10, true);
    small->startSpeed = 1.5f, small->startLifetime = 2.0f, small->shapeAngle = 12;
    auto* big = Effect(root, "BigSmokeColum", bonnet, {0.12f, 0.12f, 0.12f, 0.8f}, 1.6f, 18, true);
    big->startSpeed = 2.5f, big->startLifetime = 3.0f, big->shapeAngle = 15;
    // A single burst, as it does not loop: a rate of 150 over a duration of 0.4 comes to about 60
    // particles. The wide angle of 80 throws them out to the sides, and they fade to a transparent
    // dark colour.
    auto* boom = Effect(root, "DeathPart", {0, s.lampY, 0}, {1.0f, 0.55f, 0.1f, 1}, 1.5f, 150, false);
    boom->duration = 0.4f, boom->startSpeed = 8, boom->startLifetime = 1.2f, boom->shapeAngle = 80;
    boom->endColor = Color(0.15f, 0.12f, 0.1f, 0);
    GameObject* bar =
        MeshChild(root, "HPBar", {0, s.roofY + 1.0f, s.roofZ}, engine::Primitives::Box({1.6f, 0.14f, 0.04f}),
                  Material("HPBar", engine::ShaderKind::Emissive, {0.9f, 0.1f, 0.1f, 1}));
    // The bar starts hidden, so an undamaged car shows nothing above its roof when it is built.
    bar->SetActive(false);
}

// Searches the factions' cars only, so a traffic, parked or bus name comes back empty and the
// shape's own speed is used. An entry with a speed of zero or less counts as not set, and the
// search goes on.
std::optional<float> CatalogTopSpeed(std::string_view templateName) {
    auto catalogs = Infos::Asset();
    if (!catalogs) return std::nullopt;
    for (const EnemyType& faction : catalogs->Enemys)
        for (const EnemyCarTemplate& car : faction.EnemyCarPref)
            if (car.Pref == templateName && car.TopSpeed > 0) return car.TopSpeed;
    return std::nullopt;
}

// Hit points from the catalogue's traffic and hunter models; the bus and unknown names get 100.
float CatalogMaxHp(std::string_view templateName) {
    auto catalogs = Infos::Asset();
    if (!catalogs) return 100.0f;
    // A parked car shares the entry of its driving twin: a model listed as "Traffic/Sedan" also
    // matches "Parked/Sedan". The first match wins, and traffic models are searched before the
    // factions.
    for (const TrafficCarModel& model : catalogs->Traffic.CarModels)
        if (model.Pref == templateName || "Parked/" + std::string(LastPart(model.Pref)) == templateName)
            return model.MaxHP;
    for (const EnemyType& faction : catalogs->Enemys)
        for (const EnemyCarTemplate& car : faction.EnemyCarPref)
            if (car.Pref == templateName) return car.MaxHP;
    return 100.0f;
}

// The role settles everything except hunters; a bus counts as traffic. For a hunter the
// catalogue's faction decides first, whatever the model is called.
CarKind KindFor(std::string_view templateName, Role role) {
    if (role == Role::Parked) return CarKind::Parked;
    if (role != Role::Hunter) return CarKind::Traffic;
    auto catalogs = Infos::Asset();
    if (catalogs)
        for (const EnemyType& faction : catalogs->Enemys)
            for (const EnemyCarTemplate& car : faction.EnemyCarPref)
                if (car.Pref == templateName)
                    return faction.Faction == EEnemyType::Ment ? CarKind::Police : CarKind::Bandit;
    // Reached without a catalogue or when it does not list the car. The name then decides, and
    // anything without "Police" in it is a bandit.
    return templateName.find("Police") != std::string_view::npos ? CarKind::Police : CarKind::Bandit;
}

// Every car but the player's can be worn down and wrecked; the template's smoke, fire and bar are its effects.
void AddHealth(GameObject& root, std::string_view templateName, Role role) {
    // The anchors from AddHealthAnchors must already exist, since they are found here by name. The
    // fields are filled before the hit points and kind are attached in the last call.
    auto* health = root.AddComponent<CarHealthSystem>();
    Transform& t = root.transform();
    auto effect = [&t](const char* name) -> engine::ParticleSystem* {
        Transform* found = t.Find(name);
        return found ? found->gameObject().GetComponent<engine::ParticleSystem>() : nullptr;
    };
    // The lambda gives null for a child that is missing, so a renamed effect shows up as an empty
    // field here and not as an error.
    health->SmallSmokeColum = effect("SmallSmokeColum");
    health->BigSmokeColum = effect("BigSmokeColum");
    health->DeathPart = effect("DeathPart");
    if (Transform* bar = t.Find("HPBar")) health->HPSlider = bar;
    AttachHealthToTrafficCar(root, CatalogMaxHp(templateName), KindFor(templateName, role));
}

// Hunters share the tag of ordinary traffic; the two are told apart by the CarKind. The return
// after the switch covers a value outside the enum.
const char* TagFor(Role role) {
    switch (role) {
        case Role::Traffic:
        case Role::Hunter: return "AI";
        case Role::Parked: return "Car";
        case Role::Bus: return "Bus";
    }
    return "AI";
}

// Assembles a car from its shape. The root comes first, with its collision shape and mass, and the
// other steps hang their parts on it. The shape is only read, and the finishes are made anew on
// each call.
GameObject* BuildCar(const std::string& templateName, const CarShape& s, Role role) {
    const CarFinishes f(s);
    GameObject* root =
        CarRoot(std::string(LastPart(templateName)), TagFor(role), s.pieces, s.mass, s.centerOfMassHeight);

    GameObject* shell = BuildBody(root, s.pieces, f.body);
    // Lamps are hung on the body object and not on the root, unlike the wheels, beacon and
    // effects.
    AddLamps(shell,
             {.zFront = s.lampZFront, .zRear = s.lampZRear, .y = s.lampY, .halfWidth = s.halfWidth,
              .highBeamLift = 0.12f, .indicatorLift = 0.15f, .lampSize = {0.22f, 0.12f, 0.05f}},
             f.lamps);
    AddCarWheels(root, {.radius = s.wheelRadius, .width = s.wheelWidth, .halfTrack = s.halfTrack, .mountY = Mount(s),
                        .axles = s.axles, .mass = s.mass, .grip = s.grip, .tyre = f.tyre, .hub = f.hub});
    if (s.beacon) AddBeacon(root, s);
    AddHealthAnchors(root, s);
    // Placed 3 units ahead of the front lamps: for the saloon, at z 5.26.
    Child(root, "brakeIndicatorZone", {0, Mount(s), s.lampZFront + 3.0f});
    if (role == Role::Bus) {
        // The route driver measures from the front axle and looks ahead and to the side from the nose.
        Child(root, "frontAxle", {0, Mount(s), s.axles.front()});
        // On a bus this is z 5.77 + 0.3 = 6.07, past the end of the shell at 5.75 and of the
        // bumper at 5.84, so the point lies outside the bus's own collision box.
        Child(root, "forwardChecker", {0, Mount(s) + 0.6f, s.lampZFront + 0.3f});
        Child(root, "sideChecker", {s.halfWidth, Mount(s) + 0.6f, s.lampZFront - 0.5f});
    }

    auto* controller = root->AddComponent<engine::VehicleController>();
    controller->engine = s.engine;
    controller->steerAngle = s.steerAngle;
    controller->maxspeed = CatalogTopSpeed(templateName).value_or(s.maxSpeed);
    // Nobody at the keyboard drives these: code sets the inputs.
    controller->externalController = true;
    // A parked car has the full controller but starts with its engine off and the handbrake fully
    // applied, so it stays put until code changes the inputs.
    if (role == Role::Parked) {
        controller->runEngineAtAwake = false;
        controller->handbrakeInput = 1;
    }
    // Comes last, after the effects and the bar it looks up have been created.
    AddHealth(*root, templateName, role);
    return root;
}

// A tram car: one long body moved along its rails by its own mover, so its body is kinematic.
GameObject* BuildTram() {
    constexpr float halfLength = 7.5f, width = 2.4f, floorY = 0.9f, height = 2.6f;
    GameObject* root = GameObject::Create("Tram");
    root->SetTag("Car");
    root->SetLayer(GameLayers::Car);
    auto* box = root->AddComponent<engine::BoxCollider>();
    // One box stands in for the whole tram. It is centred at 0.9 + 1.3 - 0.3 = 1.9 and 3.2 high,
    // so it spans 0.3 to 3.5: from below the skirt up to the roof, without the pantograph.
    box->SetCenter({0, floorY + height * 0.5f - 0.3f, 0});
    box->SetSize({width, height + 0.6f, halfLength * 2});
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(25000);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);

    // Serves only to pass colours to CarFinishes; its mass, wheels and engine values are never
    // used for the tram. None of the pieces below is marked solid, as the box above is the
    // collision shape.
    CarShape look;
    look.paint = {0.75f, 0.1f, 0.12f, 1};
    look.livery = {0.95f, 0.93f, 0.85f, 1};
    const float top = floorY + height;
    std::vector<Piece> pieces = {
        {"Shell", {0, floorY + height * 0.5f, 0}, {width, height, halfLength * 2}, Finish::Paint},
        {"Skirt", {0, floorY - 0.2f, 0}, {width - 0.1f, 0.4f, halfLength * 2 - 0.4f}, Finish::Trim},
        {"Band", {0, floorY + 0.5f, 0}, {width + 0.02f, 0.35f, halfLength * 2 + 0.02f}, Finish::Livery},
        {"WindowsLeft", {-width * 0.5f - 0.01f, floorY + 1.6f, 0}, {0.04f, 1.0f, halfLength * 2 - 1.2f}, Finish::Glass},
        {"WindowsRight", {width * 0.5f + 0.01f, floorY + 1.6f, 0}, {0.04f, 1.0f, halfLength * 2 - 1.2f}, Finish::Glass},
        {"CabFront", {0, floorY + 1.6f, halfLength + 0.01f}, {width - 0.3f, 1.2f, 0.04f}, Finish::Glass},
        {"CabRear", {0, floorY + 1.6f, -halfLength - 0.01f}, {width - 0.3f, 1.2f, 0.04f}, Finish::Glass},
        {"RouteSignFront", {0, top - 0.25f, halfLength + 0.02f}, {1.4f, 0.25f, 0.04f}, Finish::Sign},
        {"RouteSignRear", {0, top - 0.25f, -halfLength - 0.02f}, {1.4f, 0.25f, 0.04f}, Finish::Sign},
        {"HeadlampL", {-0.8f, floorY + 0.5f, halfLength + 0.03f}, {0.25f, 0.15f, 0.04f}, Finish::Sign},
        {"HeadlampR", {0.8f, floorY + 0.5f, halfLength + 0.03f}, {0.25f, 0.15f, 0.04f}, Finish::Sign},
        {"RoofUnit", {0, top + 0.15f, 2.5f}, {1.5f, 0.3f, 3.0f}, Finish::Trim},
        {"PantographBase", {0, top + 0.35f, -1.0f}, {1.0f, 0.1f, 1.0f}, Finish::Chrome},
        {"PantographArm", {0, top + 0.8f, -1.0f}, {0.06f, 0.9f, 0.06f}, Finish::Chrome},
        {"PantographShoe", {0, top + 1.25f, -1.0f}, {1.4f, 0.05f, 0.1f}, Finish::Chrome},
    };
    // Three doors on each side, at z 5.5, 0.5 and -5.0. Unlike the bus, the tram has doors on both
    // sides.
    for (float side : {-1.0f, 1.0f})
        for (float z : {halfLength - 2.0f, 0.5f, -halfLength + 2.5f})
            pieces.push_back({"Door", {side * (width * 0.5f + 0.015f), floorY + 1.1f, z}, {0.03f, 2.0f, 1.2f},
                              Finish::Trim});
    const CarFinishes f(look);
    BuildBody(root, pieces, f.body);

    // Two bogies on the rails, drawn only: the mover carries the car.
    constexpr float halfGauge = 0.72f, wheelRadius = 0.38f;
    for (float z : {halfLength - 2.5f, -halfLength + 2.5f}) {
        // Index 1 is the trim material, by the order of Finish. The bogie's height of wheelRadius
        // + 0.1 and the wheels' offset of -0.1 cancel out, so the axles sit at 0.38 and the wheels
        // just touch the ground plane.
        GameObject* bogie = MeshChild(root, z > 0 ? "BogieFront" : "BogieRear", {0, wheelRadius + 0.1f, z},
                                      engine::Primitives::Box({1.9f, 0.3f, 2.2f}), f.body[1]);
        for (float dz : {-0.75f, 0.75f})
            for (float x : {-halfGauge, halfGauge})
                AxleCylinder(bogie, "Wheel", {x, -0.1f, dz}, wheelRadius, 0.12f, 14, f.tyre);
    }
    Child(root, "forwardChecker", {0, floorY + 0.5f, halfLength + 0.3f});
    return root;
}

// Keeps the order of the table, so an index into a name list matches the row of the model.
std::vector<std::string> Prefixed(const char* prefix, const Model* models, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back(prefix + std::string(models[i].name));
    return names;
}

}  // namespace

namespace VehicleTemplateNames {

// The list is built on the first call and kept for the rest of the run, so callers may hold on to
// the reference.
const std::vector<std::string>& TrafficCars() {
    static const std::vector<std::string> names = Prefixed("Traffic/", TrafficModels, std::size(TrafficModels));
    return names;
}

const std::vector<std::string>& Hunters() {
    static const std::vector<std::string> names = Prefixed("Hunters/", HunterModels, std::size(HunterModels));
    return names;
}

// Uses the traffic table on purpose: the same index gives the same model driving and parked.
const std::vector<std::string>& ParkedCars() {
    static const std::vector<std::string> names = Prefixed("Parked/", TrafficModels, std::size(TrafficModels));
    return names;
}

}  // namespace VehicleTemplateNames

// The lambdas keep their own copies of the name and the table row, since they run long after the
// loop has ended. The shape function is called inside them, so each spawn gets new data.
void RegisterVehicleTemplates() {
    for (const Model& m : TrafficModels) {
        const std::string traffic = "Traffic/" + std::string(m.name);
        Templates::Register({traffic, [traffic, m] { return BuildCar(traffic, m.shape(), Role::Traffic); }});
        const std::string parked = "Parked/" + std::string(m.name);
        Templates::Register({parked, [parked, m] { return BuildCar(parked, m.shape(), Role::Parked); }});
    }
    for (const Model& m : HunterModels) {
        const std::string name = "Hunters/" + std::string(m.name);
        Templates::Register({name, [name, m] { return BuildCar(name, m.shape(), Role::Hunter); }});
    }
    // Bus and tram are single models outside the tables, so they are registered by hand and appear
    // in none of the lists above.
    const std::string bus(VehicleTemplateNames::CityBus);
    Templates::Register({bus, [bus] { return BuildCar(bus, CityBus(), Role::Bus); }});
    Templates::Register({std::string(VehicleTemplateNames::Tram), [] { return BuildTram(); }});
    RegisterTrailerTemplates();
    RegisterPeopleTemplates();
}

}  // namespace citydrive
