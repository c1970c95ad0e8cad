#pragma once
// The GL test fixture: a real window of 320 x 240, an engine with a camera at (0, 0, -5) looking along +z and a sun
// behind it, and the renderer drawing a frame into the window's back buffer to read back. Without a display the
// tests skip themselves, unless CITYDRIVE_REQUIRE_DISPLAY says a display was promised (then they fail).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop/GlRenderer.h"
#include "app/desktop/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace desktoptest {

using namespace citydrive::desktop;
using namespace engine;

struct Pixel {
    int r, g, b;
};

class GlRendering : public ::testing::Test {
protected:
    static constexpr int Width = 320, Height = 240;

    static void SetUpTestSuite() {
        std::string error;
        WindowConfig config;
        config.width = Width;
        config.height = Height;
        window = Window::Open(config, error).release();
        if (!window) skipReason = "no window here: " + error;
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        if (!window && std::getenv("CITYDRIVE_REQUIRE_DISPLAY")) FAIL() << skipReason;
        if (!window) GTEST_SKIP() << skipReason;
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>();
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        ASSERT_EQ(w, Width);
        ASSERT_EQ(h, Height);
        engine->input().SetScreen(w, h, 96.0f);
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->ok()) << renderer->error();
        renderer->SetScreenSize(w, h);
        camera = MakeCamera({0, 0, -5});
        // The sun shines along +z from behind the camera, onto the boxes' front faces.
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetEulerAngles({20, 0, 0});
        Light* light = sun->AddComponent<Light>();
        light->type = LightType::Directional;
        RenderSystem::Current()->settings().sun = light;
    }
    void TearDown() override {
        renderer.reset();
        engine.reset();
        Debug::SetEcho(true);
    }

    Camera* MakeCamera(const Vector3& position) {
        GameObject* o = GameObject::Create("Camera");
        o->transform().SetPosition(position);
        return o->AddComponent<Camera>();
    }
    MeshRenderer* MakeBox(const Vector3& position, const Color& colour, float size = 1.0f) {
        GameObject* o = GameObject::Create("Box");
        o->transform().SetPosition(position);
        o->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box(Vector3::one() * size));
        auto* r = o->AddComponent<MeshRenderer>();
        auto material = std::make_shared<Material>("Paint");
        material->color = colour;
        r->SetSharedMaterial(material);
        return r;
    }

    // Runs a frame, draws the scene and reads the window back.
    void Render() {
        engine->RunFrames(1);
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        FrameDrawList list;
        RenderSystem::Current()->BuildDrawList(list);
        renderer->Draw(list);
        int w = 0, h = 0;
        pixels = window->ReadPixels(w, h);
    }
    // The pixel a world point lands on, top-left origin.
    std::pair<int, int> PixelOf(const Vector3& world) const {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        return {int(screen.x), Height - 1 - int(screen.y)};
    }
    Pixel AtWorld(const Vector3& world) const {
        auto [x, y] = PixelOf(world);
        return At(x, y);
    }
    // Top-left origin, as the image is read.
    Pixel At(int x, int y) const {
        const size_t i = (size_t(y) * Width + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static void ExpectColour(Pixel p, const Color& c, const std::string& where) {
        EXPECT_NEAR(p.r, c.r * 255, 2) << where;
        EXPECT_NEAR(p.g, c.g * 255, 2) << where;
        EXPECT_NEAR(p.b, c.b * 255, 2) << where;
    }
    static bool Reddish(Pixel p) { return p.r > 60 && p.r > 3 * (p.g + 1) && p.r > 3 * (p.b + 1); }

    inline static Window* window = nullptr;
    inline static std::string skipReason;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GlRenderer> renderer;
    Camera* camera = nullptr;
    std::vector<std::uint8_t> pixels;
};

}  // namespace desktoptest
