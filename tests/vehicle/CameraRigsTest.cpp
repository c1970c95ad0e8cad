// The small camera rigs: the radar over the car, the chase rig with its look-back key, occlusion and view buttons,
// the short roll that stops level, and the 2D follow that keeps its depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/services/Application.h"
#include "vehicle/CameraRotator.h"
#include "vehicle/RadarCamControl.h"
#include "vehicle/SmoothFollow2D.h"
#include "vehicle/SmoothFollow3Cam.h"

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

class CameraRigs : public ::testing::Test {
protected:
    CameraRigs() {
        engine::Debug::SetEcho(false);
        engine::Application::Reset();
    }
    ~CameraRigs() override { engine::Debug::SetEcho(true); }

    static void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
        EXPECT_LT((actual - expected).magnitude(), tolerance)
            << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
    }

    engine::Engine engine;
};

// ---- radar ----

TEST_F(CameraRigs, RadarHoversTenMetresOverTheCarTurnedWithItsHeadingOnly) {
    Transform& car = engine.CreateObject("Car")->transform();
    auto* radar = engine.CreateObject("Radar")->AddComponent<RadarCamControl>();
    radar->target = &car;
    struct Pose {
        Vector3 position;
        Vector3 euler;  // pitch, heading, roll
    };
    // Level, then climbing a ramp while leaning, then nose down on a hill far above the first place.
    for (const Pose& p : {Pose{{0, 0, 0}, {0, 0, 0}}, Pose{{5, 2, -3}, {-12, 135, 6}}, Pose{{-40, 37, 80}, {20, 270, 0}}}) {
        SCOPED_TRACE(p.euler.y);
        car.SetPositionAndRotation(p.position, Quaternion::Euler(p.euler));
        engine.RunFrames(1);
        const Transform& view = radar->transform();
        ExpectNear(view.position(), p.position + Vector3{0, 10, 0}, 1e-4f, "ten metres up");
        // Straight down, the top of the picture along the car's heading, never tilted by the car's pitch or roll.
        EXPECT_GT(Vector3::Dot(view.forward(), Vector3::down()), 0.9999f);
        const Vector3 heading = Quaternion::Euler(0, p.euler.y, 0) * Vector3::forward();
        EXPECT_GT(Vector3::Dot(view.up(), heading), 0.9999f);
        EXPECT_EQ(radar->zzz, Vector3(90, car.eulerAngles().y, 0));
    }

    // Without a target it stays where it was left.
    radar->target.reset();
    car.SetPosition({300, 0, 300});
    engine.RunFrames(2);
    ExpectNear(radar->transform().position(), Vector3{-40, 47, 80}, 1e-4f, "left alone");
}

// ---- chase rig ----

class ChaseRig : public CameraRigs {
protected:
    ChaseRig() {
        engine::Engine::BuildScope hold(engine);
        carObject = engine.CreateObject("Car");
        car = &carObject->transform();
        auto* body = carObject->AddComponent<engine::BoxCollider>();
        body->SetSize({2, 1.5f, 4});
        body->SetCenter({0, 0.75f, 0});
        GameObject* viewpoint = engine.CreateObject("CameraPivot");
        viewpoint->transform().SetParent(car, false);
        mesh = engine.CreateObject("Mesh");
        mesh->transform().SetParent(car, false);
        mesh->SetActive(false);

        GameObject* rigObject = engine.CreateObject("Rig");
        mount = engine.CreateObject("Mount");
        mount->transform().SetParent(&rigObject->transform(), false);
        GameObject* lens = engine.CreateObject("Lens");
        lens->transform().SetParent(&mount->transform(), false);
        camera = lens->AddComponent<engine::Camera>();
        rig = rigObject->AddComponent<SmoothFollow3Cam>();
        rig->myCam = camera;
        rig->cam1pivot = &viewpoint->transform();
        rig->playerCar = carObject;
        rig->playerMeshVisible = mesh;
        rig->pivot = mount;
    }
    // The rig's heading in the level plane, and where behind the car the near view puts it.
    float RigHeading() const { return rig->transform().eulerAngles().y; }
    Vector3 Behind(float distance = 7.0f, float height = 1.9f) const {
        return car->position() - car->forward() * distance + Vector3::up() * height;
    }
    // Past the first second after launch, when the heading starts to ease.
    void PastLaunch() { engine.RunFor(1.05); }
    void Hold(engine::KeyCode key, bool down) { engine.input().SetKey(key, down); }

