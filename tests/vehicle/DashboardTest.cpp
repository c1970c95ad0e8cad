// The player car's dashboard: needles and labels from the vehicle controller (with the number texts' ends), the
// driver seated once, the inside view's hands, the driver turning with the steering, and the wipers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "../platform/core/EngineFixture.h"
#include "core/UserSettings.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/CarMETERS.h"
#include "vehicle/DriverAnimator.h"
#include "vehicle/WiperSweep.h"
#include "world/TemplateRegistry.h"

namespace citydrive {
namespace {

using namespace engine;

// Build names this key in borisPref as the default, while the other key gets in only when a test
// instantiates it and calls TakeDriver. The figures carry different object names, so a test can
// tell which one is seated.
constexpr const char* DefaultDriver = "Drivers/DashboardTestDefault";
constexpr const char* OtherDriver = "Drivers/DashboardTestOther";

// A figure as the driver templates make it: a head, the arms, and its steering pose.
GameObject* Figure(const char* name) {
    GameObject* root = GameObject::Create(name);
    // The steering test looks up both children by these names. The arms stay at the local origin,
    // which its check of the wheel centre relies on.
    for (const char* part : {"Head", "ruki"})
        GameObject::Create(part)->transform().SetParent(&root->transform(), false);
    root->transform().Find("Head")->SetLocalPosition({0.0f, 0.78f, 0.0f});
    root->AddComponent<DriverAnimator>();
    return root;
}

// Build fills the pointers and runs the first frame, so each test calls it before anything else.
// Tests then write inputs straight into the disabled controller, step a frame and read what the
// dashboard made of them.
class Dashboard : public enginetest::EngineTest {
protected:
    Dashboard() {
        Templates::Register({DefaultDriver, [] { return Figure("Default"); }});
        Templates::Register({OtherDriver, [] { return Figure("Other"); }});
        UserSettings::camera = CameraType::Back;
    }
    // The camera setting is static and outlives the test. The steering test leaves it on Salon, so
    // it is put back here.
    ~Dashboard() override { UserSettings::camera = CameraType::Back; }

    // The car with its dashboard, its widgets handed over; `beforeStart` runs once everything is built, before
    // the first frame starts the components.
    void Build(const std::function<void()>& beforeStart = {}) {
        {
            // Components added in this block wait for it to close before they wake, so the meters
            // find their seat, hands, wipers, labels and needles already assigned.
            Engine::BuildScope hold(engine);
            car = engine.CreateObject("Car");
            car->AddComponent<Rigidbody>()->SetIsKinematic(true);
            controller = car->AddComponent<VehicleController>();
            controller->SetEnabled(false);  // the test sets what it reports
            seat = &engine.CreateObject("DriverSpawnPotion")->transform();
            seat->SetParent(&car->transform(), false);
            seat->SetLocalPosition({-0.5f, 0.8f, 1.5f});
            car->AddComponent<CarCustomizator>()->DriverSpawnPotion = seat;
            meters = car->AddComponent<CarMETERS>();
            meters->borisPref = DefaultDriver;
            hands = engine.CreateObject("ruki");
            hands->transform().SetParent(seat, false);
            // The hands start hidden, so seeing them active in the inside view proves that the
            // dashboard switched them on.
            hands->SetActive(false);
            meters->ruki = hands;

            GameObject* wipers = engine.CreateObject("Wipers");
            wipers->transform().SetParent(&car->transform(), false);
            blade = &engine.CreateObject("WiperLeft")->transform();
            blade->SetParent(&wipers->transform(), false);
            meters->_anim = wipers->AddComponent<WiperSweep>();

            meters->labSpeed = speedLabel = engine.CreateObject("labSpeed")->AddComponent<Label>();
            meters->labRPM = rpmLabel = engine.CreateObject("labRPM")->AddComponent<Label>();
            meters->labGear = gearLabel = engine.CreateObject("labGear")->AddComponent<Label>();
            speedNeedle = engine.CreateObject("arrowSpeed")->AddComponent<Sprite>();
            rpmNeedle = engine.CreateObject("arrowRPM")->AddComponent<Sprite>();
            meters->arrowSpeed = &speedNeedle->transform();
            meters->arrowRPM = &rpmNeedle->transform();
        }
        if (beforeStart) beforeStart();
        // This first frame starts the components, and the default driver is seated by the end of
        // it if none was handed over.
        Frames(1);
    }

    // The drivers sitting in the seat.
    int SeatedDrivers() const {
        int n = 0;
        // The inside view's hands are also children of the seat but have no DriverAnimator, so
        // they are not counted. The comparison adds 0 or 1 for each child.
        for (Transform* child : seat->children()) n += child->gameObject().GetComponent<DriverAnimator>() != nullptr;
        return n;
    }

