/*
 * Averages frame timings and draws them in a small panel. Add takes one call per frame and sums
 * until half a second is reached, then publishes the averages and clears the sums. The panel reads
 * only published figures, so it shows the last full window.
 */
#include "app/desktop/DebugOverlay.h"

#include <imgui.h>

#include "app/desktop/Fonts.h"
#include "platform/text/Format.h"

namespace citydrive::desktop {

void FrameStats::Add(double frameSeconds, double engineSeconds, std::uint64_t steps) {
    elapsed += frameSeconds;
    engineTotal += engineSeconds;
    ++frames;
    // Only frames that stepped count here, but with their whole engine time, not just the physics
    // part.
    if (steps > 0) {
        stepFrameTotal += engineSeconds;
        ++stepFrames;
        stepTotal += steps;
    }
    if (elapsed < Window) return;
    // With 20 frames in 0.5 s this gives 40 fps and 25 ms. If 10 of them ran one step each and
    // took 40 ms together, stepMs is 4 and steps per frame 0.5.
    fps = double(frames) / elapsed;
    frameMs = elapsed * 1000.0 / double(frames);
    engineMs = engineTotal * 1000.0 / double(frames);
    stepMs = stepTotal > 0 ? stepFrameTotal * 1000.0 / double(stepTotal) : 0.0;
    stepsPerFrameValue = double(stepTotal) / double(frames);
    elapsed = engineTotal = stepFrameTotal = 0;
    frames = stepFrames = stepTotal = 0;
}

void DrawDebugOverlay(const FrameStats& stats, const OverlayInfo& info, const FontSet& fonts) {
    const auto& invariant = engine::CultureInfo::Invariant();
    auto fixed = [&](double value, int decimals) { return engine::FormatN(value, decimals, invariant); };
    ImGui::SetNextWindowPos({8.0f, 8.0f});
    ImGui::SetNextWindowBgAlpha(0.6f);
    // NoInputs lets clicks pass through the panel to what lies below.
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                       ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    if (ImFont* font = fonts.Small()) ImGui::PushFont(font);
    if (ImGui::Begin("##debug-overlay", nullptr, flags)) {
        auto line = [](const std::string& text) { ImGui::TextUnformatted(text.c_str()); };
        line(fixed(stats.framesPerSecond(), 1) + " fps   frame " + fixed(stats.frameMilliseconds(), 2) + " ms");
        line("engine " + fixed(stats.engineMilliseconds(), 2) + " ms/frame   " + fixed(stats.stepsPerFrame(), 2) +
             " steps/frame");
        line("physics step (frames that stepped) " + fixed(stats.stepMilliseconds(), 2) + " ms");
        line("objects " + engine::ToInvariant(info.objects) + "   draw calls " + engine::ToInvariant(info.drawCalls) +
             "   triangles " + engine::ToInvariant(info.triangles));
        line("scene " + engine::ToInvariant(info.sceneIndex) + " " + info.sceneName +
             (info.paused ? "  (paused)" : ""));
        if (info.gamepads > 0) line("gamepads " + engine::ToInvariant(info.gamepads));
        line("F3 hides this, F12 saves a screenshot");
    }
    // ImGui wants End after each Begin, even when Begin returned false. The font is popped under
    // the same test that pushed it.
    ImGui::End();
    if (fonts.Small()) ImGui::PopFont();
}

}  // namespace citydrive::desktop
