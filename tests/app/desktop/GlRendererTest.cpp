// The 3D renderer drawing into a real window's back buffer. Needs a display: CTest runs these under xvfb-run
// (desktop.gl-renderer, which sets CITYDRIVE_REQUIRE_DISPLAY so that a missing display fails); elsewhere,
// without a display, they are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GlTestSupport.h"
#include "app/desktop/GlText.h"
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
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

namespace desktoptest {
namespace {

// Draws small scenes and checks chosen pixels of the result, then covers text layout, UTF-8
// decoding and the texture class, which need no window. A GlRendering test builds its objects,
// calls Render() to run one engine frame and refresh `pixels`, and only then samples them with At
// or AtWorld, so a change to the scene shows only after another Render(). GlWorldText replaces the
// sky with black so that lit pixels can be counted, while WorldTextLayout inspects quads straight
// from the glyph atlas. The texture registry and the log echo are static and outlive a test, so
// tests that change them put them back.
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
    // The mirror image of the sample on the right: finding sky here rules out a picture flipped
    // left to right.
    const Pixel left = At(Width / 2 - 80, Height / 2);
    ExpectColour(left, RenderSystem::Current()->settings().skyColor(), "left of the box");
    EXPECT_GT(renderer->drawCalls(), 1);
    // Two boxes of six faces, two triangles a face: 2 * 12 = 24.
    EXPECT_EQ(renderer->triangles(), 24);
}

// Fog must colour the box but not the sky: the corner has to show the pure night colour, although
// the fog is a strong green that would stand out there.
TEST_F(GlRendering, NightSkyAndFogFollowTheSettings) {
    MakeBox({0, 0, 0}, Color::red());
    RenderSettings& settings = RenderSystem::Current()->settings();
    // At a blend of 1 the night colour alone is expected, with nothing of the day sky left in it.
    settings.nightBlend = 1.0f;
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogColor = Color(0, 1, 0, 1);
    settings.fogStartDistance = 0.0f;
    settings.fogEndDistance = 4.6f;  // the box's front face is 4.5 away: almost all fog
    Render();
    ExpectColour(At(2, 2), settings.nightSkyColor, "night sky");
    const Pixel centre = At(Width / 2, Height / 2);
    // Linear fog from 0 to 4.6 at a distance of 4.5 is 4.5 / 4.6, about 98% fog, so green comes
    // near 250 and hardly any of the box's red is left.
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.r, 40);
}

// The second camera stands exactly where the first does, so without its own viewport and culling
// mask it would draw the same box in the same direction.
TEST_F(GlRendering, CamerasDrawInDepthOrderIntoTheirViewports) {
    MakeBox({0, 0, 0}, Color::red());
    Camera* side = MakeCamera({0, 0, -5});
    // Viewports are fractions of the window: x from 0.5 with a width of 0.5 is pixels 160 to 319,
    // which cuts through the box in the middle.
    side->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    // The higher depth draws later, so this camera's clear covers what the first one drew in the
    // right half.
    side->depth = 1;
    side->clearFlags = CameraClearFlags::SolidColor;
    side->backgroundColor = Color(1, 1, 0, 1);
    side->cullingMask = 0;  // sees nothing, so its half shows only its clear colour
    Render();
    ExpectColour(At(Width - 3, 3), Color(1, 1, 0, 1), "right half, the second camera's");
    ExpectColour(At(2, 2), RenderSystem::Current()->settings().skyColor(), "left half, the first camera's");
    // Ten pixels either side of the dividing column, both within the box's outline: red remains on
    // the left, and the next check finds only the clear colour on the right.
    EXPECT_TRUE(Reddish(At(Width / 2 - 10, Height / 2)));
    ExpectColour(At(Width / 2 + 10, Height / 2), Color(1, 1, 0, 1), "the box is covered on the right");
}

