// A sign that faces the city's follow camera: it finds the camera on its first frame and turns from the next; where
// there is no city start it stays as it is.
#include <gtest/gtest.h>

#include "city/LookToMainCam.h"
#include "city/SmoothFollow.h"
#include "city/StartGenerate.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace citydrive {
namespace {

using engine::Quaternion;
using engine::Vector3;

class LookToMainCamTest : public ::testing::Test {
protected:
    LookToMainCamTest() {
        engine::Debug::SetEcho(false);
        sign = engine.CreateObject("Sign")->AddComponent<LookToMainCam>();
        sign->transform().SetPositionAndRotation({0, 2, 0}, Quaternion::Euler(0, 40, 0));
    }
    ~LookToMainCamTest() override { engine::Debug::SetEcho(true); }

    void ExpectHeading(float degrees, const char* why = "") const {
        EXPECT_NEAR(engine::Mathf::DeltaAngle(sign->transform().eulerAngles().y, degrees), 0.0f, 1e-3f) << why;
    }

    engine::Engine engine;
    LookToMainCam* sign = nullptr;
};

TEST_F(LookToMainCamTest, FindsTheFollowCameraThenFacesIt) {
    auto* start = engine.CreateObject("StartGenerate")->AddComponent<StartGenerate>();
    auto* follow = engine.CreateObject("MainCamera")->AddComponent<SmoothFollow>();
    follow->transform().SetPosition({-10, 2, 0});
    start->followCamera = follow;

    engine.RunFrames(1);
    EXPECT_EQ(sign->target.get(), &follow->transform());
    ExpectHeading(40.0f, "turns only from the next frame");
    engine.RunFrames(1);
    ExpectHeading(270.0f);
    // And keeps facing it as it moves.
    follow->transform().SetPosition({0, 2, 10});
    engine.RunFrames(1);
    ExpectHeading(0.0f);
}

TEST_F(LookToMainCamTest, OutsideTheCityItStaysAsItIs) {
    ASSERT_FALSE(StartGenerate::Instance);
    engine.RunFrames(3);
    EXPECT_FALSE(sign->target);
    ExpectHeading(40.0f);
    // A city start without its follow camera is the same.
    engine.CreateObject("StartGenerate")->AddComponent<StartGenerate>();
    engine.RunFrames(3);
    EXPECT_FALSE(sign->target);
    ExpectHeading(40.0f);
}

}  // namespace
}  // namespace citydrive