    // The needle's angle about its depth axis, as drawn and as its transform holds it.
    static void ExpectNeedle(const Sprite& needle, float degrees) {
        // DeltaAngle compares modulo full turns, since a transform may report 270 where the needle
        // was set to -90, and high speeds wind the needle round more than once.
        EXPECT_NEAR(Mathf::DeltaAngle(needle.rotation, degrees), 0.0f, 1e-2f);
        EXPECT_NEAR(Mathf::DeltaAngle(needle.transform().localEulerAngles().z, degrees), 0.0f, 1e-2f);
    }

    GameObject* car = nullptr;
    VehicleController* controller = nullptr;
    CarMETERS* meters = nullptr;
    Transform* seat = nullptr;
    GameObject* hands = nullptr;
    Transform* blade = nullptr;
    Label *speedLabel = nullptr, *rpmLabel = nullptr, *gearLabel = nullptr;
    Sprite *speedNeedle = nullptr, *rpmNeedle = nullptr;
};

TEST_F(Dashboard, NeedlesAndLabelsReadTheControllerWithinTheirTexts) {
    Build();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float speed, rpm;
        int gear, direction;
        bool shifting;
        const char *speedText, *rpmText, *gearText;
        Color gearColour;
    };
    // The rows run in order on one car, and the order matters: the gear change row expects red
    // only because the reversing row before it left the label red. Elsewhere, fractions are
    // dropped (42.7 reads "42") and gears count from zero (gear 2 reads "3").
    const Case cases[] = {
        {0.0f, 0.0f, 0, 1, false, "0", "0", "1", Color::white()},  // standing still
        {42.7f, 3010.0f, 2, 1, false, "42", "3010", "3", Color::white()},
        {12.9f, 1500.0f, 3, -1, false, "12", "1500", "R", Color::red()},  // reversing, whatever the gear
        {55.0f, 6000.0f, 1, 1, true, "55", "6000", "N", Color::red()},   // changing gear keeps the colour
        {61.0f, 4200.0f, 1, 1, false, "61", "4200", "2", Color::white()},
        // Past the ends of the texts: the last one; below them or nonsense: the first or the magnitude.
        {450.0f, 9500.0f, 20, 1, false, "399", "8999", "16", Color::white()},
        {-7.9f, -120.0f, -1, 1, false, "7", "120", "1", Color::white()},
        {nan, nan, 0, 1, false, "0", "0", "1", Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " km/h, " << c.rpm << " rpm, gear " << c.gear);
        controller->speed = c.speed;
        controller->engineRPM = c.rpm;
        controller->currentGear = c.gear;
        controller->direction = c.direction;
        controller->changingGear = c.shifting;
        Frames(1);
        EXPECT_EQ(speedLabel->text(), c.speedText);
        EXPECT_EQ(rpmLabel->text(), c.rpmText);
        EXPECT_EQ(gearLabel->text(), c.gearText);
        EXPECT_EQ(gearLabel->color, c.gearColour);
        // NaN compares unequal to everything, itself included, so the checks below could not pass
        // for that row. Its three texts have been checked by now.
        if (std::isnan(c.speed)) continue;
        EXPECT_FLOAT_EQ(meters->KMH, c.speed);
        // The needles follow the raw value and do not stop where the texts do. At 42.7 km/h the
        // needle stands 85.4 degrees below rest; at 450 it has turned 900 degrees, although the
        // label ends at 399. A speed of -7.9 turns it 15.8 degrees the other way.
        ExpectNeedle(*speedNeedle, CarMETERS::SpeedNeedleRest - 2.0f * c.speed);
        ExpectNeedle(*rpmNeedle, CarMETERS::RpmNeedleRest - c.rpm / 40.0f);
    }
}

TEST_F(Dashboard, SeatsItsDefaultDriverOnlyWhenNoneWasHandedOver) {
    Build();
    EXPECT_EQ(SeatedDrivers(), 1);
    ASSERT_TRUE(meters->boris);
    EXPECT_EQ(meters->boris->name, "Default");
    EXPECT_EQ(meters->boris->transform().parent(), seat);
    EXPECT_EQ(meters->animBoris.get(), meters->boris->GetComponent<DriverAnimator>());

    // A driver handed over later takes the seat from the one there.
    GameObject* other = Instantiate(*Templates::Find(OtherDriver), seat->position(), seat->rotation(), seat);
    meters->TakeDriver(*other);
    Frames(1);
    EXPECT_EQ(SeatedDrivers(), 1);
    EXPECT_EQ(meters->boris.get(), other);
}

TEST_F(Dashboard, ADriverHandedOverBeforeTheStartIsTheOnlyOne) {
    // A Ref can be tested after its object is destroyed, which a raw pointer cannot. That lets the
    // assertion below notice a handed-over driver that was removed at the start.
    Ref<GameObject> handed;
    Build([&] {
        handed = Instantiate(*Templates::Find(OtherDriver), seat->position(), seat->rotation(), seat);
        meters->TakeDriver(*handed);
    });
    EXPECT_EQ(SeatedDrivers(), 1);
    ASSERT_TRUE(handed) << "the driver handed over is still seated";
    EXPECT_EQ(meters->boris.get(), handed.get());
    EXPECT_EQ(meters->animBoris.get(), handed->GetComponent<DriverAnimator>());
}

TEST_F(Dashboard, TheInsideViewShowsTheHandsAndTheOthersTurnTheDriverWithTheSteering) {
    Build();
    GameObject* driver = meters->boris.get();
    ASSERT_NE(driver, nullptr);
    DriverAnimator* pose = meters->animBoris.get();
    ASSERT_NE(pose, nullptr);

    struct Case {
        float steer, direction;
    };
    // Steering from -1 to 1 maps to a pose direction from 0 to 1 as (steer + 1) / 2, so 0.5 gives
    // 0.75. The half-right case must stay last, because the arm and head checks after the loop use
    // its pose.
    for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.5f}, Case{1.0f, 1.0f}, Case{0.5f, 0.75f}}) {
        SCOPED_TRACE(c.steer);
        controller->steerInput = c.steer;
        Frames(1);
        EXPECT_FLOAT_EQ(meters->realDir, c.direction);
        EXPECT_FLOAT_EQ(pose->direction, c.direction);
        EXPECT_TRUE(driver->activeSelf());
        EXPECT_FALSE(hands->activeSelf());
    }
    // Half right: the arms turn the wheel clockwise as the driver sees it, about its centre, and the head follows.
    Frames(1);  // the pose catches up with the frame's steering
    Transform* arms = driver->transform().Find("ruki");
    const Quaternion turned = Quaternion::Euler(0.0f, 0.0f, -0.5f * pose->wheelTurn);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // above 0.9999 means the two are within about 1.6 degrees.
    EXPECT_GT(std::fabs(Quaternion::Dot(arms->localRotation(), turned)), 0.9999f);
    // Turning about the wheel's centre must leave that point where it was: position + turned *
    // centre = centre. A plain rotation about the arms' own origin would fail here unless the
    // centre lay on the axis.
    EXPECT_LT((arms->localPosition() + turned * pose->wheelCentre - pose->wheelCentre).magnitude(), 1e-4f);
    // Euler angles may be reported from 0 to 360, so this direct comparison suits a turn to the
    // right; a left turn could read close to 360.
    EXPECT_NEAR(driver->transform().Find("Head")->localEulerAngles().y, 0.5f * pose->headTurn, 1e-3f);

    UserSettings::camera = CameraType::Inside;
    // The steering changes together with the view, so a hidden driver that was still being updated
    // would show 0 here and not the earlier 0.75.
    controller->steerInput = -1.0f;
    Frames(1);
    EXPECT_TRUE(hands->activeSelf());
    EXPECT_FALSE(driver->activeSelf());
    EXPECT_FLOAT_EQ(pose->direction, 0.75f) << "the hidden driver keeps its pose";

    UserSettings::camera = CameraType::Salon;
    Frames(1);
    EXPECT_FALSE(hands->activeSelf());
    EXPECT_TRUE(driver->activeSelf());
    // The steering is still at -1, so the driver takes up the direction (-1 + 1) / 2 = 0 in the
    // same frame it is shown again.
    EXPECT_FLOAT_EQ(pose->direction, 0.0f);
}

