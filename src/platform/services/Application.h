#pragma once
// The running application as the game sees it: external addresses, quitting, the platform, the frame rate and the
// device's vibration motor.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Application {
    using UrlOpener = std::function<void(const std::string& url)>;

    // Records the address and hands it to the installed opener. Without an opener (tests, headless runs) the
    // address is only recorded. An empty address is ignored with a warning.
    static void OpenURL(std::string url);
    static const std::string& lastUrl();
    static const std::vector<std::string>& openedUrls();
    // The desktop client installs one that starts the system browser; an empty function removes it.
    static void SetUrlOpener(UrlOpener opener);

    // Asks the main loop to stop after the current frame; the loop reads quitRequested().
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();

    static std::string_view platform() { return "desktop"; }
    static bool isMobile() { return false; }

    // -1 lets the platform choose.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Asks the device to vibrate once. A desktop has no motor, so the request is only counted.
    static void Vibrate();
    static int vibrations();

    static const std::string& version();
    // The client sets the build's version at start.
    static void SetVersion(std::string version);

    static void Reset();
};

}  // namespace engine
