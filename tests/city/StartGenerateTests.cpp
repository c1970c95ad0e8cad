// The city start's rig: the car at the saved station, the repaired saved values, the radar over the car, the camera
// cycle from the HUD button and the camera key with its banner rule, and the runner's teleport.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "city/SmoothFollow.h"
#include "city/StartGenerate.h"
#include "core/Infos.h"
#include "core/SavedKeys.h"
#include "core/UserSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/services/Ads.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/CityHud.h"
#include "scenes/Templates.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/CarMETERS.h"
#include "vehicle/DriverAnimator.h"
#include "vehicle/GasolineControl.h"
#include "vehicle/RadarCamControl.h"

namespace citydrive {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Quaternion;
using engine::Vector3;

// Both tables are indexed by the saved "Spawn" value, so index 2 means (-30, 0, 60) facing 270
// degrees. Every position and yaw differs, which lets a test tell from the car alone which station
// was taken. The yaws are kept within 0 to 360 because they are compared with what eulerAngles()
// reads back.
const Vector3 StationPositions[] = {{0.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 10.0f}, {-30.0f, 0.0f, 60.0f}};
const float StationYaws[] = {0.0f, 90.0f, 270.0f};

// The fixture keeps plain pointers to objects made through engine. Each Build() replaces them, so
// a test that destroys the scene roots must call Build() again before it touches rig, nearClip or
// hud.
class StartGenerateTest : public ::testing::Test {
protected:
    // Echo, ads, catalogs, templates and the chosen camera are reached without an instance and
    // would carry over from one test to the next, so each test sets them up again here. The
    // members are already constructed when this body runs, so the engine exists by then.
    StartGenerateTest() {
        engine::Debug::SetEcho(false);
        engine::Ads::Reset();
        Infos::LoadAsset(GAME_DATA_DIR);
        Templates::RegisterAll();
        UserSettings::camera = CameraType::Top;  // the start must put it back to Back
    }
    ~StartGenerateTest() override { engine::Debug::SetEcho(true); }

    // The rig with three stations, a follow camera and the HUD; Start runs in the first frame.
    void Build() {
        GameObject* ground = engine.CreateObject("Ground");
        ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
        rig = engine.CreateObject("StartGenerate")->AddComponent<StartGenerate>();
        for (int i = 0; i < 3; ++i) {
            GameObject* spawn = engine.CreateObject("SpawnPotion" + std::to_string(i));
            spawn->transform().SetPositionAndRotation(StationPositions[i], Quaternion::Euler(0, StationYaws[i], 0));
            // The loop's order makes i the index that "Spawn" refers to.
            rig->stationSpawns.emplace_back(&spawn->transform());
        }
        GameObject* camera = engine.CreateObject("MainCamera");
        camera->SetTag("MainCamera");
        // Despite its name this is the whole main camera. The tests read its near plane and also
        // its depth.
        nearClip = camera->AddComponent<engine::Camera>();
        rig->followCamera = camera->AddComponent<SmoothFollow>();
        rig->navLine = engine.CreateObject("NavLine");
        hud = BuildCityHud(*rig);
        // The stations, follow camera, navigation line and HUD must all be wired before this
        // frame. The start picks its car and station during it, and the tests read the outcome
        // right after Build() returns.
        engine.RunFrames(1);
    }
    SmoothFollow& follow() { return *rig->followCamera; }
    // Gives an empty string when there is no car or the car has no CarCustomizator, so a
    // comparison fails with readable text instead of dereferencing null.
    std::string CarName() {
        auto* record = rig->PlayerCar ? rig->PlayerCar->GetComponent<CarCustomizator>() : nullptr;
        return record ? record->CarName : "";
    }

