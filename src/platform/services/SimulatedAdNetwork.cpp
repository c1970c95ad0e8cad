/*
 * Plays the part of an ad network by deciding each answer from its own settings and posting it to
 * the service queue, so callbacks run on a later Pump. Load and Show settle their result at the
 * moment of the request, so a setting changed before the Pump affects only later requests. The
 * initialized flag lives in a shared block that a queued answer can still write after the network
 * itself is gone.
 */
#include "platform/services/SimulatedAdNetwork.h"

#include <utility>

namespace engine {

SimulatedAdNetwork::SimulatedAdNetwork(std::string name, ServiceQueue& queue)
    : networkName(std::move(name)), queue(queue) {}

bool SimulatedAdNetwork::initialized() const { return shared->initialized; }

void SimulatedAdNetwork::SetInitialized(bool initialized) { shared->initialized = initialized; }

ServiceError SimulatedAdNetwork::Error(std::string message, std::string_view detail) const {
    std::string full = networkName + " network: ";
    full += detail;
    return {std::move(message), std::move(full)};
}

void SimulatedAdNetwork::Initialize(ResultCallback done) {
    Bump("initialize");
    AdResult result;
    // A network that is already initialized succeeds even when failure is set. The check uses the
    // flag as it stands at the request, not at delivery.
    if (!initializeSucceeds && !shared->initialized) {
        result.error = Error("Initialization failed", "simulated initialization failure");
    }
    // The flag flips when the answer arrives, as it would after a real network's round trip.
    queue.Post([shared = shared, result = std::move(result), done = std::move(done)] {
        if (result.ok()) shared->initialized = true;
        if (done) done(result);
    });
}

bool SimulatedAdNetwork::IsReady(AdUnit unit) const {
    switch (unit) {
        case AdUnit::Rewarded: return rewarded != RewardedOutcome::Unavailable;
        case AdUnit::Interstitial: return interstitial != InterstitialOutcome::Unavailable;
        case AdUnit::Banner: return bannerAvailable;
    }
    return false;
}

void SimulatedAdNetwork::Load(AdUnit unit, ResultCallback done) {
    Bump(std::string(ToString(unit)) + "_load");
    AdResult result;
    if (!IsReady(unit)) result.error = Error("No fill", "no " + std::string(ToString(unit)) + " ad available");
    queue.Post([result = std::move(result), done = std::move(done)] {
        if (done) done(result);
    });
}

void SimulatedAdNetwork::Show(AdUnit unit, std::string placement, ShowCallback done) {
    // Only the banner's show key has a suffix; the other units are counted under their bare name.
    Bump(unit == AdUnit::Banner ? "banner_show" : std::string(ToString(unit)));
    showRequests.push_back({unit, std::move(placement)});
    AdShowResult result{AdShowOutcome::Finished, std::nullopt};
    if (!IsReady(unit)) {
        result = {AdShowOutcome::Failed, Error("Not ready", "no " + std::string(ToString(unit)) + " ad is loaded")};
    } else if (unit == AdUnit::Rewarded && rewarded == RewardedOutcome::Skipped) {
        // A skip changes only the outcome and keeps the empty error, unlike the two failures.
        result.outcome = AdShowOutcome::Skipped;
    } else if (unit == AdUnit::Rewarded && rewarded == RewardedOutcome::Failed) {
        result = {AdShowOutcome::Failed, Error("Playback failed", "the rewarded video stopped playing")};
    }
    // The banner's visibility is the network's own state, so it changes now; a HideBanner in the same frame wins.
    if (unit == AdUnit::Banner && result.outcome == AdShowOutcome::Finished) bannerOnScreen = true;
    queue.Post([result = std::move(result), done = std::move(done)] {
        if (done) done(result);
    });
}

void SimulatedAdNetwork::HideBanner() {
    Bump("banner_hide");
    bannerOnScreen = false;
}

int SimulatedAdNetwork::Count(std::string_view request) const {
    // Uses find rather than operator[], so asking about a request that was never made gives 0
    // without adding an entry.
    auto it = counters.find(request);
    return it == counters.end() ? 0 : it->second;
}

void SimulatedAdNetwork::ResetCounters() {
    counters.clear();
    showRequests.clear();
}

}  // namespace engine
