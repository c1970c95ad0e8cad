/*
 * Holds the two ad networks, the consent values and the video service's start state in two
 * function-local statics behind static methods. Install and Reset destroy the network objects they
 * replace, so pointers from SimulatedPrimary and SimulatedSecondary expire with them, just like
 * the references. Consent values are stored for reading back and survive an Install. The video
 * service state is separate: Ads::Reset leaves it alone, and VideoAdService::Reset clears it.
 */
#include "platform/services/Ads.h"

#include <map>
#include <utility>

namespace engine {
namespace {

std::unique_ptr<IAdNetwork> MakeSimulated(std::string name) {
    return std::make_unique<SimulatedAdNetwork>(std::move(name));
}

struct AdsState {
    // Both pointers are set from the first use on, and Install swaps a null for a simulated
    // network, so Primary and Secondary can dereference without a check.
    std::unique_ptr<IAdNetwork> primary = MakeSimulated("primary");
    std::unique_ptr<IAdNetwork> secondary = MakeSimulated("secondary");
    std::optional<bool> nonPersonalizedAds;
    std::map<std::pair<std::string, std::string>, std::string> metaData;
};

AdsState& State() {
    static AdsState state;
    return state;
}

struct VideoServiceState {
    bool supported = true;
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    int initializeCalls = 0;
};

VideoServiceState& VideoState() {
    static VideoServiceState state;
    return state;
}

}  // namespace

IAdNetwork& Ads::Primary() { return *State().primary; }
IAdNetwork& Ads::Secondary() { return *State().secondary; }

void Ads::Install(std::unique_ptr<IAdNetwork> primary, std::unique_ptr<IAdNetwork> secondary) {
    AdsState& state = State();
    state.primary = primary ? std::move(primary) : MakeSimulated("primary");
    state.secondary = secondary ? std::move(secondary) : MakeSimulated("secondary");
}

SimulatedAdNetwork* Ads::SimulatedPrimary() { return dynamic_cast<SimulatedAdNetwork*>(State().primary.get()); }
SimulatedAdNetwork* Ads::SimulatedSecondary() { return dynamic_cast<SimulatedAdNetwork*>(State().secondary.get()); }

void Ads::SetNonPersonalizedAds(bool nonPersonalized) { State().nonPersonalizedAds = nonPersonalized; }
std::optional<bool> Ads::nonPersonalizedAds() { return State().nonPersonalizedAds; }

void Ads::SetNetworkMetaData(std::string category, std::string key, std::string value) {
    State().metaData[{std::move(category), std::move(key)}] = std::move(value);
}

std::optional<std::string> Ads::NetworkMetaData(std::string_view category, std::string_view key) {
    const auto& metaData = State().metaData;
    // The map compares whole pairs of strings, so the views are copied into a temporary key for
    // the search.
    auto it = metaData.find(std::pair<std::string, std::string>(category, key));
    if (it == metaData.end()) return std::nullopt;
    return it->second;
}

void Ads::Reset() { State() = {}; }

bool VideoAdService::isSupported() { return VideoState().supported; }
void VideoAdService::SetSupported(bool supported) { VideoState().supported = supported; }
bool VideoAdService::isInitialized() { return VideoState().initialized; }

void VideoAdService::Initialize(std::string gameId, bool testMode) {
    VideoServiceState& state = VideoState();
    ++state.initializeCalls;
    // While unsupported, the service stays uninitialized, so a call after SetSupported(true) can
    // still start it. Once started, the first gameId and testMode hold until Reset.
    if (!state.supported || state.initialized) return;
    state.initialized = true;
    state.gameId = std::move(gameId);
    state.testMode = testMode;
}

const std::string& VideoAdService::gameId() { return VideoState().gameId; }
bool VideoAdService::testMode() { return VideoState().testMode; }
int VideoAdService::initializeCalls() { return VideoState().initializeCalls; }
void VideoAdService::Reset() { VideoState() = {}; }

}  // namespace engine