    GameObject* carObject = nullptr;
    Transform* car = nullptr;
    GameObject* mesh = nullptr;
    GameObject* mount = nullptr;
    engine::Camera* camera = nullptr;
    SmoothFollow3Cam* rig = nullptr;
};

TEST_F(ChaseRig, SnapsBehindTheCarAtLaunchThenEasesItsHeading) {
    car->SetRotation(Quaternion::Euler(0, 90, 0));
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(rig->Distance, 7.0f);
    EXPECT_FLOAT_EQ(rig->Height, 1.9f);
    ExpectNear(rig->transform().position(), Behind(), 1e-3f, "behind at once");
    EXPECT_GT(Vector3::Dot(rig->transform().forward(), (car->position() - Behind()).normalized()), 0.9999f);
    // Within the first second a turn of the car is followed within the frame.
    car->SetRotation(Quaternion::Euler(0, 180, 0));
    engine.RunFrames(1);
    ExpectNear(rig->transform().position(), Behind(), 1e-3f, "still snapping");

    PastLaunch();
    car->SetRotation(Quaternion::Euler(0, 270, 0));
    engine.RunFrames(1);
    // One frame of a blend at 3 per second moves the heading only a little of the way.
    EXPECT_GT(Quaternion::Angle(rig->currentRotation, car->rotation()), 80.0f);
    EXPECT_NEAR(rig->transform().position().y, car->position().y + 1.9f, 0.3f);
    engine.RunFor(3.0);
    ExpectNear(rig->transform().position(), Behind(), 0.05f, "caught up");
}

TEST_F(ChaseRig, HoldingBLooksFromAheadAndLettingGoSwingsBack) {
    // In the first second the swing is immediate.
    Hold(engine::KeyCode::B, true);
    engine.RunFrames(1);
    ExpectNear(rig->transform().position(), Behind(-7.0f), 1e-3f, "ahead at once");
    Hold(engine::KeyCode::B, false);
    engine.RunFrames(1);
    ExpectNear(rig->transform().position(), Behind(), 1e-3f, "back at once");

    // Later it swings over at the heading rate.
    PastLaunch();
    Hold(engine::KeyCode::B, true);
    engine.RunFrames(1);
    EXPECT_LT(rig->transform().position().z, -5.0f) << "only starting to swing";
    engine.RunFor(4.0);
    ExpectNear(rig->transform().position(), Behind(-7.0f), 0.05f, "ahead of the car");
    EXPECT_GT(Vector3::Dot(rig->transform().forward(), Vector3::back()), 0.9f) << "looking back at its nose";
    Hold(engine::KeyCode::B, false);
    engine.RunFor(4.0);
    ExpectNear(rig->transform().position(), Behind(), 0.05f, "behind again");
}

TEST_F(ChaseRig, DoesNothingWithoutAViewpoint) {
    rig->cam1pivot.reset();  // so Start leaves Target unset
    rig->transform().SetPosition({3, 4, 5});
    engine.RunFrames(5);
    EXPECT_FALSE(rig->Target);
    ExpectNear(rig->transform().position(), {3, 4, 5}, 1e-6f, "left alone");
}

TEST_F(ChaseRig, ViewButtonsSetTheirFourValuesAndShowTheBody) {
    engine.RunFrames(1);
    camera->nearClipPlane = 0.05f;
    rig->AeroCameraActive();
    EXPECT_FLOAT_EQ(rig->Height, 5.5f);
    EXPECT_FLOAT_EQ(rig->HeightDamping, 300.0f);
    EXPECT_FLOAT_EQ(rig->Distance, 29.5f);
    EXPECT_FLOAT_EQ(rig->RotationDamping, 300.0f);
    EXPECT_TRUE(mesh->activeSelf());
    engine.RunFrames(1);
    ExpectNear(rig->transform().position(), Behind(29.5f, 5.5f), 1e-3f, "the high view");

    mesh->SetActive(false);
    rig->CarCameraActive();
    EXPECT_FLOAT_EQ(rig->Height, 1.9f);
    EXPECT_FLOAT_EQ(rig->HeightDamping, 10.0f);
    EXPECT_FLOAT_EQ(rig->Distance, 7.0f);
    EXPECT_FLOAT_EQ(rig->RotationDamping, 3.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.3f);
    EXPECT_TRUE(mesh->activeSelf());

    // Negative values keep what is set, and no viewpoint keeps the current one.
    Transform* viewpoint = rig->Target.get();
    rig->setCamera(nullptr, -1.0f, 0.0f, -2.0f, 12.0f);
    EXPECT_EQ(rig->Target.get(), viewpoint);
    EXPECT_FLOAT_EQ(rig->Height, 1.9f);
    EXPECT_FLOAT_EQ(rig->HeightDamping, 0.0f);
    EXPECT_FLOAT_EQ(rig->Distance, 7.0f);
    EXPECT_FLOAT_EQ(rig->RotationDamping, 12.0f);

    // Outside the chase mode the near view changes nothing.
    rig->curCam = 1;
    rig->AeroCameraActive();
    rig->CarCameraActive();
    EXPECT_FLOAT_EQ(rig->Distance, 29.5f);
}

