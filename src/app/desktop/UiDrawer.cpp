/*
 * Paints UI widgets into an ImGui draw list. DrawAll walks the widgets in draw order and Draw
 * picks a painter in Impl by the widget's dynamic type, falling back to a flat rectangle. The
 * painters work in screen pixels with y up; Point and Points convert to ImGui's window points with
 * y down as the last step before a draw-list call. Since the list paints in the order of the
 * calls, each painter lays down its background first and its details after it.
 */
#include "app/desktop/UiDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/Fonts.h"
#include "app/desktop/UiGeometry.h"
#include "platform/ui/Ui.h"

namespace citydrive::desktop {

using namespace engine;

namespace {

// The alpha passed in replaces the colour's own, so callers give the effective one. NaN becomes 0
// because rounding it to an integer has no defined result; 0.5 becomes lround(127.5) = 128.
ImU32 ToImColor(const Color& c, float alpha) {
    auto byte = [](float v) { return int(std::lround(Mathf::Clamp01(std::isnan(v) ? 0.0f : v) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(alpha));
}

// Scales the channels and keeps alpha; with k below 1 it darkens.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Tint(const Color& c, float towardsWhite) { return Color::Lerp(c, Color::white(), towardsWhite); }

// The alpha that groups above a widget give it, without its own colour's alpha.
float GroupAlpha(const Widget& w) { return w.color.a > 0.0f ? w.EffectiveAlpha() / w.color.a : 1.0f; }

}  // namespace

// A short-lived view of the drawer, built for each Draw call. Its painters carry the names of the
// widget types and hide them inside this struct, which is why the parameters spell out engine::
// and desktop::.
struct UiDrawer::Impl {
    UiDrawer& d;

    ImVec2 Point(Vector2 screen) const {
        Vector2 p = ToWindow(screen, d.screenHeight, d.pixelsPerPoint);
        return {p.x, p.y};
    }
    // For lengths only: positions go through Point, which also flips y.
    float Points(float pixels) const { return pixels / d.pixelsPerPoint; }
    // Top-left and bottom-right corners in window coordinates.
    ImVec2 Min(const Rect& r) const { return Point({r.x, r.yMax()}); }
    // With y up, the window's bottom-right corner is the largest x with the smallest y, so Min and
    // Max each mix the two ends of the rectangle.
    ImVec2 Max(const Rect& r) const { return Point({r.xMax(), r.y}); }

    void FillRect(const Rect& r, ImU32 colour, float roundingPixels = 0.0f) const {
        d.list.AddRectFilled(Min(r), Max(r), colour, Points(roundingPixels));
    }
    void OutlineRect(const Rect& r, ImU32 colour, float roundingPixels, float thicknessPixels) const {
        // ImGui strokes on the rectangle's edge; inset by half the line so it stays inside the widget.
        const float inset = thicknessPixels * 0.5f;
        Rect inner{r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset};
        d.list.AddRect(Min(inner), Max(inner), colour, Points(roundingPixels), 0, Points(thicknessPixels));
    }

    void Polygon(const desktop::Polygon& unit, const Rect& r, Vector2 pivot, float degrees, ImU32 colour,
                 bool antiAliased) const {
        std::vector<ImVec2> points;
        points.reserve(unit.size());
        for (Vector2 p : unit) points.push_back(Point(PlaceInRect(p, r, pivot, degrees)));
        // ImGui wants the points clockwise as seen on the screen (positive area with y down).
        float twice = 0.0f;
        // The shoelace sum gives twice the signed area. Window corners (0,0), (1,0), (1,1), (0,1)
        // add up to +2 and are kept; the opposite order gives -2 and is reversed. With the wrong
        // winding the anti-aliased fringe would grow inwards.
        for (size_t i = 0; i < points.size(); ++i) {
            const ImVec2 a = points[i], b = points[(i + 1) % points.size()];
            twice += a.x * b.y - b.x * a.y;
        }
        if (twice < 0.0f) std::reverse(points.begin(), points.end());
        // The flags belong to the whole list, so they are put back after this one fill.
        const ImDrawListFlags flags = d.list.Flags;
        if (!antiAliased) d.list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
        d.list.AddConvexPolyFilled(points.data(), int(points.size()), colour);
        d.list.Flags = flags;
    }

    void Sprite(const engine::Sprite& s) const {
        const Rect r = s.ScreenRect();
        const ImU32 colour = ToImColor(s.color, s.EffectiveAlpha());
        // These fill methods yield rectangles, which the upright branch below depends on: it takes
        // corners 0 and 2 of a piece as opposite ones.
        const bool linear = s.fillMethod == FillMethod::None || s.fillMethod == FillMethod::Horizontal ||
                            s.fillMethod == FillMethod::Vertical;
        const auto pieces = FillPolygons(s.fillMethod, s.fillOrigin, s.fillClockwise, s.fillAmount());
        for (const desktop::Polygon& piece : pieces) {
            if (linear && s.rotation == 0.0f) {
                // Upright rectangles straight, without the soft edge of an anti-aliased polygon.
                const Vector2 lo = PlaceInRect(piece[0], r, s.pivot, 0.0f);
                const Vector2 hi = PlaceInRect(piece[2], r, s.pivot, 0.0f);
                FillRect(Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y), colour);
            } else {
                // A pie is several pieces side by side: anti-aliased, their fringes would show as seams.
                Polygon(piece, r, s.pivot, s.rotation, colour, pieces.size() == 1);
            }
        }
    }

    void Label(const engine::Label& label) const {
        if (label.text().empty()) return;
        const Canvas* canvas = label.canvas();
        // The font size is in canvas units; the canvas scale turns it into screen pixels.
        const float pixels = float(label.fontSize) * (canvas ? canvas->scaleFactor() : 1.0f);
        ImFont* font = d.fonts.Pick(pixels);
        if (!font || pixels < 1.0f) return;
        const Rect r = label.ScreenRect();

        // Lines by the text's own breaks, then wrapped at the rectangle's width; sizes in screen pixels.
        struct Line {
            const char* begin;
            const char* end;
            float width;
        };
        std::vector<Line> lines;
        const std::string& text = label.text();
        const char* const textEnd = text.data() + text.size();
        // ImGui's wrapping call takes a scale relative to the font's baked size, while the
        // measuring call below takes the size itself.
        const float glyphScale = pixels / font->FontSize;
        // The `<=` lets a text ending in a line break produce a last empty line: "a\n" gives two
        // lines. The do-while inside likewise pushes one line for an empty paragraph, so blank
        // lines keep their height.
        for (const char* paragraph = text.data(); paragraph <= textEnd;) {
            const char* paragraphEnd = std::find(paragraph, textEnd, '\n');
            const char* s = paragraph;
            do {
                // A rectangle without width turns wrapping off, leaving just the text's own
                // breaks.
                const char* wrap = r.width > 0.0f ? font->CalcWordWrapPositionA(glyphScale, s, paragraphEnd, r.width)
                                                  : paragraphEnd;
                if (wrap == s && s < paragraphEnd) {
                    // A word wider than the box breaks anywhere, but never inside a character.
                    wrap = s + 1;
                    while (wrap < paragraphEnd && (static_cast<unsigned char>(*wrap) & 0xC0) == 0x80) ++wrap;
                }
                while (wrap > s && wrap[-1] == ' ') --wrap;
                // Spaces at the break belong to neither line: they were trimmed from this one's
                // end, so they don't shift its alignment, and are skipped here so the next doesn't
                // start with them.
                const char* next = wrap;
                while (next < paragraphEnd && next[0] == ' ') ++next;
                lines.push_back({s, wrap, font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, s, wrap).x});
                // Moves at least one byte on, so the loop ends even when nothing was consumed, as
                // in an empty paragraph.
                s = std::max(next, s + 1);
            } while (s < paragraphEnd);
            if (paragraphEnd == textEnd) break;
            paragraph = paragraphEnd + 1;
        }

        // The widest line and the line count size the block, whose top edge is used below; the
        // left edge is found for each line from its own width.
        float blockWidth = 0.0f;
        for (const Line& line : lines) blockWidth = std::max(blockWidth, line.width);
        const Vector2 topLeft =
            TextBlockTopLeft(r, {blockWidth, pixels * float(lines.size())}, label.alignment);
        const float alpha = label.EffectiveAlpha();
        const ImU32 colour = ToImColor(label.color, alpha);
        // Light text gets a faint drop shadow so it stays readable on light panels.
        const bool shadow = label.color.grayscale() > 0.6f;
        const ImU32 shadowColour = ToImColor(Color::black(), alpha * 0.45f);
        // A 48-pixel text gets an offset of 2 pixels; small text still gets 1.
        const float shadowOffset = std::max(1.0f, std::round(pixels / 24.0f));
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            // Nothing to draw, but the index has counted the line, so those below keep their
            // distance.
            if (line.begin == line.end) continue;
            // Whole pixels keep the glyphs sharp. Going down the block subtracts from y, as y
            // still points up here.
            const float x = std::round(TextLineLeft(r, line.width, label.alignment));
            const float y = std::round(topLeft.y - pixels * float(i));
            const ImVec2 at = Point({x, y});
            if (shadow)
                d.list.AddText(font, Points(pixels), {at.x + Points(shadowOffset), at.y + Points(shadowOffset)},
                               shadowColour, line.begin, line.end);
            d.list.AddText(font, Points(pixels), at, colour, line.begin, line.end);
        }
    }

