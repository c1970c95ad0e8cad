/*
 * Turns the ad enums into fixed text; the views point at string literals, so they stay valid for
 * the whole run.
 */
#include "platform/services/AdNetwork.h"

namespace engine {

std::string_view ToString(AdUnit unit) {
    switch (unit) {
        case AdUnit::Rewarded: return "rewarded";
        case AdUnit::Interstitial: return "interstitial";
        case AdUnit::Banner: return "banner";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

std::string_view ToString(AdShowOutcome outcome) {
    switch (outcome) {
        case AdShowOutcome::Finished: return "Finished";
        case AdShowOutcome::Skipped: return "Skipped";
        case AdShowOutcome::Failed: return "Failed";
    }
    return "Failed";
}

}  // namespace engine
