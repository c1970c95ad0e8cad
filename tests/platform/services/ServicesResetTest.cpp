/*
 * Moves the queue, device ids, application, analytics, ads and game services away from their
 * defaults, calls Services::ResetForTests once, then reads each of them back. The flag ran is
 * shared by a queued callback and a URL opener, so a single variable shows whether either survived
 * the reset.
 */
#include "ServicesFixture.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/DeviceIds.h"
#include "platform/services/SimulatedGameServices.h"

namespace engine::test {
namespace {

using ServicesReset = ServicesFixture;

TEST_F(ServicesReset, PutsEveryFacadeBackToItsDefaults) {
    bool ran = false;
    // Left unpumped so that the reset has something to drop. The Pump at the end proves that it is
    // gone and not merely delayed.
    ServiceQueue::Main().Post([&] { ran = true; });
    DeviceIds::SetTelephonyDeviceId("123");
    DeviceIds::SetSecureDeviceId("456");
    Application::OpenURL("https://example.com/");
    Application::SetUrlOpener([&](const std::string&) { ran = true; });
    Application::Quit();
    Application::SetTargetFrameRate(30);
    Application::SetVersion("9.9");
    const auto file = scratch / "analytics.jsonl";
    // Set before the event is sent, so the event has a log file inside the scratch folder.
    Analytics::SetLogFile(file);
    Analytics::SetLimitUserTracking(true);
    Analytics::SetDeviceStatsEnabled(false);
    Analytics::Event("buy_car", {{"car_id", 1}});
    Ads::SimulatedPrimary()->SetNextRewarded(RewardedOutcome::Unavailable);
    Ads::SimulatedSecondary()->SetNextInterstitial(InterstitialOutcome::Unavailable);
    Ads::SimulatedSecondary()->ShowBanner();
    Ads::SetNonPersonalizedAds(true);
    Ads::SetNetworkMetaData("gdpr", "consent", "false");
    VideoAdService::Initialize("1", true);
    GameServices::Simulated()->SetSignedIn(true);
    GameServices::Simulated()->SetAchievements({{"a", "A", AchievementState::Hidden, 0, 0}});
    Services::ResetForTests();

    EXPECT_EQ(ServiceQueue::Main().Pending(), 0u);
    EXPECT_EQ(DeviceIds::TelephonyDeviceId(), std::nullopt);
    EXPECT_EQ(DeviceIds::SecureDeviceId(), std::nullopt);
    EXPECT_TRUE(Application::openedUrls().empty());
    // An opener that survived the reset would set ran here. The call comes after the openedUrls
    // check so that it cannot disturb it.
    Application::OpenURL("https://example.com/again");
    EXPECT_FALSE(ran);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::targetFrameRate(), -1);
    // The default version is not pinned, only that the override is gone.
    EXPECT_NE(Application::version(), "9.9");
    EXPECT_TRUE(Analytics::Events().empty());
    // An empty optional means that no choice was made, which is different from an explicit false.
    EXPECT_EQ(Analytics::limitUserTracking(), std::nullopt);
    EXPECT_EQ(Analytics::deviceStatsEnabled(), std::nullopt);
    // Tests never write analytics into the user's folders unless they ask to.
    EXPECT_TRUE(Analytics::LogFile().empty());
    // Both units were scripted as Unavailable above, so being ready again shows that the scripted
    // outcomes were cleared.
    EXPECT_TRUE(Ads::Primary().IsReady(AdUnit::Rewarded));
    EXPECT_TRUE(Ads::Secondary().IsReady(AdUnit::Interstitial));
    EXPECT_FALSE(Ads::SimulatedSecondary()->bannerVisible());
    // The earlier ShowBanner must leave neither a visible banner nor a count.
    EXPECT_EQ(Ads::SimulatedSecondary()->Count("banner_show"), 0);
    EXPECT_EQ(Ads::nonPersonalizedAds(), std::nullopt);
    EXPECT_EQ(Ads::NetworkMetaData("gdpr", "consent"), std::nullopt);
    EXPECT_FALSE(VideoAdService::isInitialized());
    EXPECT_FALSE(GameServices::Get().isSignedIn());
    EXPECT_TRUE(GameServices::Simulated()->Achievements().empty());
    Pump();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine::test