// The inset's rectangle in pixels, counted from the bottom left, is x 224 to 304 (0.7 and 0.25 of
// 320) and y 144 to 224 (0.6 and a third of 240). Its centre is therefore (264, 184), and the
// fixed coordinates further down follow from these numbers. Changing the rectangle or the window
// size means working them out again.
TEST_F(GlRendering, AnInsetCameraDrawsTheWorldFromAboveInItsCornerOnly) {
    MakeBox({0, 0, 0}, Color::red());
    MakeBox({4, 0, 0}, Color::blue());
    MakeBox({0, 0, 4}, Color::green());
    // A minimap: 80 x 80 pixels in the top-right corner, looking straight down with the world's +z at its top.
    Camera* inset = MakeCamera({0, 10, 0});
    // Turning 90 degrees about x points the view down and leaves world +z as the picture's up
    // direction.
    inset->transform().SetEulerAngles({90, 0, 0});
    inset->rect = {0.7f, 0.6f, 0.25f, 1.0f / 3.0f};
    inset->depth = 1;
    inset->clearFlags = CameraClearFlags::SolidColor;
    inset->backgroundColor = Color(1, 1, 0, 1);
    Render();
    auto seenBy = [&](const Camera& view, const Vector3& world) {
        // Screen points count y from the bottom and At counts it from the top, hence the flip.
        // PixelOf can't be used here because it projects through the main camera.
        const Vector3 screen = view.WorldToScreenPoint(world);
        return At(int(screen.x), Height - 1 - int(screen.y));
    };

    // Inside the corner, the tops of the boxes sit where the inset's own projection (square, not the screen's
    // 4:3) puts them: red in the middle, blue to the right, green above.
    EXPECT_TRUE(Reddish(seenBy(*inset, {0, 0.5f, 0})));
    const Pixel right = seenBy(*inset, {4, 0.5f, 0});
    EXPECT_GT(right.b, right.r + 30) << right.r << " " << right.g << " " << right.b;
    const Pixel above = seenBy(*inset, {0, 0.5f, 4});
    EXPECT_GT(above.g, above.r + 30) << above.r << " " << above.g << " " << above.b;
    const Vector3 screenAbove = inset->WorldToScreenPoint({0, 0.5f, 4});
    const Vector3 screenRight = inset->WorldToScreenPoint({4, 0.5f, 0});
    // Both differences are the pixel length of four world units, measured from the centre (264,
    // 184), one upwards and one to the right. They agree only if the projection uses the inset's
    // 80:80 aspect.
    EXPECT_NEAR(screenAbove.y - 184.0f, screenRight.x - 264.0f, 1.0f) << "the inset's pixels are square";
    ExpectColour(At(226, Height - 1 - 146), Color(1, 1, 0, 1), "the inset's own clear colour, in its corner");

    // Outside it the main camera's picture is whole: its box in the middle, its sky right beside the inset.
    EXPECT_TRUE(Reddish(At(Width / 2, Height / 2)));
    // Three pixels left of the inset's edge at 224, at a height within its range, so a clear that
    // spilled over the viewport would show here.
    ExpectColour(At(221, Height - 1 - 150), RenderSystem::Current()->settings().skyColor(), "left of the inset");
    // Four pixels under the inset's lower edge at 144, within its columns.
    ExpectColour(At(300, Height - 1 - 140), RenderSystem::Current()->settings().skyColor(), "below the inset");
}