TEST_F(ChaseRig, EasesTheLensAndThePivotBackToRest) {
    engine.RunFrames(1);
    camera->transform().SetLocalPosition({0, 0, 2});
    mount->transform().SetLocalPosition({1, 0, 0});
    mount->transform().SetLocalRotation(Quaternion::Euler(0, 0, 30));
    engine.RunFrames(1);
    const float lensLeft = camera->transform().localPosition().magnitude();
    EXPECT_LT(lensLeft, 2.0f);
    EXPECT_GT(lensLeft, 1.8f) << "eased, not snapped";
    engine.RunFor(3.0);
    EXPECT_LT(camera->transform().localPosition().magnitude(), 0.01f);
    EXPECT_LT(mount->transform().localPosition().magnitude(), 1e-3f);
    EXPECT_LT(Quaternion::Angle(mount->transform().localRotation(), Quaternion::identity()), 0.1f);
}

TEST_F(ChaseRig, OcclusionPullsTheRigInFrontOfTheNearestSolidThatIsNotTheCar) {
    // The chase puts the rig at (0, 1.9, -7); a wall across the line 3.9 m behind the car's origin.
    {
        engine::Engine::BuildScope hold(engine);
        GameObject* wall = engine.CreateObject("Wall");
        wall->transform().SetPosition({0, 0, -4});
        wall->AddComponent<engine::BoxCollider>()->SetSize({20, 20, 0.2f});
    }
    const Vector3 chase{0, 1.9f, -7};
    const Vector3 pulled = Vector3{0, 1.9f * 3.9f / 7.0f, -3.9f} + Vector3::forward() * 0.2f;
    struct Case {
        const char* name;
        bool occlusion;
        bool triggerInTheWay;
        bool carPartInTheWay;
        Vector3 expected;
    };
    for (const Case& c : {Case{"off", false, false, false, chase}, Case{"wall", true, false, false, pulled},
                          Case{"trigger before the wall", true, true, false, pulled},
                          Case{"car part before the wall", true, false, true, pulled}}) {
        SCOPED_TRACE(c.name);
        GameObject* extra = nullptr;
        if (c.triggerInTheWay || c.carPartInTheWay) {
            engine::Engine::BuildScope hold(engine);
            extra = engine.CreateObject("InTheWay");
            if (c.carPartInTheWay) extra->transform().SetParent(car, false);
            extra->transform().SetLocalPosition({0, 0.55f, -2});
            auto* box = extra->AddComponent<engine::BoxCollider>();
            box->SetSize({2, 2, 0.2f});
            box->SetIsTrigger(c.triggerInTheWay);
        }
        rig->useOcclusion = c.occlusion;
        engine.RunFrames(2);
        ExpectNear(rig->transform().position(), c.expected, 1e-3f, "rig");
        if (extra) {
            engine::Destroy(extra);
            engine.RunFrames(1);
        }
    }
}

// ---- roll ----

class CameraRoll : public CameraRigs {
protected:
    CameraRoll() {
        GameObject* object = engine.CreateObject("Camera");
        object->transform().SetRotation(Quaternion::Euler(15, 30, 0));
        rotator = object->AddComponent<CameraRotator>();
    }
    struct Run {
        float lowest = 0, highest = 0;
        float seconds = 0;
    };
    // Frames of 1/60 s until the roll stops or `limit` seconds pass, tracking how far it swung.
    Run RunRoll(float limit) {
        Run run;
        const Vector3 forward = rotator->transform().forward();
        while (rotator->enable && run.seconds < limit) {
            engine.RunFrames(1);
            run.seconds += 1.0f / 60.0f;
            run.lowest = std::min(run.lowest, rotator->Roll());
            run.highest = std::max(run.highest, rotator->Roll());
            if (Vector3::Dot(rotator->transform().forward(), forward) < 0.99999f) {
                ADD_FAILURE() << "the roll turned the view away at " << run.seconds << " s";
                break;
            }
        }
        return run;
    }

