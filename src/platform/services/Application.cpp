/*
 * Holds the application's state in one process-wide object that the static methods read and change
 * through State(). Requests are recorded rather than acted on: quitting sets a flag and vibrating
 * raises a counter. Only OpenURL calls outside code, the installed opener, and it logs whatever
 * that throws instead of passing it on.
 */
#include "platform/services/Application.h"

#include <exception>
#include <utility>

#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr const char* kDefaultVersion = "1.0.0";

struct ApplicationState {
    std::vector<std::string> openedUrls;
    Application::UrlOpener opener;
    bool quitRequested = false;
    int targetFrameRate = -1;
    int vibrations = 0;
    std::string version = kDefaultVersion;
};

// Built on the first call, so static initialisers in other files can already use it.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

}  // namespace

void Application::OpenURL(std::string url) {
    if (url.empty()) {
        Debug::LogWarning("Application: OpenURL called with an empty address");
        return;
    }
    ApplicationState& state = State();
    // Recorded before the opener runs, so the address stays listed even when the opener throws.
    state.openedUrls.push_back(std::move(url));
    if (!state.opener) return;
    // Copies: the opener may replace itself or open another address while it runs.
    UrlOpener opener = state.opener;
    const std::string address = state.openedUrls.back();
    try {
        opener(address);
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("Application: the URL opener failed: ") + e.what());
    } catch (...) {
        Debug::LogWarning("Application: the URL opener failed");
    }
}

// The reference can dangle after the next OpenURL, which may reallocate the list, or after Reset.
const std::string& Application::lastUrl() {
    static const std::string none;
    const auto& urls = State().openedUrls;
    return urls.empty() ? none : urls.back();
}

const std::vector<std::string>& Application::openedUrls() { return State().openedUrls; }

void Application::SetUrlOpener(UrlOpener opener) { State().opener = std::move(opener); }

void Application::Quit() { State().quitRequested = true; }
bool Application::quitRequested() { return State().quitRequested; }
void Application::ClearQuit() { State().quitRequested = false; }

int Application::targetFrameRate() { return State().targetFrameRate; }

void Application::SetTargetFrameRate(int framesPerSecond) {
    // 60 stays 60; 0 and -5 both become -1.
    State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

void Application::Vibrate() { ++State().vibrations; }
int Application::vibrations() { return State().vibrations; }

const std::string& Application::version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }

// Also removes the opener and puts the version back to "1.0.0".
void Application::Reset() { State() = {}; }

}  // namespace engine
