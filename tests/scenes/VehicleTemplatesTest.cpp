// The city's other vehicles and people: every template the catalog names exists, the cars drive on the flat and
// stay upright, and each carries the objects, tags and bodies the city's systems look for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "../platform/vehicle/VehicleFixture.h"
#include "core/GameLayers.h"
#include "core/Infos.h"
#include "platform/physics/FixedJoint.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "scenes/Templates.h"
#include "scenes/VehicleTemplates.h"
#include "vehicle/CarCustomizator.h"

#include "ShippedCatalogs.h"

namespace citydrive {
namespace {

using namespace engine;

// Builds vehicles, trailers, the tram, drivers and pedestrians from their templates by name,
// checks the objects they carry, and steps the physics to see them drive or stand still. Names
// come from two sources: the shipped catalogs, flattened by the helper here, and the lists in
// VehicleTemplateNames, part of which DrivableNames joins into the parameters of the
// DrivableTemplates suite. The fixture's constructor installs the catalogs in Infos and registers
// the vehicle templates, so both are ready when a test body first calls Spawn. Spawn reports an
// unknown name and returns null instead of stopping, which is what the ASSERT_NE after a call
// catches.
std::vector<std::string> CatalogTemplateNames() {
    std::vector<std::string> names;
    const Catalogs& c = *ShippedCatalogs();
    for (const TrafficCarModel& m : c.Traffic.CarModels) names.push_back(m.Pref);
    for (const EnemyType& e : c.Enemys)
        for (const EnemyCarTemplate& car : e.EnemyCarPref) names.push_back(car.Pref);
    for (const TrailerVariant& t : c.Trailers) {
        names.push_back(t.TrailerPref);
        names.push_back(t.TrailerPointPref);
    }
    for (const Character& ch : c.PlayerCharI.PlayerCharacter) names.push_back(ch.CharacterPref);
    return names;
}

// Every template that drives on wheel colliders.
std::vector<std::string> DrivableNames() {
    std::vector<std::string> names;
    // ValuesIn evaluates this while the parameterised tests are being registered, before a fixture
    // has been constructed, so the names must not depend on RegisterVehicleTemplates having run.
    for (const auto* list : {&VehicleTemplateNames::TrafficCars(), &VehicleTemplateNames::Hunters(),
                             &VehicleTemplateNames::ParkedCars()})
        names.insert(names.end(), list->begin(), list->end());
    names.emplace_back(VehicleTemplateNames::CityBus);
    return names;
}

// Sets up and clears process-wide state around each test. The catalogs object is the same one for
// the whole run, so a test that changed it would affect the tests after it.
class VehicleTemplates : public vehicletest::VehicleTest {
protected:
    VehicleTemplates() {
        Infos::SetAsset(ShippedCatalogs());
        RegisterVehicleTemplates();
    }
    // Detaches the catalogs from Infos so that a later fixture does not inherit them; the static
    // pointer inside ShippedCatalogs keeps the object itself alive for the next test.
    ~VehicleTemplates() override { Infos::SetAsset(nullptr); }

