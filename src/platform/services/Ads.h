#pragma once
// The game's two ad networks and the consent it passes on to them. Both default to simulated networks; a client
// with real networks installs them before the ads controller starts. A reference from Primary() or Secondary()
// is valid until the next Install or Reset.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/AdNetwork.h"
#include "platform/services/SimulatedAdNetwork.h"

namespace engine {

struct Ads {
    static IAdNetwork& Primary();
    static IAdNetwork& Secondary();
    // A null network is replaced by a fresh simulated one.
    static void Install(std::unique_ptr<IAdNetwork> primary, std::unique_ptr<IAdNetwork> secondary);
    // The installed network when it is the simulated one, otherwise null.
    static SimulatedAdNetwork* SimulatedPrimary();
    static SimulatedAdNetwork* SimulatedSecondary();

    // Consent: nullopt until the game has passed a choice on.
    static void SetNonPersonalizedAds(bool nonPersonalized);
    static std::optional<bool> nonPersonalizedAds();
    // Network metadata such as category "gdpr", key "consent", value "true"; a later value replaces an earlier one.
    static void SetNetworkMetaData(std::string category, std::string key, std::string value);
    static std::optional<std::string> NetworkMetaData(std::string_view category, std::string_view key);

    // Fresh simulated networks and no consent recorded.
    static void Reset();
};

// The primary network's own video service, which the game starts with its identifier at that service.
struct VideoAdService {
    static bool isSupported();
    // Supported by default: the simulated networks stand in on every platform.
    static void SetSupported(bool supported);
    static bool isInitialized();
    // Initialises at once; a second call changes nothing. Ignored when the service is not supported.
    static void Initialize(std::string gameId, bool testMode);
    static const std::string& gameId();
    static bool testMode();
    // Calls to Initialize so far, including ignored ones.
    static int initializeCalls();
    static void Reset();
};

}  // namespace engine