    engine::Engine engine;
    engine::LogCapture log;
    StartGenerate* rig = nullptr;
    engine::Camera* nearClip = nullptr;
    CityHud hud;
};

TEST_F(StartGenerateTest, PlacesTheCarInUseAtTheSavedStationWithItsViews) {
    // Saved values have to be written before Build(), since the start reads them in its first
    // frame.
    PlayerPrefs::SetInt("Spawn", 2);
    PlayerPrefs::SetString("CarName_BoxTruck", "Use");
    PlayerPrefs::SetString("CarName_Taxi", "Use");  // the first in catalog order wins
    Build();

    // Fatal on purpose: the lines below dereference the car.
    ASSERT_TRUE(rig->PlayerCar);
    EXPECT_EQ(CarName(), "CarName_BoxTruck");
    EXPECT_EQ(StartGenerate::Instance.get(), rig);
    EXPECT_TRUE(rig->playerCarController);
    EXPECT_EQ(rig->OurSpawnPotion.get(), rig->stationSpawns[2].get());
    // The station in use is switched off and the others stay active, so a wrong choice shows here
    // as well as in the position.
    EXPECT_FALSE(rig->stationSpawns[2]->gameObject().activeSelf());
    EXPECT_TRUE(rig->stationSpawns[0]->gameObject().activeSelf());
    engine::Transform& car = rig->PlayerCar->transform();
    EXPECT_LT((car.position() - StationPositions[2]).magnitude(), 1e-4f);
    EXPECT_NEAR(car.eulerAngles().y, 270.0f, 1e-3f);

    // As a child of the car, the line moves and turns with it and stays 5 units ahead along the
    // car's own z axis.
    EXPECT_EQ(rig->navLine->transform().parent(), &car);
    EXPECT_EQ(rig->navLine->transform().localPosition(), Vector3(0.0f, 0.0f, 5.0f));
    ASSERT_TRUE(rig->centerCamera && rig->insideCamera && rig->salonCamera && rig->frontCamera);
    EXPECT_EQ(rig->centerCamera->name(), "pivotFotMainCame");
    EXPECT_EQ(rig->insideCamera->name(), "pivotFotInsideCam");
    EXPECT_EQ(rig->salonCamera->name(), "pivotFotSalonCam");
    EXPECT_EQ(rig->frontCamera->gameObject().name, "Front Camera");
    EXPECT_EQ(rig->frontCamera->parent(), &car);
    // Half a turn about y in the car's local space makes this view look back along the car,
    // whatever the car's heading.
    EXPECT_NEAR(rig->frontCamera->localEulerAngles().y, 180.0f, 1e-3f);

    // The fixture left the setting at Top, so Back here proves that the start resets it instead of
    // keeping an earlier choice.
    EXPECT_EQ(UserSettings::Camera(), CameraType::Back);
    EXPECT_EQ(follow().Target.get(), rig->centerCamera.get());
    EXPECT_FLOAT_EQ(follow().Height, 1.9f);
    EXPECT_FLOAT_EQ(follow().HeightDamping, 2000.0f);
    EXPECT_FLOAT_EQ(follow().Distance, 7.0f);
    EXPECT_FLOAT_EQ(follow().RotationDamping, 3.0f);
}

TEST_F(StartGenerateTest, RepairsADamagedSpawnIndexAndAStoreWithNoCarInUse) {
    struct Case {
        int spawn;
        bool outOfRange;
    };
    // With three stations the valid indices are 0 to 2. -1 lies just below, 3 is one past the end
    // and 99 is far out; each must fall back to station 0 with one log line. 1 is the control: it
    // is kept and logs nothing about the range.
    for (const Case c : {Case{-1, true}, Case{3, true}, Case{99, true}, Case{1, false}}) {
        SCOPED_TRACE(c.spawn);
        for (GameObject* root : engine.Roots()) engine::Destroy(root);  // a fresh scene per case
        engine.RunFrames(1);
        // The previous case ended with the van marked "Use". Without clearing the store, the next
        // start would find a car in use and the last check of the loop would count no line.
        // Clearing the log likewise makes the counts belong to one case.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("Spawn", c.spawn);
        log.Clear();
        Build();
        const int expected = c.outOfRange ? 0 : c.spawn;
        EXPECT_EQ(rig->OurSpawnPotion.get(), rig->stationSpawns[std::size_t(expected)].get());
        EXPECT_EQ(log.Count("is out of range"), c.outOfRange ? 1 : 0);
        // Nothing was in use: the first catalog car is marked and driven.
        EXPECT_EQ(PlayerPrefs::GetString("CarName_Van"), "Use");
        EXPECT_EQ(CarName(), "CarName_Van");
        EXPECT_EQ(log.Count("no car is in use"), 1);
    }
}

TEST_F(StartGenerateTest, WritesTheFirstRunStateOfACarNeverShownInTheGarageAndKeepsALaterOne) {
    Build();
    engine.RunFrames(1);  // the car's own components start
    auto* fuel = rig->PlayerCar->GetComponent<GasolineControl>();
    ASSERT_NE(fuel, nullptr);
    // Copied as a string because the component it comes from is destroyed with the scene further
    // down, while the key is needed again after that.
    const std::string key = fuel->key;
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::CarFuel(key)), 100.0f);
    // The stored value must be 100, but the live level is only held above 99, which leaves room
    // for a small change in the frames already run.
    EXPECT_GT(fuel->levelGasoline, 99.0f) << "a fresh car starts with a full tank";

    // Once written, the saved level is the car's own.
    for (GameObject* root : engine.Roots()) engine::Destroy(root);
    engine.RunFrames(1);
    // Must come before Build(). If the start wrote its first-run values without looking for saved
    // ones, the tank would read 100 again instead of 40.
    PlayerPrefs::SetFloat(keys::CarFuel(key), 40.0f);
    Build();
    engine.RunFrames(1);
    // The earlier pointer belonged to the destroyed car, so the component is fetched from the new
    // one.
    fuel = rig->PlayerCar->GetComponent<GasolineControl>();
    EXPECT_NEAR(fuel->levelGasoline, 40.0f, 0.1f);
}

