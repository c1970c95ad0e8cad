#pragma once
// An ad network whose answers a test or script decides. Outcomes stick until changed. "Unavailable" makes the unit
// report not ready, fail its loads, and fail a show at once with an error (the callback still waits for a Pump).
// Readiness depends on the outcome settings only, not on initialisation, so a test can exercise a caller's
// show path without first running its start-up.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/AdNetwork.h"
#include "platform/services/ServiceQueue.h"

namespace engine {

enum class RewardedOutcome { Finished, Failed, Skipped, Unavailable };
enum class InterstitialOutcome { Shown, Unavailable };

struct AdShowRequest {
    AdUnit unit;
    std::string placement;
};

class SimulatedAdNetwork final : public IAdNetwork {
public:
    explicit SimulatedAdNetwork(std::string name, ServiceQueue& queue = ServiceQueue::Main());

    std::string_view name() const override { return networkName; }
    bool initialized() const override;
    void Initialize(ResultCallback done) override;
    bool IsReady(AdUnit unit) const override;
    void Load(AdUnit unit, ResultCallback done) override;
    void Show(AdUnit unit, std::string placement, ShowCallback done) override;
    void HideBanner() override;

    // Defaults: Finished, Shown, banner available, initialisation succeeds.
    void SetNextRewarded(RewardedOutcome outcome) { rewarded = outcome; }
    void SetNextInterstitial(InterstitialOutcome outcome) { interstitial = outcome; }
    void SetBannerAvailable(bool available) { bannerAvailable = available; }
    void SetInitializeSucceeds(bool succeeds) { initializeSucceeds = succeeds; }
    // Starts the network as if it had been initialised earlier (or not).
    void SetInitialized(bool initialized);

    bool bannerVisible() const { return bannerOnScreen; }

    // Requests so far: "rewarded", "interstitial" and "banner_show" count show requests (also failed ones);
    // "banner_hide", "initialize", and "<unit>_load" ("rewarded_load"...) count the other calls.
    int Count(std::string_view request) const;
    const std::vector<AdShowRequest>& ShowRequests() const { return showRequests; }
    void ResetCounters();

private:
    struct Shared {
        bool initialized = false;
    };

    void Bump(std::string key) { ++counters[std::move(key)]; }
    ServiceError Error(std::string message, std::string_view detail) const;

    std::string networkName;
    ServiceQueue& queue;
    // Callbacks outlive the network when it is replaced with requests in flight; they hold this, never `this`.
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    RewardedOutcome rewarded = RewardedOutcome::Finished;
    InterstitialOutcome interstitial = InterstitialOutcome::Shown;
    bool bannerAvailable = true;
    bool initializeSucceeds = true;
    bool bannerOnScreen = false;
    std::map<std::string, int, std::less<>> counters;
    std::vector<AdShowRequest> showRequests;
};

}  // namespace engine