// The first Render() matters: it puts the full-size mesh into use, so the second one can only show
// the small box if the renderer notices that the same mesh object has changed.
TEST_F(GlRendering, AChangedMeshIsUploadedAgain) {
    MeshRenderer* box = MakeBox({0, 0, 0}, Color::red());
    Render();
    const int edgeX = Width / 2 + 15;  // inside the unit box's outline, outside a box a fifth of its size
    EXPECT_TRUE(Reddish(At(edgeX, Height / 2)));
    Mesh* mesh = box->GetComponent<MeshFilter>()->mesh();
    // A copy to scale, handed back through SetVertices; the mesh's own data changes only there.
    std::vector<Vector3> smaller = mesh->vertices();
    for (Vector3& v : smaller) v = v * 0.2f;
    ASSERT_TRUE(mesh->SetVertices(smaller));
    // The bounds still describe the unit box until they are recalculated from the new vertices.
    mesh->RecalculateBounds();
    Render();
    EXPECT_TRUE(Reddish(At(Width / 2, Height / 2)));
    // Fifteen pixels from the centre was red before; sky there means that the old vertices are no
    // longer drawn.
    ExpectColour(At(edgeX, Height / 2), RenderSystem::Current()->settings().skyColor(), "the shrunk box's side");
}

// Neither object has a mesh of its own, so what is seen is geometry built to face the camera.
// Colours are tested with wide margins, and whole columns are searched so that the exact row
// doesn't matter.
TEST_F(GlRendering, LinesAndParticlesFaceTheCamera) {
    GameObject* guide = GameObject::Create("Guide");
    auto* line = guide->AddComponent<LineRenderer>();
    line->SetPositions({{-3, -1, 0}, {3, -1, 0}});
    line->startWidth = line->endWidth = 0.3f;
    line->startColor = line->endColor = Color(0, 1, 0, 1);

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform().SetPosition({0, 1, 0});
    auto* particles = sparks->AddComponent<ParticleSystem>();
    // Leaves Emit(1) as the only source, so there is a single particle to look for.
    particles->playOnAwake = false;
    // Render() runs an engine frame before it draws. With no speed the particle is still at the
    // emitter, above the centre, when the picture is made.
    particles->startSpeed = 0;
    particles->shapeAngle = 0;
    particles->startSize = 0.8f;
    particles->startColor = Color(1, 0, 1, 1);
    particles->Emit(1);
    Render();
    // The line runs below the centre, the spark above it.
    bool lineSeen = false, sparkSeen = false;
    // At counts rows from the top, so the second half of the rows is the lower half of the
    // picture, where y = -1 lands.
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

TEST_F(GlRendering, ATexturedQuadShowsItsTexelsMovedByOffsetAndScale) {
    // Four texels across u, point filtered: each quarter of the quad shows one colour.
    const Color32 texels[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    auto texture = std::make_shared<Texture>("TestStrip", 4, 1);
    texture->filterMode = FilterMode::Point;
    for (int i = 0; i < 4; ++i) texture->SetPixel(i, 0, texels[i]);
    // The material refers to its texture by name, so the texture has to be registered under that
    // name before the first Render().
    Texture::Register(texture);
    GameObject* o = GameObject::Create("Board");
    o->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Quad(2.0f));
    // Unlit, so the texel colours reach the window unchanged and can be compared within
    // ExpectColour's tolerance of 2.
    auto material = std::make_shared<Material>("Board", ShaderKind::Unlit);
    material->mainTexture = "TestStrip";
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);

    struct Case {
        Vector2 offset, scale;
        TextureWrapMode wrap;
        int expected[4];  // texel index seen at u = 0.1, 0.35, 0.6, 0.85
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, TextureWrapMode::Repeat, {0, 1, 2, 3}},
        {{0.25f, 0}, {1, 1}, TextureWrapMode::Repeat, {1, 2, 3, 0}},
        {{-0.5f, 0}, {1, 1}, TextureWrapMode::Repeat, {2, 3, 0, 1}},
        {{0, 0}, {2, 1}, TextureWrapMode::Repeat, {0, 2, 0, 2}},
        {{0.5f, 0}, {1, 1}, TextureWrapMode::Clamp, {2, 3, 3, 3}},
    };
    // The quad, the material and the texture stay the same objects throughout; only their settings
    // change between frames, which is what the upload count after the loop relies on.
    for (const Case& c : cases) {
        material->mainTextureOffset = c.offset;
        material->mainTextureScale = c.scale;
        texture->wrapMode = c.wrap;
        Render();
        // Each u is well inside a texel in every case, away from the borders at 0.25, 0.5 and
        // 0.75. The quad is two units wide around the origin, so u lies at x = u * 2 - 1; 0.35 is
        // at x = -0.3.
        const float us[4] = {0.1f, 0.35f, 0.6f, 0.85f};
        for (int i = 0; i < 4; ++i)
            ExpectColour(AtWorld({us[i] * 2 - 1, 0, 0}), Color(texels[c.expected[i]]),
                         "offset " + std::to_string(c.offset.x) + " scale " + std::to_string(c.scale.x) +
                             " at u " + std::to_string(us[i]));
    }
    // Five frames and one upload: a new offset, scale or wrap mode must not send the pixels again.
    EXPECT_EQ(renderer->textureUploads(), 1);

    // New pixels are uploaded again.
    material->mainTextureOffset = Vector2::zero();
    // The last case left an offset of 0.5, so both values are reset to bring texel 0 back to the
    // left edge.
    material->mainTextureScale = Vector2::one();
    texture->SetPixel(0, 0, {255, 0, 255});
    Render();
    // x = -0.8 is u = 0.1, inside the texel that was just changed.
    ExpectColour(AtWorld({-0.8f, 0, 0}), Color::magenta(), "the changed texel");
    EXPECT_EQ(renderer->textureUploads(), 2);
    // The registry would otherwise keep the texture for the tests that follow.
    Texture::Unregister("TestStrip");
}