TEST_F(StartGenerateTest, SeatsTheDriverInUseOnceAndHandsTheDashboardItsWidgets) {
    struct Case {
        const char* inUse;  // character in use, or none
        const char* seated;
    };
    // A null first field leaves the store without a character in use, and the start then seats
    // Mike. The stored name carries a "CharName_" prefix that the seated object's name lacks:
    // "CharName_Viktor" seats "Viktor".
    for (const Case c : {Case{nullptr, "Mike"}, Case{"CharName_Viktor", "Viktor"}}) {
        SCOPED_TRACE(c.seated);
        for (GameObject* root : engine.Roots()) engine::Destroy(root);
        engine.RunFrames(1);
        PlayerPrefs::DeleteAll();
        if (c.inUse) PlayerPrefs::SetString(c.inUse, "Use");
        Build();
        engine.RunFrames(1);
        auto* meters = rig->PlayerCar->GetComponent<CarMETERS>();
        ASSERT_NE(meters, nullptr);
        engine::Transform* seat = rig->PlayerCar->GetComponent<CarCustomizator>()->DriverSpawnPotion.get();
        ASSERT_NE(seat, nullptr);
        std::vector<std::string> drivers;
        // Only children with a DriverAnimator count as drivers, so other objects under the seat do
        // no harm. Comparing the whole list with a single name fails for no driver, for the wrong
        // one and for two at once.
        for (engine::Transform* child : seat->children())
            if (child->gameObject().GetComponent<DriverAnimator>()) drivers.push_back(child->gameObject().name);
        EXPECT_EQ(drivers, std::vector<std::string>{c.seated});
        ASSERT_TRUE(meters->boris);
        EXPECT_EQ(meters->boris->name, c.seated);
        EXPECT_EQ(meters->animBoris.get(), meters->boris->GetComponent<DriverAnimator>());

        // Compares addresses, not texts: the dashboard must write to the very widgets the rig
        // holds, or the HUD would stay still while the car drives.
        EXPECT_EQ(meters->labSpeed.get(), rig->labSpeed.get());
        EXPECT_EQ(meters->labRPM.get(), rig->labRPM.get());
        EXPECT_EQ(meters->labGear.get(), rig->labGear.get());
        EXPECT_EQ(meters->arrowSpeed.get(), rig->arrowSpeed.get());
        EXPECT_EQ(meters->arrowRPM.get(), rig->arrowRPM.get());
        // The label shows whole numbers. The half above 36 lets the speed drift slightly over the
        // three frames and still read "36".
        rig->playerCarController->GiveSpeed(36.5f);
        engine.RunFrames(3);
        EXPECT_EQ(rig->labSpeed->text(), "36");
    }
}

