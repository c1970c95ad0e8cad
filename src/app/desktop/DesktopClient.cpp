/*
 * Runs the desktop program around an engine that is handed in already loaded. Open creates the
 * window, and Run builds a Loop that lives for one call, owning the renderer, the input devices
 * and the hang-up handler. Each turn of the loop drains events, refreshes the screen size, runs an
 * engine frame or redraws the standing scene when paused, draws the UI, takes a requested
 * screenshot, swaps and then paces. The engine's render system calls the renderer during its
 * frame, so the screen has to be cleared before that and the UI drawn after it. FocusPause decides
 * which of the two paths a turn takes.
 */
#include "app/desktop/DesktopClient.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <chrono>
#include <iostream>
#include <thread>

#include <signal.h>

#include "app/CommandLine.h"
#include "app/desktop/DebugOverlay.h"
#include "app/desktop/DesktopInput.h"
#include "app/desktop/GlRenderer.h"
#include "app/desktop/Png.h"
#include "app/desktop/UiDrawer.h"
#include "app/desktop/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/ui/UiEvents.h"

namespace citydrive::desktop {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Json DesktopSettings::ToJson() const {
    return {{"pauseOnFocusLoss", pauseOnFocusLoss}, {"debugOverlay", debugOverlay}};
}

DesktopSettings DesktopSettings::FromJson(const Json& json) {
    DesktopSettings out;
    // Each flag is handled by itself: a missing name keeps the default silently, a value that is
    // not a boolean keeps it with a warning. {"debugOverlay": 1} therefore leaves the overlay off
    // and still honours pauseOnFocusLoss.
    auto flag = [&](const char* name, bool& value) {
        auto it = json.find(name);
        if (it == json.end()) return;
        if (it->is_boolean())
            value = it->get<bool>();
        else
            engine::Debug::LogWarning(std::string("Desktop settings: ") + name +
                                      " must be true or false; the default is used");
    };
    flag("pauseOnFocusLoss", out.pauseOnFocusLoss);
    flag("debugOverlay", out.debugOverlay);
    return out;
}

fs::path DesktopSettings::DefaultPath() { return ConfigFolder() / "desktop.json"; }

DesktopSettings DesktopSettings::Load(const fs::path& file) {
    return FromJson(ReadConfigFile(file, DesktopSettings().ToJson()).value);
}

void FocusPause::Lost() {
    // A second loss without a gain between them is ignored, so the engine hears one pause for each
    // resume.
    if (!enabled || isPaused) return;
    isPaused = true;
    engine.SetApplicationPaused(true);
}

void FocusPause::Gained() {
    // Gaining focus without an earlier pause, as when the window first appears or pausing is
    // disabled, must not resume the engine or set the resumed flag.
    if (!isPaused) return;
    isPaused = false;
    resumed = true;
    engine.SetApplicationPaused(false);
}

// Defined here, where Window is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
DesktopClient::DesktopClient() = default;
DesktopClient::~DesktopClient() = default;

bool DesktopClient::Open(const WindowOptions& options) {
    WindowConfig config;
    // A size counts only when both numbers are given; a width alone leaves the default width and
    // height of WindowConfig.
    if (options.width && options.height) {
        config.width = *options.width;
        config.height = *options.height;
    }
    config.fullscreen = options.fullscreen.value_or(false);
    std::string error;
    window = Window::Open(config, error);
    if (!window) std::cerr << "citydrive: can't open a window (" << error << ")\n";
    return window != nullptr;
}

namespace {

constexpr float kClearColour[] = {0.11f, 0.13f, 0.16f, 1.0f};

// A signal handler may do very little safely, so it only sets this flag. The type is one that can
// be written whole from a handler, and volatile makes the loop read it afresh.
volatile sig_atomic_t hungUp = 0;
void NoteHangUp(int) { hungUp = 1; }

// SDL turns SIGINT and SIGTERM into quit events. A hang-up (the terminal that started the game going away) must
// end the run the same way, with its final save, so while the loop runs it is noted here for the loop to read.
class HangUpWatch {
public:
    HangUpWatch() {
        // Cleared before the handler is installed, so a hang-up noted during an earlier run does
        // not end this one at once.
        hungUp = 0;
        struct sigaction action {};
        action.sa_handler = NoteHangUp;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGHUP, &action, &previous);
    }
    ~HangUpWatch() { ::sigaction(SIGHUP, &previous, nullptr); }
    HangUpWatch(const HangUpWatch&) = delete;
    HangUpWatch& operator=(const HangUpWatch&) = delete;