    CameraRotator* rotator = nullptr;
};

TEST_F(CameraRoll, SwingsToEachSideOnceAndStopsLevel) {
    const float step = rotator->Speed / 60.0f;
    rotator->Rotate();
    EXPECT_TRUE(rotator->enable);
    EXPECT_EQ(rotator->mode, 1);
    EXPECT_EQ(engine::Application::vibrations(), 1);

    // 2 degrees down, 4 over, 2 back at half a degree a second: 16 seconds.
    const Run run = RunRoll(30.0f);
    EXPECT_FALSE(rotator->enable) << "still rolling after " << run.seconds << " s";
    EXPECT_EQ(rotator->mode, 4);
    EXPECT_NEAR(run.seconds, 16.0f, 0.1f);
    EXPECT_NEAR(run.lowest, -2.0f, step + 1e-3f);
    EXPECT_NEAR(run.highest, 2.0f, step + 1e-3f);
    EXPECT_LE(std::fabs(rotator->Roll()), step + 1e-3f);
    EXPECT_EQ(engine::Application::vibrations(), 1);
}

TEST_F(CameraRoll, RotateRestartsFromWhereTheCameraIsAndOtherModesRest) {
    rotator->Rotate();
    engine.RunFor(6.0);  // down to -2, then back up through -1
    ASSERT_EQ(rotator->mode, 2);
    const float from = rotator->Roll();
    rotator->Rotate();
    EXPECT_EQ(rotator->mode, 1);
    EXPECT_EQ(engine::Application::vibrations(), 2);
    const Run run = RunRoll(30.0f);
    EXPECT_FALSE(rotator->enable);
    // From its current roll it goes down to -2 again before the swing: (from + 2) + 4 + 2 degrees.
    EXPECT_NEAR(run.seconds, (from + 2.0f + 6.0f) / rotator->Speed, 0.1f);

    const Quaternion rest = rotator->transform().rotation();
    rotator->enable = true;
    rotator->mode = 7;
    engine.RunFrames(30);
    EXPECT_TRUE(rotator->enable);
    EXPECT_LT(Quaternion::Angle(rotator->transform().rotation(), rest), 1e-4f);
}

// ---- 2D follow ----

TEST_F(CameraRigs, TwoDFollowEasesAcrossAndUpAndKeepsItsDepth) {
    Transform& goal = engine.CreateObject("Goal")->transform();
    goal.SetPosition({10, -4, 50});
    auto* follow = engine.CreateObject("Follower")->AddComponent<SmoothFollow2D>();
    follow->transform().SetPosition({0, 0, 3});
    follow->damperX = 0.2f;
    follow->damperY = 0.8f;
    follow->target = &goal;

    float lastX = 0, lastY = 0;
    for (int i = 0; i < 50; ++i) {  // a second, one physics step a frame
        engine.Frame(0.02);
        const Vector3 p = follow->transform().position();
        EXPECT_EQ(p.z, 3.0f);
        EXPECT_GE(p.x, lastX);
        EXPECT_LE(p.x, 10.0f) << "no overshoot";
        EXPECT_LE(p.y, lastY);
        EXPECT_GE(p.y, -4.0f) << "no overshoot";
        lastX = p.x, lastY = p.y;
    }
    // The shorter smoothing time has all but arrived while the longer one is still on its way.
    EXPECT_GT(lastX, 9.8f);
    EXPECT_GT(lastY, -3.8f);
    EXPECT_LT(lastY, -2.0f);
    engine.RunFor(6.0);
    ExpectNear(follow->transform().position(), {10, -4, 3}, 0.01f, "arrived");

    follow->target.reset();
    goal.SetPosition({-50, 20, 0});
    engine.RunFor(1.0);
    ExpectNear(follow->transform().position(), {10, -4, 3}, 0.01f, "no target, no movement");
}

}  // namespace
}  // namespace citydrive
