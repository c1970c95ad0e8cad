#pragma once
// Text placed in the world (price tags over cars, job markers). It draws itself; the GL renderer lays out the
// glyphs. The text faces -z, readable by a camera looking along the object's forward.
#include <string>

#include "platform/math/Color.h"
#include "platform/render/Renderer.h"
#include "platform/text/TextAnchor.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
public:
    static constexpr int DefaultFontSize = 13;

    std::string text;  // UTF-8; '\n' breaks lines
    Color color = Color::white();
    float characterSize = 1.0f;
    int fontSize = 0;  // 0: the font's default size
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    std::string font;  // empty: the default font

    // One line's height in local units: characterSize x font size / 10.
    float lineHeight() const;
    int lineCount() const;

    RendererKind kind() const override { return RendererKind::Text; }
    // Estimated from the longest line's character count (glyphs taken as 0.55 of the line height wide): enough
    // for culling, not for layout.
    std::optional<Bounds> LocalBounds() const override;
};

}  // namespace engine