// The texture multiplies the material's colour: white times green gives green. With a name that
// finds nothing, the red box keeps its plain colour instead of turning black or vanishing.
TEST_F(GlRendering, LitSurfacesAreTexturedAndUnknownTexturesLeaveTheColour) {
    Texture::Register(std::make_shared<Texture>("TestGreen", 2, 2, Color32(0, 255, 0)));
    MeshRenderer* textured = MakeBox({-1, 0, 0}, Color::white(), 1.0f);
    textured->sharedMaterial()->mainTexture = "TestGreen";
    MeshRenderer* missing = MakeBox({1, 0, 0}, Color::red(), 1.0f);
    missing->sharedMaterial()->mainTexture = "NoSuchTexture";
    // Capturing starts before the first frame, because that is when the unknown name is reported.
    LogCapture log;
    Render();
    Render();
    const Pixel green = AtWorld({-1, 0, -0.5f});
    // The threshold is 0.2 * 255 + 40 = 91, clearly above what ambient light alone would give.
    EXPECT_GT(green.g, int(0.2f * 255) + 40) << "lit, not ambient only";
    EXPECT_LT(green.r, 30);
    EXPECT_LT(green.b, 30);
    EXPECT_TRUE(Reddish(AtWorld({1, 0, -0.5f})));
    // Two frames were drawn, yet the name is logged once; a message a frame would flood the log.
    EXPECT_EQ(log.Count("NoSuchTexture"), 1);
    Texture::Unregister("TestGreen");
}

// The segments are 1 and 5 units long, so texture by length differs from texture shared out evenly
// among the points. At x = -0.5 the line has run 2.5 of its 6 units, u = 0.42, red. If each
// segment took half the texture, the same place would have u = 0.65 and be blue.
TEST_F(GlRendering, ALineStretchesItsTextureByLength) {
    auto texture = Texture::Stripes("TestHalves", 2, 1, 2, {255, 0, 0}, {0, 0, 255});
    texture->filterMode = FilterMode::Point;
    Texture::Register(texture);
    GameObject* guide = GameObject::Create("Guide");
    auto* line = guide->AddComponent<LineRenderer>();
    line->SetPositions({{-3, -1, 0}, {-2, -1, 0}, {3, -1, 0}});  // a short segment, then a long one
    line->startWidth = line->endWidth = 0.4f;
    line->startColor = line->endColor = Color::white();
    auto material = std::make_shared<Material>("Guide", ShaderKind::Unlit);
    material->mainTexture = "TestHalves";
    line->SetSharedMaterial(material);
    Render();
    // Half the length is at x = 0: red before it, blue after.
    ExpectColour(AtWorld({-2.5f, -1, 0}), Color::red(), "first segment");
    ExpectColour(AtWorld({-0.5f, -1, 0}), Color::red(), "second segment, first half of the line");
    ExpectColour(AtWorld({1.5f, -1, 0}), Color::blue(), "second half of the line");
    material->mainTextureOffset = {0.5f, 0};
    Render();
    // x = -2.5 is u = 0.08; the offset makes it 0.58, in the blue half.
    ExpectColour(AtWorld({-2.5f, -1, 0}), Color::blue(), "scrolled by half");
    Texture::Unregister("TestHalves");
}

