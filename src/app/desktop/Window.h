#pragma once
// The SDL window with its GL 3.3 core context (functions through libepoxy), and the ImGui context drawing into it.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/Fonts.h"

namespace citydrive::desktop {

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;
};

class Window {
public:
    // Starts SDL's video, events and gamepads and opens the window; null with the reason in `error` when it
    // cannot (no display, no GL 3.3).
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window; }
    // In points (what mouse events use) and in pixels.
    void Size(int& width, int& height) const;
    void DrawableSize(int& width, int& height) const;
    // Of the display the window is on; 0 when unknown.
    float Dpi() const;
    bool vsync() const { return swapInterval != 0; }

    // ImGui for the frame: backends, then ImGui::NewFrame.
    void BeginUi();
    // ImGui::Render and its draw data into the back buffer.
    void EndUi();
    const FontSet& fonts() const { return fontSet; }

    // The back buffer as RGBA rows from the top.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    void Swap();

private:
    Window() = default;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;
    int swapInterval = 0;
    FontSet fontSet;
};

// Whether a window can be opened here (for --has-window): SDL's video starts and a hidden GL window opens.
bool CanOpenWindow();

}  // namespace citydrive::desktop
