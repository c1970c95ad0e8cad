#pragma once
// The UI typeface rasterised at a ladder of pixel sizes, so text of any size is drawn from a size close above it
// (scaling an atlas glyph up blurs it; scaling it down a little stays sharp).
#include <filesystem>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace citydrive::desktop {

class FontSet {
public:
    static constexpr const char* DefaultFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Adds the sizes to the atlas, with Latin, Cyrillic and common typographic marks. Without the file (it is
    // logged) the atlas's built-in font stands in, which has Latin only.
    void Load(ImFontAtlas& atlas, const std::filesystem::path& file = DefaultFile);

    // The font to draw `pixels` high text with.
    ImFont* Pick(float pixels) const;
    // The small font for tools such as the debug overlay.
    ImFont* Small() const { return Pick(15.0f); }

private:
    struct Entry {
        float size;
        ImFont* font;
    };
    std::vector<Entry> fonts;
    std::vector<unsigned short> ranges;  // the atlas reads them when it builds, so they live as long as the set
};

}  // namespace citydrive::desktop