TEST_F(Dashboard, WipersSweepAtTheModesSpeedAndParkAtRest) {
    Build();
    WiperSweep* wipers = meters->_anim.get();
    // The rest pose is taken before any mode is set, while the blade has not yet moved.
    const Quaternion rest = blade->localRotation();

    meters->numAnimDwor = 1;
    Frames(20);
    EXPECT_TRUE(wipers->isPlaying());
    EXPECT_FLOAT_EQ(wipers->speed(), 1.0f);
    EXPECT_LT(std::fabs(Quaternion::Dot(blade->localRotation(), rest)), 0.9999f) << "the blade is up";

    meters->numAnimDwor = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(wipers->speed(), 2.0f);

    // Mode 0 and the out-of-range 7 must both park the wipers. Each round first sweeps for 20
    // frames in mode 1, so the blade is away from rest and parking has something to undo.
    for (int parked : {0, 7}) {
        SCOPED_TRACE(parked);
        meters->numAnimDwor = 1;
        Frames(20);
        meters->numAnimDwor = parked;
        Frames(1);
        EXPECT_FALSE(wipers->isPlaying());
        // This bound is tighter than the one for a raised blade, about half a degree, so the blade
        // has to be back at rest after a single frame, not merely on its way.
        EXPECT_GT(std::fabs(Quaternion::Dot(blade->localRotation(), rest)), 0.99999f);
    }
}

}  // namespace
}  // namespace citydrive