// Measures text by counting pixels rather than by probing single points, because the exact shape
// of a glyph depends on the font.
class GlWorldText : public GlRendering {
protected:
    void SetUp() override {
        GlRendering::SetUp();
        // A skip or a fatal failure returns only from the base SetUp, not from this one, and
        // `camera` is then still null.
        if (IsSkipped() || HasFatalFailure()) return;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::black();
    }
    TextMesh* MakeText(const std::string& s, const Vector3& at, const Color& colour) {
        GameObject* o = GameObject::Create("Label");
        o->transform().SetPosition(at);
        auto* text = o->AddComponent<TextMesh>();
        text->text = s;
        text->fontSize = 10;  // one local unit per line
        text->anchor = TextAnchor::MiddleCenter;
        text->alignment = TextAlignment::Center;
        text->color = colour;
        return text;
    }
    // The three channels together reach 765, so 90 lets the faintest edge pixels of a glyph go
    // uncounted while black never passes.
    static bool Lit(Pixel p) { return p.r + p.g + p.b > 90; }
    // Pixels passing `test` inside and outside the screen rectangle of a world rectangle (in the plane z = its
    // centre's) around `centre`.
    template <class Test>
    std::pair<int, int> Count(const Vector3& centre, const Vector2& half, Test test) const {
        // Opposite corners are projected. Screen y runs downwards, so y0 is the larger row, and a
        // camera behind the plane swaps the x values as well; the comparisons below therefore take
        // min and max.
        auto [x0, y0] = PixelOf(centre - Vector3(half.x, half.y, 0));
        auto [x1, y1] = PixelOf(centre + Vector3(half.x, half.y, 0));
        int inside = 0, outside = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                if (!test(At(x, y))) continue;
                const bool in = x >= std::min(x0, x1) && x <= std::max(x0, x1) && y >= std::min(y0, y1) &&
                                y <= std::max(y0, y1);
                ++(in ? inside : outside);
            }
        return {inside, outside};
    }
    std::pair<int, int> CountLit(const Vector3& centre, const Vector2& half) const { return Count(centre, half, Lit); }
};

// Both texts use the same font and atlas, and are expected to share a single draw call although
// they are separate objects.
TEST_F(GlWorldText, GlyphsDrawWhereTheTextIsInOneBatch) {
    MakeText("ЖЁH", {0, 0, 0}, Color::yellow());
    MakeText("125", {0, 1.5f, 0}, Color::yellow());
    Render();
    // Three glyphs about 0.7 wide around the origin and 1.5 above it; nothing anywhere else.
    auto [inside, outside] = CountLit({0, 0.75f, 0}, {1.4f, 1.4f});
    EXPECT_GT(inside, 400);
    EXPECT_EQ(outside, 0);
    // The rectangle now reaches only from y = -0.6 to 0.6, so the text at 1.5 counts as outside.
    // Both numbers being large shows that both texts were drawn.
    auto [lower, notLower] = CountLit({0, 0, 0}, {1.4f, 0.6f});
    EXPECT_GT(lower, 200);
    EXPECT_GT(notLower, 200) << "the second text";
    bool yellow = false;
    // The middle row crosses the first text. The whole row is searched, since the place of a
    // stroke in it depends on the font.
    for (int x = 0; x < Width; ++x) {
        const Pixel p = At(x, Height / 2);
        if (p.r > 200 && p.g > 200 && p.b < 60) yellow = true;
    }
    EXPECT_TRUE(yellow);
    EXPECT_EQ(renderer->drawCalls(), 1);
}

