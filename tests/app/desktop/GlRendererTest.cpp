// The 3D renderer drawing into a real window's back buffer. Needs a display: CTest runs these under xvfb-run
// (desktop.gl-renderer, which sets CITYDRIVE_REQUIRE_DISPLAY so that a missing display fails); elsewhere,
// without a display, they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/GlRenderer.h"
#include "app/desktop/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace desktoptest {
namespace {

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

TEST_F(GlRendering, ALitBoxInFrontOfTheSkyAndWorldXToTheRight) {
    MakeBox({0, 0, 0}, Color::red());
    MakeBox({1.6f, 0, 0}, Color::blue(), 0.5f);
    Render();
    const Pixel centre = At(Width / 2, Height / 2);
    EXPECT_TRUE(Reddish(centre)) << centre.r << " " << centre.g << " " << centre.b;
    // Lit by the sun, brighter than the ambient light alone would leave it.
    EXPECT_GT(centre.r, int(0.2f * 255) + 40);
    ExpectColour(At(2, 2), RenderSystem::Current()->settings().skyColor(), "sky");
    // The blue box is at +x: on the right in a left-handed world seen from -z.
    const Pixel right = At(Width / 2 + 80, Height / 2);
    EXPECT_GT(right.b, right.r + 30) << right.r << " " << right.g << " " << right.b;
    const Pixel left = At(Width / 2 - 80, Height / 2);
    ExpectColour(left, RenderSystem::Current()->settings().skyColor(), "left of the box");
    EXPECT_GT(renderer->drawCalls(), 1);
    EXPECT_EQ(renderer->triangles(), 24);
}

TEST_F(GlRendering, NightSkyAndFogFollowTheSettings) {
    MakeBox({0, 0, 0}, Color::red());
    RenderSettings& settings = RenderSystem::Current()->settings();
    settings.nightBlend = 1.0f;
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogColor = Color(0, 1, 0, 1);
    settings.fogStartDistance = 0.0f;
    settings.fogEndDistance = 4.6f;  // the box's front face is 4.5 away: almost all fog
    Render();
    ExpectColour(At(2, 2), settings.nightSkyColor, "night sky");
    const Pixel centre = At(Width / 2, Height / 2);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.r, 40);
}

TEST_F(GlRendering, CamerasDrawInDepthOrderIntoTheirViewports) {
    MakeBox({0, 0, 0}, Color::red());
    Camera* side = MakeCamera({0, 0, -5});
    side->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    side->depth = 1;
    side->clearFlags = CameraClearFlags::SolidColor;
    side->backgroundColor = Color(1, 1, 0, 1);
    side->cullingMask = 0;  // sees nothing, so its half shows only its clear colour
    Render();
    ExpectColour(At(Width - 3, 3), Color(1, 1, 0, 1), "right half, the second camera's");
    ExpectColour(At(2, 2), RenderSystem::Current()->settings().skyColor(), "left half, the first camera's");
    EXPECT_TRUE(Reddish(At(Width / 2 - 10, Height / 2)));
    ExpectColour(At(Width / 2 + 10, Height / 2), Color(1, 1, 0, 1), "the box is covered on the right");
}

TEST_F(GlRendering, AChangedMeshIsUploadedAgain) {
    MeshRenderer* box = MakeBox({0, 0, 0}, Color::red());
    Render();
    const int edgeX = Width / 2 + 15;  // inside the unit box's outline, outside a box a fifth of its size
    EXPECT_TRUE(Reddish(At(edgeX, Height / 2)));
    Mesh* mesh = box->GetComponent<MeshFilter>()->mesh();
    std::vector<Vector3> smaller = mesh->vertices();
    for (Vector3& v : smaller) v = v * 0.2f;
    ASSERT_TRUE(mesh->SetVertices(smaller));
    mesh->RecalculateBounds();
    Render();
    EXPECT_TRUE(Reddish(At(Width / 2, Height / 2)));
    ExpectColour(At(edgeX, Height / 2), RenderSystem::Current()->settings().skyColor(), "the shrunk box's side");
}

TEST_F(GlRendering, LinesAndParticlesFaceTheCamera) {
    GameObject* guide = GameObject::Create("Guide");
    auto* line = guide->AddComponent<LineRenderer>();
    line->SetPositions({{-3, -1, 0}, {3, -1, 0}});
    line->startWidth = line->endWidth = 0.3f;
    line->startColor = line->endColor = Color(0, 1, 0, 1);

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform().SetPosition({0, 1, 0});
    auto* particles = sparks->AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->startSpeed = 0;
    particles->shapeAngle = 0;
    particles->startSize = 0.8f;
    particles->startColor = Color(1, 0, 1, 1);
    particles->Emit(1);
    Render();
    // The line runs below the centre, the spark above it.
    bool lineSeen = false, sparkSeen = false;
    for (int y = Height / 2; y < Height; ++y) {
        Pixel p = At(Width / 2 + 60, y);
        if (p.g > 200 && p.r < 40 && p.b < 40) lineSeen = true;
    }
    for (int y = 0; y < Height / 2; ++y) {
        Pixel p = At(Width / 2, y);
        if (p.r > 150 && p.b > 150 && p.g < 60) sparkSeen = true;
    }
    EXPECT_TRUE(lineSeen);
    EXPECT_TRUE(sparkSeen);
}

}  // namespace
}  // namespace desktoptest