    void Button(const engine::Button& b) const {
        const Rect r = b.ScreenRect();
        const float alpha = b.EffectiveAlpha();
        // Taken from the shorter side, so long buttons don't get larger corners than their height
        // suggests.
        const float rounding = std::min(r.width, r.height) * 0.12f;
        FillRect(r, ToImColor(b.color, alpha), rounding);
        OutlineRect(r, ToImColor(Shade(b.color, 0.55f), alpha), rounding, 1.0f);
    }

    // The track of a bar or slider across its thickness, ends rounded.
    static Rect Track(const Rect& r, bool horizontal, float share) {
        if (horizontal) {
            // Never thinner than 2 pixels: with a share of 0.35 a height of 20 gives 7, while a
            // height of 4 would give 1.4 and gets 2.
            const float h = std::max(2.0f, r.height * share);
            return {r.x, r.center().y - h * 0.5f, r.width, h};
        }
        const float w = std::max(2.0f, r.width * share);
        return {r.center().x - w * 0.5f, r.y, w, r.height};
    }

    void ProgressBar(const engine::ProgressBar& bar) const {
        const Rect r = bar.ScreenRect();
        const float alpha = bar.EffectiveAlpha();
        const float rounding = std::min(r.height, r.width) * 0.25f;
        FillRect(r, ToImColor(Shade(bar.color, 0.3f), alpha), rounding);
        // A fill sprite shows the value itself (it is drawn as a widget of its own).
        if (!bar.fill() && bar.value() > 0.0f)
            FillRect({r.x, r.y, r.width * bar.value(), r.height}, ToImColor(bar.color, alpha), rounding);
    }

