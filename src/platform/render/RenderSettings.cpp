/*
 * Routes render and quality settings to the current RenderSystem, or to function-local defaults
 * when none is current, so callers get a usable object either way. Values written to those
 * defaults are not carried over to a system created later.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>

#include "platform/render/RenderSystem.h"

namespace engine {

namespace {
// One entry per quality level, in the order of names().
constexpr float ShadowDistances[] = {15, 20, 40, 70, 150, 150};

QualityState& Quality() {
    if (RenderSystem* s = RenderSystem::Current()) return s->quality();
    static QualityState detached;
    return detached;
}
}  // namespace

RenderSettings& RenderSettings::Current() {
    if (RenderSystem* s = RenderSystem::Current()) return s->settings();
    static RenderSettings detached;
    return detached;
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> levels = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    return levels;
}

float QualitySettings::DefaultShadowDistance(int level) {
    return ShadowDistances[std::clamp(level, 0, int(std::size(ShadowDistances)) - 1)];
}

int QualitySettings::GetQualityLevel() { return Quality().level; }

// Overwrites any custom shadow distance, so set that after the level. Index 9 stores level 5 and
// distance 150; index -1 stores level 0 and distance 15.
void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    QualityState& q = Quality();
    q.level = std::clamp(index, 0, int(names().size()) - 1);
    q.shadowDistance = DefaultShadowDistance(q.level);
}

float QualitySettings::shadowDistance() { return Quality().shadowDistance; }

void QualitySettings::SetShadowDistance(float distance) { Quality().shadowDistance = std::max(0.0f, distance); }

}  // namespace engine
