// The six player car templates from the shipped catalog: what the other systems find on them, and that each one
// drives, stays upright and stops on the flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "../platform/vehicle/VehicleFixture.h"
#include "core/Infos.h"
#include "core/SavedKeys.h"
#include "jobs/CargoController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/FrameDrawList.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "scenes/PlayerCars.h"
#include "scenes/Templates.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/EngineControll.h"

#include "ShippedCatalogs.h"

namespace citydrive {
namespace {

using namespace engine;

// Runs each car of the shipped catalog through its template and the stepped physics world, then
// compares what was built with the catalog's own numbers. The integer parameter picks the car; a
// test spawns it, steps the world, and only then reads wheels, lamps or motion. A second fixture
// puts a single truck under the cargo controller to check speed and mass by load, and the plain
// tests at the end cover style selection and registration without spawning anything. The set-ups
// install the catalogs in Infos before registering templates and clear that shared pointer again
// when they finish.
class PlayerCars : public vehicletest::VehicleTest, public ::testing::WithParamInterface<int> {
protected:
    PlayerCars() {
        Infos::SetAsset(ShippedCatalogs());
        Templates::RegisterAll();
    }
    ~PlayerCars() override { Infos::SetAsset(nullptr); }

    // The parameter is used as an index with no range check here, so the Range(0, 6) of the
    // instantiation has to stay within the catalog's list.
    const CarVariant& Variant() const { return ShippedCatalogs()->PlayerCarI.PlayerCar[std::size_t(GetParam())]; }

