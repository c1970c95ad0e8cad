/*
 * Loads the built-in scenes by index through the script runner and checks their timers, saved
 * click count and named objects. The fixture registers the test scene before each test; the
 * placeholder scenes are registered only where needed.
 */
#include "RunnerFixture.h"
#include "app/TestScene.h"
#include "platform/prefs/PlayerPrefs.h"

namespace apptest {
namespace {

class TestSceneRun : public RunnerTest {
protected:
    TestSceneRun() { RegisterTestScene(); }
};

// ticks and repeats follow scaled time and stand still at time scale 0, while realTicks goes on
// from 1 to 3 during the two seconds. After the scale returns to 1, another half second brings
// ticks to 3.
TEST_F(TestSceneRun, RoutinesAndDelayedCallsRunOnTheirClocks) {
    EXPECT_EQ(Run("scene 100\n"
                  "wait 1\n"
                  "expect field.TestSceneController.ticks == 2\n"
                  "expect field.TestSceneController.repeats == 1\n"
                  "expect field.TestSceneController.realTicks == 1\n"
                  "timescale 0\n"
                  "wait 2\n"
                  "expect field.TestSceneController.ticks == 2\n"
                  "expect field.TestSceneController.repeats == 1\n"
                  "expect field.TestSceneController.realTicks == 3\n"
                  "timescale 1\n"
                  "wait 0.5\n"
                  "expect field.TestSceneController.ticks == 3\n"),
              ScriptRunner::ExitOk)
        << out.str();
}

// The preference must be set before the scene loads, since the label starts from it. Two clicks
// take 4 to 6 in both the store and the label.
TEST_F(TestSceneRun, TheButtonCountsSavesAndShowsClicksStartingFromTheSavedValue) {
    PlayerPrefs::SetInt(TestClicksKey, 4);
    EXPECT_EQ(Run("scene 100\n"
                  "expect label.Canvas/ClickLabel.text == \"Clicks: 4\"\n"
                  "click PingButton\n"
                  "click Ping\n"
                  "expect pref.int.TestClicks == 6\n"
                  "expect label.Canvas/ClickLabel.text == \"Clicks: 6\"\n"
                  "expect log.count.\"Test scene: ping\" == 2\n"),
              ScriptRunner::ExitOk)
        << out.str();
}

TEST_F(TestSceneRun, PlaceholderScenesEachHoldTheirNamedObject) {
    RegisterPlaceholderScenes();
    const char* names[] = {"MainMenu", "Garage"};
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(runner.RunLine("scene " + std::to_string(i), i)) << Lines().back();
        EXPECT_EQ(Print("scene.name"), names[i - 1]);
        EXPECT_EQ(Print(std::string("count.name.") + names[i - 1]), 1);
        EXPECT_EQ(Print("object.TestScene.exists"), false);
    }
}

}  // namespace
}  // namespace apptest