    // The rotation is identity, so a spawned vehicle faces along +z, which the driving tests rely
    // on when they measure distance. The check is an EXPECT because googletest's ASSERT macros
    // need a function that returns void.
    GameObject* Spawn(const std::string& name, const Vector3& at = {0, 0, 0}) {
        const Template* t = Templates::Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? engine.Instantiate(*t, at, Quaternion::identity()) : nullptr;
    }
};

TEST_F(VehicleTemplates, EveryTemplateTheCatalogNamesIsRegisteredAndBuilds) {
    std::vector<std::string> names = CatalogTemplateNames();
    // The terms follow the loops of CatalogTemplateNames: 5 traffic cars, 6 enemy cars, 6 trailer
    // names and 3 characters, 20 in all. A trailer variant adds two names, so 6 means three
    // variants. A catalog that gains or loses an entry needs a new count here, and an empty one
    // cannot slip through the loop below unnoticed.
    ASSERT_EQ(names.size(), 5u + 6u + 6u + 3u);
    for (const auto* list : {&VehicleTemplateNames::Pedestrians(), &VehicleTemplateNames::ParkedCars()})
        names.insert(names.end(), list->begin(), list->end());
    names.emplace_back(VehicleTemplateNames::CityBus);
    names.emplace_back(VehicleTemplateNames::Tram);
    // x grows before each spawn, so the first object stands at -570 and the next at -540. The
    // spacing keeps neighbours from touching once the physics runs.
    float x = -600;
    for (const std::string& name : names) {
        GameObject* o = Spawn(name, {x += 30, 0, 300});
        ASSERT_NE(o, nullptr) << name;
        // The object is named after the last part of its template name.
        // PedestriansStandOnTheirCapsule depends on this when it looks its walkers up again with
        // GameObject::Find.
        EXPECT_EQ(o->name, std::string(TemplateKit::LastPart(name)));
        EXPECT_GE(o->GetComponentsInChildren<MeshRenderer>(true).size(), 3u) << name;
    }
    // Nothing is asserted afterwards; these steps are there to show that all the templates can be
    // simulated together in one scene.
    Steps(5);
}

TEST_F(VehicleTemplates, ModelsLookApart) {
    // No two car models share a body outline: size of the collision boxes and wheel count set them apart.
    std::set<std::string> outlines;
    std::vector<std::string> cars = VehicleTemplateNames::TrafficCars();
    cars.insert(cars.end(), VehicleTemplateNames::Hunters().begin(), VehicleTemplateNames::Hunters().end());
    std::set<std::string> paints;
    float x = -300;
    for (const std::string& name : cars) {
        GameObject* o = Spawn(name, {x += 20, 0, -300});
        ASSERT_NE(o, nullptr);
        std::string outline;
        // Each box adds its length and height in rounded tenths, so a box 4.2 long and 1.5 high
        // gives "42x15;". Width is left out, and the order of the boxes counts, since the pieces
        // are joined as they come.
        for (BoxCollider* b : o->GetComponents<BoxCollider>())
            outline += std::to_string(int(std::lround(b->size().z * 10))) + "x" +
                       std::to_string(int(std::lround(b->size().y * 10))) + ";";
        outlines.insert(outline);
        const Color paint = o->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->color;
        // Channels are cut to whole hundredths, so 0.25 becomes 25. Two paints that differ by less
        // than that can give the same key and then count as one.
        paints.insert(std::to_string(int(paint.r * 100)) + "," + std::to_string(int(paint.g * 100)) + "," +
                      std::to_string(int(paint.b * 100)));
    }
    // The patrol car and the bandits' sedan share the saloon's bodywork; paint and beacon tell them apart.
    EXPECT_GE(outlines.size(), cars.size() - 2);
    // Stricter than the outline check, which allows two repeats: each car needs a paint of its
    // own, so cars that share an outline still look different.
    EXPECT_EQ(paints.size(), cars.size());
}

// Combines the fixture with a template name. Googletest constructs a new fixture for each name and
// test, so one vehicle's run leaves no objects in the way of the next.
class DrivableTemplates : public VehicleTemplates, public ::testing::WithParamInterface<std::string> {};

TEST_P(DrivableTemplates, CarryWhatTheCityLooksFor) {
    const std::string& name = GetParam();
    GameObject* root = Spawn(name);
    ASSERT_NE(root, nullptr);
    // Wheel contact is worked out by the physics step, so the isGrounded checks below need the
    // simulation to have run first.
    Steps(2);
    Transform& t = root->transform();
    // rfind with position 0 is a prefix test: "Parked/Sedan" makes parked true and leaves bus and
    // police false. The police flag does not affect the expected tag, only whether a beacon must
    // be present.
    const bool parked = name.rfind("Parked/", 0) == 0, bus = name == VehicleTemplateNames::CityBus,
               police = name.find("/Police") != std::string::npos;

    EXPECT_EQ(root->tag(), parked ? "Car" : bus ? "Bus" : "AI");
    EXPECT_EQ(root->layer(), GameLayers::Car);
    ASSERT_NE(root->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(root->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_NE(root->GetComponent<BoxCollider>(), nullptr);
    auto* controller = root->GetComponent<VehicleController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->externalController) << "the player's keys must not drive it";
    EXPECT_EQ(controller->wheels().size(), 4u);
    for (const VehicleWheelSlot& w : controller->wheels()) {
        EXPECT_TRUE(w.model);
        EXPECT_TRUE(w.collider->isGrounded()) << w.transform->gameObject().name;
    }
    EXPECT_EQ(t.Find("Wheel0L")->gameObject().GetComponent<VehicleWheel>()->steer, true);
    std::set<VehicleLightType> lamps;
    // The true argument takes in inactive objects, so a lamp that starts switched off is still
    // found.
    for (VehicleLight* l : root->GetComponentsInChildren<VehicleLight>(true)) {
        lamps.insert(l->type);
        EXPECT_TRUE(l->transform().IsChildOf(*t.Find("Body"))) << "a wreck's lamps go dark with its body";
    }
    // The set holds lamp types, not lamps, so a left and a right lamp of one type count once. All
    // six types must be present on each drivable template.
    EXPECT_EQ(lamps.size(), 6u);
    EXPECT_TRUE(controller->brakeIndicatorZone);

    // Material 0 of the body is the paint a spawner recolours; no other renderer shares it.
    auto* body = t.Find("Body")->gameObject().GetComponent<MeshRenderer>();
    ASSERT_GE(body->sharedMaterials().size(), 3u);
    EXPECT_EQ(std::string(body->sharedMaterials()[0]->name), "Paint");
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        if (r == body) continue;
        EXPECT_NE(r->sharedMaterial(), body->sharedMaterials()[0]);
    }

    // The three effects are part of the template from the start and must be idle on an undamaged
    // vehicle. They are looked up by exact child name, so renaming one in the template breaks the
    // lookup.
    for (const char* effect : {"SmallSmokeColum", "BigSmokeColum", "DeathPart"}) {
        Transform* e = t.Find(effect);
        ASSERT_NE(e, nullptr) << effect;
        EXPECT_FALSE(e->gameObject().GetComponent<ParticleSystem>()->isPlaying()) << effect;
    }
    ASSERT_NE(t.Find("HPBar"), nullptr);
    // Find also returns inactive children, so the bar can be present and hidden at the same time.
    EXPECT_FALSE(t.Find("HPBar")->gameObject().activeSelf());

    Transform* beacon = t.Find("Migalka");
    // Works in both directions: a police vehicle without a beacon fails, and so does another
    // vehicle that has one.
    EXPECT_EQ(beacon != nullptr, police);
    if (beacon) {
        EXPECT_NE(beacon->gameObject().GetComponent<MeshRenderer>(), nullptr);
        // BeaconA and BeaconB must be in opposite states, so one of them shows at a time. After
        // 0.3 seconds BeaconA must have changed over, which holds only if the number of flips in
        // that time is odd; a different flash period may need a different wait.
        const bool before = beacon->Find("BeaconA")->gameObject().activeSelf();
        EXPECT_NE(before, beacon->Find("BeaconB")->gameObject().activeSelf());
        engine.RunFor(0.3);
        EXPECT_NE(beacon->Find("BeaconA")->gameObject().activeSelf(), before) << "the beacon flashes";
    }
    // The bus must have all three anchors and each other drivable template must have none of them.
    for (const char* anchor : {"frontAxle", "forwardChecker", "sideChecker"})
        EXPECT_EQ(t.Find(anchor) != nullptr, bus) << anchor;
}

TEST_P(DrivableTemplates, DrivesForwardUpright) {
    const std::string& name = GetParam();
    GameObject* root = Spawn(name, {0, 0, -400});
    ASSERT_NE(root, nullptr);
    // Lets the suspension settle first, so that the start position does not include the drop onto
    // the wheels.
    Steps(25);
    vehicletest::Car car{root, root->GetComponent<VehicleController>(), nullptr, root->GetComponent<Rigidbody>()};
    const Vector3 start = car.position();
    // The suite includes the parked cars, which are expected to hold on their handbrake, so it is
    // released before the engine is started and the throttle applied.
    car.controller->handbrakeInput = 0;
    car.controller->StartEngine();
    Drive(car, 1);
    // up().y is the cosine of the tilt from vertical. The lowest value over all steps is kept, so
    // a car that tips and rights itself again is still caught; the limit of 0.95 allows about 18
    // degrees.
    float lowestUp = 1;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        lowestUp = std::min(lowestUp, root->transform().up().y);
    }
    const Vector3 moved = car.position() - start;
    EXPECT_GT(moved.z, 15.0f);
    EXPECT_LT(std::fabs(moved.x), 0.5f);
    EXPECT_GT(lowestUp, 0.95f);
}

// Googletest accepts only letters, digits and underscores in a parameter name, so "Parked/Sedan"
// becomes "Parked_Sedan". The resulting names must stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(All, DrivableTemplates, ::testing::ValuesIn(DrivableNames()), [](const auto& info) {
    std::string n = info.param;
    std::replace(n.begin(), n.end(), '/', '_');
    return n;
});