    // Returns null after a recorded failure when the template is missing. A gtest ASSERT cannot be
    // used in a function that returns a value, so callers must do their own ASSERT_NE before
    // touching the result.
    GameObject* Spawn(const Vector3& at = {0, 0, 0}) {
        // A full tank: on an empty one the engine is weak and the car crawls.
        PlayerPrefs::SetFloat(keys::CarFuel(FuelKeyFor(Variant())), 100.0f);
        const Template* t = Templates::Find(Variant().CarPref);
        EXPECT_NE(t, nullptr) << Variant().CarPref;
        return t ? engine.Instantiate(*t, at, Quaternion::identity()) : nullptr;
    }
};

// Counts direct children only, by exact name. Load points of one kind share a name, so Find could
// tell that one exists but not how many.
int CountNamed(const Transform& parent, const std::string& name) {
    return int(std::count_if(parent.children().begin(), parent.children().end(),
                             [&](const Transform* t) { return t->gameObject().name == name; }));
}

TEST_P(PlayerCars, CarryWhatTheGameLooksForOnThePlayersCar) {
    const CarVariant& car = Variant();
    SCOPED_TRACE(car.CarPref);
    GameObject* root = Spawn();
    ASSERT_NE(root, nullptr);
    Steps(2);
    Transform& t = root->transform();

    EXPECT_EQ(root->tag(), "Player");
    ASSERT_NE(root->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(root->GetComponent<Rigidbody>()->mass(), car.DefaultMass);
    EXPECT_NE(root->GetComponent<BoxCollider>(), nullptr);

    auto* controller = root->GetComponent<VehicleController>();
    ASSERT_NE(controller, nullptr);
    const auto& wheels = controller->wheels();
    // Matched by template name, so a new six-wheeled car has to be added here or it will be
    // expected to have four wheels.
    const bool six = car.CarPref == "Cars/Flatbed" || car.CarPref == "Cars/TractorUnit" ||
                     car.CarPref == "Cars/Trolleybus";
    EXPECT_EQ(wheels.size(), six ? 6u : 4u);
    for (const VehicleWheelSlot& w : wheels) {
        EXPECT_TRUE(w.model) << w.transform->gameObject().name;
        EXPECT_NE(w.collider->GetComponent<VehicleWheel>(), nullptr);
        EXPECT_TRUE(w.collider->isGrounded());
        EXPECT_FLOAT_EQ(w.collider->sidewaysFriction.stiffness, car.Handling.Grip);
    }
    // Two steered wheels are expected on the six-wheelers as well.
    EXPECT_EQ(std::count_if(wheels.begin(), wheels.end(), [](const VehicleWheelSlot& w) { return w.steer; }), 2);
    EXPECT_FLOAT_EQ(controller->steerAngle, car.Handling.SteerAngle);
    EXPECT_FLOAT_EQ(controller->engine.brakeTorque, car.Handling.BrakeTorque);
    // A set, so a left and a right lamp of the same type count once: the check is for six kinds,
    // not six lamps. The true argument includes inactive objects, which matters because a lamp
    // that is off may be an inactive object, as the low beam is.
    std::set<VehicleLightType> lamps;
    for (VehicleLight* l : root->GetComponentsInChildren<VehicleLight>(true)) lamps.insert(l->type);
    EXPECT_EQ(lamps.size(), 6u);
    EXPECT_TRUE(controller->brakeIndicatorZone);

    Transform* main = t.Find("CarStuff/Cameras/pivotFotMainCame");
    Transform* inside = t.Find("CarStuff/Cameras/pivotFotInsideCam");
    Transform* salon = t.Find("CarStuff/Cameras/pivotFotSalonCam");
    // Guards the dereferences below. The salon pivot is checked for presence only.
    ASSERT_TRUE(main && inside && salon);
    EXPECT_NEAR(main->localPosition().y, 1.0f, 0.3f);
    EXPECT_NEAR(main->localPosition().z, 0.0f, 0.5f);
    EXPECT_GT(inside->localPosition().z, 0.0f) << "the driver sits ahead of the middle";
    // A dot product above 0.99 keeps the inside view within about 8 degrees of the car's heading.
    EXPECT_GT(Vector3::Dot(inside->forward(), t.forward()), 0.99f);

    auto* record = root->GetComponent<CarCustomizator>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->CarName, car.CarName);
    EXPECT_EQ(record->DriverSpawnPotion.get(), t.Find("DriverSpawnPotion"));
    EXPECT_EQ(record->CanHaveTrailer, car.CanHaveTrailer);
    // A towing car has one spawn point more than there are trailers in the catalog, so three
    // trailers would mean four points; the other cars have none.
    EXPECT_EQ(record->TrailerSpawnPotion.size(),
              car.CanHaveTrailer ? ShippedCatalogs()->Trailers.size() + 1 : 0u);
    EXPECT_TRUE(record->CargoProtector);
    EXPECT_FLOAT_EQ(record->Tonazh, car.Tonazh);

    // Load points sit on the car's floor, inside its footprint.
    Transform* loads = t.Find("LoadPoints");
    ASSERT_NE(loads, nullptr);
    EXPECT_EQ(CountNamed(*loads, "SmallSpawnPoint"), car.SmallLoadPoints);
    EXPECT_EQ(CountNamed(*loads, "BigSpawnPoint"), car.BigLoadPoints);
    // World positions can be compared directly with the half sizes because the car was spawned at
    // the origin without rotation. Spawning it elsewhere would require subtracting the box centre
    // first.
    const Bounds footprint = root->GetComponent<BoxCollider>()->bounds();
    for (Transform* p : loads->children()) {
        EXPECT_LT(std::fabs(p->position().x), footprint.extents.x);
        EXPECT_LT(std::fabs(p->position().z), footprint.extents.z);
    }

    // The dentable body wears the paint; every pane shares the tinted window material.
    Transform* body = t.Find("Body");
    ASSERT_NE(body, nullptr);
    const int vertices = body->gameObject().GetComponent<MeshFilter>()->sharedMesh()->vertexCount();
    EXPECT_GE(vertices, 200);
    EXPECT_LE(vertices, 600);
    ASSERT_EQ(record->MatForSwitchColor.size(), 1u);
    // Compares the material object, not its colour: a repaint through MatForSwitchColor reaches
    // the body only if the body renders with that very material.
    EXPECT_EQ(body->gameObject().GetComponent<MeshRenderer>()->sharedMaterial(), record->MatForSwitchColor[0]);
    EXPECT_EQ(record->MatForSwitchColor[0]->color, Color(0.56f, 0.56f, 0.56f, 1.0f));
    Transform* windows = t.Find("Windows");
    ASSERT_NE(windows, nullptr);
    ASSERT_GE(windows->childCount(), 3);
    for (Transform* pane : windows->children())
        EXPECT_EQ(pane->gameObject().GetComponent<MeshRenderer>()->sharedMaterial(), record->Windows);
    EXPECT_FLOAT_EQ(record->Windows->color.a, ShippedCatalogs()->PlayerCarI.DefaultTintedAlpha);

    // Comparing two booleans catches both mistakes: poles missing from a car that should have
    // them, and poles on one that should not.
    EXPECT_EQ(t.Find("TrolleyPoleLeft") != nullptr, car.TrolleyPoles);
    EXPECT_EQ(t.Find("Parts/TaxiSign") != nullptr, car.CarPref == "Cars/Taxi");
}

TEST_P(PlayerCars, DrivesForwardUprightAndStopsOnTheBrakes) {
    SCOPED_TRACE(Variant().CarPref);
    GameObject* root = Spawn({0, 0, -400});
    ASSERT_NE(root, nullptr);
    // Lets the car settle on its wheels before the start position is read and the tilt is tracked.
    Steps(25);
    vehicletest::Car car{root, root->GetComponent<VehicleController>(), nullptr, root->GetComponent<Rigidbody>()};
    const Vector3 start = car.position();

    // The y of the up vector is the cosine of the tilt, 1 when upright. Keeping the lowest value
    // over both driving and braking means a brief tip counts even if the car recovers; the 0.95
    // limit is about 18 degrees.
    float lowestUp = 1;
    Drive(car, 1);
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        lowestUp = std::min(lowestUp, root->transform().up().y);
    }
    // The car is spawned facing +z, so distance driven shows in z and sideways drift in x.
    const Vector3 moved = car.position() - start;
    EXPECT_GT(moved.z, 10.0f);
    EXPECT_LT(std::fabs(moved.x), 0.5f);
    EXPECT_GT(car.controller->speed, 15.0f);

