// One whole frame of the city as the desktop client draws it, in a real 1280x720 GL window: the engine's frame
// (whose render pass hands the draw list to the GL renderer), the widget pass through ImGui, glFinish so the GPU
// work is paid inside the frame, and the swap. Needs a display: see README.md for how to run it.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/GlRenderer.h"
#include "app/desktop/Png.h"
#include "app/desktop/UiDrawer.h"
#include "app/desktop/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiEvents.h"
#include "scenes/GameScenes.h"
#include "world/CityData.h"

namespace {

using namespace engine;
using citydrive::desktop::GlRenderer;
using citydrive::desktop::UiDrawer;
using citydrive::desktop::Window;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Times the renderer's submission inside the engine's frame, which is where the render system calls it.
class TimedBackend : public RenderBackend {
public:
    explicit TimedBackend(GlRenderer& gl) : gl(gl) {}
    void Draw(const FrameDrawList& frame) override {
        const auto start = Clock::now();
        gl.Draw(frame);
        seconds += Seconds(start, Clock::now());
    }
    double seconds = 0;

private:
    GlRenderer& gl;
};

struct StreetView {
    Vector3 target;
    Vector3 forward;
};

// The middle of the street segment nearest the city's centre, looking along it: a block in the thick of the
// buildings, where a car would drive.
bool FindStreetView(const std::filesystem::path& dataFolder, StreetView& view) {
    const citydrive::CityLoadResult loaded = citydrive::LoadCity((dataFolder / "city.json").string());
    if (!loaded.ok) return false;
    float best = std::numeric_limits<float>::max();
    for (const citydrive::CityRoad& road : loaded.city.roads) {
        if (road.kind != "street") continue;
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            const Vector3 a = road.points[i], b = road.points[i + 1];
            const Vector3 middle = (a + b) * 0.5f;
            const Vector3 along = b - a;
            const float fromCentre = std::hypot(middle.x, middle.z);
            if (along.sqrMagnitude() < 1.0f || fromCentre >= best) continue;
            best = fromCentre;
            // Keep to the right-hand lane of the carriageway.
            const Vector3 forward = along.normalized();
            const Vector3 right{forward.z, 0.0f, -forward.x};
            view = {middle + right * (road.laneWidth * 0.5f), forward};
        }
    }
    return best < std::numeric_limits<float>::max();
}

// A follow camera's pose: behind and above the car's place, looking at its roof.
void PlaceCamera(Transform& camera, const StreetView& view) {
    camera.SetPosition(view.target - view.forward * 7.0f + Vector3{0.0f, 3.0f, 0.0f});
    camera.LookAt(view.target + Vector3{0.0f, 1.2f, 0.0f});
}

// What the desktop client does for the widget kit each frame.
void DrawWidgets(Window& window, int drawableWidth, int drawableHeight) {
    window.BeginUi();
    if (const UiEvents* ui = UiEvents::Current()) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->Pos);
        ImGui::SetNextWindowSize(viewport->Size);
        constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                           ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings;
        if (ImGui::Begin("##widgets", nullptr, flags)) {
            const float pixelsPerPoint = viewport->Size.x > 0 ? float(drawableWidth) / viewport->Size.x : 1.0f;
            UiDrawer(*ImGui::GetWindowDrawList(), window.fonts(), float(drawableHeight), pixelsPerPoint).DrawAll(*ui);
        }
        ImGui::End();
    }
    window.EndUi();
}