TEST_F(VehicleTemplates, ParkedCarsStandOnTheirHandbrake) {
    GameObject* root = Spawn("Parked/Sedan", {0, 0, 200});
    Steps(25);
    const Vector3 start = root->transform().position();
    // VelocityChange ignores mass, so the push is one unit of speed along the car's rolling
    // direction whatever the car weighs. The handbrake is left as the template set it, and it has
    // to stop the car within half a unit.
    root->GetComponent<Rigidbody>()->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    Steps(100);
    EXPECT_LT((root->transform().position() - start).magnitude(), 0.5f);
}

TEST_F(VehicleTemplates, TramIsAKinematicCarOnItsRails) {
    GameObject* tram = Spawn(std::string(VehicleTemplateNames::Tram), {0, 0, 100});
    ASSERT_NE(tram, nullptr);
    auto* body = tram->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(tram->layer(), GameLayers::Car);
    ASSERT_NE(tram->transform().Find("Body"), nullptr);
    // The z of this point is compared with half the length of the box. The box must be more than
    // 12 long, so the point lies more than 6 ahead of the root. World bounds and local position
    // can be compared directly because the tram is spawned without rotation.
    Transform* checker = tram->transform().Find("forwardChecker");
    ASSERT_NE(checker, nullptr);
    // The look-ahead ray starts ahead of the nose, so the tram never sees itself.
    EXPECT_GT(checker->localPosition().z, tram->GetComponent<BoxCollider>()->bounds().extents.z);
    EXPECT_GT(tram->GetComponent<BoxCollider>()->size().z, 12.0f);
    Steps(50);
    EXPECT_NEAR(tram->transform().position().y, 0.0f, 1e-4f) << "no gravity on rails";
}

