/*
 * Turns world texts into textured quads, with glyph shapes kept as distance fields in one atlas
 * texture. Layout decodes the UTF-8, measures every line, then places the glyphs by anchor and
 * alignment; it asks Get for each glyph, which rasterises a code point on first use, has Place
 * find room for it and caches the result. Glyph metrics are in atlas pixels and become local units
 * only in Layout. Without a usable font the atlas still exists, but Layout adds no quads.
 */
#include "app/desktop/GlText.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace citydrive::desktop {

using namespace engine;

// info points into data, so the bytes must stay unchanged in memory for as long as the font is
// used. scale turns font units into atlas pixels.
struct GlyphAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
};

namespace {

// Pads to at least four digits: 0xE9 becomes U+00E9, while 0x1F600 stays U+1F600. Eight digits
// hold any 32-bit value, and to_chars writes no terminator, hence the explicit end.
std::string CodePointName(char32_t c) {
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, unsigned(c), 16).ptr;
    std::string hex(digits, end);
    for (char& d : hex) d = char(std::toupper(static_cast<unsigned char>(d)));
    return "U+" + std::string(hex.size() < 4 ? 4 - hex.size() : 0, '0') + hex;
}

// Gives 0 for bytes that cannot start a sequence, such as the continuation byte 0x82; 0xE2 gives
// 3.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 0;
}

}  // namespace

// A malformed sequence yields U+FFFD and skips a single byte, so decoding picks up again at the
// next valid lead. The bytes E2 82 AC build 0x2, 0x82, then 0x20AC; cut short to E2 82 they give
// two replacement characters.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(lead);
        // Checked before the loop, so a sequence cut off by the end of the text is not read past
        // it.
        bool good = length > 0 && i + size_t(length) <= text.size();
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; good && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            good = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!good) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(length);
    }
    return out;
}

GlyphAtlas::GlyphAtlas(const std::filesystem::path& fontFile)
    : atlas(std::make_shared<Texture>("WorldTextAtlas", Size, Size, Color32(255, 255, 255, 0))) {
    // Distances average well into mip levels, which keeps far text from shimmering.
    atlas->filterMode = FilterMode::Trilinear;
    atlas->wrapMode = TextureWrapMode::Clamp;
    auto loaded = std::make_unique<Font>();
    std::ifstream in(fontFile, std::ios::binary);
    loaded->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty buffer, from a missing or empty file, is caught here before stb_truetype can read
    // from it.
    const int offset = loaded->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(loaded->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&loaded->info, loaded->data.data(), offset)) {
        Debug::LogWarning("World text has no font: " + fontFile.string() +
                          " is missing or unreadable (install fonts-dejavu-core); texts in the world are not drawn");
        return;
    }
    loaded->scale = stbtt_ScaleForPixelHeight(&loaded->info, float(PixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&loaded->info, &ascent, &descent, &gap);
    ascentPixels = float(ascent) * loaded->scale;
    // Set last, so a non-null font is a fully initialised one; the other methods rely on that
    // test.
    font = std::move(loaded);
}

// Defined here because Font is a complete type only in this file.
GlyphAtlas::~GlyphAtlas() = default;

// Index 0 is the font's own missing-glyph shape.
bool GlyphAtlas::HasGlyph(char32_t codepoint) const {
    return font && stbtt_FindGlyphIndex(&font->info, int(codepoint)) != 0;
}

float GlyphAtlas::Kerning(char32_t left, char32_t right) const {
    if (!font) return 0;
    return float(stbtt_GetCodepointKernAdvance(&font->info, int(left), int(right))) * font->scale;
}

// Packs glyphs left to right on shelves as tall as their tallest glyph: after a shelf at y 1 with
// height 40 the next starts at 42. x and y are written only on success.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    // A pixel of gap keeps bilinear reads from bleeding between neighbours.
    if (shelfX + width + 1 > Size) {
        shelfX = 1;
        shelfY += shelfHeight + 1;
        shelfHeight = 0;
    }
    if (shelfY + height + 1 > Size || width + 2 > Size) return false;
    x = shelfX;
    y = shelfY;
    shelfX += width + 1;
    shelfHeight = std::max(shelfHeight, height);
    return true;
}

