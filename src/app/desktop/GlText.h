#pragma once
// World text: the UI typeface as a glyph atlas of signed distances (sharp at any size the camera brings it to),
// glyphs rasterised on first use, and the layout of a TextMesh into glyph quads. The atlas is a render-model
// Texture, so the GL renderer uploads it like any other whenever a new glyph lands in it.
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/desktop/Fonts.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

namespace citydrive::desktop {

// One glyph quad in the text's local space (x right, y up, on z = 0), with its atlas rectangle.
struct GlyphQuad {
    engine::Vector2 min, max;      // lower-left and upper-right corners
    engine::Vector2 uvMin, uvMax;  // the same corners in the atlas
};

class GlyphAtlas {
public:
    // Pixel height of a line (ascent to descent) the glyphs are rasterised at, and the distance field's reach.
    static constexpr int PixelHeight = 32;
    static constexpr int Padding = 4;
    static constexpr int Size = 1024;

    // Without the font file (logged once) ok() is false and no glyph has a shape.
    explicit GlyphAtlas(const std::filesystem::path& fontFile = FontSet::DefaultFile);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    bool ok() const { return font != nullptr; }

    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // in the atlas, lower-left corner; 0 wide for a blank
        float left = 0, top = 0;                  // of the bitmap from the pen on the baseline, y up, pixels
        float advance = 0;
    };
    // Rasterised into the atlas on first use. A code point the font lacks shows as '?'.
    const Glyph& Get(char32_t codepoint);
    bool HasGlyph(char32_t codepoint) const;
    float Kerning(char32_t left, char32_t right) const;
    float ascent() const { return ascentPixels; }

    const engine::TexturePtr& texture() const { return atlas; }

    // Appends the text's glyph quads: lines broken at '\n', aligned within the block, the block placed by its
    // anchor, one line lineHeight() high and lines lineSpacing apart.
    void Layout(const engine::TextMesh& text, std::vector<GlyphQuad>& out);

private:
    struct Font;
    bool Place(int width, int height, int& x, int& y);

    std::unique_ptr<Font> font;
    engine::TexturePtr atlas;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_set<char32_t> reported;
    float ascentPixels = 0;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;  // the shelf packer's pen
    bool fullReported = false;
};

// Code points of UTF-8 text; a malformed sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace citydrive::desktop
