#include "scenes/PlayerCars.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "jobs/CargoController.h"
#include "jobs/CargoLoadController.h"
#include "jobs/CargoRig.h"
#include "jobs/JobRig.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/CarLoad.h"
#include "vehicle/CarMETERS.h"
#include "vehicle/DamageRig.h"
#include "vehicle/EngineControll.h"
#include "vehicle/FuelRig.h"
#include "vehicle/WiperSweep.h"
#include "world/TemplateKit.h"
#include "world/TemplateRegistry.h"

namespace citydrive {
namespace {

using namespace TemplateKit;

// Enough vertices for the body to dent smoothly, few enough to deform every hit.
constexpr int BodySegments = 6;

// Hidden stands for a piece that is not drawn: Finishes::For gives it no material and BuildCar
// skips it, while CarRoot still receives it for the collision shape.
enum class Finish { Paint, Trim, Deck, CargoBox, Chrome, Sign, Hidden };

// A box of the car: drawn with its finish, and solid when it is part of the body's collision shape.
struct Piece {
    const char* name;
    Vector3 center;
    Vector3 size;
    Finish finish;
    bool solid = true;
};

struct Pane {
    Vector3 center;
    Vector3 size;
};

struct Style {
    float wheelRadius = 0.34f;
    float halfTrack = 0.82f;
    std::vector<float> axles;  // z of each axle, the steered one first
    Vector3 bodySize;          // the painted shell named "Body"
    Vector3 bodyCenter;
    std::vector<Piece> pieces;  // the rest of the car; the first solid piece is the chassis
    // The cab the driver sits in, lined inside. Every pane lies on one of its faces, at most one pane a face, and
    // the first pane is the windscreen.
    Vector3 cabSize;
    Vector3 cabCenter;
    std::vector<Pane> panes;
    // The load area: floor height and its extent.
    float floorY = 0;
    // z runs forward, so bedMinZ is the rear end and bedMaxZ the front end. LayOut divides this
    // stretch into rows, and the cargo guard stands just behind bedMinZ.
    float bedMinZ = 0, bedMaxZ = 0, bedHalfWidth = 0;
    // Positions relative to the car's root: where the driver sits, then the inside and the salon
    // camera.
    Vector3 seat, eye, salon;
    float lampZFront = 0, lampZRear = 0, lampY = 0;
    engine::EngineSettings engine;
    float maxSpeed = 120;
};

// Flat pull from standstill and a short two-speed box, as an electric traction motor has.
engine::EngineSettings TractionMotor() {
    engine::EngineSettings s;
    s.torqueCurve = {{400, 1100}, {1800, 1100}, {3200, 800}, {4200, 500}};
    s.minRPM = 400;
    s.maxRPM = 4400;
    s.gearRatios = {2.6f, 1.5f};
    s.reverseRatio = 2.6f;
    s.finalDrive = 4.8f;
    // The two shift points lie far enough apart to avoid hunting. Changing up at 3800 drops the
    // motor to 3800 * 1.5 / 2.6, about 2190, well above 1400; changing down at 1400 lifts it to
    // about 2430, well below 3800.
    s.shiftUpRPM = 3800;
    s.shiftDownRPM = 1400;
    s.shiftTime = 0.3f;
    s.rpmResponse = 6;
    s.engineBrakeTorque = 220;
    s.dragArea = 3.2f;
    s.maxReverseSpeed = 15;
    return s;
}

Style VanStyle() {
    Style s;
    s.wheelRadius = 0.34f;
    s.halfTrack = 0.82f;
    s.axles = {1.6f, -1.5f};
    const float m = s.wheelRadius + 0.12f;
    s.bodySize = {1.9f, 1.95f, 5.0f};
    s.bodyCenter = {0, m + 1.0f, 0};
    s.cabSize = {1.9f, 1.95f, 1.0f};  // the front metre of the body, behind a bulkhead
    s.cabCenter = {0, m + 1.0f, 2.0f};
    s.floorY = m + 0.3f;
    s.pieces = {
        {"Chassis", {0, m + 0.15f, 0}, {1.9f, 0.3f, 5.0f}, Finish::Hidden},
        {"Cab", {0, m + 1.1f, 2.0f}, {1.9f, 1.6f, 1.0f}, Finish::Hidden},
        {"Roof", {0, m + 1.95f, 0}, {1.9f, 0.1f, 5.0f}, Finish::Hidden},
        {"WallLeft", {-0.9f, m + 1.1f, 0}, {0.1f, 1.6f, 5.0f}, Finish::Hidden},
        {"WallRight", {0.9f, m + 1.1f, 0}, {0.1f, 1.6f, 5.0f}, Finish::Hidden},
        {"RearDoors", {0, m + 1.1f, -2.45f}, {1.9f, 1.6f, 0.1f}, Finish::Hidden},
        {"Bumper", {0, m + 0.1f, 2.55f}, {1.95f, 0.25f, 0.15f}, Finish::Trim, false},
    };
    s.panes = {{{0, m + 1.45f, 2.51f}, {1.7f, 0.7f, 0.04f}},
               {{-0.96f, m + 1.45f, 1.9f}, {0.04f, 0.55f, 0.9f}},
               {{0.96f, m + 1.45f, 1.9f}, {0.04f, 0.55f, 0.9f}}};
    s.bedMinZ = -2.3f, s.bedMaxZ = 1.3f, s.bedHalfWidth = 0.75f;
    s.seat = {-0.45f, m + 0.55f, 1.75f};
    s.eye = {-0.45f, m + 1.4f, 1.7f};
    s.salon = {0.45f, m + 1.35f, 1.6f};
    s.lampZFront = 2.52f, s.lampZRear = -2.52f, s.lampY = m + 0.55f;
    s.engine = Scaled(engine::EngineSettings::Car(), 1.7f);
    s.maxSpeed = 140;
    return s;
}

Style BoxTruckStyle() {
    Style s;
    s.wheelRadius = 0.48f;
    s.halfTrack = 1.0f;
    s.axles = {2.5f, -2.0f};
    const float m = s.wheelRadius + 0.12f;
    s.bodySize = {2.3f, 2.0f, 1.9f};
    s.bodyCenter = {0, m + 1.15f, 2.75f};
    s.cabSize = s.bodySize;
    s.cabCenter = s.bodyCenter;
    s.floorY = m + 0.4f;
    s.pieces = {
        {"Chassis", {0, m + 0.2f, 0}, {2.3f, 0.4f, 7.6f}, Finish::Trim},
        {"CabShell", {0, m + 1.15f, 2.75f}, {2.3f, 2.0f, 1.9f}, Finish::Hidden},
        {"BoxFront", {0, m + 1.7f, 1.7f}, {2.4f, 2.6f, 0.1f}, Finish::CargoBox},
        {"BoxLeft", {-1.15f, m + 1.7f, -1.05f}, {0.1f, 2.6f, 5.6f}, Finish::CargoBox},
        {"BoxRight", {1.15f, m + 1.7f, -1.05f}, {0.1f, 2.6f, 5.6f}, Finish::CargoBox},
        {"BoxRoof", {0, m + 3.0f, -1.05f}, {2.4f, 0.1f, 5.6f}, Finish::CargoBox},
        {"BoxDoors", {0, m + 1.7f, -3.8f}, {2.4f, 2.6f, 0.1f}, Finish::Trim},
        {"Bumper", {0, m + 0.1f, 3.75f}, {2.35f, 0.3f, 0.15f}, Finish::Chrome, false},
    };
    s.panes = {{{0, m + 1.6f, 3.71f}, {2.1f, 0.8f, 0.04f}},
               {{-1.16f, m + 1.6f, 2.8f}, {0.04f, 0.7f, 1.2f}},
               {{1.16f, m + 1.6f, 2.8f}, {0.04f, 0.7f, 1.2f}}};
    s.bedMinZ = -3.6f, s.bedMaxZ = 1.5f, s.bedHalfWidth = 1.0f;
    s.seat = {-0.55f, m + 0.75f, 2.7f};
    s.eye = {-0.55f, m + 1.6f, 2.85f};
    s.salon = {0.55f, m + 1.6f, 2.6f};
    s.lampZFront = 3.72f, s.lampZRear = -3.87f, s.lampY = m + 0.45f;
    s.engine = engine::EngineSettings::Truck();
    s.maxSpeed = 110;
    return s;
}

Style FlatbedStyle() {
    Style s;
    s.wheelRadius = 0.5f;
    s.halfTrack = 1.0f;
    s.axles = {2.8f, -1.4f, -2.7f};
    const float m = s.wheelRadius + 0.12f;
    s.bodySize = {2.35f, 2.1f, 2.0f};
    s.bodyCenter = {0, m + 1.2f, 3.0f};
    s.cabSize = s.bodySize;
    s.cabCenter = s.bodyCenter;
    s.floorY = m + 0.45f;
    s.pieces = {
        {"Chassis", {0, m + 0.2f, 0}, {2.2f, 0.4f, 8.2f}, Finish::Trim},
        {"CabShell", {0, m + 1.2f, 3.0f}, {2.35f, 2.1f, 2.0f}, Finish::Hidden},
        {"Deck", {0, m + 0.43f, -1.0f}, {2.45f, 0.06f, 6.1f}, Finish::Deck},
        {"Headboard", {0, m + 1.1f, 1.9f}, {2.45f, 1.3f, 0.12f}, Finish::Chrome},
        {"RailLeft", {-1.2f, m + 0.6f, -1.0f}, {0.06f, 0.3f, 6.1f}, Finish::Trim},
        {"RailRight", {1.2f, m + 0.6f, -1.0f}, {0.06f, 0.3f, 6.1f}, Finish::Trim},
        {"Tailboard", {0, m + 0.6f, -4.05f}, {2.45f, 0.3f, 0.06f}, Finish::Trim},
        {"Bumper", {0, m + 0.1f, 4.05f}, {2.35f, 0.3f, 0.15f}, Finish::Chrome, false},
    };
    s.panes = {{{0, m + 1.7f, 4.01f}, {2.1f, 0.8f, 0.04f}},
               {{-1.19f, m + 1.7f, 3.1f}, {0.04f, 0.7f, 1.2f}},
               {{1.19f, m + 1.7f, 3.1f}, {0.04f, 0.7f, 1.2f}}};
    s.bedMinZ = -3.8f, s.bedMaxZ = 1.6f, s.bedHalfWidth = 1.05f;
    s.seat = {-0.55f, m + 0.8f, 3.0f};
    s.eye = {-0.55f, m + 1.7f, 3.15f};
    s.salon = {0.55f, m + 1.65f, 2.9f};
    s.lampZFront = 4.02f, s.lampZRear = -4.1f, s.lampY = m + 0.45f;
    s.engine = Scaled(engine::EngineSettings::Truck(), 1.2f);
    s.maxSpeed = 105;
    return s;
}

Style TractorStyle() {
    Style s;
    s.wheelRadius = 0.52f;
    s.halfTrack = 1.02f;
    s.axles = {1.9f, -1.2f, -2.5f};
    const float m = s.wheelRadius + 0.12f;
    s.bodySize = {2.45f, 2.6f, 2.3f};
    s.bodyCenter = {0, m + 1.5f, 1.95f};
    s.cabSize = s.bodySize;
    s.cabCenter = s.bodyCenter;
    s.floorY = m + 0.4f;
    s.pieces = {
        {"Chassis", {0, m + 0.2f, -0.2f}, {2.1f, 0.4f, 6.4f}, Finish::Trim},
        {"CabShell", {0, m + 1.5f, 1.95f}, {2.45f, 2.6f, 2.3f}, Finish::Hidden},
        {"Grille", {0, m + 0.9f, 3.12f}, {1.6f, 0.9f, 0.05f}, Finish::Chrome, false},
        {"Bumper", {0, m + 0.15f, 3.15f}, {2.45f, 0.35f, 0.2f}, Finish::Chrome, false},
        {"ToolBox", {0, m + 0.65f, 0.4f}, {2.0f, 0.5f, 0.7f}, Finish::Trim},
    };
    s.panes = {{{0, m + 2.1f, 3.11f}, {2.2f, 0.9f, 0.04f}},
               {{-1.24f, m + 2.1f, 2.2f}, {0.04f, 0.8f, 1.3f}},
               {{1.24f, m + 2.1f, 2.2f}, {0.04f, 0.8f, 1.3f}}};
    // One small slot on the tool box behind the cab.
    s.floorY = m + 0.9f;
    s.bedMinZ = 0.2f, s.bedMaxZ = 0.6f, s.bedHalfWidth = 0.8f;
    s.seat = {-0.6f, m + 1.0f, 2.0f};
    s.eye = {-0.6f, m + 2.1f, 2.1f};
    s.salon = {0.6f, m + 2.0f, 1.9f};
    s.lampZFront = 3.13f, s.lampZRear = -3.42f, s.lampY = m + 0.45f;
    s.engine = Scaled(engine::EngineSettings::Truck(), 1.6f);
    s.engine.dragArea = 3.0f;
    s.maxSpeed = 110;
    return s;
}

Style TaxiStyle() {
    Style s;
    s.wheelRadius = 0.32f;
    s.halfTrack = 0.78f;
    s.axles = {1.35f, -1.35f};
    const float m = s.wheelRadius + 0.12f;
    s.bodySize = {1.8f, 0.75f, 4.6f};
    s.bodyCenter = {0, m + 0.38f, 0};
    s.cabSize = {1.6f, 0.6f, 2.3f};  // the painted cabin on top
    s.cabCenter = {0, m + 1.05f, -0.15f};
    s.floorY = m + 0.76f;
    s.pieces = {
        {"Chassis", {0, m + 0.38f, 0}, {1.8f, 0.75f, 4.6f}, Finish::Hidden},
        {"Cabin", {0, m + 1.05f, -0.15f}, {1.6f, 0.6f, 2.3f}, Finish::Paint},
        {"TaxiSign", {0, m + 1.48f, -0.15f}, {0.7f, 0.25f, 0.3f}, Finish::Sign, false},
        {"BumperFront", {0, m + 0.2f, 2.33f}, {1.82f, 0.25f, 0.1f}, Finish::Chrome, false},
        {"BumperRear", {0, m + 0.2f, -2.33f}, {1.82f, 0.25f, 0.1f}, Finish::Chrome, false},
    };
    s.panes = {{{0, m + 1.05f, 1.01f}, {1.5f, 0.5f, 0.04f}},
               {{0, m + 1.05f, -1.31f}, {1.5f, 0.5f, 0.04f}},
               {{-0.81f, m + 1.05f, -0.15f}, {0.04f, 0.45f, 2.1f}},
               {{0.81f, m + 1.05f, -0.15f}, {0.04f, 0.45f, 2.1f}}};
    // Parcels ride on the boot lid.
    s.bedMinZ = -2.1f, s.bedMaxZ = -1.5f, s.bedHalfWidth = 0.6f;
    s.seat = {-0.4f, m + 0.45f, 0.3f};
    s.eye = {-0.4f, m + 1.05f, 0.2f};
    s.salon = {0.4f, m + 1.05f, -0.8f};
    s.lampZFront = 2.31f, s.lampZRear = -2.31f, s.lampY = m + 0.5f;
    s.engine = Scaled(engine::EngineSettings::Car(), 1.3f);
    s.maxSpeed = 170;
    return s;
}

Style TrolleybusStyle() {
    Style s;
    s.wheelRadius = 0.5f;
    s.halfTrack = 1.05f;
    s.axles = {3.6f, -2.4f, -3.7f};
    const float m = s.wheelRadius + 0.12f;
    s.bodySize = {2.5f, 2.7f, 11.0f};
    s.bodyCenter = {0, m + 1.45f, 0};
    s.cabSize = s.bodySize;
    s.cabCenter = s.bodyCenter;
    s.floorY = m + 0.35f;
    s.pieces = {
        {"Floor", {0, m + 0.15f, 0}, {2.5f, 0.3f, 11.0f}, Finish::Hidden},
        {"Roof", {0, m + 2.75f, 0}, {2.5f, 0.1f, 11.0f}, Finish::Hidden},
        {"WallLeft", {-1.2f, m + 1.45f, 0}, {0.1f, 2.5f, 11.0f}, Finish::Hidden},
        {"WallRight", {1.2f, m + 1.45f, 0}, {0.1f, 2.5f, 11.0f}, Finish::Hidden},
        {"Front", {0, m + 1.45f, 5.45f}, {2.5f, 2.5f, 0.1f}, Finish::Hidden},
        {"Rear", {0, m + 1.45f, -5.45f}, {2.5f, 2.5f, 0.1f}, Finish::Hidden},
        {"RoofGear", {0, m + 2.95f, -1.0f}, {1.6f, 0.3f, 2.4f}, Finish::Trim, false},
        {"Bumper", {0, m + 0.1f, 5.55f}, {2.5f, 0.3f, 0.12f}, Finish::Trim, false},
    };
    s.panes = {{{0, m + 1.75f, 5.51f}, {2.3f, 1.3f, 0.04f}},
               {{-1.26f, m + 1.75f, 0}, {0.04f, 1.0f, 10.6f}},
               {{1.26f, m + 1.75f, 0}, {0.04f, 1.0f, 10.6f}},
               {{0, m + 1.85f, -5.51f}, {2.0f, 0.8f, 0.04f}}};
    // Luggage by the rear bench.
    s.bedMinZ = -5.0f, s.bedMaxZ = -4.2f, s.bedHalfWidth = 0.8f;
    s.seat = {-0.6f, m + 0.85f, 4.15f};
    s.eye = {-0.6f, m + 1.75f, 4.2f};
    s.salon = {0.5f, m + 1.9f, -2.0f};
    s.lampZFront = 5.52f, s.lampZRear = -5.52f, s.lampY = m + 0.5f;
    s.engine = TractionMotor();
    s.maxSpeed = 70;
    return s;
}

Style StyleData(PlayerCarStyle style) {
    switch (style) {
        case PlayerCarStyle::Van: return VanStyle();
        case PlayerCarStyle::BoxTruck: return BoxTruckStyle();
        case PlayerCarStyle::Flatbed: return FlatbedStyle();
        case PlayerCarStyle::TractorUnit: return TractorStyle();
        case PlayerCarStyle::Taxi: return TaxiStyle();
        case PlayerCarStyle::Trolleybus: return TrolleybusStyle();
    }
    // Reached just for a value outside the enum. The switch has no default, so compilers can warn
    // when a new style lacks a case.
    return VanStyle();
}

// Fresh per car, so painting or tinting one car leaves the others alone.
struct Finishes {
    MaterialPtr paint = Material("Paint", engine::ShaderKind::Lit, {1, 1, 1, 1});
    MaterialPtr windows = Material("Windows", engine::ShaderKind::Transparent, {0.08f, 0.1f, 0.14f, 0.3f});
    MaterialPtr trim = Material("Trim", engine::ShaderKind::Lit, {0.12f, 0.12f, 0.13f, 1});
    MaterialPtr deck = Material("Deck", engine::ShaderKind::Lit, {0.45f, 0.32f, 0.2f, 1});
    MaterialPtr cargoBox = Material("CargoBox", engine::ShaderKind::Lit, {0.92f, 0.92f, 0.9f, 1});
    MaterialPtr chrome = Material("Chrome", engine::ShaderKind::Lit, {0.75f, 0.76f, 0.78f, 1});
    MaterialPtr sign = Material("TaxiSign", engine::ShaderKind::Emissive, {1.0f, 0.82f, 0.1f, 1});
    MaterialPtr tyre = Material("Tyre", engine::ShaderKind::Lit, {0.05f, 0.05f, 0.05f, 1});
    MaterialPtr lining = Material("Lining", engine::ShaderKind::Lit, {0.3f, 0.3f, 0.32f, 1});
    MaterialPtr dash = Material("Dashboard", engine::ShaderKind::Lit, {0.1f, 0.1f, 0.11f, 1});
    LampFinishes lamps;