TEST_F(StartGenerateTest, CameraButtonCyclesTheViewsWithTheirSettingsAndBanner) {
    Build();
    ASSERT_TRUE(rig->PlayerCar && hud.cameraButton);
    engine::SimulatedAdNetwork* ads = engine::Ads::SimulatedSecondary();
    ASSERT_NE(ads, nullptr);
    // The Top view follows the car's root and not one of its camera pivots.
    engine::Transform* root = &rig->PlayerCar->transform();
    // One row is the full state expected after one click. The banner counts are running totals
    // since the start, not changes per click.
    struct View {
        CameraType type;
        engine::Transform* target;
        bool inside;
        float height, heightDamping, distance, rotationDamping, nearClip;
        bool hiddenAd;
        int hides, shows;  // banner requests so far
    };
    // The start leaves the view at Back, so seven clicks go once round and return to it. The
    // banner is hidden on entering Inside or Salon and shown on leaving them, so the totals go 1/0
    // at Inside, 1/1 at Front, stay 1/1 at Top, then 2/1 at Salon and 2/2 at Back. Salon shares
    // the short near plane with Inside but leaves insideCam false.
    const View cycle[] = {
        {CameraType::Back2, rig->centerCamera.get(), false, 2.2f, 2000, 7.3f, 3000, 0.3f, false, 0, 0},
        {CameraType::Back3, rig->centerCamera.get(), false, 3.0f, 2000, 20.0f, 3000, 0.3f, false, 0, 0},
        {CameraType::Inside, rig->insideCamera.get(), true, 0.0f, 2000, 0.1f, 2000, 0.1f, true, 1, 0},
        {CameraType::Front, rig->frontCamera.get(), false, 2.5f, 2000, 7.5f, 3000, 0.3f, false, 1, 1},
        {CameraType::Top, root, false, 20.0f, 2, 7.5f, 3, 0.3f, false, 1, 1},
        {CameraType::Salon, rig->salonCamera.get(), false, 0.0f, 20, 0.1f, 20, 0.1f, true, 2, 1},
        {CameraType::Back, rig->centerCamera.get(), false, 1.9f, 2000, 7.0f, 3, 0.3f, false, 2, 2},
    };
    for (const View& v : cycle) {
        SCOPED_TRACE(UserSettings::CameraName(v.type));
        // No frame runs between the click and the checks, so the button has to apply the whole
        // view at once.
        hud.cameraButton->Click();
        EXPECT_EQ(UserSettings::Camera(), v.type);
        EXPECT_EQ(PlayerPrefs::GetInt("camera"), int(v.type));
        EXPECT_EQ(follow().Target.get(), v.target);
        EXPECT_EQ(follow().insideCam, v.inside);
        EXPECT_FLOAT_EQ(follow().Height, v.height);
        EXPECT_FLOAT_EQ(follow().HeightDamping, v.heightDamping);
        EXPECT_FLOAT_EQ(follow().Distance, v.distance);
        EXPECT_FLOAT_EQ(follow().RotationDamping, v.rotationDamping);
        EXPECT_FLOAT_EQ(nearClip->nearClipPlane, v.nearClip);
        EXPECT_EQ(rig->hiddenAd, v.hiddenAd);
        EXPECT_EQ(ads->Count("banner_hide"), v.hides);
        EXPECT_EQ(ads->Count("banner_show"), v.shows);
    }

    // Build mode points the camera elsewhere; closing it puts it back on the car with the current view's values.
    hud.cameraButton->Click();
    follow().Target = &engine.CreateObject("Station")->transform();
    follow().Distance = 40.0f;
    // Passing true applies the current view again without stepping. The click above moved Back to
    // Back2, so the distance returns to 7.3; a step would have given Back3 and 20.
    rig->ChangeCamera(true);
    EXPECT_EQ(UserSettings::Camera(), CameraType::Back2);
    EXPECT_EQ(follow().Target.get(), rig->centerCamera.get());
    EXPECT_FLOAT_EQ(follow().Distance, 7.3f);

    // Leaving the city from an inside view gives the banner back to the next scene.
    hud.cameraButton->Click();
    // Two clicks lead from Back2 through Back3 to Inside, where the banner is hidden.
    hud.cameraButton->Click();
    ASSERT_EQ(UserSettings::Camera(), CameraType::Inside);
    // Taken as a base so that the last check measures only what destroying the start adds.
    const int shown = ads->Count("banner_show");
    engine.Destroy(&rig->gameObject());
    engine.RunFrames(1);
    EXPECT_EQ(ads->Count("banner_show"), shown + 1);
}

