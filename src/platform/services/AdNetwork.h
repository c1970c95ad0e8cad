#pragma once
// One ad network client as the game drives it: initialise once, then per ad unit ask whether an ad is ready, load
// one, show it. Every callback arrives later on the main thread (ServiceQueue), never inside the call that asked.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/ServiceResult.h"

namespace engine {

enum class AdUnit { Rewarded, Interstitial, Banner };

// Initialise and load results.
using AdResult = ServiceResult;

// Rewarded videos report all three; an interstitial reports Finished once the player closes it, or Failed.
enum class AdShowOutcome { Finished, Skipped, Failed };

struct AdShowResult {
    AdShowOutcome outcome = AdShowOutcome::Failed;
    // Set when the ad failed to show or to play.
    std::optional<ServiceError> error;
};

// "rewarded", "interstitial", "banner".
std::string_view ToString(AdUnit unit);
// "Finished", "Skipped", "Failed": the names the game writes to its log.
std::string_view ToString(AdShowOutcome outcome);

class IAdNetwork {
public:
    using ResultCallback = std::function<void(const AdResult&)>;
    using ShowCallback = std::function<void(const AdShowResult&)>;

    virtual ~IAdNetwork() = default;

    // The network's name for log lines.
    virtual std::string_view name() const = 0;

    virtual bool initialized() const = 0;
    virtual void Initialize(ResultCallback done) = 0;

    virtual bool IsReady(AdUnit unit) const = 0;
    virtual void Load(AdUnit unit, ResultCallback done) = 0;
    // A rewarded or interstitial ad reports when it is closed; a banner reports when it has appeared (or failed) and
    // stays on screen until HideBanner. The placement names where in the game the ad is shown.
    virtual void Show(AdUnit unit, std::string placement, ShowCallback done) = 0;
    virtual void HideBanner() = 0;

    void ShowBanner(ShowCallback shown = {}) { Show(AdUnit::Banner, {}, std::move(shown)); }
};

}  // namespace engine