    MaterialPtr For(Finish f) const {
        switch (f) {
            case Finish::Paint: return paint;
            case Finish::Trim: return trim;
            case Finish::Deck: return deck;
            case Finish::CargoBox: return cargoBox;
            case Finish::Chrome: return chrome;
            case Finish::Sign: return sign;
            case Finish::Hidden: return nullptr;
        }
        return nullptr;
    }
};

// Slots in rows of two across the bed, spread evenly from front to back.
void LayOut(GameObject* parent, const char* name, int count, const Style& s) {
    // Besides adding nothing for an empty load, this keeps rows from becoming zero in the division
    // below.
    if (count <= 0) return;
    const int columns = count >= 2 ? 2 : 1;
    // Rounds up, so an odd slot gets a row of its own: 5 slots make (5 + 1) / 2 = 3 rows. On the
    // van's 3.6 long bed each row is 1.2 deep, with centres at z 0.7, -0.5 and -1.7.
    const int rows = (count + columns - 1) / columns;
    const float rowSpan = (s.bedMaxZ - s.bedMinZ) / float(rows);
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        // A lone slot sits on the centre line; pairs stand halfway out on each side, 0.375 on the
        // van. The left-over slot of an odd count stays on the left.
        const float x = columns == 1 ? 0.0f : (column == 0 ? -0.5f : 0.5f) * s.bedHalfWidth;
        const float z = s.bedMaxZ - rowSpan * (float(row) + 0.5f);
        // Siblings share one name, so their order, front row first and left before right, is what
        // distinguishes them in the hierarchy besides their position.
        Child(parent, name, {x, s.floorY, z});
    }
}

// The car's load as its engine sees it: the city's cargo controller counts the objects on board, and a full bed
// fills the slots of the kind the contract loads (the small ones before any contract), so a full load is a full
// load whichever slots it rides on.
class CargoBedLoad final : public CarLoad {
public:
    int ObjectsOnBoard() const override {
        const CargoController* cargo = CargoController::Instance.get();
        return cargo ? cargo->CargoObjCount() : 0;
    }
    int LoadPoints() const override {
        const CargoLoadController* bed = GetComponent<CargoLoadController>();
        if (!bed) return 0;
        const CargoController* cargo = CargoController::Instance.get();
        const CargoPoint* contract = cargo ? cargo->CurrentCargoContract : nullptr;
        const bool big = contract && contract->CargoOnPoint &&
                         CargoRules::SlotsFor(*contract->CargoOnPoint) == CargoRules::SlotKind::Big;
        return int(big ? bed->BigSlots().size() : bed->SmallSlots().size());
    }
    Subscription WatchCount(std::function<void()> changed) override {
        CargoController* cargo = CargoController::Instance.get();
        return cargo ? cargo->ChangeCargoObjCount.Add(std::move(changed)) : Subscription();
    }
};

// The driver's hands on the wheel rim, as the inside view sees them from `eye` (relative to the seat): low in the
// picture, over the dashboard. Hidden until that view shows them.
GameObject* InsideHands(GameObject* seat, const Vector3& eye) {
    const MaterialPtr skin = Material("Skin", engine::ShaderKind::Lit, {0.87f, 0.7f, 0.58f, 1});
    const MaterialPtr sleeve = Material("Sleeve", engine::ShaderKind::Lit, {0.2f, 0.35f, 0.65f, 1});
    GameObject* hands = Child(seat, "ruki", Vector3::zero());
    for (float x : {-1.0f, 1.0f}) {
        GameObject* forearm = MeshChild(hands, "Forearm", eye + Vector3{x * 0.24f, -0.28f, 0.33f},
                                        engine::Primitives::Box({0.08f, 0.08f, 0.3f}), sleeve);
        forearm->transform().SetLocalEulerAngles({-20, 0, 0});
        MeshChild(hands, "Hand", eye + Vector3{x * 0.22f, -0.2f, 0.5f}, engine::Primitives::Sphere(0.05f, 10, 8),
                  skin);
    }
    hands->SetActive(false);
    return hands;
}

// Two wiper blades parked along the bottom of the windscreen, each on a pivot at its left end.
WiperSweep* Wipers(GameObject* root, const Pane& windscreen, const MaterialPtr& finish) {
    GameObject* wipers = Child(root, "Wipers", Vector3::zero());
    const float bottom = windscreen.center.y - windscreen.size.y * 0.5f + 0.04f;
    const float front = windscreen.center.z + windscreen.size.z * 0.5f + 0.015f;
    const float length = std::min(windscreen.size.x * 0.5f - 0.14f, windscreen.size.y - 0.1f);
    const float left = windscreen.center.x - windscreen.size.x * 0.5f + 0.08f;
    for (float x : {left, windscreen.center.x + 0.04f}) {
        GameObject* pivot = Child(wipers, x == left ? "WiperLeft" : "WiperRight", {x, bottom, front});
        MeshChild(pivot, "Blade", {length * 0.5f, 0, 0}, engine::Primitives::Box({length, 0.025f, 0.02f}), finish);
    }
    return wipers->AddComponent<WiperSweep>();  // after the pivots, which it takes when it wakes
}

// The face of the cab a pane lies on: the axis it is thinnest along, and which way is out.
struct CabFace {
    int axis;     // 0 x, 1 y, 2 z
    float sign;   // +1 or -1
};

CabFace FaceOf(const Pane& pane, const Style& s) {
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (pane.size[a] < pane.size[axis]) axis = a;
    return {axis, pane.center[axis] < s.cabCenter[axis] ? -1.0f : 1.0f};
}

// A pane is glass on the outside only: a single quad on the pane's outer surface, facing out. Seen from outside it
// wears the tint; from the cab it is not drawn at all, so the inside views look through clear glass.
void AddPane(GameObject* glass, const Pane& pane, const Style& s, const MaterialPtr& finish) {
    const CabFace face = FaceOf(pane, s);
    Vector3 surface = pane.center;
    surface[face.axis] += face.sign * pane.size[face.axis] * 0.5f;
    // The quad faces -z; turned so that it faces out, its width runs along z on the sides and along x elsewhere.
    const bool side = face.axis == 0;
    const float yaw = side ? -90.0f * face.sign : (face.sign > 0 ? 180.0f : 0.0f);
    GameObject* quad = MeshChild(glass, "Pane", surface, engine::Primitives::Quad(1.0f), finish);
    quad->transform().SetLocalEulerAngles({0, yaw, 0});
    quad->transform().SetLocalScale({side ? pane.size.z : pane.size.x, pane.size.y, 1});
}

// The inside of the cab: walls a little inside its shell with openings where the panes are, the roof lining, the
// floor and a dashboard under the windscreen. The shell is drawn from outside only, so without the lining the
// inside views would look through the car's walls; the lining frames the windows instead. All of it lies inside
// the shell, which hides it from outside.
std::vector<BodyBox> CabLining(const Style& s) {
    constexpr float Inset = 0.02f, Thickness = 0.04f, DashDepth = 0.3f;
    constexpr int Lining = 0, Dash = 1;
    const Vector3 half = s.cabSize * 0.5f;
    std::vector<BodyBox> boxes;
    // The box between two corners; none when it is flat along an axis.
    auto add = [&](Vector3 lo, Vector3 hi, int material) {
        for (int a = 0; a < 3; ++a)
            if (hi[a] - lo[a] <= 1e-3f) return;
        boxes.push_back({(lo + hi) * 0.5f, hi - lo, material});
    };
    // Each wall spans a horizontal axis u and a vertical or second axis v: sides (z, y), front and rear (x, y),
    // roof and floor (x, z).
    struct Wall {
        CabFace face;
        int u, v;
    };
    const Wall walls[] = {{{0, -1}, 2, 1}, {{0, 1}, 2, 1}, {{2, -1}, 0, 1}, {{2, 1}, 0, 1}, {{1, -1}, 0, 2},
                          {{1, 1}, 0, 2}};
    // Kept clear of the shell on every side, so no lining face lies in one of the shell's.
    const Vector3 inner = half - Vector3::one() * Inset;
    for (const Wall& w : walls) {
        const int a = w.face.axis;
        const float outer = s.cabCenter[a] + w.face.sign * inner[a];
        Vector3 lo = s.cabCenter - inner, hi = s.cabCenter + inner;
        lo[a] = std::min(outer, outer - w.face.sign * Thickness);
        hi[a] = std::max(outer, outer - w.face.sign * Thickness);
        const Pane* hole = nullptr;
        for (const Pane& pane : s.panes) {
            const CabFace f = FaceOf(pane, s);
            if (f.axis == a && f.sign == w.face.sign) hole = &pane;
        }
        if (!hole) {
            add(lo, hi, Lining);
            continue;
        }
        // Around the opening: the full width below and above it, and the pillars either side of it.
        const float u0 = std::clamp(hole->center[w.u] - hole->size[w.u] * 0.5f, lo[w.u], hi[w.u]);
        const float u1 = std::clamp(hole->center[w.u] + hole->size[w.u] * 0.5f, lo[w.u], hi[w.u]);
        const float v0 = std::clamp(hole->center[w.v] - hole->size[w.v] * 0.5f, lo[w.v], hi[w.v]);
        const float v1 = std::clamp(hole->center[w.v] + hole->size[w.v] * 0.5f, lo[w.v], hi[w.v]);
        auto part = [&](float ulo, float uhi, float vlo, float vhi) {
            Vector3 plo = lo, phi = hi;
            plo[w.u] = ulo, phi[w.u] = uhi, plo[w.v] = vlo, phi[w.v] = vhi;
            add(plo, phi, Lining);
        };
        part(lo[w.u], hi[w.u], lo[w.v], v0);
        part(lo[w.u], hi[w.u], v1, hi[w.v]);
        part(lo[w.u], u0, v0, v1);
        part(u1, hi[w.u], v0, v1);
        if (hole == &s.panes.front() && a == 2) {
            // The dashboard fills the width under the windscreen and reaches back from the front wall.
            Vector3 dlo = lo, dhi = hi;
            dlo.y = s.cabCenter.y - inner.y + Thickness;
            dhi.y = v0;
            const float front = w.face.sign > 0 ? lo.z : hi.z;
            dlo.z = std::min(front, front - w.face.sign * DashDepth);
            dhi.z = std::max(front, front - w.face.sign * DashDepth);
            add(dlo, dhi, Dash);
        }
    }
    return boxes;
}

GameObject* BuildCar(const CarVariant& car, int trailerCount, const std::string& defaultDriver) {
    const PlayerCarStyle style = StyleFor(car);
    const Style s = StyleData(style);
    const Finishes f;
    const float mount = s.wheelRadius + 0.12f;

    // Collision: the solid pieces, chassis first, so the car's first box collider is its body.
    GameObject* root = CarRoot(std::string(LastPart(car.CarPref)), "Player", s.pieces, car.DefaultMass,
                               car.Handling.CenterOfMassHeight);

    // The painted shell the damage dents; other painted pieces share its material.
    GameObject* shell = Child(root, "Body", s.bodyCenter);
    auto* shellMesh = shell->AddComponent<engine::MeshFilter>();
    engine::MeshPtr bodyMesh = engine::Primitives::SubdividedBox(s.bodySize, BodySegments);
    bodyMesh->name = "Body";
    bodyMesh->MarkDynamic();
    shellMesh->SetMesh(bodyMesh);
    shell->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(f.paint);

    GameObject* parts = Child(root, "Parts", Vector3::zero());
    for (const Piece& p : s.pieces)
        if (MaterialPtr m = f.For(p.finish)) MeshChild(parts, p.name, p.center, engine::Primitives::Box(p.size), m);
    GameObject* glass = Child(root, "Windows", Vector3::zero());
    for (const Pane& pane : s.panes) AddPane(glass, pane, s, f.windows);
    CombinedBody(root, "Interior", CabLining(s), {f.lining, f.dash});

    if (style == PlayerCarStyle::Trolleybus) {
        // Poles rise from the roof gear and trail back toward the wires.
        for (float x : {-0.45f, 0.45f}) {
            GameObject* pole = Child(root, x < 0 ? "TrolleyPoleLeft" : "TrolleyPoleRight", {x, mount + 3.1f, 0.0f});
            GameObject* rod = MeshChild(pole, "Rod", {0, 1.2f, -2.6f}, engine::Primitives::Cylinder(0.04f, 5.8f, 8),
                                        f.trim);
            rod->transform().SetLocalEulerAngles({-65, 0, 0});
        }
    }

    AddCarWheels(root, {.radius = s.wheelRadius, .width = 0.3f, .halfTrack = s.halfTrack, .mountY = mount,
                        .axles = s.axles, .mass = car.DefaultMass, .grip = car.Handling.Grip, .tyre = f.tyre,
                        .hub = nullptr});
    // Lamps spread across the track, so they sit inside the body's corners; the headlights light the road.
    AddLamps(root,
             {.zFront = s.lampZFront, .zRear = s.lampZRear, .y = s.lampY, .halfWidth = s.halfTrack,
              .highBeamLift = 0.15f, .indicatorLift = 0.2f, .lampSize = {0.25f, 0.14f, 0.05f}, .beamRange = 28.0f},
             f.lamps);
    Child(root, "brakeIndicatorZone", {0, mount, s.lampZFront + 3.0f});

    GameObject* stuff = Child(root, "CarStuff", Vector3::zero());
    GameObject* cameras = Child(stuff, "Cameras", Vector3::zero());
    Child(cameras, "pivotFotMainCame", {0, 1.0f, 0});
    Child(cameras, "pivotFotInsideCam", s.eye);
    Child(cameras, "pivotFotSalonCam", s.salon);
    GameObject* seat = Child(root, "DriverSpawnPotion", s.seat);

    GameObject* loads = Child(root, "LoadPoints", Vector3::zero());
    LayOut(loads, "SmallSpawnPoint", car.SmallLoadPoints, s);
    LayOut(loads, "BigSpawnPoint", car.BigLoadPoints, s);

    // Shown by the tutorial to keep the first load on the bed.
    GameObject* guard = MeshChild(root, "CargoProtector", {0, s.floorY + 0.5f, s.bedMinZ - 0.05f},
                                  engine::Primitives::Box({2 * s.bedHalfWidth + 0.2f, 1.0f, 0.06f}), f.chrome);
    guard->SetActive(false);

    auto* controller = root->AddComponent<engine::VehicleController>();
    controller->engine = s.engine;
    controller->engine.brakeTorque = car.Handling.BrakeTorque;
    controller->steerAngle = car.Handling.SteerAngle;
    controller->maxspeed = s.maxSpeed;

    // The record wakes after the parts it points at exist.
    auto* record = root->AddComponent<CarCustomizator>();
    record->CarName = car.CarName;
    record->DriverSpawnPotion = &seat->transform();
    record->MatForSwitchColor = {f.paint};
    record->Windows = f.windows;
    record->DefaultMass = car.DefaultMass;
    record->Tonazh = car.Tonazh;
    record->Durability = car.Durability;
    record->CanHaveTrailer = car.CanHaveTrailer;
    record->CargoProtector = guard;
    if (style == PlayerCarStyle::TractorUnit || car.CanHaveTrailer) {
        // The fifth wheel; trailer n couples at anchor n (0 is never a trailer but keeps the indices aligned).
        const float hitchZ = (s.axles[1] + s.axles.back()) * 0.5f;
        GameObject* hitch = MeshChild(root, "Hitch", {0, mount + 0.45f, hitchZ},
                                      engine::Primitives::Cylinder(0.6f, 0.12f, 16), f.chrome);
        for (int n = 0; n <= std::max(0, trailerCount); ++n)
            record->TrailerSpawnPotion.push_back(
                &Child(hitch, "TrailerSpawnPotion" + std::to_string(n), {0, 0.06f, 0})->transform());
    }
    // What the car does on the job: fuel and service, dents and contacts, job points, the guidance line and the
    // load bed.
    AttachFuelToPlayerCar(*root, FuelKeyFor(car));
    AttachDamageToPlayerCar(*root);
    AttachJobsToPlayerCar(*root);
    AttachCargoToPlayerCar(*root);
    root->AddComponent<CargoBedLoad>();

    // The engine limits and the dashboard, after the record and the load they read.
    root->AddComponent<EngineControll>();
    auto* meters = root->AddComponent<CarMETERS>();
    meters->borisPref = defaultDriver;
    meters->ruki = InsideHands(seat, s.eye - s.seat);
    meters->_anim = Wipers(root, s.panes.front(), f.trim);
    return root;
}

}  // namespace

