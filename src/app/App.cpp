#include "app/App.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/RunnerHooks.h"
#include "app/ScriptRunner.h"
#include "app/TestScene.h"
#include "app/desktop/DesktopClient.h"
#include "app/desktop/Window.h"
#include "city/StartGenerate.h"
#include "core/Infos.h"
#include "core/SecurePrefs.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PrefsLock.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Application.h"
#include "platform/text/Culture.h"
#include "platform/text/Format.h"
#include "platform/text/Language.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/GameClasses.h"
#include "scenes/GameScenes.h"
#include "scenes/Templates.h"

namespace citydrive {
namespace {

// A store that cannot be used (not a regular file, or in use by another copy of the game) is a bad command line.
constexpr int ExitBadStore = 2;
// The run's last save failed, so its last changes are lost. This outweighs every other status.
constexpr int ExitChangesLost = 3;

uint32_t SeedFromClock() {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                 std::chrono::system_clock::now().time_since_epoch().count();
    return uint32_t(ticks) ^ uint32_t(uint64_t(ticks) >> 32);
}

std::optional<std::string> ReadScript(const std::string& source) {
    if (source == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
    std::ifstream file(source, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return text.str();
}

// Frames of 1/60 s on the virtual clock, paced to real time so an unattended run does not spin, until the game
// quits or the process is asked to stop: Ctrl-C, SIGTERM, or SIGHUP when its terminal goes away (then
// preferences are still saved on the way out).
void RunPaced(engine::Engine& engine) {
    sigset_t stopSignals, previous;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Blocked signals stay pending, so the loop picks them up in sigtimedwait and needs no handler state.
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        ScriptRunner::FrameSeconds));
    auto next = Clock::now();
    while (!engine::Application::quitRequested()) {
        engine.Frame(ScriptRunner::FrameSeconds);
        next += frame;
        auto now = Clock::now();
        if (next < now) next = now;  // fell behind: do not race to catch up
        auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - now);
        timespec timeout{std::time_t(wait.count() / 1000000000), long(wait.count() % 1000000000)};
        int signal = sigtimedwait(&stopSignals, nullptr, &timeout);
        if (signal > 0) {
            std::cerr << "citydrive: stopping\n";
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// The runner reaches the player's car through the city's rig; without a rig or a car there is none.
void InstallPlayerHooks() {
    RunnerHooks& hooks = RunnerHooks::Current();
    hooks.player = []() -> engine::Transform* {
        StartGenerate* rig = StartGenerate::Instance.get();
        engine::GameObject* car = rig ? rig->PlayerCar.get() : nullptr;
        return car ? &car->transform() : nullptr;
    };
    hooks.playerSpeedKmh = [] {
        StartGenerate* rig = StartGenerate::Instance.get();
        engine::VehicleController* controller = rig ? rig->playerCarController.get() : nullptr;
        return controller ? controller->speed : 0.0f;
    };
    hooks.teleport = [](const engine::Vector3& position, std::optional<float> yaw) {
        if (StartGenerate* rig = StartGenerate::Instance.get()) rig->TeleportPlayer(position, yaw);
    };
}

}  // namespace

int RunApp(int argc, char** argv) {
    AppOptions options;
    if (auto exit = ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *exit;
    if (options.hasWindow) return desktop::CanOpenWindow() ? 0 : 1;

    // Scripts drive the virtual clock, so they always run headless.
    if (options.script) options.headless = true;
    if (options.frames && (options.script || options.demo))
        std::cerr << "citydrive: --frames applies to runs without a script; it is ignored here\n";

    std::optional<std::string> script;
    if (options.script) {
        script = ReadScript(*options.script);
        if (!script) {
            std::cerr << "citydrive: can't read the script '" << *options.script << "'\n";
            return ScriptRunner::ExitScriptError;
        }
    }

    AppPaths& paths = AppPaths::Current();
    paths.data = options.data ? *options.data : AppPaths::FindDataFolder(AppPaths::ExecutablePath());
    if (paths.data.empty()) engine::Debug::LogWarning("No data folder was found; pass --data DIR");
    // The demo would otherwise leave its click counter in the player's own preferences.
    if (options.prefs)
        paths.prefs = *options.prefs;
    else if (!options.demo)
        paths.prefs = engine::PrefsStore::DefaultPath();

    // The store must be a regular file (or not exist yet), and only one copy of the game may use it at a time;
    // both are settled before anything is written. The lock outlives the engine, whose end saves the store.
    engine::PrefsLock prefsLock;
    if (!paths.prefs.empty()) {
        if (std::string fault = engine::PrefsStore::PathFault(paths.prefs); !fault.empty()) {
            std::cerr << "citydrive: can't keep the preferences in " << paths.prefs.string() << ": " << fault << '\n';
            return ExitBadStore;
        }
        std::string error;
        switch (prefsLock.Acquire(paths.prefs, error)) {
            case engine::PrefsLock::Result::Locked: break;
            case engine::PrefsLock::Result::Busy:
                std::cerr << "citydrive: " << error << '\n';
                return ExitBadStore;
            case engine::PrefsLock::Result::Failed:
                engine::Debug::LogWarning(error + "; another copy of the game could overwrite what this one saves");
                break;
        }
    }

    engine::SystemLanguage language = engine::DetectSystemLanguage(
        options.lang ? std::optional<std::string_view>(*options.lang) : std::nullopt);
    engine::Device::SetSystemLanguage(language);
    engine::CultureInfo::SetCurrent(engine::CultureInfo::ForLanguage(language));

    uint32_t seed = options.seed ? *options.seed : SeedFromClock();
    if (!options.seed)
        std::cerr << "citydrive: random seed " << engine::ToInvariant(seed) << " (--seed "
                  << engine::ToInvariant(seed) << " repeats this run)\n";

    // Classes by name for scripts and bindings, then the catalogs the car templates are made from.
    RegisterGameClasses();
    Infos::LoadAsset(paths.data);
    Templates::RegisterAll();
    InstallPlayerHooks();

    // Without a preference file (the demo) there is no folder to cache the city's navigation mesh in, so it is
    // built each time.
    RegisterGameScenes({paths.data, paths.prefs.empty() ? std::filesystem::path()
                                                        : paths.prefs.parent_path() / "navmesh-city.bin"});
    RegisterTestScene();
    if (!engine::SceneManager::Exists(options.scene)) {
        std::cerr << "citydrive: no scene has build index " << engine::ToInvariant(options.scene) << '\n';
        return ScriptRunner::ExitScriptError;
    }

    std::unique_ptr<desktop::DesktopClient> client;
    if (!options.headless) {
        client = std::make_unique<desktop::DesktopClient>();
        if (!client->Open(options.window)) {
            std::cerr << "citydrive: running headless\n";
            client.reset();
            options.headless = true;
        }
    }
    // A window gets real sound (the null device when there is no sound card); headless runs stay silent.
    engine::AudioSystem::UseRealDevice(client != nullptr);
    if (options.headless && options.window.any())
        std::cerr << "citydrive: --windowed, --fullscreen, --size and --screenshot are for the desktop client; "
                     "a headless run ignores them\n";

    engine::Engine::Options engineOptions;
    if (!paths.prefs.empty()) engineOptions.prefsFile = paths.prefs;
    engineOptions.seed = seed;
    // What the engine reports while it starts (a damaged preference file, say) is part of a script's log.
    std::optional<engine::LogCapture> startLog;
    if (script) startLog.emplace();
    engine::Engine engine(engineOptions);
    // The wallet lives in the secure store: configure it from the data folder and let scripts reach it.
    if (SecurePrefs::ConfigureFrom(paths.data)) {
        RunnerHooks& hooks = RunnerHooks::Current();
        hooks.secureSetInt = [](const std::string& key, int value) { SecurePrefs::SetInt(key, value); };
        hooks.secureSetFloat = [](const std::string& key, float value) { SecurePrefs::SetFloat(key, value); };
        hooks.secureSetString = [](const std::string& key, const std::string& v) { SecurePrefs::SetString(key, v); };
        hooks.secureGetInt = [](const std::string& key, int def) { return SecurePrefs::GetInt(key, def); };
        hooks.secureGetFloat = [](const std::string& key, float def) { return SecurePrefs::GetFloat(key, def); };
        hooks.secureGetString = [](const std::string& key, const std::string& def) {
            return SecurePrefs::GetString(key, def);
        };
    }

    int status = 0;
    if (options.demo) {
        status = RunDemo(engine, std::cout, std::cerr);
    } else {
        // The runner watches the log from the start, so the scene's start-up lines count too.
        std::optional<ScriptRunner> runner;
        if (script) {
            std::vector<std::string> earlier;
            for (const engine::LogEntry& entry : startLog->Entries()) earlier.push_back(entry.text);
            startLog.reset();
            runner.emplace(engine, std::cout, std::cerr, std::move(earlier));
        }
        // A frame of no time builds the first scene, so a script starts at time 0 with the scene in place.
        engine.LoadScene(options.scene);
        engine.Frame(0);
        if (runner)
            status = runner->Run(*script);
        else if (client)
            status = client->Run(engine, {options.frames, options.window.screenshot});
        else if (options.frames)
            for (int i = 0; i < *options.frames && !engine::Application::quitRequested(); ++i)
                engine.Frame(ScriptRunner::FrameSeconds);
        else
            RunPaced(engine);
    }
    engine.Shutdown();
    // The store has logged that the last changes are lost.
    if (engine.prefs().dirty()) status = ExitChangesLost;
    return status;
}

}  // namespace citydrive