TEST_F(VehicleTemplates, ParkedTrailersWaitStaticWithTheirPickUpZoneAndCapacity) {
    const auto& trailers = ShippedCatalogs()->Trailers;
    float x = -100;
    for (const TrailerVariant& v : trailers) {
        SCOPED_TRACE(v.TrailerPointPref);
        GameObject* parked = Spawn(v.TrailerPointPref, {x += 10, 0, -100});
        ASSERT_NE(parked, nullptr);
        // Inactive children are searched as well, so no part of the parked form may carry a rigid
        // body.
        EXPECT_EQ(parked->GetComponentInChildren<Rigidbody>(true), nullptr);
        Transform* model = parked->transform().Find("StaticTrailerObj");
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->gameObject().GetComponent<BoxCollider>(), nullptr);
        Transform* trigger = parked->transform().Find("Trigger");
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->gameObject().tag(), "TrailerPoint");
        EXPECT_TRUE(trigger->gameObject().GetComponent<BoxCollider>()->isTrigger());
        Transform* label = parked->transform().Find("TonazhText");
        ASSERT_NE(label, nullptr);
        // The label shows whole tonnes with the fraction cut off, not rounded: 8.9 would read "8
        // t".
        EXPECT_EQ(label->gameObject().GetComponent<TextMesh>()->text, std::to_string(int(v.Tonazh)) + " t");
        ASSERT_NE(parked->transform().Find("Hitch"), nullptr);

        // The attached form has its origin at the kingpin, so its wheel heights are measured from
        // there. The last check of the loop converts between the two forms: with a hitch at 1.2
        // and an attached wheel at -0.7, the parked wheel must be at 0.5.
        GameObject* attached = Spawn(v.TrailerPref, {x, 0, 100});
        ASSERT_NE(attached, nullptr);
        EXPECT_NE(attached->GetComponent<FixedJoint>(), nullptr);
        EXPECT_NE(attached->transform().Find("BasicWheel"), nullptr);
        EXPECT_EQ(attached->transform().Find("BackWheels")->childCount(), 3);
        // Both variants are one trailer: the kingpin is the attached root and the parked "Hitch".
        EXPECT_NEAR(parked->transform().Find("Hitch")->localPosition().y +
                        attached->transform().Find("BasicWheel")->localPosition().y,
                    parked->transform().Find("StaticTrailerObj/Wheel0LModel")->localPosition().y, 1e-4f);
    }
}