// The last part of CarPref decides if it is exactly one of the known names. Otherwise the record's
// traits are tried in order and the first that holds wins, so a car that can have a trailer
// becomes a tractor unit however many big load points it has.
PlayerCarStyle StyleFor(const CarVariant& car) {
    struct Known {
        std::string_view name;
        PlayerCarStyle style;
    };
    static constexpr Known known[] = {
        {"Van", PlayerCarStyle::Van},     {"BoxTruck", PlayerCarStyle::BoxTruck},
        {"Flatbed", PlayerCarStyle::Flatbed}, {"TractorUnit", PlayerCarStyle::TractorUnit},
        {"Taxi", PlayerCarStyle::Taxi},   {"Trolleybus", PlayerCarStyle::Trolleybus},
    };
    const std::string_view name = LastPart(car.CarPref);
    for (const Known& k : known)
        if (k.name == name) return k.style;
    if (car.TrolleyPoles) return PlayerCarStyle::Trolleybus;
    if (car.CanHaveTrailer) return PlayerCarStyle::TractorUnit;
    if (car.Taxi) return PlayerCarStyle::Taxi;
    // Three or more big points give the flatbed, one or two the box truck, and none falls through
    // to the van.
    if (car.BigLoadPoints > 2) return PlayerCarStyle::Flatbed;
    if (car.BigLoadPoints > 0) return PlayerCarStyle::BoxTruck;
    return PlayerCarStyle::Van;
}

