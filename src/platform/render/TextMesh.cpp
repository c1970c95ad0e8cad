/*
 * Estimates the box of a text from its character counts and an average glyph width, without
 * measuring real glyphs, so culling has something to test.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float GlyphWidth = 0.55f;  // of the line height, for an average glyph

// Characters per line, counting UTF-8 code points (continuation bytes are skipped).
std::vector<int> LineLengths(const std::string& text) {
    // Starts with one line, so empty text counts as one and "a\n" as two.
    std::vector<int> lengths{0};
    for (unsigned char c : text) {
        if (c == '\n')
            lengths.push_back(0);
        else if ((c & 0xC0) != 0x80)
            ++lengths.back();
    }
    return lengths;
}
}  // namespace

float TextMesh::lineHeight() const {
    return characterSize * float(fontSize > 0 ? fontSize : DefaultFontSize) / 10.0f;
}

int TextMesh::lineCount() const { return int(LineLengths(text).size()); }

std::optional<Bounds> TextMesh::LocalBounds() const {
    if (text.empty()) return std::nullopt;
    std::vector<int> lengths = LineLengths(text);
    float height = lineHeight();
    float w = float(*std::max_element(lengths.begin(), lengths.end())) * height * GlyphWidth;
    // The first line takes a full height and each further one height times lineSpacing: three
    // lines of height 2 at spacing 1.5 give 8.
    float h = height * (1 + float(lengths.size() - 1) * lineSpacing);
    // Anchors count row by row, three to a row: value 5 is column 2, row 1, so the box ends at x 0
    // and is centred on y 0.
    int column = int(anchor) % 3, row = int(anchor) / 3;
    float left = column == 0 ? 0 : column == 1 ? -w * 0.5f : -w;
    float top = row == 0 ? 0 : row == 1 ? h * 0.5f : h;
    return Bounds::FromMinMax({left, top - h, 0}, {left + w, top, 0});
}

}  // namespace engine
