// Pedestrian fines through the car's sensor, props knocked loose by the body, and water putting the car back.
#include <string>
#include <vector>

#include "DamageFixture.h"
#include "core/SavedKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "vehicle/WaterCollision.h"

namespace damagetest {
namespace {

using citydrive::CheckCollision;

// Stands in for the crossroad controller: all the damage code needs is its registered switch-off.
class FakeCrossroad : public Component {
public:
    // Counts calls rather than setting a flag, so a crossroad switched off twice would show.
    int offCalls = 0;
    void OffSvetofors() { ++offCalls; }
    // Registering the method under this string lets it be called by name, by code that does not
    // know this type.
    static void Reflect(ClassBuilder<FakeCrossroad>& c) { c.Method("OffSvetofors", &FakeCrossroad::OffSvetofors); }
};

class DamageSensorTest : public DamageTest {
protected:
    // A kinematic walker waiting far away, brought into the car's sensor by Walk.
    GameObject* Walker(const std::string& tag, int layer = 0) {
        GameObject* walker = Make("Walker", {50, 1, 50});
        walker->SetTag(tag);
        walker->SetLayer(layer);
        walker->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
        // Kinematic, so the walker neither falls nor gets pushed by the car and is only where Walk
        // puts it.
        walker->AddComponent<Rigidbody>()->SetIsKinematic(true);
        Steps(1);
        return walker;
    }
    // One call makes one entry: two steps inside for the sensor to notice, then two steps far
    // away. Without the way out, a second Walk would find the walker already inside and no new
    // entry would be reported.
    void Walk(GameObject& walker, const PlayerCar& p) {
        // Inside the sensor, just clear of the car's solid box.
        walker.transform().SetPosition(p.car.position() + Vector3(0, 1, 2.55f));
        Steps(2);
        walker.transform().SetPosition({50, 1, 50});
        Steps(2);
    }
    // Resets only the banner. Karma and the car's damage stay as they are, so tests that look at
    // those must allow for earlier fines.
    void ClearFine() {
        hud->showShtrafflag = false;
        hud->minusShtraf = 0;
    }
};

TEST_F(DamageSensorTest, OnlyPedestriansOffTheSafeLayerAreFined) {
    struct Case {
        const char* tag;
        int layer;
        bool fined;
    };
    // The second row differs from the first only in layer and the third only in tag, so each
    // condition is tested alone.
    const Case cases[] = {{"char", 0, true}, {"char", CheckCollision::IgnoredLayer, false}, {"AI", 0, false}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " on layer " + std::to_string(c.layer));
        ClearFine();
        // Karma lives in the shared catalogue and not in the car, so it would carry over from one
        // row to the next.
        enemies().SetPlayerKarma(0);
        // Cars stand at x = 20, 40 and 60. A new car also brings a new sensor, not one still
        // resting from the previous row.
        PlayerCar p = MakePlayerCar({x += 20, 0, 0});
        GameObject* walker = Walker(c.tag, c.layer);
        Walk(*walker, p);
        EXPECT_EQ(hud->showShtrafflag, c.fined);
        EXPECT_EQ(hud->minusShtraf, c.fined ? 1000 : 0);
        EXPECT_FLOAT_EQ(p.gas->razbitost, c.fined ? 1.0f : 0.0f);
        // The banner takes the karma once; the sensor adds none of its own.
        EXPECT_FLOAT_EQ(enemies().PlayerKarma(), c.fined ? -10.0f : 0.0f);
        // Whatever entered, the sensor now rests.
        EXPECT_GT(p.car.root->GetComponentInChildren<CheckCollision>()->timeCollision, 2.5f);
    }
}

TEST_F(DamageSensorTest, AnyEntryStartsThreeSecondsInWhichPedestriansAreIgnored) {
    PlayerCar p = MakePlayerCar();
    GameObject* bystander = Walker("Untagged");
    GameObject* pedestrian = Walker("char");
    // The untagged walker brings no fine but still starts the rest, and the pedestrian follows
    // within a few steps of it.
    Walk(*bystander, p);
    Walk(*pedestrian, p);
    EXPECT_FALSE(hud->showShtrafflag);
    Steps(150);  // past the 3 s since the bystander
    Walk(*pedestrian, p);
    EXPECT_TRUE(hud->showShtrafflag);
    EXPECT_FLOAT_EQ(p.gas->razbitost, 1.0f);
    ClearFine();
    // 100 steps of 0.02 s are 2 s, which with the few steps of walking is still inside the 3 s
    // begun by the fined entry. The banner was cleared first, so a second fine could not hide
    // behind the old one.
    Steps(100);
    Walk(*pedestrian, p);
    EXPECT_FALSE(hud->showShtrafflag);
}

TEST_F(DamageSensorTest, CrashKnocksPropsLooseAndTheTrafficLightDarkensItsCrossroad) {
    PlayerCar p = MakePlayerCar();
    GameObject* crossroad = Make("Crossroad", {0, 0, 6});
    auto* controller = crossroad->AddComponent<FakeCrossroad>();
    GameObject* pole = Make("Trafficlight03", {0, 0, 4});
    // The parent is the link between light and crossroad; the next test shows what happens without
    // one.
    pole->transform().SetParent(&crossroad->transform());
    pole->SetTag("Snosimoe");
    auto* poleCollider = pole->AddComponent<BoxCollider>();
    // Tagged like the pole but not a traffic light, so it must come loose without a second
    // switch-off. The kerb has no tag and must stay put.
    GameObject* bin = Make("Bin", {1, 0, 4});
    bin->SetTag("Snosimoe");
    GameObject* kerb = Make("Kerb", {2, 0, 4});
    const Vector3 front = p.body->transform().TransformPoint({0, 0, 2});

    // A speed of 1 is below the controller's minimum of about 1.67, so the prop keeps its tag and
    // can still be knocked down by the harder hit.
    p.damage->OnCollisionEnter(Hit(*pole, {0, 0, 1.0f}, front));  // too soft to count
    EXPECT_TRUE(pole->CompareTag("Snosimoe"));
    for (GameObject* hit : {pole, bin, kerb}) p.damage->OnCollisionEnter(Hit(*hit, {0, 0, -12}, front));

    EXPECT_TRUE(pole->CompareTag("Untagged"));
    ASSERT_NE(poleCollider->attachedRigidbody(), nullptr);
    EXPECT_FALSE(poleCollider->attachedRigidbody()->isKinematic());
    EXPECT_EQ(controller->offCalls, 1);
    EXPECT_NE(bin->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(kerb->GetComponent<Rigidbody>(), nullptr);

    // A Ref turns false once its object is destroyed, whereas the raw pointers would dangle after
    // the steps below.
    Ref<GameObject> poleRef = pole, binRef = bin, kerbRef = kerb;
    // 190 steps are 3.8 s and the next 20 make 4.2 s, so knocked props are removed about 4 s after
    // the crash.
    Steps(190);
    EXPECT_TRUE(poleRef);
    Steps(20);
    EXPECT_FALSE(poleRef);
    EXPECT_FALSE(binRef);
    EXPECT_TRUE(kerbRef);
}

TEST_F(DamageSensorTest, TrafficLightWithNoCrossroadIsStillKnockedDown) {
    GameObject* pole = Make("Trafficlight03", {0, 0, 4});
    pole->SetTag("Snosimoe");
    LogCapture log;
    // Called directly, with no car involved. The missing parent is only logged, and the prop still
    // gets its body and counts as knocked down.
    EXPECT_TRUE(CheckCollision::KnockDown(*pole));
    EXPECT_TRUE(log.Contains("no crossroad"));
    EXPECT_NE(pole->GetComponent<Rigidbody>(), nullptr);
}

class DamageWaterTest : public DamageSensorTest {
protected:
    DamageWaterTest() {
        GameObject* city = Make("City", {});
        GameObject* water = Make("River0", {0, 0, 14});
        water->SetTag("Water");
        water->transform().SetParent(&city->transform());
        auto* zone = water->AddComponent<BoxCollider>();
        // Centred on z = 14, the zone covers z from 11 to 17, across the path of a car that drives
        // straight ahead from the origin.
        zone->SetSize({20, 4, 6});
        zone->SetIsTrigger(true);
        GameObject* solidWater = Make("Pier", {40, 0, 0});  // tagged water but solid: not a water zone
        solidWater->SetTag("Water");
        solidWater->transform().SetParent(&city->transform());
        solidWater->AddComponent<BoxCollider>();
        // The order matters: a station's number is its index in this list. Both stand 100 from the
        // origin in x, which DriveIntoWater relies on.
        for (Vector3 at : {Vector3(100, 0, 100), Vector3(-100, 0, 60)}) {
            GameObject* marker = Make("SpawnPotion", at);
            // Turned by 90 degrees, so a car that kept its own heading of 0 would be noticed.
            marker->transform().SetEulerAngles({0, 90, 0});
            spawns.push_back(&marker->transform());
        }
        // Runs last, when the city already has its water and the stations are known. The result
        // counts the zones fitted: the river but not the pier, so 1.
        fitted = citydrive::BuildWaterInCity(city->transform(), spawns);
    }

    // Drives the car into the river and gives the reset a few steps.
    void DriveIntoWater(PlayerCar& p) {
        p.car.body->SetVelocity({0, 0, 12});
        // The car drives along z, so only being put back at a station can take it past 50 in x.
        StepUntil(2.0f, [&] { return std::abs(p.car.position().x) > 50; });
    }

    std::vector<Ref<Transform>> spawns;
    int fitted = 0;
};

TEST_F(DamageWaterTest, PlayerCarIsPutBackStillAtTheChosenStation) {
    EXPECT_EQ(fitted, 1);
    struct Case {
        int saved;
        int station;
    };
    // 1 is a valid station and is used. 7 is past the end of the two and -2 is before the start,
    // so both fall back to station 0.
    for (const Case c : {Case{1, 1}, Case{7, 0}, Case{-2, 0}}) {
        SCOPED_TRACE(c.saved);
        PlayerPrefs::SetInt(citydrive::keys::Spawn, c.saved);
        PlayerCar p = MakePlayerCar();
        DriveIntoWater(p);
        const Vector3 spawn = spawns[std::size_t(c.station)]->position();
        EXPECT_NEAR(p.car.position().x, spawn.x, 0.5f);
        EXPECT_NEAR(p.car.position().z, spawn.z, 0.5f);
        EXPECT_NEAR(p.car.heading(), 90.0f, 1.0f);
        // Vertical speed is left out, since the car may still be settling on its springs.
        Vector3 flat = p.car.body->velocity();
        flat.y = 0;
        EXPECT_LT(flat.magnitude(), 0.5f);
        // A number out of range is replaced in the store by 0, while a valid one is left alone.
        // The default of -1 would show a missing entry.
        EXPECT_EQ(PlayerPrefs::GetInt(citydrive::keys::Spawn, -1), c.station == 0 ? 0 : c.saved);
        // The next car starts at the origin again, and the last two rows share station 0, where a
        // car left behind would be in the way.
        Destroy(p.car.root);
        Steps(1);
    }
}

TEST_F(DamageWaterTest, OtherBodiesSinkWhereTheyFall) {
    Rigidbody* crate = DynamicBox("Crate", {0, 3, 14});
    // 30 steps are 0.6 s, in which ordinary gravity takes the crate down about 1.8, from 3 into
    // the zone whose top is at 2. Height is not compared, as it is meant to change.
    Steps(30);
    EXPECT_NEAR(crate->position().x, 0.0f, 0.1f);
    EXPECT_NEAR(crate->position().z, 14.0f, 0.1f);
}

}  // namespace
}  // namespace damagetest
