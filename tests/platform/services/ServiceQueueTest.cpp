/*
 * Checks the callback queue that service answers travel through. The first three tests use a local
 * ServiceQueue: they post lambdas that record into local variables, then compare the record after
 * each Pump. The last test sends requests to the simulated ad network and game services and
 * confirms that nothing answers until the fixture pumps the main queue. One rule runs through it
 * all: a Pump handles only callbacks that were already waiting when it began, so work posted from
 * inside a callback waits for a later call.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/services/Ads.h"
#include "platform/services/SimulatedGameServices.h"

namespace engine::test {
namespace {

using ServicesQueue = ServicesFixture;

// Each nesting level costs one more Pump: a and b run in the first, c in the second, d in the
// third, and the fourth finds nothing. A queue that looped until it was empty would return 4 at
// once, and would never return if a callback kept reposting itself.
TEST_F(ServicesQueue, RunsInPostingOrderAndDefersPostsMadeWhilePumping) {
    ServiceQueue queue;
    std::vector<std::string> ran;
    queue.Post([&] {
        ran.push_back("a");
        queue.Post([&] {
            ran.push_back("c");
            queue.Post([&] { ran.push_back("d"); });
        });
    });
    queue.Post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.Pending(), 2u);

    EXPECT_EQ(queue.Pump(), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    // The one left is c, posted while a ran. d does not exist yet, because c has not run.
    EXPECT_EQ(queue.Pending(), 1u);

    EXPECT_EQ(queue.Pump(), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(queue.Pump(), 1);
    EXPECT_EQ(queue.Pump(), 0);
    EXPECT_EQ(ran.back(), "d");
}

TEST_F(ServicesQueue, ThrowingCallbackIsLoggedAndTheRestStillRun) {
    ServiceQueue queue;
    LogCapture log;
    int ran = 0;
    queue.Post([] { throw std::runtime_error("network gone"); });
    queue.Post([&] { ++ran; });
    // The callback that throws still counts as handled, so the result is 2, and the exception must
    // not leave Pump.
    EXPECT_EQ(queue.Pump(), 2);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("network gone"));
}

TEST_F(ServicesQueue, ClearOrNestedPumpInsideACallbackRunsNothingEarly) {
    ServiceQueue queue;
    std::vector<std::string> ran;
    queue.Post([&] {
        queue.Post([&] { ran.push_back("posted while pumping"); });
        // Two callbacks are waiting here, the one just posted and "second", yet a Pump called from
        // inside a callback must run neither and return 0. Otherwise "second" would run before
        // "first" is recorded.
        EXPECT_EQ(queue.Pump(), 0);
        ran.push_back("first");
    });
    queue.Post([&] { ran.push_back("second"); });
    queue.Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    queue.Pump();
    EXPECT_EQ(ran.back(), "posted while pumping");

    ran.clear();
    queue.Post([&] {
        // Clear also drops the rest of the batch being pumped, so "dropped" never runs and the
        // outer Pump returns 1, for this callback alone. What is posted after Clear is kept for
        // the next Pump.
        queue.Clear();
        queue.Post([&] { ran.push_back("after clear"); });
    });
    queue.Post([&] { ran.push_back("dropped"); });
    EXPECT_EQ(queue.Pump(), 1);
    EXPECT_TRUE(ran.empty());
    queue.Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"after clear"}));
}

// Every request of every service answers through the main queue, and answers arrive in the order asked.
TEST_F(ServicesQueue, EveryServiceAnswersOnlyOnPumpInRequestOrder) {
    auto* games = GameServices::Simulated();
    ASSERT_NE(games, nullptr);
    games->SetSignedIn(true);
    games->SetAchievements({{"a1", "Collect disks", AchievementState::Revealed, 0, 10}});
    IAdNetwork& primary = Ads::Primary();

    std::vector<std::string> answered;
    // The returned lambda takes any arguments, so one helper fits the differing callback
    // signatures. The name is copied because the callback runs after note has returned, while
    // answered is held by reference and must outlive the Pump.
    auto note = [&](std::string what) { return [&answered, what](const auto&...) { answered.push_back(what); }; };
    const std::vector<std::pair<std::string, std::function<void()>>> requests = {
        {"initialize", [&] { primary.Initialize(note("initialize")); }},
        {"load", [&] { primary.Load(AdUnit::Rewarded, note("load")); }},
        {"rewarded", [&] { primary.Show(AdUnit::Rewarded, "rewardedVideo", note("rewarded")); }},
        {"interstitial", [&] { primary.Show(AdUnit::Interstitial, "break", note("interstitial")); }},
        {"banner", [&] { primary.ShowBanner(note("banner")); }},
        {"sign_in", [&] { games->SignIn(note("sign_in")); }},
        {"achievements", [&] { games->LoadAchievements(note("achievements")); }},
        {"unlock", [&] { games->Unlock("a1", note("unlock")); }},
        {"increment", [&] { games->Increment("a1", 2, note("increment")); }},
    };
    std::vector<std::string> expected;
    for (const auto& [name, request] : requests) {
        request();
        // Checked after each request, so a failure names the service that answered too early.
        EXPECT_TRUE(answered.empty()) << name << " answered inside the request";
        expected.push_back(name);
    }
    // Each request leaves exactly one callback, nine in total, and the single Pump below delivers
    // them all.
    EXPECT_EQ(Pending(), requests.size());
    Pump();
    EXPECT_EQ(answered, expected);
}

}  // namespace
}  // namespace engine::test