    void Slider(const engine::Slider& s) const {
        const Rect r = s.ScreenRect();
        const float alpha = s.EffectiveAlpha();
        const bool horizontal =
            s.direction == SliderDirection::LeftToRight || s.direction == SliderDirection::RightToLeft;
        const Rect track = Track(r, horizontal, 0.35f);
        const float thickness = horizontal ? track.height : track.width;
        FillRect(track, ToImColor(Shade(s.color, 0.3f), alpha), thickness * 0.5f);
        const Vector2 handle = s.ScreenPointForValue(s.value());
        if (!s.fill()) {
            // The filled part runs from the minimum's position to the handle. In a right-to-left
            // slider the start lies to the right, say x 200 with the handle at 140, so the ends
            // are sorted to give a rectangle from 140 to 200.
            const Vector2 start = s.ScreenPointForValue(s.minValue());
            Rect filled = horizontal ? Rect::MinMaxRect(std::min(start.x, handle.x), track.y,
                                                        std::max(start.x, handle.x), track.yMax())
                                     : Rect::MinMaxRect(track.x, std::min(start.y, handle.y), track.xMax(),
                                                        std::max(start.y, handle.y));
            FillRect(filled, ToImColor(s.color, alpha), thickness * 0.5f);
        }
        // Half the widget's thickness, not the track's, so the knob stands out over the track; at
        // least 3 pixels.
        const float radius = std::max(3.0f, (horizontal ? r.height : r.width) * 0.5f);
        const Color knob = s.pressed() ? Tint(s.color, 0.2f) : Tint(s.color, 0.6f);
        d.list.AddCircleFilled(Point(handle), Points(radius), ToImColor(knob, alpha));
        // Half a pixel less for a line one pixel wide, so the rim ends at the knob's edge.
        d.list.AddCircle(Point(handle), Points(radius - 0.5f), ToImColor(Shade(s.color, 0.35f), alpha), 0,
                         Points(1.0f));
    }