// Built from CarName, not CarPref, so two records with the same CarName get the same key.
std::string FuelKeyFor(const CarVariant& car) { return "Fuel_" + car.CarName; }

// Makes a separate undented mesh without building a car or attaching it to an object. It goes
// through StyleFor just as BuildCar does, so both arrive at the same size for a given record.
engine::MeshPtr IntactBodyMesh(const CarVariant& car) {
    engine::MeshPtr mesh = engine::Primitives::SubdividedBox(StyleData(StyleFor(car)).bodySize, BodySegments);
    mesh->name = "Body";
    return mesh;
}

engine::Template PlayerCarTemplate(const CarVariant& car, int trailerCount, std::string defaultDriver) {
    return {car.CarPref, [car, trailerCount, driver = std::move(defaultDriver)] {
                return BuildCar(car, trailerCount, driver);
            }};
}

void RegisterPlayerCars(const Catalogs& catalogs) {
    const int trailerCount = int(catalogs.Trailers.size());
    const std::vector<Character>& drivers = catalogs.PlayerCharI.PlayerCharacter;
    const std::string defaultDriver = drivers.empty() ? std::string() : drivers.front().CharacterPref;
    for (const CarVariant& car : catalogs.PlayerCarI.PlayerCar)
        Templates::Register(PlayerCarTemplate(car, trailerCount, defaultDriver));
}

}  // namespace citydrive