    bool happened() const { return hungUp != 0; }

private:
    struct sigaction previous {};
};

class Loop {
public:
    Loop(engine::Engine& engine, Window& window, const RunOptions& options)
        : engine(engine),
          window(window),
          options(options),
          input(engine.input(), InputBindings::Load(InputBindings::DefaultPath())) {
        // An unattended run (a frame budget, a screenshot) must not stall because nobody focuses its window.
        const DesktopSettings settings = DesktopSettings::Load(DesktopSettings::DefaultPath());
        // Built in the constructor's body because it depends on the settings just loaded, which is
        // why the member is an optional. It is set from here on, so the loop dereferences it
        // without a check.
        focus.emplace(engine, settings.pauseOnFocusLoss && !options.frames && !options.screenshot);
        overlay = settings.debugOverlay;
        gl = std::make_unique<GlRenderer>();
        // A null gl from here on means there is no 3D renderer, and the methods below test for
        // that before using it.
        if (!gl->ok()) {
            engine::Debug::LogError("The 3D renderer could not start (" + gl->error() + "); only the UI is drawn");
            gl.reset();
        }
    }

    int Run() {
        engine::Application::SetUrlOpener([](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0)
                engine::Debug::LogWarning("Could not open " + url + ": " + SDL_GetError());
        });
        // The render system hands each frame's draw list to the renderer inside the engine's frame.
        engine::RenderSystem* renderSystem = engine::RenderSystem::Current();
        if (renderSystem && gl) renderSystem->SetBackend(gl.get());
        UpdateScreen();
        int framesRun = 0;
        auto last = Clock::now();
        auto deadline = last;
        // The budget counts engine frames, not turns of the loop: paused turns leave framesRun
        // alone. A budget of 0 runs no frame, yet a requested screenshot is still drawn and saved
        // below.
        while (!quit && !(options.frames && framesRun >= *options.frames)) {
            PumpEvents();
            if (quit) break;
            UpdateScreen();
            if (!focus->paused()) {
                // Restarting the clock drops the time spent paused. Without it, a 30 second pause
                // would reach the engine as one frame with a delta of 30.
                if (focus->TakeResumed()) last = Clock::now();
                input.Update();
                BeginDraw();
                // The delta runs from one frame's start to the next, so it includes the swap and
                // the sleep. The engine time measured below covers only the Frame call.
                const auto now = Clock::now();
                const double delta = std::chrono::duration<double>(now - last).count();
                last = now;
                const uint64_t stepsBefore = engine.time().stepCount;
                engine.Frame(delta);
                const double engineSeconds = std::chrono::duration<double>(Clock::now() - now).count();
                stats.Add(delta, engineSeconds, engine.time().stepCount - stepsBefore);
                ++framesRun;
                if (engine::Application::quitRequested()) quit = true;
            } else {
                Redraw();
            }
            DrawUi();
            // Taken after the UI is drawn and before the swap, while the back buffer still holds
            // the whole picture.
            if (screenshotWanted) {
                screenshotWanted = false;
                SaveScreenshot(NextScreenshotPath(DataFolder() / "screenshots", TimeStamp()));
            }
            window.Swap();
            Pace(deadline);
        }
        int status = 0;
        if (options.screenshot) {
            // The back buffer is undefined after a swap: draw the last state once more and read that.
            Redraw();
            DrawUi();
            if (!SaveScreenshot(*options.screenshot)) status = 1;
        }
        // The render system holds a plain pointer to the renderer, which dies with this Loop, so
        // it is detached first. A backend that someone else has set meanwhile is left in place.
        if (renderSystem && renderSystem->backend() == gl.get()) renderSystem->SetBackend(nullptr);
        engine::Application::SetUrlOpener({});
        return status;
    }

private:
    void PumpEvents() {
        // While paused nothing moves, so wait for an event (but wake now and then to redraw).
        if (focus->paused()) SDL_WaitEventTimeout(nullptr, 100);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            switch (event.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // Releases made while the window is away never arrive.
                        input.ReleaseAll();
                        focus->Lost();
                    }
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus->Gained();
                    break;
                case SDL_KEYDOWN:
                    // This break leaves only the switch: a repeat does not toggle the overlay
                    // again, but it still reaches input.HandleEvent below.
                    if (event.key.repeat) break;
                    if (event.key.keysym.scancode == SDL_SCANCODE_F3) overlay = !overlay;
                    if (event.key.keysym.scancode == SDL_SCANCODE_F12) screenshotWanted = true;
                    break;
                default: break;
            }
            input.HandleEvent(event);
        }
        if (hangUp.happened()) quit = true;
    }

    void UpdateScreen() {
        int w = 1, h = 1, dw = 1, dh = 1;
        window.Size(w, h);
        window.DrawableSize(dw, dh);
        input.SetWindowSize(w, h, dw, dh);
        engine.input().SetScreen(dw, dh, window.Dpi());
        drawableWidth = dw;
        drawableHeight = dh;
    }

    // Before the engine's frame, whose render pass draws the 3D view into the cleared screen.
    void BeginDraw() {
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
        // glClear obeys the depth mask, so with depth writes off the old depth values would
        // survive the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (gl) gl->SetScreenSize(drawableWidth, drawableHeight);
    }

    // The scene as it stands, without running a frame (paused, or the final screenshot).
    void Redraw() {
        BeginDraw();
        engine::RenderSystem* renderSystem = engine::RenderSystem::Current();
        // Without a renderer the screen stays at the clear colour and only the UI is drawn over
        // it.
        if (!gl || !renderSystem) return;
        renderSystem->BuildDrawList(redrawList);
        gl->Draw(redrawList);
    }

    void DrawUi() {
        window.BeginUi();
        DrawWidgets();
        if (overlay) {
            OverlayInfo info;
            info.objects = engine.ObjectCount();
            info.sceneIndex = engine.activeScene().buildIndex;
            info.sceneName = engine.activeScene().name;
            info.paused = focus->paused();
            info.gamepads = input.gamepadCount();
            if (gl) {
                info.drawCalls = gl->drawCalls();
                info.triangles = gl->triangles();
            }
            DrawDebugOverlay(stats, info, window.fonts());
        }
        window.EndUi();
    }

    void DrawWidgets() {
        const engine::UiEvents* ui = engine::UiEvents::Current();
        if (!ui) return;
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->Pos);
        ImGui::SetNextWindowSize(viewport->Size);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0f, 0.0f});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        // The window covers the whole viewport only to supply a draw list. NoInputs keeps it from
        // capturing the mouse, and NoBackground lets the 3D view show through.
        constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                           ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_NoFocusOnAppearing |
                                           ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
        if (ImGui::Begin("##widgets", nullptr, flags)) {
            // Drawable pixels per window point: 2560 pixels across 1280 points give 2. A viewport
            // of zero width falls back to 1 instead of dividing by zero.
            const float pixelsPerPoint = viewport->Size.x > 0 ? float(drawableWidth) / viewport->Size.x : 1.0f;
            UiDrawer(*ImGui::GetWindowDrawList(), window.fonts(), float(drawableHeight), pixelsPerPoint)
                .DrawAll(*ui);
        }
        // ImGui requires End even when Begin returned false, and the pop count must match the two
        // pushes above.
        ImGui::End();
        ImGui::PopStyleVar(2);
    }

    bool SaveScreenshot(const fs::path& file) {
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels = window.ReadPixels(width, height);
        if (!WritePng(file, width, height, pixels)) return false;
        engine::Debug::Log("Screenshot saved to " + file.string());
        return true;
    }

    // Vsync paces the loop; without it, or below the game's own frame rate, sleep to the next frame.
    void Pace(Clock::time_point& deadline) {
        const int target = engine::Application::targetFrameRate();
        if (window.vsync() && target <= 0) return;
        // A target of 30 gives about 33.3 ms a frame; with no target and no vsync, 60 is used,
        // about 16.7 ms.
        const auto frame = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / double(target > 0 ? target : 60)));
        // Advancing from the previous deadline, not from now, keeps a slightly late wake-up from
        // adding to every later frame.
        deadline += frame;
        const auto now = Clock::now();
        if (deadline < now) deadline = now;  // fell behind: do not race to catch up
        std::this_thread::sleep_until(deadline);
    }

    engine::Engine& engine;
    Window& window;
    const RunOptions& options;
    HangUpWatch hangUp;
    DesktopInput input;
    std::unique_ptr<GlRenderer> gl;
    engine::FrameDrawList redrawList;
    FrameStats stats;
    std::optional<FocusPause> focus;
    bool quit = false;
    bool overlay = false;
    bool screenshotWanted = false;
    int drawableWidth = 1;
    int drawableHeight = 1;
};

}  // namespace

int DesktopClient::Run(engine::Engine& engine, const RunOptions& options) {
    if (!window) return 1;
    // The temporary Loop is destroyed before this returns, so its GL renderer goes while the
    // window still exists.
    return Loop(engine, *window, options).Run();
}

}  // namespace citydrive::desktop
