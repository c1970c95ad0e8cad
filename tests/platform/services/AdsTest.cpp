/*
 * Checks the ad layer: two networks, primary and secondary, that are simulated unless a test
 * installs its own. Tests set the next outcome on a simulated network, make requests with
 * callbacks, and call Pump to have the answers delivered. Requests are counted by name when made,
 * whether they succeed or fail. Further tests cover replacing networks while answers are pending,
 * the consent settings, and the separate video service.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "ServicesFixture.h"
#include "platform/services/Ads.h"

namespace engine::test {
namespace {

using ServicesAds = ServicesFixture;

// One setting and what it must lead to. ready is checked against both IsReady and the load result,
// outcome and error against the show result.
struct RewardedCase {
    const char* label;
    RewardedOutcome setting;
    bool ready;
    AdShowOutcome outcome;
    bool error;
};

TEST_F(ServicesAds, RewardedOutcomesStickAndAreCounted) {
    // Failed and Unavailable end in the same show outcome and differ earlier: a Failed ad reports
    // ready and loads, then fails when shown. Skipped carries no error, since the player closing
    // an ad is not a fault.
    const RewardedCase cases[] = {
        {"finished", RewardedOutcome::Finished, true, AdShowOutcome::Finished, false},
        {"skipped", RewardedOutcome::Skipped, true, AdShowOutcome::Skipped, false},
        {"failed", RewardedOutcome::Failed, true, AdShowOutcome::Failed, true},
        {"unavailable", RewardedOutcome::Unavailable, false, AdShowOutcome::Failed, true},
    };
    SimulatedAdNetwork* network = Ads::SimulatedPrimary();
    ASSERT_NE(network, nullptr);
    // Runs on across the cases because the network's counters are not reset between them: 2, 4, 6,
    // then 8 shows.
    int shows = 0;
    for (const auto& c : cases) {
        const std::string label = c.label;
        network->SetNextRewarded(c.setting);
        EXPECT_EQ(network->IsReady(AdUnit::Rewarded), c.ready) << label;

        std::optional<AdResult> loaded;
        // The callback writes into locals of this loop pass, so the Pump below has to run before
        // they go out of scope.
        network->Load(AdUnit::Rewarded, [&](const AdResult& r) { loaded = r; });
        std::vector<AdShowResult> results;
        // Twice: the outcome stays until the test changes it.
        for (int i = 0; i < 2; ++i) {
            network->Show(AdUnit::Rewarded, "rewardedVideo", [&](const AdShowResult& r) { results.push_back(r); });
            ++shows;
        }
        Pump();

        ASSERT_TRUE(loaded.has_value()) << label;
        EXPECT_EQ(loaded->ok(), c.ready) << label;
        // Each show gets its own answer; two requests made before one pump are not merged.
        ASSERT_EQ(results.size(), 2u) << label;
        for (const auto& r : results) {
            EXPECT_EQ(r.outcome, c.outcome) << label;
            EXPECT_EQ(r.error.has_value(), c.error) << label;
            if (r.error) {
                EXPECT_FALSE(r.error->message.empty()) << label;
                // The full message names the network, so a log line tells which of the two failed.
                EXPECT_NE(r.error->fullMessage.find("primary"), std::string::npos) << label;
            }
        }
        EXPECT_EQ(network->Count("rewarded"), shows) << label;
    }
    // One load per case makes four, including the one that failed.
    EXPECT_EQ(network->Count("rewarded_load"), 4);
    EXPECT_EQ(network->Count("interstitial"), 0);
    EXPECT_EQ(network->ShowRequests().back().placement, "rewardedVideo");
    // The two networks keep separate counters, so traffic on the primary leaves the secondary at
    // zero.
    EXPECT_EQ(Ads::SimulatedSecondary()->Count("rewarded"), 0);
}

TEST_F(ServicesAds, InterstitialShownOrUnavailable) {
    const struct {
        InterstitialOutcome setting;
        bool ready;
        AdShowOutcome outcome;
    } cases[] = {
        {InterstitialOutcome::Shown, true, AdShowOutcome::Finished},
        {InterstitialOutcome::Unavailable, false, AdShowOutcome::Failed},
    };
    SimulatedAdNetwork* network = Ads::SimulatedSecondary();
    int shows = 0;
    for (const auto& c : cases) {
        network->SetNextInterstitial(c.setting);
        EXPECT_EQ(network->IsReady(AdUnit::Interstitial), c.ready);
        std::optional<AdShowResult> result;
        network->Show(AdUnit::Interstitial, "contract_taken", [&](const AdShowResult& r) { result = r; });
        ++shows;
        // The answer must not arrive inside Show. Callers can finish their own work before the
        // callback runs.
        EXPECT_FALSE(result.has_value());
        Pump();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->outcome, c.outcome);
        EXPECT_EQ(result->error.has_value(), !c.ready);
        // An unavailable ad still counts as a show request, so the count goes to 1 and then 2.
        EXPECT_EQ(network->Count("interstitial"), shows);
    }
    EXPECT_EQ(network->Count("rewarded"), 0);
}

TEST_F(ServicesAds, BannerShowAndHideAreCountedAndTracked) {
    SimulatedAdNetwork* network = Ads::SimulatedSecondary();
    std::vector<AdShowOutcome> shown;
    auto record = [&](const AdShowResult& r) { shown.push_back(r.outcome); };

    network->ShowBanner(record);
    // The banner is marked visible as soon as it is requested, before any answer. That is why a
    // hide can overtake the answer below.
    EXPECT_TRUE(network->bannerVisible());
    network->HideBanner();
    EXPECT_FALSE(network->bannerVisible());
    Pump();
    // The late answer to the show does not bring back a banner hidden since.
    EXPECT_FALSE(network->bannerVisible());

    network->SetBannerAvailable(false);
    EXPECT_FALSE(network->IsReady(AdUnit::Banner));
    // With no banner available the request ends in Failed and leaves nothing visible, yet it
    // counts as the second banner_show.
    network->ShowBanner(record);
    Pump();
    EXPECT_FALSE(network->bannerVisible());
    // The first request reports Finished even though the banner was hidden before the answer came:
    // hiding does not cancel the callback.
    EXPECT_EQ(shown, (std::vector<AdShowOutcome>{AdShowOutcome::Finished, AdShowOutcome::Failed}));
    EXPECT_EQ(network->Count("banner_show"), 2);
    EXPECT_EQ(network->Count("banner_hide"), 1);

    // Clears the recorded show requests along with the numbers.
    network->ResetCounters();
    EXPECT_EQ(network->Count("banner_show"), 0);
    EXPECT_TRUE(network->ShowRequests().empty());
}

TEST_F(ServicesAds, InitializeReportsWhenItsAnswerArrives) {
    SimulatedAdNetwork* primary = Ads::SimulatedPrimary();
    SimulatedAdNetwork* secondary = Ads::SimulatedSecondary();
    // One network succeeds and the other fails in the same pump, which shows that the results and
    // flags are kept apart.
    secondary->SetInitializeSucceeds(false);
    std::optional<AdResult> primaryResult, secondaryResult;
    primary->Initialize([&](const AdResult& r) {
        // The flag is already set when the game hears the answer.
        EXPECT_TRUE(Ads::Primary().initialized());
        primaryResult = r;
    });
    secondary->Initialize([&](const AdResult& r) { secondaryResult = r; });
    // Asking to initialize is not enough; the flag stays false until the answer is delivered.
    EXPECT_FALSE(primary->initialized());
    Pump();
    ASSERT_TRUE(primaryResult && secondaryResult);
    EXPECT_TRUE(primaryResult->ok());
    EXPECT_FALSE(secondaryResult->ok());
    EXPECT_NE(secondaryResult->fullMessage().find("secondary"), std::string::npos);
    EXPECT_FALSE(secondary->initialized());
    EXPECT_EQ(secondary->Count("initialize"), 1);
}

// Stands in for a real network and covers the interface's overridable calls. ShowBanner is not
// mocked, so calling it runs the interface's own version.
class MockAdNetwork : public IAdNetwork {
public:
    MOCK_METHOD(std::string_view, name, (), (const, override));
    MOCK_METHOD(bool, initialized, (), (const, override));
    MOCK_METHOD(void, Initialize, (ResultCallback), (override));
    MOCK_METHOD(bool, IsReady, (AdUnit), (const, override));
    MOCK_METHOD(void, Load, (AdUnit, ResultCallback), (override));
    MOCK_METHOD(void, Show, (AdUnit, std::string, ShowCallback), (override));
    MOCK_METHOD(void, HideBanner, (), (override));
};

TEST_F(ServicesAds, InstalledNetworksReplaceTheSimulatedOnes) {
    auto mock = std::make_unique<MockAdNetwork>();
    // The raw pointer is taken before ownership moves into Ads, since the unique_ptr is empty
    // after the move.
    MockAdNetwork* primary = mock.get();
    // ShowBanner must end up as Show with the Banner unit and an empty placement. The expectation
    // has to be set before the call, and gMock checks it when the mock is destroyed.
    EXPECT_CALL(*primary, Show(AdUnit::Banner, std::string(), testing::_));
    // Null in a slot means the simulated network, so the secondary is still there while the
    // primary is no longer a simulated one.
    Ads::Install(std::move(mock), nullptr);
    EXPECT_EQ(Ads::SimulatedPrimary(), nullptr);
    ASSERT_NE(Ads::SimulatedSecondary(), nullptr);
    EXPECT_EQ(Ads::Secondary().name(), "secondary");
    Ads::Primary().ShowBanner();
}

// Requests in flight when the networks are replaced still answer, without touching the old network.
TEST_F(ServicesAds, AnswersInFlightSurviveAReplacedNetwork) {
    int answers = 0;
    Ads::Primary().Initialize([&](const AdResult&) { ++answers; });
    Ads::Primary().Show(AdUnit::Rewarded, "rewardedVideo", [&](const AdShowResult&) { ++answers; });
    // Replaces both networks while two answers are pending. An answer that reached back into the
    // old network object would use it after its end.
    Ads::Install(nullptr, nullptr);
    Pump();
    EXPECT_EQ(answers, 2);
    // The late answer to the old network's Initialize must not mark its replacement as
    // initialized.
    EXPECT_FALSE(Ads::Primary().initialized());
}

TEST_F(ServicesAds, ConsentIsRecordedForBothNetworks) {
    EXPECT_EQ(Ads::nonPersonalizedAds(), std::nullopt);
    EXPECT_EQ(Ads::NetworkMetaData("gdpr", "consent"), std::nullopt);
    Ads::SetNonPersonalizedAds(true);
    // Values are stored by category and key. The second write to gdpr/consent replaces the first,
    // and privacy/consent stays separate although its key is the same.
    Ads::SetNetworkMetaData("gdpr", "consent", "false");
    Ads::SetNetworkMetaData("gdpr", "consent", "true");
    Ads::SetNetworkMetaData("privacy", "consent", "false");
    EXPECT_EQ(Ads::nonPersonalizedAds(), true);
    EXPECT_EQ(Ads::NetworkMetaData("gdpr", "consent"), "true");
    EXPECT_EQ(Ads::NetworkMetaData("privacy", "consent"), "false");
    // A known category with an unknown key gives nullopt, the same as an unknown category, so
    // unset differs from an empty value.
    EXPECT_EQ(Ads::NetworkMetaData("gdpr", "other"), std::nullopt);
}

TEST_F(ServicesAds, VideoServiceInitialisesOnceAndOnlyWhereSupported) {
    EXPECT_TRUE(VideoAdService::isSupported());
    EXPECT_FALSE(VideoAdService::isInitialized());
    VideoAdService::Initialize("1234567", true);
    // The second call is counted but changes nothing: the first game id and test mode stay, which
    // is why the id reads 1234567 with two calls recorded.
    VideoAdService::Initialize("7654321", false);
    EXPECT_TRUE(VideoAdService::isInitialized());
    EXPECT_EQ(VideoAdService::gameId(), "1234567");
    EXPECT_TRUE(VideoAdService::testMode());
    EXPECT_EQ(VideoAdService::initializeCalls(), 2);

    VideoAdService::Reset();
    // Support is switched off after the reset. Initialize must then do nothing, leaving the id
    // empty.
    VideoAdService::SetSupported(false);
    VideoAdService::Initialize("1234567", false);
    EXPECT_FALSE(VideoAdService::isInitialized());
    EXPECT_EQ(VideoAdService::gameId(), "");
}

}  // namespace
}  // namespace engine::test
