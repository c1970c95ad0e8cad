/*
 * Opens the SDL window with its OpenGL context, brings up ImGui on top and tears all of it down
 * again. Open builds the object step by step, and whatever has been created when a step fails is
 * released by the destructor. In a frame BeginUi comes first, then the widgets, EndUi and finally
 * Swap. Hidden windows stop before ImGui, so BeginUi and EndUi are not for them.
 */
#include "app/desktop/Window.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "app/desktop/Png.h"
#include "platform/core/Log.h"

namespace citydrive::desktop {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    // Quit and close events must reach the loop, which saves the game; SDL turns SIGINT and SIGTERM into them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    // The hint has to be set before this call, because SDL decides on its signal handlers while
    // its events start.
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // From here on an early return destroys this object, which shuts SDL down again.
    std::unique_ptr<Window> w(new Window());
    // SDL falls back to drivers that show nothing when there is no display; only take them when asked to by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        error = "no display (SDL found only its " + driver + " video driver)";
        return nullptr;
    }
    // Gamepads are optional: a failure is logged and the window still opens.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Debug::LogWarning(std::string("Gamepads are not available: ") + SDL_GetError());

    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window = SDL_CreateWindow("citydrive", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                 config.height, flags);
    if (!w->window) {
        error = std::string("the window could not be created: ") + SDL_GetError();
        return nullptr;
    }
    w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // epoxy can ask for the version only with a context current. It reports 10 * major + minor, so
    // 3.3 is 33.
    SDL_GL_MakeCurrent(w->window, w->context);
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers less than version 3.3";
        return nullptr;
    }
    // When the driver refuses, swapInterval stays 0 and vsync() answers false.
    if (SDL_GL_SetSwapInterval(1) == 0) w->swapInterval = 1;
    if (config.hidden) return w;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // The flag makes the destructor shut down both backends as well as the context, so no early
    // return may be placed between here and the two Init calls.
    w->imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout worth keeping, and no stray file in the working folder
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // The fonts must be in the atlas before the OpenGL backend uploads it as a texture.
    w->fontSet.Load(*io.Fonts);
    ImGui_ImplSDL2_InitForOpenGL(w->window, w->context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    return w;
}

// Undoes Open in reverse: the ImGui renderer frees GL objects and needs the context, and the
// context goes before its window. SDL_Quit ends all of SDL, so other users of it must be done by
// then.
Window::~Window() {
    if (imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(kSubsystems);
    SDL_Quit();
}

void Window::Size(int& width, int& height) const { SDL_GetWindowSize(window, &width, &height); }

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window, &width, &height); }

float Window::Dpi() const {
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
    return diagonal;
}

void Window::BeginUi() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Window::EndUi() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Call it after drawing and before Swap, since the back buffer's contents are undefined after a
// swap. GL delivers the bottom row first.
std::vector<std::uint8_t> Window::ReadPixels(int& width, int& height) const {
    DrawableSize(width, height);
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    PrepareFramebufferPixels(width, height, pixels);
    return pixels;
}

void Window::Swap() { SDL_GL_SwapWindow(window); }

bool CanOpenWindow() {
    std::string error;
    WindowConfig probe;
    probe.width = probe.height = 64;
    probe.hidden = true;
    // The temporary window is destroyed within this statement, and SDL is quit with it, so don't
    // probe while another Window is open.
    return Window::Open(probe, error) != nullptr;
}

}  // namespace citydrive::desktop
