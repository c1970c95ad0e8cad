/*
 * Loads one typeface into an ImGui atlas at a ladder of sizes and picks the entry for a wanted
 * text height. Load adds the entries in ascending order, which Pick's search from the front relies
 * on. If the file is missing or no size loads, the atlas's default font is the single entry.
 */
#include "app/desktop/Fonts.h"

#include <imgui.h>

#include <system_error>

#include "platform/core/Log.h"

namespace citydrive::desktop {

// ImGui can be built with 32-bit characters, which would not fit the stored ranges.
static_assert(sizeof(ImWchar) == sizeof(unsigned short), "the ranges are kept as ImWchar");

namespace {
// Keep these ascending; Pick takes the first one large enough.
constexpr float kSizes[] = {13.0f, 15.0f, 18.0f, 22.0f, 27.0f, 33.0f, 40.0f, 50.0f, 64.0f, 80.0f};
// Dashes, quotes, the ellipsis, euro and rouble signs, the numero sign, trade mark.
constexpr ImWchar kTypography[] = {0x2010, 0x2027, 0x2030, 0x203A, 0x20AC, 0x20AC, 0x20BD, 0x20BD,
                                   0x2116, 0x2116, 0x2122, 0x2122, 0};
}  // namespace

void FontSet::Load(ImFontAtlas& atlas, const std::filesystem::path& file) {
    fonts.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        engine::Debug::LogWarning("The UI font " + file.string() +
                                  " is missing (install fonts-dejavu-core); text falls back to Latin only");
        fonts.push_back({13.0f, atlas.AddFontDefault()});
        return;
    }
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(atlas.GetGlyphRangesCyrillic());
    builder.AddRanges(kTypography);
    ImVector<ImWchar> built;
    builder.BuildRanges(&built);
    ranges.assign(built.begin(), built.end());

    for (float size : kSizes) {
        ImFontConfig config;
        // Large glyphs gain nothing from sub-pixel copies and would fill the atlas.
        config.OversampleH = size <= 27.0f ? 2 : 1;
        config.OversampleV = 1;
        if (ImFont* font = atlas.AddFontFromFileTTF(file.c_str(), size, &config, ranges.data()))
            fonts.push_back({size, font});
    }
    if (fonts.empty()) {
        engine::Debug::LogWarning("The UI font " + file.string() +
                                  " could not be loaded; text falls back to Latin only");
        fonts.push_back({13.0f, atlas.AddFontDefault()});
    }
}

// A font may be stretched by about 5%: 28 needs 26.6 and gets 27, while 29 needs 27.55 and gets
// 33. Beyond the ladder the largest is used, and before Load the result is null.
ImFont* FontSet::Pick(float pixels) const {
    if (fonts.empty()) return nullptr;
    for (const Entry& entry : fonts)
        if (entry.size >= pixels * 0.95f) return entry.font;
    return fonts.back().font;
}

}  // namespace citydrive::desktop