TEST_F(VehicleTemplates, AttachedTrailerRidesTheTractorsFifthWheel) {
    // Has to come before the Spawn below, which finds the tractor by name among the registered
    // templates.
    Templates::RegisterAll();
    GameObject* truck = Spawn("Cars/TractorUnit", {0, 0, -300});
    ASSERT_NE(truck, nullptr);
    auto* record = truck->GetComponent<CarCustomizator>();
    ASSERT_GE(record->TrailerSpawnPotion.size(), 2u);
    Transform* point = record->TrailerSpawnPotion[1].get();
    // The trailer's root is its kingpin, so placing it at the spawn point's position and rotation
    // lines it up with the tractor without an offset.
    GameObject* trailer = engine.Instantiate(*Templates::Find("Trailers/CurtainSider"), point->position(),
                                             point->rotation());
    // A fixed joint holds the pose the two bodies have when they are connected, so the trailer
    // must already be in place at this point.
    trailer->GetComponent<FixedJoint>()->SetConnectedBody(truck->GetComponent<Rigidbody>());
    Steps(25);
    for (WheelCollider* w : trailer->GetComponentsInChildren<WheelCollider>())
        EXPECT_TRUE(w->isGrounded()) << "the kingpin height puts the trailer's wheels on the road";

    vehicletest::Car car{truck, truck->GetComponent<VehicleController>(), nullptr, truck->GetComponent<Rigidbody>()};
    // Distance and tilt are both taken from the trailer, so a tractor that drives off without it
    // fails the test.
    const Vector3 start = trailer->transform().position();
    Drive(car, 1);
    float lowestUp = 1;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        lowestUp = std::min(lowestUp, trailer->transform().up().y);
    }
    EXPECT_GT((trailer->transform().position() - start).z, 10.0f);
    EXPECT_GT(lowestUp, 0.97f);
}

