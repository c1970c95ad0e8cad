/*
 * Checks how FocusPause turns lost and regained window focus into pause messages, saved
 * preferences and a resumed flag that can be taken once. A listener component records each pause
 * message in order, and repeated calls show that only a change of state counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DesktopTestSupport.h"
#include "app/desktop/DesktopClient.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PlayerPrefs.h"

namespace desktoptest {
namespace {

using namespace citydrive::desktop;

struct PauseListener : engine::Component {
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

class FocusPauses : public ScratchFolders {
protected:
    // Runs after the members below are initialised, so the engine already exists when the object
    // is created.
    FocusPauses() { listener = engine::GameObject::Create("Listener")->AddComponent<PauseListener>(); }

    const fs::path prefsFile = root / "prefs.json";
    // Must stay declared after prefsFile, which its options read during construction.
    engine::Engine engine{engine::Engine::Options{prefsFile, 1u}};
    PauseListener* listener = nullptr;
};

TEST_F(FocusPauses, LosingFocusPausesOnceAndSavesAndRegainingItResumes) {
    engine::PlayerPrefs::SetInt("Coins", 7);
    FocusPause focus(engine, true);
    focus.Lost();
    focus.Lost();
    EXPECT_TRUE(focus.paused());
    // One entry for two Lost calls: the second finds the game already paused.
    EXPECT_EQ(listener->heard, std::vector<bool>{true});
    EXPECT_NE(Read(prefsFile).find("Coins"), std::string::npos);

    EXPECT_FALSE(focus.TakeResumed());
    focus.Gained();
    focus.Gained();
    EXPECT_FALSE(focus.paused());
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(focus.TakeResumed());
    EXPECT_FALSE(focus.TakeResumed());
}

TEST_F(FocusPauses, SwitchedOffTheGameGoesOnInTheBackground) {
    FocusPause focus(engine, false);
    focus.Lost();
    focus.Gained();
    EXPECT_FALSE(focus.paused());
    EXPECT_FALSE(focus.TakeResumed());
    EXPECT_TRUE(listener->heard.empty());
}

}  // namespace
}  // namespace desktoptest