TEST_F(StartGenerateTest, TheRadarHoversOverTheCarInsideItsHudFrame) {
    PlayerPrefs::SetInt("Spawn", 2);
    Build();
    ASSERT_TRUE(rig->PlayerCar && rig->radarCam && hud.radarView);
    auto* radar = rig->radarCam->GetComponent<RadarCamControl>();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->target.get(), &rig->PlayerCar->transform());
    // Build() ran only the frame in which the start made the radar; one more lets the radar camera
    // take its place over the car.
    engine.RunFrames(1);
    const engine::Transform& view = rig->radarCam->transform();
    // The camera hangs 10 units above the car, pitched 90 degrees to look straight down and turned
    // by the car's yaw, here the 270 degrees of station 2.
    EXPECT_LT((view.position() - (rig->PlayerCar->transform().position() + Vector3{0, 10, 0})).magnitude(), 1e-3f);
    EXPECT_LT(Quaternion::Angle(view.rotation(), Quaternion::Euler(90, StationYaws[2], 0)), 0.01f);

    // It draws over the main view, into the frame's square whatever the screen's shape, and not while the HUD
    // hides the radar.
    auto* camera = rig->radarCam->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_GT(camera->depth, nearClip->depth);
    // The sizes have the ratios 16:9, 20:9 and 4:3. A viewport worked out for one shape only would
    // miss the frame on the others.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        engine.input().SetScreen(width, height, 160.0f);
        engine.RunFrames(1);
        const engine::Rect frame = hud.radarView->ScreenRect();
        const engine::Rect drawn = camera->pixelRect();
        EXPECT_NEAR(drawn.x, frame.x, 0.5f);
        EXPECT_NEAR(drawn.y, frame.y, 0.5f);
        EXPECT_NEAR(drawn.width, frame.width, 0.5f);
        // Compares the drawn height with the drawn width, not with the frame, so it is the
        // squareness itself that is tested.
        EXPECT_NEAR(drawn.height, drawn.width, 0.5f) << "square";
    }
    // The parent is switched off, not the radar view itself, so the camera has to notice that its
    // frame is hidden through the hierarchy.
    hud.radarView->gameObject().transform().parent()->gameObject().SetActive(false);
    engine.RunFrames(1);
    EXPECT_FALSE(camera->enabled());
    hud.radarView->gameObject().transform().parent()->gameObject().SetActive(true);
    engine.RunFrames(1);
    EXPECT_TRUE(camera->enabled());
}

