#pragma once
// The desktop client: a window, the real clock, the devices, the widget kit on screen, screenshots and the
// debug overlay. It runs the frame loop of an engine whose first scene is already loaded.
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "app/desktop/ConfigFile.h"

namespace engine {
class Engine;
}

namespace citydrive {
struct WindowOptions;
}

namespace citydrive::desktop {

class Window;

// desktop.json in the config folder.
struct DesktopSettings {
    // Losing the window's focus pauses the game as a phone pauses an app sent to the background.
    bool pauseOnFocusLoss = true;
    // The F3 overlay is on from the start.
    bool debugOverlay = false;

    Json ToJson() const;
    static DesktopSettings FromJson(const Json& json);
    static std::filesystem::path DefaultPath();
    // Written with the defaults when missing; a damaged file is logged and kept aside.
    static DesktopSettings Load(const std::filesystem::path& file);
};

// Pauses the game while its window is in the background, as a phone pauses an app: components hear
// OnApplicationPause and the preferences are saved. Disabled, it does nothing.
class FocusPause {
public:
    FocusPause(engine::Engine& engine, bool enabled) : engine(engine), enabled(enabled) {}

    void Lost();
    void Gained();
    bool paused() const { return isPaused; }
    // True once after a resume, so the loop restarts its frame clock: the paused time is not game time.
    bool TakeResumed() { return std::exchange(resumed, false); }

private:
    engine::Engine& engine;
    bool enabled;
    bool isPaused = false;
    bool resumed = false;
};

struct RunOptions {
    // Stop after this many frames.
    std::optional<int> frames;
    // Save the last frame here before quitting.
    std::optional<std::filesystem::path> screenshot;
};

class DesktopClient {
public:
    DesktopClient();
    ~DesktopClient();
    DesktopClient(const DesktopClient&) = delete;
    DesktopClient& operator=(const DesktopClient&) = delete;

    // Opens the window (1280x720 unless the options say otherwise); false, with the reason on standard error,
    // when it cannot be opened.
    bool Open(const WindowOptions& options);
    // Runs frames on the real clock until the window is closed, the process is told to stop (SIGINT, SIGTERM),
    // the game quits or the frame budget is spent. Returns the exit status: 0, or 1 when a requested
    // screenshot could not be saved. The caller shuts the engine down.
    int Run(engine::Engine& engine, const RunOptions& options);

private:
    std::unique_ptr<Window> window;
};

}  // namespace citydrive::desktop
