// The widget kit drawn into ImGui draw lists without a display: ImGui builds its vertices on the CPU, so the
// shapes can be read back from the list.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/desktop/Fonts.h"
#include "app/desktop/UiDrawer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Ui.h"

namespace desktoptest {
namespace {

using namespace citydrive::desktop;
using namespace engine;

// Vertices of one draw with their bounding box. The box starts inside out so that the first vertex
// sets both corners; with no vertices it stays that way, so check empty() before trusting the
// bounds.
struct Drawn {
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    std::vector<ImDrawVert> vertices;
    bool empty() const { return vertices.empty(); }
};

// Holds one ImGui frame open for the whole test, so widgets can be drawn repeatedly into the same
// window list and each draw's vertices inspected.
class Drawing : public ::testing::Test {
protected:
    Drawing() {
        Debug::SetEcho(false);
        engine.input().SetScreen(800, 600, 96.0f);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        canvas->referenceWidth = 800.0f;  // one canvas unit per pixel
        canvas->referenceHeight = 600.0f;

        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from loading or saving window settings on disk, which would carry state
        // between runs.
        io.IniFilename = nullptr;
        io.DisplaySize = {800.0f, 600.0f};
        io.DeltaTime = 1.0f / 60.0f;
        fonts.Load(*io.Fonts);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Called for its side effect of building the atlas, which has to happen after the fonts
        // are loaded and before NewFrame; the returned pixels are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        // The window covers the whole display from the origin, so list coordinates equal screen
        // pixels and its clip rectangle does not cut the widgets placed on the 800 by 600 canvas.
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("##test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        list = ImGui::GetWindowDrawList();
    }
    ~Drawing() override {
        // Closes what the constructor opened, in reverse order; EndFrame finishes the frame
        // without rendering it. The list pointer is dead once the context is destroyed.
        ImGui::End();
        ImGui::EndFrame();
        ImGui::DestroyContext();
        Debug::SetEcho(true);
    }

    // A widget whose rect is `r` on the canvas, measured from the bottom-left corner, y up.
    template <class T>
    T* Make(Rect r, Component* parent = nullptr) {
        GameObject* o = GameObject::Create("Widget");
        o->transform().SetParent(&(parent ? parent : canvas)->transform(), false);
        T* w = o->AddComponent<T>();
        // With both anchors and the pivot at the bottom-left, the anchored position is the rect's
        // corner and sizeDelta is its full size. Under a parent, the corner is measured from the
        // parent's own.
        w->anchorMin = w->anchorMax = w->pivot = Vector2::zero();
        w->anchoredPosition = r.position();
        w->sizeDelta = r.size();
        return w;
    }

    Drawn Draw(const Widget& w) {
        // The list keeps growing during the test, so only vertices added after this index belong
        // to the current draw.
        const int first = list->VtxBuffer.Size;
        UiDrawer(*list, fonts, 600.0f, 1.0f).Draw(w);
        Drawn d;
        for (int i = first; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            d.vertices.push_back(v);
            d.min = {std::min(d.min.x, v.pos.x), std::min(d.min.y, v.pos.y)};
            d.max = {std::max(d.max.x, v.pos.x), std::max(d.max.y, v.pos.y)};
        }
        return d;
    }

    // Declared first, so it exists before the constructor body creates the canvas and outlives the
    // fonts.
    Engine engine;
    Canvas* canvas = nullptr;
    FontSet fonts;
    ImDrawList* list = nullptr;
};

TEST_F(Drawing, SpritesFillTheirRectFlippedToTheTopLeftOrigin) {
    auto* sprite = Make<Sprite>({100, 100, 200, 50});
    sprite->color = Color(1, 0, 0, 0.5f);
    Drawn whole = Draw(*sprite);
    EXPECT_FLOAT_EQ(whole.min.x, 100);
    EXPECT_FLOAT_EQ(whole.max.x, 300);
    EXPECT_FLOAT_EQ(whole.min.y, 450);  // 600 - (100 + 50)
    EXPECT_FLOAT_EQ(whole.max.y, 500);
    EXPECT_EQ(whole.vertices[0].col, IM_COL32(255, 0, 0, 128));

    sprite->fillMethod = FillMethod::Horizontal;
    sprite->fillOrigin = 1;
    sprite->SetFillAmount(0.25f);
    Drawn fromRight = Draw(*sprite);
    // A quarter of the 200 width is 50, kept against the right edge: 250 to 300.
    EXPECT_FLOAT_EQ(fromRight.min.x, 250);
    EXPECT_FLOAT_EQ(fromRight.max.x, 300);

    sprite->fillMethod = FillMethod::Vertical;
    sprite->fillOrigin = 0;
    sprite->SetFillAmount(0.5f);
    Drawn fromBottom = Draw(*sprite);
    // Half of the 50 height is 25. Window y grows downwards, so the lower half is 475 to 500.
    EXPECT_FLOAT_EQ(fromBottom.min.y, 475);
    EXPECT_FLOAT_EQ(fromBottom.max.y, 500);

    // A quarter pie from the top, clockwise: the top-right quarter, within a pixel of anti-aliasing.
    sprite->fillMethod = FillMethod::Radial360;
    sprite->fillOrigin = 2;
    sprite->SetFillAmount(0.25f);
    Drawn pie = Draw(*sprite);
    // The pie turns about the rect's centre, (200, 475) in window coordinates, so its quarter
    // spans 200 to 300 across and 450 to 475 down.
    EXPECT_NEAR(pie.min.x, 200, 1.0f);
    EXPECT_NEAR(pie.max.x, 300, 1.0f);
    EXPECT_NEAR(pie.min.y, 450, 1.0f);
    EXPECT_NEAR(pie.max.y, 475, 1.0f);

    sprite->SetFillAmount(0.0f);
    EXPECT_TRUE(Draw(*sprite).empty());
}

TEST_F(Drawing, GroupsFadeWhatIsBelowThem) {
    auto* panel = Make<Widget>({0, 0, 100, 100});
    // The group sits on the parent while the child is drawn alone, so the fade must be found by
    // looking up the hierarchy: 1 times 0.5 becomes alpha 128.
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* child = Make<Sprite>({10, 10, 20, 20}, panel);
    child->color = Color(0, 1, 0, 1);
    EXPECT_EQ(Draw(*child).vertices[0].col, IM_COL32(0, 255, 0, 128));
}

TEST_F(Drawing, TheFontHasCyrillicAndTheRoubleSign) {
    const ImFont* font = fonts.Pick(24);
    ASSERT_NE(font, nullptr);
    // The lookup without fallback returns null for a missing character, where the ordinary one
    // would hand back a substitute glyph and hide the gap.
    for (ImWchar c : {ImWchar(u'Ж'), ImWchar(u'я'), ImWchar(u'ё'), ImWchar(u'₽'), ImWchar(u'—'), ImWchar(u'A')})
        EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << int(c);
    // Sizes step up, and text is drawn from a size at or just above the one asked for.
    EXPECT_GE(fonts.Pick(30)->FontSize, 30 * 0.95f);
    EXPECT_LT(fonts.Pick(30)->FontSize, 40.0f);
    EXPECT_GT(fonts.Pick(64)->FontSize, fonts.Pick(30)->FontSize);
}

TEST_F(Drawing, LabelsKeepToTheirAlignmentAndScaleWithTheCanvas) {
    auto* label = Make<Label>({100, 100, 300, 100});  // window x 100..400, y 400..500
    label->SetText("Привет");
    label->color = Color::black();  // no shadow, so only the glyphs count
    label->fontSize = 24;

    label->alignment = TextAnchor::UpperLeft;
    Drawn upperLeft = Draw(*label);
    // Bounds come from the glyphs, which need not touch the edge of the text block, so the checks
    // allow a few pixels.
    EXPECT_NEAR(upperLeft.min.x, 100, 3.0f);
    EXPECT_GE(upperLeft.min.y, 400);
    EXPECT_LT(upperLeft.min.y, 410);

    label->alignment = TextAnchor::LowerRight;
    Drawn lowerRight = Draw(*label);
    EXPECT_NEAR(lowerRight.max.x, 400, 3.0f);
    EXPECT_LE(lowerRight.max.y, 500);
    EXPECT_GT(lowerRight.max.y, 490);

    label->alignment = TextAnchor::MiddleCenter;
    Drawn centred = Draw(*label);
    EXPECT_NEAR((centred.min.x + centred.max.x) / 2, 250, 3.0f);
    const float width = centred.max.x - centred.min.x;

    // Twice the screen, twice the canvas scale: twice the text.
    engine.input().SetScreen(1600, 1200, 96.0f);
    // Draw still passes a window height of 600, so only the width is compared here, not the
    // position.
    Drawn doubled = Draw(*label);
    EXPECT_NEAR((doubled.max.x - doubled.min.x) / width, 2.0f, 0.1f);
}

TEST_F(Drawing, LongTextWrapsInsideTheLabel) {
    auto* label = Make<Label>({0, 0, 120, 200});
    label->color = Color::black();
    label->alignment = TextAnchor::UpperLeft;
    label->fontSize = 20;
    label->SetText("one two three four five six seven");
    Drawn wrapped = Draw(*label);
    EXPECT_LE(wrapped.max.x, 121);
    // The threshold is 50 pixels, more than two 20-unit rows of glyphs would normally span.
    EXPECT_GT(wrapped.max.y - wrapped.min.y, 3 * 20 - 10);  // several lines
    label->SetText("line\n\nafter a blank line");
    Drawn lines = Draw(*label);
    // The empty line must keep its height, pushing the last line down so the glyphs span more than
    // 40 pixels.
    EXPECT_GT(lines.max.y - lines.min.y, 2 * 20);
}

TEST_F(Drawing, SliderHandleSitsAtTheValue) {
    auto* slider = Make<Slider>({100, 100, 201, 20});  // window y 480..500
    slider->SetValue(0.75f);
    Drawn drawn = Draw(*slider);
    // Scale is 1 and only y is flipped, so this screen x can be compared directly with vertex x.
    const float handleX = slider->ScreenPointForValue(0.75f).x;
    // Only the round handle reaches the slider's top edge; the track is thinner.
    int nearTop = 0;
    for (const ImDrawVert& v : drawn.vertices)
        if (v.pos.y < 482.0f) {
            ++nearTop;
            // A round handle as tall as the 20-unit slider has a radius of 10; 11 leaves one pixel
            // for smoothed edges.
            EXPECT_NEAR(v.pos.x, handleX, 11.0f);
        }
    // Without this, a slider that drew no handle would pass, because the loop would have checked
    // nothing.
    EXPECT_GT(nearTop, 0);
}

TEST_F(Drawing, EveryKindOfWidgetDraws) {
    Make<Button>({0, 0, 100, 40});
    Make<Toggle>({0, 50, 30, 30})->SetIsOn(true);
    Make<ColorPicker>({0, 100, 120, 80});
    auto* bar = Make<ProgressBar>({0, 200, 100, 10});
    bar->SetValue(0.3f);
    Make<TextureWidget>({0, 220, 50, 50});
    Make<Label>({0, 300, 100, 20})->SetText("x");
    const int before = list->VtxBuffer.Size;
    UiDrawer(*list, fonts, 600.0f, 1.0f).DrawAll(*UiEvents::Current());
    EXPECT_GT(list->VtxBuffer.Size, before);
    // Growth of the shared list proves only that something was drawn, so each widget is drawn
    // again by itself and a silent one is named in the failure.
    for (Widget* w : UiEvents::Current()->DrawOrder())
        EXPECT_FALSE(Draw(*w).empty()) << ClassRegistry::ShortTypeName(typeid(*w));
}

}  // namespace
}  // namespace desktoptest