void BM_RenderFrame(benchmark::State& state) {
    Debug::SetEcho(false);
    std::string error;
    citydrive::desktop::WindowConfig config;  // 1280x720
    std::unique_ptr<Window> window = Window::Open(config, error);
    if (!window) {
        Debug::SetEcho(true);
        state.SkipWithError(("no window with a GL 3.3 context: " + error).c_str());
        return;
    }
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    auto gl = std::make_unique<GlRenderer>();
    if (!gl->ok()) {
        Debug::SetEcho(true);
        state.SkipWithError(("the GL renderer did not start: " + gl->error()).c_str());
        return;
    }
    gl->SetScreenSize(width, height);
    StreetView view;
    if (!FindStreetView(GAME_DATA_DIR, view)) {
        Debug::SetEcho(true);
        state.SkipWithError("the city in " GAME_DATA_DIR " has no street to look along");
        return;
    }

    Engine engine;
    engine.input().SetScreen(width, height, window->Dpi());
    // The city's navigation mesh is cached between runs, so only the first run pays for building it.
    const std::filesystem::path navCache = std::filesystem::temp_directory_path() / "citydrive-bench-navmesh.bin";
    citydrive::RegisterGameScenes({GAME_DATA_DIR, navCache});
    engine.LoadScene(citydrive::CitySceneIndex);
    engine.Frame(0);
    GameObject* camera = GameObject::FindWithTag("MainCamera");
    RenderSystem* render = RenderSystem::Current();
    if (!camera || !render) {
        Debug::SetEcho(true);
        state.SkipWithError("the city scene has no main camera");
        return;
    }
    PlaceCamera(camera->transform(), view);
    TimedBackend backend(*gl);
    render->SetBackend(&backend);

    constexpr double frameSeconds = 1.0 / 60.0;
    auto frame = [&] {
        // Drained as the client does, outside the frame's sections, so the window system's queue does not grow.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        const auto start = Clock::now();
        glViewport(0, 0, width, height);
        glClearColor(0.11f, 0.13f, 0.16f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        const auto cleared = Clock::now();
        engine.Frame(frameSeconds);
        const auto engineDone = Clock::now();
        DrawWidgets(*window, width, height);
        const auto uiDone = Clock::now();
        glFinish();
        const auto finished = Clock::now();
        window->Swap();
        const auto swapped = Clock::now();
        return std::array<double, 5>{Seconds(start, cleared), Seconds(cleared, engineDone), Seconds(engineDone, uiDone),
                                     Seconds(uiDone, finished), Seconds(finished, swapped)};
    };
    // Meshes upload on their first draw; that is a load cost, not a frame cost.
    for (int i = 0; i < 3; ++i) frame();
    backend.seconds = 0;

    double clearSeconds = 0, engineSeconds = 0, uiSeconds = 0, finishSeconds = 0, swapSeconds = 0;
    for (auto _ : state) {
        const auto parts = frame();
        clearSeconds += parts[0];
        engineSeconds += parts[1];
        uiSeconds += parts[2];
        finishSeconds += parts[3];
        swapSeconds += parts[4];
    }
    render->SetBackend(nullptr);
    // To see what was timed: the same view drawn once more (the back buffer is undefined after a swap).
    if (const char* shot = std::getenv("CITYDRIVE_BENCH_SCREENSHOT")) {
        FrameDrawList list;
        render->BuildDrawList(list);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->Draw(list);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> pixels = window->ReadPixels(w, h);
        citydrive::desktop::WritePng(shot, w, h, pixels);
    }

    const double frames = double(state.iterations());
    const double total = clearSeconds + engineSeconds + uiSeconds + finishSeconds + swapSeconds;
    const double perFrameMs = 1000.0 / frames;
    state.counters["ms_frame"] = total * perFrameMs;
    state.counters["fps"] = total > 0 ? frames / total : 0.0;
    // The engine's frame without the renderer: lifecycle, physics, culling, visibility and the draw-list build.
    state.counters["clear_ms"] = clearSeconds * perFrameMs;
    state.counters["engine_ms"] = (engineSeconds - backend.seconds) * perFrameMs;
    // GlRenderer::Draw: our loop over the draw list with its uniforms, and the GL calls it makes.
    state.counters["submit_ms"] = backend.seconds * perFrameMs;
    state.counters["ui_ms"] = uiSeconds * perFrameMs;
    state.counters["finish_ms"] = finishSeconds * perFrameMs;
    state.counters["swap_ms"] = swapSeconds * perFrameMs;
    state.counters["draw_calls"] = gl->drawCalls();
    state.counters["triangles"] = double(gl->triangles());
    state.counters["visible"] = render->visibleCount();
    state.SetLabel(std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));

    engine.Shutdown();
    gl.reset();
    window.reset();
    Debug::SetEcho(true);
}
BENCHMARK(BM_RenderFrame)->UseRealTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

}  // namespace
