/*
 * Checks the application-wide calls: opening addresses, asking to quit, and the target frame rate.
 * Opened addresses are recorded first and then passed to an opener if one is installed, so the
 * record does not depend on the opener working. Quit and the frame rate are plain shared state
 * that the game loop can read.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/services/Application.h"

namespace engine::test {
namespace {

using ServicesApplication = ServicesFixture;

TEST_F(ServicesApplication, OpenUrlRecordsEveryAddressWithoutAnOpener) {
    EXPECT_EQ(Application::lastUrl(), "");
    Application::OpenURL("https://example.com/privacy");
    Application::OpenURL("https://example.com/games?id=1&lang=en");
    EXPECT_EQ(Application::lastUrl(), "https://example.com/games?id=1&lang=en");
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"https://example.com/privacy", "https://example.com/games?id=1&lang=en"}));
}

TEST_F(ServicesApplication, InstalledOpenerReceivesEachAddressUntilRemoved) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    Application::OpenURL("https://example.com/a");
    Application::OpenURL("https://example.com/b");
    // An empty function removes the opener. The third address is still recorded, so the record
    // holds 3 while the opener saw 2.
    Application::SetUrlOpener({});
    Application::OpenURL("https://example.com/c");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a", "https://example.com/b"}));
    EXPECT_EQ(Application::openedUrls().size(), 3u);
}

TEST_F(ServicesApplication, EmptyAddressOrFailingOpenerOnlyWarns) {
    LogCapture log;
    int calls = 0;
    Application::SetUrlOpener([&](const std::string&) {
        ++calls;
        throw std::runtime_error("no browser");
    });
    // An empty address is turned away before it is recorded or reaches the opener, and costs one
    // warning.
    Application::OpenURL("");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Application::openedUrls().empty());

    // The opener's exception is caught and its text goes into a second warning. The address stays
    // on record although opening it failed.
    EXPECT_NO_THROW(Application::OpenURL("https://example.com/"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Application::lastUrl(), "https://example.com/");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("no browser"));
}

// An opener that opens a second address must not see its own argument change under it.
TEST_F(ServicesApplication, OpenerMayOpenAnotherAddress) {
    std::vector<std::string> seen;
    Application::SetUrlOpener([&](const std::string& url) {
        if (url == "https://example.com/first") {
            // Enough nested calls to make a growing vector of addresses move its storage. If the
            // opener were given a reference into that record, url would dangle by the time it is
            // used below.
            for (int i = 0; i < 64; ++i) Application::OpenURL("https://example.com/n" + std::to_string(i));
        }
        seen.push_back(url);
    });
    Application::OpenURL("https://example.com/first");
    // The nested calls finish before the outer one stores its own address, so 64 come first and
    // "first" is last, making 65.
    ASSERT_EQ(seen.size(), 65u);
    EXPECT_EQ(seen.back(), "https://example.com/first");
}

TEST_F(ServicesApplication, QuitIsAFlagTheLoopReadsAndClears) {
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    // Asking twice is the same as asking once; a single ClearQuit takes it back.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::ClearQuit();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ServicesApplication, TargetFrameRateTreatsNonPositiveAsPlatformDefault) {
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Zero is stored as -1, so readers have one value to check for the default.
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace
}  // namespace engine::test
