#pragma once
// The F3 overlay: frame rate, frame and engine times, physics steps, object count and the scene, in a corner.
#include <cstddef>
#include <cstdint>
#include <string>

namespace citydrive::desktop {

class FontSet;

// Frame timings averaged over windows of half a second, so the numbers are steady enough to read.
class FrameStats {
public:
    static constexpr double Window = 0.5;

    // One frame: its real duration, the time the engine's frame took and the physics steps it ran.
    void Add(double frameSeconds, double engineSeconds, std::uint64_t steps);

    // Of the last complete window; zero before the first one ends.
    double framesPerSecond() const { return fps; }
    double frameMilliseconds() const { return frameMs; }
    double engineMilliseconds() const { return engineMs; }
    // Engine time per physics step run in the window; zero when none ran.
    double stepMilliseconds() const { return stepMs; }
    double stepsPerFrame() const { return stepsPerFrameValue; }

private:
    double elapsed = 0, engineTotal = 0, stepFrameTotal = 0;
    std::uint64_t frames = 0, stepFrames = 0, stepTotal = 0;
    double fps = 0, frameMs = 0, engineMs = 0, stepMs = 0, stepsPerFrameValue = 0;
};

struct OverlayInfo {
    std::size_t objects = 0;
    int sceneIndex = -1;
    std::string sceneName;
    bool paused = false;
    int gamepads = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

// Draws the panel in the top-left corner of the current ImGui frame.
void DrawDebugOverlay(const FrameStats& stats, const OverlayInfo& info, const FontSet& fonts);

}  // namespace citydrive::desktop