// One box is nearer than the text and one is farther, so both results of the depth test appear in
// the same frame.
TEST_F(GlWorldText, TextIsDepthTestedAndSeenFromBehind) {
    MakeText("HHH", {0, 0, 0}, Color::white());
    MeshRenderer* front = MakeBox({-0.8f, 0, -1}, Color::red(), 0.6f);  // over the first H's crossbar
    MeshRenderer* back = MakeBox({0.8f, 0, 1.5f}, Color::blue(), 0.8f);
    Render();
    auto white = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    // The face nearest the camera: z = -1 less half the size of 0.6. Counting in that plane with a
    // half size of 0.25 keeps the rectangle inside the face's 0.3.
    const Vector3 frontFace(-0.8f, 0, -1.3f);
    EXPECT_TRUE(Reddish(AtWorld(frontFace)));
    EXPECT_EQ(Count(frontFace, {0.25f, 0.25f}, white).first, 0) << "the H behind the box stays hidden";
    auto blue = [](Pixel p) { return p.b > 40 && p.r < 30; };
    // 1.5 less half of 0.8 gives 1.1, the plane of the far box's visible face; 0.35 stays within
    // its half size of 0.4.
    const Vector3 backFace(0.8f, 0, 1.1f);
    EXPECT_GT(Count(backFace, {0.35f, 0.35f}, white).first, 20) << "the text over the box behind it";
    EXPECT_GT(Count(backFace, {0.35f, 0.35f}, blue).first, 20) << "the box between the glyphs";

    // Both boxes go, since either one would add lit pixels to the count from behind.
    front->gameObject().SetActive(false);
    back->gameObject().SetActive(false);
    camera->transform().SetPosition({0, 0, 5});
    // Half a turn about y makes the camera look along -z, back at the text. PixelOf projects
    // through this camera, so CountLit follows the move.
    camera->transform().SetEulerAngles({0, 180, 0});
    Render();
    auto [inside, outside] = CountLit({0, 0, 0}, {1.3f, 0.7f});
    EXPECT_GT(inside, 200) << "the back of the text";
    EXPECT_EQ(outside, 0);
}

// Layout and the atlas need the font, not a display.
class WorldTextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FontSet::DefaultFile)) GTEST_SKIP() << "no " << FontSet::DefaultFile;
        Debug::SetEcho(false);
        atlas = std::make_unique<GlyphAtlas>();
        ASSERT_TRUE(atlas->ok());
    }
    void TearDown() override { Debug::SetEcho(true); }

    struct Box {
        // Starts inside out, so the first quad sets both corners. With no quads it stays that way
        // and its size is negative.
        Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
        Vector2 centre() const { return (min + max) * 0.5f; }
    };
    // Returns the rectangle around all the quads and leaves the quads themselves in `quads` for
    // the test to look at, until the next call clears them.
    Box Lay(const TextMesh& text) {
        quads.clear();
        atlas->Layout(text, quads);
        Box b;
        for (const GlyphQuad& q : quads) {
            b.min = Vector2::Min(b.min, q.min);
            b.max = Vector2::Max(b.max, q.max);
        }
        return b;
    }
    std::unique_ptr<GlyphAtlas> atlas;
    std::vector<GlyphQuad> quads;
};