    void Toggle(const engine::Toggle& t) const {
        const Rect r = t.ScreenRect();
        const float alpha = t.EffectiveAlpha();
        const float side = std::min(r.width, r.height);
        // The box is a square at the left end, centred in height; the rest of the rectangle is
        // left unpainted.
        const Rect box{r.x, r.center().y - side * 0.5f, side, side};
        const float rounding = side * 0.15f;
        const float line = std::max(1.0f, std::round(side * 0.08f));
        FillRect(box, ToImColor(Shade(t.color, 0.25f), alpha), rounding);
        OutlineRect(box, ToImColor(t.pressed() ? Tint(t.color, 0.5f) : t.color, alpha), rounding, line);
        if (!t.isOn()) return;
        // The tick in shares of the side, y up: for a side of 20 it goes from (4.4, 10.4) down to
        // (8.4, 6) and up to (16, 14.8).
        const ImVec2 points[] = {Point({box.x + side * 0.22f, box.y + side * 0.52f}),
                                 Point({box.x + side * 0.42f, box.y + side * 0.30f}),
                                 Point({box.x + side * 0.80f, box.y + side * 0.74f})};
        d.list.AddPolyline(points, 3, ToImColor(t.color, alpha), 0, Points(line * 1.6f));
    }

    void ColorPicker(const engine::ColorPicker& p) const {
        const Rect r = p.ScreenRect();
        // The widget's colour is the one being picked, so its own alpha must not fade the picker;
        // only that of the groups above does.
        const float alpha = GroupAlpha(p);
        // Hue runs left to right and brightness bottom to top; each sixth of the hue circle is linear in RGB,
        // so six gradient quads draw it exactly.
        const ImU32 black = ToImColor(Color::black(), alpha);
        for (int i = 0; i < 6; ++i) {
            const float h0 = float(i) / 6.0f, h1 = float(i + 1) / 6.0f;
            const ImVec2 lo = Point({r.x + r.width * h0, r.yMax()});
            const ImVec2 hi = Point({r.x + r.width * h1, r.y});
            // Colours go clockwise from the top left, so the two blacks are the bottom corners.
            // The last hue stops just short of 1, the end of the circle, where it is the same red
            // as hue 0.
            d.list.AddRectFilledMultiColor(lo, hi, ToImColor(Color::HSVToRGB(h0, 1, 1), alpha),
                                           ToImColor(Color::HSVToRGB(h1 >= 1.0f ? 0.9999f : h1, 1, 1), alpha),
                                           black, black);
        }
        const ImVec2 at = Point(p.ScreenPointForColor(p.color));
        // Already in points, unlike the radii in the other painters, so it goes to the calls below
        // without another conversion.
        const float radius = Points(std::max(4.0f, std::min(r.width, r.height) * 0.06f));
        d.list.AddCircleFilled(at, radius, ToImColor(p.color, alpha));
        d.list.AddCircle(at, radius, ToImColor(Color::white(), alpha), 0, Points(2.0f));
        // A dark ring around the white one keeps the marker visible over bright and dark parts
        // alike.
        d.list.AddCircle(at, radius + Points(1.5f), ToImColor(Color::black(), alpha * 0.6f), 0, Points(1.0f));
    }

    void Plain(const Widget& w) const { FillRect(w.ScreenRect(), ToImColor(w.color, w.EffectiveAlpha())); }
};

// The list and fonts are held by the caller and must outlive the drawer. A scale that is zero,
// negative or NaN becomes 1, as Points divides by it.
UiDrawer::UiDrawer(ImDrawList& list, const FontSet& fonts, float screenHeight, float pixelsPerPoint)
    : list(list), fonts(fonts), screenHeight(screenHeight), pixelsPerPoint(pixelsPerPoint > 0 ? pixelsPerPoint : 1) {}

void UiDrawer::DrawAll(const UiEvents& ui) {
    for (const Widget* w : ui.DrawOrder()) Draw(*w);
}

void UiDrawer::Draw(const Widget& w) {
    const Impl impl{*this};
    // The first matching cast wins, so a type derived from another one tested here must come
    // before its base.
    if (auto* label = dynamic_cast<const engine::Label*>(&w)) return impl.Label(*label);
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&w)) return impl.Sprite(*sprite);
    if (auto* bar = dynamic_cast<const engine::ProgressBar*>(&w)) return impl.ProgressBar(*bar);
    if (auto* slider = dynamic_cast<const engine::Slider*>(&w)) return impl.Slider(*slider);
    if (auto* button = dynamic_cast<const engine::Button*>(&w)) return impl.Button(*button);
    if (auto* toggle = dynamic_cast<const engine::Toggle*>(&w)) return impl.Toggle(*toggle);
    if (auto* picker = dynamic_cast<const engine::ColorPicker*>(&w)) return impl.ColorPicker(*picker);
    impl.Plain(w);  // panels and textures: a rectangle of their colour
}

}  // namespace citydrive::desktop
