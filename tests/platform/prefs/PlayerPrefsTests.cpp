/*
 * Checks that the static PlayerPrefs calls reach the installed PrefsStore, or a store in memory
 * when none is installed. The installed pointer and the fallback's values outlive a single test,
 * so the fixture resets both afterwards. Each test owns the store it installs, and destroying that
 * store must bring the fallback back.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::PlayerPrefs;
using engine::PrefsStore;
using prefs_test::PrefsFolderTest;

class PrefsFacadeTest : public PrefsFolderTest {
protected:
    void TearDown() override {
        // Uninstalling comes first so that DeleteAll empties the fallback, whose values would
        // otherwise leak into the next test.
        PlayerPrefs::SetStore(nullptr);
        PlayerPrefs::DeleteAll();
        PrefsFolderTest::TearDown();
    }
};

TEST_F(PrefsFacadeTest, ForwardsToTheInstalledStore) {
    PrefsStore store(file);
    PlayerPrefs::SetStore(&store);
    EXPECT_EQ(&PlayerPrefs::Store(), &store);

    PlayerPrefs::SetInt("laps", 3);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("car", "coupe");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_EQ(store.GetInt("laps"), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("car"), "coupe");
    // The key holds a string, so reading it as an int yields the default.
    EXPECT_EQ(PlayerPrefs::GetInt("car", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PrefsStore(file).GetString("car"), "coupe");

    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(PrefsFacadeTest, FallsBackToMemory) {
    PlayerPrefs::SetStore(nullptr);
    EXPECT_TRUE(PlayerPrefs::Store().inMemory());
    PlayerPrefs::SetInt("x", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 5);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Store().dirty());

    // The fallback's values are its own: an installed store does not see them.
    PrefsStore store(file);
    PlayerPrefs::SetStore(&store);
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    PlayerPrefs::SetStore(nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 5);
}

TEST_F(PrefsFacadeTest, DestroyedStoreUninstallsItself) {
    auto store = std::make_unique<PrefsStore>(file);
    PlayerPrefs::SetStore(store.get());
    // No SetStore call follows: the store's destruction alone must clear the pointer, or the next
    // call would use a dead object.
    store.reset();
    EXPECT_TRUE(PlayerPrefs::Store().inMemory());
    PlayerPrefs::SetInt("after", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

}  // namespace