TEST_F(WorldTextLayout, TheAnchorPlacesTheBlock) {
    TextMesh text;
    text.text = "Груз 250";
    text.fontSize = 10;
    // The quads include the atlas padding around the ink, so an edge may miss the origin by that
    // much: padding pixels over the pixel height give it in line heights, here one unit each.
    const float slack = float(GlyphAtlas::Padding) / float(GlyphAtlas::PixelHeight) + 0.05f;
    // Relies on the anchors being numbered row by row from the upper left: a = 5 has column 5 % 3
    // = 2 and row 5 / 3 = 1, the right edge at middle height.
    for (int a = 0; a < 9; ++a) {
        text.anchor = TextAnchor(a);
        const Box b = Lay(text);
        ASSERT_EQ(quads.size(), 7u) << "one quad a glyph, none for the space";
        EXPECT_GT(b.max.x - b.min.x, 3.0f) << a;
        // Left, centre or right edge on the origin; then top, middle or bottom, where the one-unit line box leaves
        // some space between its edges and the ink.
        const float x[3] = {b.min.x, b.centre().x, b.max.x}, y[3] = {b.max.y, b.centre().y, b.min.y};
        EXPECT_NEAR(x[a % 3], 0, slack) << a;
        EXPECT_NEAR(y[a / 3], 0, 0.3f) << a;
    }
}

// Every glyph is an H, so the empty space beside the letter is the same in each quad and edges can
// be compared to a thousandth.
TEST_F(WorldTextLayout, LinesAreAlignedAndSpaced) {
    TextMesh text;
    text.text = "HHHHHH\nH";
    text.fontSize = 10;
    text.characterSize = 2;  // lines two units high
    text.lineSpacing = 1.5f;
    text.anchor = TextAnchor::UpperLeft;
    for (TextAlignment alignment : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        text.alignment = alignment;
        Lay(text);
        ASSERT_EQ(quads.size(), 7u);
        // The line break gets no quad, so indices 0 to 5 are the first line and 6 is the lone H
        // below it.
        const GlyphQuad& first = quads[0], &last = quads[5], &second = quads[6];
        // Two units a line times 1.5 is 3; y points up, so the second line has the smaller value.
        EXPECT_NEAR(first.max.y - second.max.y, 3.0f, 1e-3f) << "line height times spacing";
        const float lineCentre = (first.min.x + last.max.x) * 0.5f, glyphCentre = (second.min.x + second.max.x) * 0.5f;
        // The short line's left edge, centre or right edge on the long line's.
        const float gaps[3] = {second.min.x - first.min.x, glyphCentre - lineCentre, second.max.x - last.max.x};
        // Picks the gap by the alignment's numeric value, so the enum must keep the order left,
        // centre, right that `gaps` has.
        EXPECT_NEAR(gaps[int(alignment)], 0, 1e-3f) << int(alignment);
    }
}

// The atlas is filled on demand: asking for a glyph draws it the first time and bumps the
// texture's version, which later requests must not do.
TEST_F(WorldTextLayout, CyrillicHasItsOwnGlyphsAndMissingOnesShowAQuestionMark) {
    const GlyphAtlas::Glyph zhe = atlas->Get(U'Ж'), question = atlas->Get(U'?');
    EXPECT_GT(zhe.width, 10);
    EXPECT_NE(zhe.x, question.x);
    const std::uint64_t before = atlas->texture()->version();
    atlas->Get(U'Ы');
    EXPECT_GT(atlas->texture()->version(), before) << "a new glyph lands in the atlas";
    const std::uint64_t after = atlas->texture()->version();
    atlas->Get(U'Ж');
    EXPECT_EQ(atlas->texture()->version(), after) << "a known glyph is not drawn again";

    LogCapture log;
    // The fallback hands out the question mark's own place in the atlas, which is why x and y are
    // equal, not merely similar.
    const GlyphAtlas::Glyph missing = atlas->Get(U'\u4E2D');
    atlas->Get(U'\u4E2D');
    EXPECT_EQ(missing.x, question.x);
    EXPECT_EQ(missing.y, question.y);
    // Asked for twice but reported once.
    EXPECT_EQ(log.Count("U+4E2D"), 1);
}

