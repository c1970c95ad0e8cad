#include "platform/prefs/PrefsLock.h"

#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

using engine::PrefsLock;
using prefs_test::PrefsFolderTest;
using prefs_test::WriteBytes;
namespace fs = std::filesystem;

using PrefsLockTest = PrefsFolderTest;

TEST_F(PrefsLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    // Locks are taken per open file, so a second lock in this process stands for a second copy of the game.
    auto first = std::make_unique<PrefsLock>();
    std::string error;
    ASSERT_EQ(first->Acquire(file, error), PrefsLock::Result::Locked) << error;
    EXPECT_TRUE(fs::exists(folder / "prefs.json.lock"));

    // Through a link the store is the same file, so it is the same lock.
    fs::create_symlink("prefs.json", folder / "alias.json");
    for (const fs::path& path : {file, folder / "alias.json"}) {
        PrefsLock second;
        EXPECT_EQ(second.Acquire(path, error), PrefsLock::Result::Busy) << path;
        EXPECT_FALSE(second.held());
        EXPECT_EQ(error, "Another copy of the game (process " + std::to_string(::getpid()) +
                             ") is using the preference file " + path.string() + "; close it first");
    }

    first.reset();
    PrefsLock next;
    EXPECT_EQ(next.Acquire(file, error), PrefsLock::Result::Locked) << error;
    EXPECT_TRUE(next.held());
}

TEST_F(PrefsLockTest, LockFileThatCannotBeMadeFails) {
    WriteBytes(folder / "blocker", "not a folder");
    PrefsLock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire(folder / "blocker" / "prefs.json", error), PrefsLock::Result::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_NE(error.find("could not be locked"), std::string::npos) << error;
}

}  // namespace