TEST_F(StartGenerateTest, TheCameraKeyStepsTheCycleLikeTheButtonWhileTheCityLasts) {
    Build();
    // One frame with the key down and one with it up make a single press. Without the second frame
    // the next call would find the key still held, and no new press would be seen.
    auto tapC = [&] {
        engine.input().SetKey(engine::KeyCode::C, true);
        engine.RunFrames(1);
        engine.input().SetKey(engine::KeyCode::C, false);
        engine.RunFrames(1);
    };
    for (CameraType expected : {CameraType::Back2, CameraType::Back3, CameraType::Inside}) {
        tapC();
        EXPECT_EQ(UserSettings::Camera(), expected);
    }
    EXPECT_TRUE(follow().insideCam);
    EXPECT_EQ(follow().Target.get(), rig->insideCamera.get());
    EXPECT_TRUE(rig->hiddenAd);
    // Key and button share one position in the cycle: after the key has reached Inside, a click
    // goes on to Front.
    hud.cameraButton->Click();
    EXPECT_EQ(UserSettings::Camera(), CameraType::Front);

    // Once the city start is gone the key, still read by the car, changes nothing.
    GameObject* car = rig->PlayerCar.get();
    engine::Destroy(&rig->gameObject());
    engine.RunFrames(1);
    ASSERT_NE(car->GetComponent<engine::VehicleController>(), nullptr);
    // The car outlives the start, so the start must remove its listener when destroyed; otherwise
    // the next key press would call into a destroyed object.
    EXPECT_EQ(car->GetComponent<engine::VehicleController>()->cameraChangeRequested.listenerCount(), 0);
    tapC();
    EXPECT_EQ(UserSettings::Camera(), CameraType::Front);
}

TEST_F(StartGenerateTest, SetCameraKeepsFieldsForNegativesAndTheTargetForNone) {
    Build();
    engine::Transform* before = follow().Target.get();
    // The arguments are target, height, height damping, distance and rotation damping. A null
    // target and the negatives -1 and -0.5 leave the old values in place (height 1.9, distance 7),
    // while 0 is a real value and is written.
    rig->setCamera(nullptr, -1.0f, 0.0f, -0.5f, 12.0f);
    EXPECT_EQ(follow().Target.get(), before);
    EXPECT_FLOAT_EQ(follow().Height, 1.9f);
    EXPECT_FLOAT_EQ(follow().HeightDamping, 0.0f);
    EXPECT_FLOAT_EQ(follow().Distance, 7.0f);
    EXPECT_FLOAT_EQ(follow().RotationDamping, 12.0f);
}

TEST_F(StartGenerateTest, TeleportStopsTheCarAndKeepsItsHeadingUnlessGivenOne) {
    Build();
    ASSERT_TRUE(rig->PlayerCar);
    auto* body = rig->PlayerCar->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    engine::Transform& car = rig->PlayerCar->transform();
    const float heading = car.eulerAngles().y;

    // Both velocities start away from zero so that the checks after the teleport can tell a
    // stopped car from one that never moved.
    body->SetVelocity({5.0f, 0.0f, 8.0f});
    body->SetAngularVelocity({0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(rig->TeleportPlayer({10.0f, 1.0f, 20.0f}, std::nullopt));
    EXPECT_LT((car.position() - Vector3{10.0f, 1.0f, 20.0f}).magnitude(), 1e-4f);
    EXPECT_NEAR(car.eulerAngles().y, heading, 1e-3f);
    EXPECT_LT(body->velocity().magnitude(), 1e-6f);
    EXPECT_LT(body->angularVelocity().magnitude(), 1e-6f);

    // A given yaw replaces the heading, where nullopt above kept it.
    ASSERT_TRUE(rig->TeleportPlayer({0.0f, 1.0f, 0.0f}, 45.0f));
    EXPECT_NEAR(car.eulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(StartGenerateTest, WithoutStationsThereIsNoCarAndNothingBreaks) {
    rig = engine.CreateObject("StartGenerate")->AddComponent<StartGenerate>();
    engine.RunFrames(1);
    EXPECT_FALSE(rig->PlayerCar);
    EXPECT_EQ(log.Count("no spawn stations"), 1);
    rig->ChangeCamera(false);  // no follow camera and no car: logged, not a crash
    // With no car to move, the teleport reports false and does nothing else that the caller must
    // undo.
    EXPECT_FALSE(rig->TeleportPlayer(Vector3::zero(), std::nullopt));
    engine::Destroy(&rig->gameObject());
    engine.RunFrames(1);
    // The global handle must read as empty once its object is destroyed, so that later users can
    // test it before use.
    EXPECT_FALSE(StartGenerate::Instance);
}

}  // namespace
}  // namespace citydrive