// Each outcome is cached, blank and fallback glyphs included, so the costly rasterising happens
// once per code point.
const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t codepoint) {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    if (!font) return glyphs[codepoint];
    // '?' is exempt, since it is the fallback itself and would otherwise recurse without end.
    if (codepoint != U'?' && !HasGlyph(codepoint)) {
        if (reported.insert(codepoint).second)
            Debug::LogWarning("World text: the font has no glyph for " + CodePointName(codepoint) + "; '?' shown");
        // Copied before the new entry is inserted, so no reference into the cache has to survive
        // the insertion. The copy shares the atlas area of '?'.
        const Glyph fallback = Get(U'?');
        return glyphs[codepoint] = fallback;
    }
    Glyph glyph;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font->info, int(codepoint), &advance, &bearing);
    glyph.advance = float(advance) * font->scale;
    int width = 0, height = 0, xOffset = 0, yOffset = 0;
    // The edge sits at 128 and the field falls to 0 Padding pixels outside it.
    unsigned char* field = stbtt_GetCodepointSDF(&font->info, font->scale, int(codepoint), Padding, 128,
                                                 128.0f / float(Padding), &width, &height, &xOffset, &yOffset);
    // A space has no bitmap: its width stays 0, but its advance still moves the pen.
    if (field && width > 0 && height > 0) {
        int x = 0, y = 0;
        if (Place(width, height, x, y)) {
            // White everywhere, with the distance in alpha, the channel the text shader reads.
            std::vector<std::uint8_t> block(size_t(width) * size_t(height) * 4, 255);
            // The bitmap runs top-down, the atlas bottom-up.
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                    block[(size_t(height - 1 - row) * size_t(width) + size_t(column)) * 4 + 3] =
                        field[size_t(row) * size_t(width) + size_t(column)];
            atlas->SetPixelBlock(x, y, width, block);
            glyph.x = x;
            glyph.y = y;
            glyph.width = width;
            glyph.height = height;
            glyph.left = float(xOffset);
            // stb_truetype counts y downwards from the baseline, Layout upwards: an offset of -30
            // puts the top 30 pixels above it.
            glyph.top = float(-yOffset);
        } else if (!fullReported) {
            fullReported = true;
            Debug::LogWarning("World text: the glyph atlas is full; further glyphs are left blank");
        }
    }
    if (field) stbtt_FreeSDF(field, nullptr);
    return glyphs[codepoint] = glyph;
}

// Appends to out, leaving earlier quads in place. Widths are measured first because alignment
// needs the widest line.
void GlyphAtlas::Layout(const TextMesh& text, std::vector<GlyphQuad>& out) {
    if (!font || text.text.empty()) return;
    const std::u32string codepoints = DecodeUtf8(text.text);
    struct Line {
        size_t begin, end;
        float width;  // pixels
    };
    std::vector<Line> lines;
    size_t begin = 0;
    // Runs one step past the end to close the last line, so lines holds at least one entry and a
    // trailing newline adds an empty line.
    for (size_t i = 0; i <= codepoints.size(); ++i) {
        if (i < codepoints.size() && codepoints[i] != U'\n') continue;
        float width = 0;
        for (size_t k = begin; k < i; ++k) {
            if (codepoints[k] == U'\r') continue;
            width += Get(codepoints[k]).advance;
            if (k + 1 < i) width += Kerning(codepoints[k], codepoints[k + 1]);
        }
        lines.push_back({begin, i, width});
        begin = i + 1;
    }

    const float unit = text.lineHeight() / float(PixelHeight);  // local units per atlas pixel
    const float lineStep = text.lineHeight() * text.lineSpacing;
    float blockWidth = 0;
    for (const Line& line : lines) blockWidth = std::max(blockWidth, line.width * unit);
    const float blockHeight = text.lineHeight() + float(lines.size() - 1) * lineStep;
    // The anchor counts row by row from the upper left: 5 gives column 2, row 1, so the origin
    // lies at the middle of the right edge.
    const int column = int(text.anchor) % 3, row = int(text.anchor) / 3;
    const float left = column == 0 ? 0 : column == 1 ? -blockWidth * 0.5f : -blockWidth;
    const float top = row == 0 ? 0 : row == 1 ? blockHeight * 0.5f : blockHeight;
    const float texel = 1.0f / float(Size);

    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const float spare = blockWidth - line.width * unit;
        float pen = left + (text.alignment == TextAlignment::Center ? spare * 0.5f
                            : text.alignment == TextAlignment::Right ? spare
                                                                       : 0.0f);
        const float baseline = top - ascentPixels * unit - float(n) * lineStep;
        for (size_t k = line.begin; k < line.end; ++k) {
            if (codepoints[k] == U'\r') continue;
            const Glyph& g = Get(codepoints[k]);
            if (g.width > 0) {
                // The rectangle includes the distance field's padding, so it reaches beyond the
                // visible shape.
                const Vector2 min(pen + g.left * unit, baseline + (g.top - float(g.height)) * unit);
                const Vector2 max(min.x + float(g.width) * unit, baseline + g.top * unit);
                out.push_back({min, max, Vector2(float(g.x) * texel, float(g.y) * texel),
                               Vector2(float(g.x + g.width) * texel, float(g.y + g.height) * texel)});
            }
            pen += g.advance * unit;
            // Must match the kerning in the measuring pass, or aligned lines would drift from
            // their computed widths.
            if (k + 1 < line.end) pen += Kerning(codepoints[k], codepoints[k + 1]) * unit;
        }
    }
}

}  // namespace citydrive::desktop
