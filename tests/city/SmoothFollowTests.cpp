// The follow camera: its lag barely depends on the frame rate, rigid axes at the huge dampings, the glued
// inside view, and no movement without a target.
#include <gtest/gtest.h>

#include <cmath>

#include "city/SmoothFollow.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace citydrive {
namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// A camera following a target in an engine of its own.
struct Rig {
    Rig() {
        target = &engine.CreateObject("Target")->transform();
        follow = engine.CreateObject("Camera")->AddComponent<SmoothFollow>();
        follow->Target = target;
    }
    engine::Engine engine;
    engine::Transform* target = nullptr;
    SmoothFollow* follow = nullptr;
};

class SmoothFollowTest : public ::testing::Test {
protected:
    SmoothFollowTest() { engine::Debug::SetEcho(false); }
    ~SmoothFollowTest() override { engine::Debug::SetEcho(true); }
};

// The target drives a curve while it climbs; its heading turns at 45 degrees a second.
void PoseAt(engine::Transform& t, float time) {
    t.SetPositionAndRotation({10.0f * std::sin(time), 0.5f * time, 12.0f * time},
                             Quaternion::Euler(0.0f, 45.0f * time, 0.0f));
}

struct Ending {
    Vector3 position;
    float heading;
    float wantedHeight;
};

// Two seconds of that drive at `fps`, with the camera easing both its height and its heading.
Ending DriveAt(int fps) {
    Rig rig;
    rig.follow->HeightDamping = 2.0f;
    rig.follow->RotationDamping = 3.0f;
    PoseAt(rig.follow->transform(), 0.0f);
    for (int i = 1; i <= 2 * fps; ++i) {
        PoseAt(*rig.target, float(i) / float(fps));
        rig.engine.Frame(1.0 / fps);
    }
    return {rig.follow->transform().position(), rig.follow->transform().eulerAngles().y,
            rig.target->position().y + rig.follow->Height};
}

TEST_F(SmoothFollowTest, EndsInNearlyTheSamePlaceAtThirtyAndOneHundredTwentyFrames) {
    const Ending at30 = DriveAt(30);
    const Ending at120 = DriveAt(120);
    EXPECT_LT((at30.position - at120.position).magnitude(), 0.3f);
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(at30.heading, at120.heading)), 2.0f);
    // And it really trails: at 3 per second the heading lags the 45-degree-a-second turn by over ten degrees,
    // and the height lags the climb.
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(at120.heading, 90.0f)), 10.0f);
    EXPECT_LT(at120.position.y, at120.wantedHeight - 0.1f);
}

class SmoothFollowRig : public SmoothFollowTest {
protected:
    Rig rig;
    engine::Engine& engine = rig.engine;
    engine::Transform* target = rig.target;
    SmoothFollow* follow = rig.follow;
};

TEST_F(SmoothFollowRig, HugeDampingsFollowRigidlyWithinOneFrame) {
    follow->Height = 1.9f;
    follow->Distance = 7.0f;
    follow->HeightDamping = 2000.0f;
    follow->RotationDamping = 3000.0f;
    target->SetPositionAndRotation({5.0f, 2.0f, -3.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    engine.Frame(1.0 / 30.0);

    // Heading 90 looks along +x, so behind the target is 7 m towards -x, 1.9 m up.
    const Vector3 expected{-2.0f, 3.9f, -3.0f};
    EXPECT_LT((follow->transform().position() - expected).magnitude(), 1e-3f);
    const Vector3 toTarget = (target->position() - follow->transform().position()).normalized();
    EXPECT_GT(Vector3::Dot(follow->transform().forward(), toTarget), 0.9999f);
}

TEST_F(SmoothFollowRig, InsideViewSitsExactlyOnTheTarget) {
    follow->insideCam = true;
    follow->RotationDamping = 3.0f;
    target->SetPositionAndRotation({1.0f, 1.2f, 4.0f}, Quaternion::Euler(10.0f, 135.0f, 5.0f));
    engine.Frame(1.0 / 60.0);
    EXPECT_LT((follow->transform().position() - target->position()).magnitude(), 1e-5f);
    EXPECT_LT(Quaternion::Angle(follow->transform().rotation(), target->rotation()), 0.01f);
}

TEST_F(SmoothFollowRig, StaysPutWithoutATarget) {
    // Once never set, once destroyed (which takes effect at the end of its frame).
    for (bool destroyed : {false, true}) {
        if (destroyed) {
            follow->Target = target;
            engine::Destroy(&target->gameObject());
            engine.RunFrames(1);
        } else {
            follow->Target.reset();
        }
        follow->transform().SetPositionAndRotation({3.0f, 4.0f, 5.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f));
        engine.RunFrames(3);
        EXPECT_LT((follow->transform().position() - Vector3{3.0f, 4.0f, 5.0f}).magnitude(), 1e-6f) << destroyed;
        EXPECT_NEAR(follow->transform().eulerAngles().y, 30.0f, 1e-3f) << destroyed;
    }
}

}  // namespace
}  // namespace citydrive