// Bad input never fails: a broken sequence becomes U+FFFD and decoding goes on with the next byte.
// After a stray D0 the A is still decoded, not swallowed as a continuation.
TEST(WorldTextDecoding, Utf8CodePoints) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // Some literals are written in two pieces because a hex escape takes in every hex digit that
    // follows, and b and A are hex digits.
    const Case cases[] = {
        {"Az", U"Az"},
        {"Ж€₽", U"Ж€₽"},
        {"a\xC3", U"a\uFFFD"},        // cut short
        {"\xFF" "b", U"\uFFFDb"},     // no such lead byte
        {"\xD0" "A", U"\uFFFDA"},     // a lead byte without its continuation
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
}

TEST(TextureModel, PixelsVersionsAndTheRegistry) {
    Debug::SetEcho(false);
    Texture t("Scratch", 4, 2, {1, 2, 3, 4});
    EXPECT_EQ(t.GetPixel(3, 1), Color32(1, 2, 3, 4));
    // x = 4 is one past the width of 4; reading outside gives transparent black rather than an
    // error.
    EXPECT_EQ(t.GetPixel(4, 0), Color32(0, 0, 0, 0));
    std::uint64_t version = t.version();
    {
        LogCapture log;
        // 4 * 2 pixels of 4 bytes need 32; with 31 the call is refused, logs one error and leaves
        // the version alone.
        EXPECT_FALSE(t.SetPixels(std::vector<std::uint8_t>(31)));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(t.version(), version);
    // A 2x2 block at (3, 1): only its lower-left pixel is inside.
    const std::vector<std::uint8_t> block = {9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6};
    // Only the width of 2 is passed; the 16 bytes then make two rows of two pixels. Pixels beyond
    // the edges are dropped, not wrapped round to other columns or rows.
    t.SetPixelBlock(3, 1, 2, block);
    EXPECT_GT(t.version(), version);
    EXPECT_EQ(t.GetPixel(3, 1), Color32(9, 9, 9, 9));
    EXPECT_EQ(t.GetPixel(2, 1), Color32(1, 2, 3, 4));
    EXPECT_EQ(t.GetPixel(3, 0), Color32(1, 2, 3, 4));

    // Two cells a side over 8 pixels makes each 4 pixels wide, so (4, 0) is in the second cell and
    // (4, 4) is diagonal to the first, with the same colour.
    TexturePtr checker = Texture::Checker("ScratchChecker", 8, 2, {255, 255, 255}, {0, 0, 0});
    EXPECT_EQ(checker->GetPixel(0, 0), Color32(255, 255, 255));
    EXPECT_EQ(checker->GetPixel(4, 0), Color32(0, 0, 0));
    EXPECT_EQ(checker->GetPixel(4, 4), Color32(255, 255, 255));
    Texture::Register(checker);
    EXPECT_EQ(Texture::Find("ScratchChecker"), checker);
    TexturePtr replacement = Texture::Stripes("ScratchChecker", 4, 4, 2, {0, 0, 0}, {255, 0, 0});
    // Registering a name again replaces the earlier texture, while `checker` stays valid through
    // its own pointer.
    Texture::Register(replacement);
    EXPECT_EQ(Texture::Find("ScratchChecker"), replacement);
    // Two stripes over 4 pixels: columns 0 and 1 are black, 2 and 3 red, whatever the row.
    EXPECT_EQ(replacement->GetPixel(3, 0), Color32(255, 0, 0));
    EXPECT_EQ(replacement->GetPixel(1, 3), Color32(0, 0, 0));
    Texture::Unregister("ScratchChecker");
    EXPECT_EQ(Texture::Find("ScratchChecker"), nullptr);
    Debug::SetEcho(true);
}

}  // namespace
}  // namespace desktoptest