    Drive(car, 0, 1);
    // The condition also samples the tilt, so the nose dive under braking is covered. Reaching the
    // 12 second limit fails the check below.
    const float stopTime = StepUntil(12, [&] {
        lowestUp = std::min(lowestUp, root->transform().up().y);
        return car.controller->speed < 0.5f;
    });
    EXPECT_LT(stopTime, 12.0f);
    EXPECT_GT(lowestUp, 0.95f);
}

// Off, a lamp shows its glass; on, its glow covers the glass, and the headlights throw a spot onto the road ahead.
TEST_P(PlayerCars, LampsShowTheirGlassAndTheHeadlightsLightTheRoadAhead) {
    SCOPED_TRACE(Variant().CarPref);
    GameObject* root = Spawn();
    ASSERT_NE(root, nullptr);
    Steps(2);
    Transform& t = root->transform();
    auto* controller = root->GetComponent<VehicleController>();
    // Builds a fresh draw list on each call and keeps only the spots, so other kinds of light in
    // the scene do not disturb the counts.
    const auto beams = [] {
        FrameDrawList frame;
        RenderSystem::Current()->BuildDrawList(frame);
        std::vector<LightDraw> spots;
        for (const LightDraw& l : frame.lights)
            if (l.type == LightType::Spot) spots.push_back(l);
        return spots;
    };

    Transform* glass = t.Find("LampLenses");
    ASSERT_NE(glass, nullptr);
    ASSERT_NE(glass->gameObject().GetComponent<MeshRenderer>(), nullptr);
    Transform* low = t.Find("HeadlightLow");
    ASSERT_NE(low, nullptr);
    const Bounds glassBounds = glass->gameObject().GetComponent<MeshRenderer>()->bounds();
    const Bounds glow = low->Find("Glow")->gameObject().GetComponent<MeshRenderer>()->bounds();
    EXPECT_GE(glow.max().z, glassBounds.max().z) << "a lit headlight hides its glass";
    EXPECT_FALSE(low->gameObject().activeSelf());
    EXPECT_TRUE(beams().empty());

    controller->lowBeamHeadLightsOn = true;
    // The flags are only requests; a step has to run before the lamp objects and the draw list are
    // read.
    Steps(1);
    EXPECT_TRUE(low->gameObject().activeSelf());
    EXPECT_TRUE(glass->gameObject().activeInHierarchy());
    std::vector<LightDraw> lit = beams();
    ASSERT_EQ(lit.size(), 1u);
    // The projection onto the heading gives how far ahead of the car's origin the light sits.
    EXPECT_GT(Vector3::Dot(lit[0].position - t.position(), t.forward()), 1.0f) << "from the nose";
    // Together with the next check this brackets the aim: within about 18 degrees of straight
    // ahead, yet at least about 3 degrees below level.
    EXPECT_GT(Vector3::Dot(lit[0].direction, t.forward()), 0.95f);
    EXPECT_LT(lit[0].direction.y, -0.05f) << "dipped onto the road";
    const float lowReach = lit[0].range;

    controller->highBeamHeadLightsOn = true;
    Steps(1);
    lit = beams();
    // The low beam stays lit beside the high one. The order of the two in the draw list is not
    // assumed, hence the larger range of both.
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_GT(std::max(lit[0].range, lit[1].range), lowReach);

    controller->lowBeamHeadLightsOn = controller->highBeamHeadLightsOn = false;
    Steps(1);
    EXPECT_TRUE(beams().empty());
}

// Names each run by the text after the last slash, so "Cars/Taxi" becomes "Taxi"; gtest does not
// accept a slash in the name. The catalog is asked directly because gtest builds these names
// before any fixture exists.
INSTANTIATE_TEST_SUITE_P(Catalog, PlayerCars, ::testing::Range(0, 6), [](const auto& info) {
    const std::string& pref = ShippedCatalogs()->PlayerCarI.PlayerCar[std::size_t(info.param)].CarPref;
    return pref.substr(pref.rfind('/') + 1);
});

// The box truck of the shipped catalogue (power 100, empty mass 4200, 6 small and 2 big slots, overload
// coefficients 0.4 and 0.8) with the city's cargo controller.
class LoadedTruck : public vehicletest::VehicleTest {
protected:
    LoadedTruck() {
        Infos::SetAsset(ShippedCatalogs());
        Templates::RegisterAll();
    }
    ~LoadedTruck() override { Infos::SetAsset(nullptr); }
};

TEST_F(LoadedTruck, AFullBedCostsTheSameOnWhicheverSlotsTheLoadRides) {
    const CarVariant* variant = ShippedCatalogs()->PlayerCarI.FindCar("CarName_BoxTruck");
    ASSERT_NE(variant, nullptr);
    PlayerPrefs::SetFloat(keys::CarFuel(FuelKeyFor(*variant)), 100.0f);  // a full tank, so the engine is not weak
    auto* cargo = engine.CreateObject("CargoController")->AddComponent<CargoController>();
    GameObject* truck = engine.Instantiate(*Templates::Find(variant->CarPref), {0, 0, 0}, Quaternion::identity());
    Steps(2);
    auto* limits = truck->GetComponent<EngineControll>();
    ASSERT_NE(limits, nullptr);
    auto* body = truck->GetComponent<Rigidbody>();

    // Before any contract, the small slots: half of them.
    cargo->SetCargoObjCount(3);
    // Three of six slots is a fill of 0.5. The expected values fit 100 * (1 - 0.4 * 0.5) = 80 for
    // speed and 4200 * (1 + 0.8 * 0.5) = 5880 for mass; a full bed gives 100 * 0.6 = 60 and 4200 *
    // 1.8 = 7560.
    EXPECT_NEAR(limits->CCTruck->maxspeed, 80.0f, 1e-3f);
    EXPECT_NEAR(body->mass(), 5880.0f, 1e-2f);

    // With a contract, the slots of its kind.
    CargoPoint contract;
    // Assigned once; the loop below then rewrites the contract's cargo in place, so this local has
    // to outlive the loads set through the controller.
    cargo->CurrentCargoContract = &contract;
    struct Case {
        bool big;  // the kind rides on the big slots
        int onBoard;
        float topSpeed, mass;
    };
    const Case cases[] = {
        {false, 6, 60.0f, 7560.0f},  // all six small
        {true, 1, 80.0f, 5880.0f},   // one of the two big
        {true, 2, 60.0f, 7560.0f},   // both: as full as six small objects
    };
    // The order goes from full to half and back to full, so the limits must be worked out from the
    // empty truck each time; a load that stacked on the previous one would miss the expected mass.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onBoard << (c.big ? " big" : " small"));
        CargoVariant kind;
        kind.SmallSpawnPoint = !c.big;
        kind.BigSpawnPoint = c.big;
        contract.CargoOnPoint = kind;
        // The contract's kind is set before this call because the limits are read straight after
        // it, with no step in between.
        cargo->SetCargoObjCount(c.onBoard);
        EXPECT_NEAR(limits->CCTruck->maxspeed, c.topSpeed, 1e-3f);
        EXPECT_NEAR(body->mass(), c.mass, 1e-2f);
    }
}