TEST_F(VehicleTemplates, DriversSitWithArmsAndEveryOutfitPieceHidden) {
    const DriverOutfits& outfits = ShippedCatalogs()->Outfits;
    for (const std::string& name : VehicleTemplateNames::Drivers()) {
        SCOPED_TRACE(name);
        GameObject* driver = Spawn(name);
        ASSERT_NE(driver, nullptr);
        for (const char* part : {"Torso", "Head", "ruki"}) EXPECT_NE(driver->transform().Find(part), nullptr) << part;
        // Seated on the origin: the head above it, nothing a body would collide with.
        EXPECT_GT(driver->transform().Find("Head")->localPosition().y, 0.6f);
        EXPECT_TRUE(driver->GetComponentsInChildren<Collider>(true).empty());
        // Gathers the paths of all outfit pieces in the catalog. A skin adds its meshes and its
        // elbows, so one with two meshes gives three paths; a cloth or a hat gives one.
        std::vector<std::string> pieces;
        for (const SkinVariant& s : outfits.Skin) {
            pieces.insert(pieces.end(), s.SkinMesh.begin(), s.SkinMesh.end());
            pieces.push_back(s.Elbows);
        }
        for (const auto* list : {&outfits.Cloth, &outfits.Hat})
            for (const ClothesVariant& c : *list) pieces.push_back(c.Mesh);
        // The catalog paths must match the driver's child objects exactly. A piece has to be
        // hidden by its own active flag and still contain a renderer, otherwise switching it on
        // would show nothing.
        for (const std::string& path : pieces) {
            Transform* piece = driver->transform().Find(path);
            ASSERT_NE(piece, nullptr) << path;
            EXPECT_FALSE(piece->gameObject().activeSelf()) << path;
            EXPECT_FALSE(piece->gameObject().GetComponentsInChildren<MeshRenderer>(true).empty()) << path;
        }
    }
}

TEST_F(VehicleTemplates, PedestriansStandOnTheirCapsule) {
    float x = 0;
    for (const std::string& name : VehicleTemplateNames::Pedestrians()) {
        SCOPED_TRACE(name);
        GameObject* walker = Spawn(name, {x += 3, 0.05f, 50});
        ASSERT_NE(walker, nullptr);
        EXPECT_EQ(walker->tag(), "char");
        EXPECT_NE(walker->layer(), 15) << "that layer cannot be hit";
        ASSERT_NE(walker->GetComponent<CapsuleCollider>(), nullptr);
        EXPECT_FALSE(walker->GetComponent<CapsuleCollider>()->isTrigger());
        ASSERT_NE(walker->GetComponent<Rigidbody>(), nullptr);
        // The sensor is a second capsule that acts as a trigger, next to the solid capsule on the
        // root that keeps the walker on the ground.
        Transform* sensor = walker->transform().Find("HitSensor");
        ASSERT_NE(sensor, nullptr);
        EXPECT_TRUE(sensor->gameObject().GetComponent<CapsuleCollider>()->isTrigger());
        Transform* checker = walker->transform().Find("forwardCheker");
        ASSERT_NE(checker, nullptr);
        // The point must lie beyond the capsule's surface: with a radius of 0.3 its local z has to
        // be greater than 0.3.
        EXPECT_GT(checker->localPosition().z, walker->GetComponent<CapsuleCollider>()->radius());
    }
    // Gives the walkers time to drop from their spawn height and, if nothing held them upright, to
    // start falling over. The limit of 0.999 below allows a lean of about 2.5 degrees.
    Steps(100);
    for (const std::string& name : VehicleTemplateNames::Pedestrians()) {
        GameObject* walker = GameObject::Find(std::string(TemplateKit::LastPart(name)));
        ASSERT_NE(walker, nullptr);
        EXPECT_NEAR(walker->transform().position().y, 0.0f, 0.05f) << name;
        EXPECT_GT(walker->transform().up().y, 0.999f) << name;
    }
}

}  // namespace
}  // namespace citydrive