TEST(PlayerCarTemplates, EveryCatalogueCarGetsItsOwnBodyStyle) {
    std::set<PlayerCarStyle> styles;
    for (const CarVariant& car : ShippedCatalogs()->PlayerCarI.PlayerCar) styles.insert(StyleFor(car));
    // Duplicates collapse in the set, so two cars sharing a style would leave fewer than six.
    EXPECT_EQ(styles.size(), 6u);

    // A car the game does not know by name is styled by what it carries.
    struct Case {
        CarVariant car;
        PlayerCarStyle style;
    };
    // Starts from a default variant under an unknown template name, so only the fields the passed
    // function sets can decide the style.
    auto with = [](auto set) {
        CarVariant c;
        c.CarPref = "Cars/Prototype";
        set(c);
        return c;
    };
    // The first case sets both poles and taxi, which pins that poles win over the taxi flag. Six
    // big load points give a flatbed and two a box truck, and a car with nothing set falls back to
    // a van.
    const Case cases[] = {
        {with([](CarVariant& c) { c.TrolleyPoles = c.Taxi = true; }), PlayerCarStyle::Trolleybus},
        {with([](CarVariant& c) { c.CanHaveTrailer = true; }), PlayerCarStyle::TractorUnit},
        {with([](CarVariant& c) { c.Taxi = true; }), PlayerCarStyle::Taxi},
        {with([](CarVariant& c) { c.BigLoadPoints = 6; }), PlayerCarStyle::Flatbed},
        {with([](CarVariant& c) { c.BigLoadPoints = 2; }), PlayerCarStyle::BoxTruck},
        {with([](CarVariant&) {}), PlayerCarStyle::Van},
    };
    for (const Case& c : cases) EXPECT_EQ(StyleFor(c.car), c.style);
}

TEST(PlayerCarTemplates, RegistersEveryCarUnderItsTemplateNameAndLogsAMiss) {
    // Echo is switched back on by the last line of the test. The checks in between are EXPECTs,
    // which carry on after a failure; an ASSERT here could return early and leave both echo and
    // the catalog pointer as they are.
    Debug::SetEcho(false);
    Infos::SetAsset(ShippedCatalogs());
    Templates::RegisterAll();
    // Registering twice on purpose: the count of 1 below shows that a repeat does not leave a
    // second entry under the same name.
    Templates::RegisterAll();
    const std::vector<std::string> names = Templates::Names();
    for (const CarVariant& car : ShippedCatalogs()->PlayerCarI.PlayerCar)
        EXPECT_EQ(std::count(names.begin(), names.end(), car.CarPref), 1) << car.CarPref;

    // Created before the lookup so that the message logged by the miss is captured.
    LogCapture log;
    EXPECT_EQ(Templates::Find("Cars/Hovercraft"), nullptr);
    EXPECT_TRUE(log.Contains("Cars/Hovercraft"));
    Infos::SetAsset(nullptr);
    Debug::SetEcho(true);
}

}  // namespace
}  // namespace citydrive
