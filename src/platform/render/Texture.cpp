/*
 * Keeps an RGBA8 image as one row-major byte vector and shares finished images through a
 * process-wide name table. Construction runs through Reinitialize, which sets the size and fill;
 * later edits write into the same buffer and raise the change count, so a cached copy can tell it
 * is stale. The pattern factories return textures that are not in the table yet: Find sees them
 * after the caller has passed them to Register. The table and the id counter have no lock and rely
 * on calls from one thread at a time.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Counts from 1, so 0 is free to mean "no texture" in a cache.
std::uint64_t NextTextureId() {
    static std::uint64_t last = 0;
    return ++last;
}

// The transparent comparator std::less<> lets Find and Unregister search with a string_view
// without building a string.
std::map<std::string, TexturePtr, std::less<>>& Library() {
    static std::map<std::string, TexturePtr, std::less<>> textures;
    return textures;
}

}  // namespace

Texture::Texture(std::string textureName, int width, int height, Color32 fill)
    : name(std::move(textureName)), uniqueId(NextTextureId()) {
    Reinitialize(width, height, fill);
}

void Texture::Reinitialize(int width, int height, Color32 fill) {
    w = std::max(width, 1);
    h = std::max(height, 1);
    // Widened before multiplying, so the byte count is not computed in int.
    data.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < data.size(); i += 4) {
        data[i] = fill.r;
        data[i + 1] = fill.g;
        data[i + 2] = fill.b;
        data[i + 3] = fill.a;
    }
    ++changeCount;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {data[i], data[i + 1], data[i + 2], data[i + 3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // Four bytes per pixel: in an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
    data[i] = c.r;
    data[i + 1] = c.g;
    data[i + 2] = c.b;
    data[i + 3] = c.a;
    ++changeCount;
}

bool Texture::SetPixels(std::span<const std::uint8_t> rgba) {
    if (rgba.size() != data.size()) {
        Debug::LogError("Texture " + name + ": " + std::to_string(rgba.size()) + " bytes given for a " +
                        std::to_string(w) + "x" + std::to_string(h) + " image");
        return false;
    }
    std::copy(rgba.begin(), rgba.end(), data.begin());
    ++changeCount;
    return true;
}

void Texture::SetPixelBlock(int x, int y, int blockWidth, std::span<const std::uint8_t> rgba) {
    if (blockWidth <= 0) return;
    // Integer division drops an incomplete last row: 40 bytes at blockWidth 4 are 10 pixels,
    // giving 2 rows and ignoring 2 pixels.
    const int rows = int(rgba.size() / 4 / size_t(blockWidth));
    // The block's visible columns, as [from, to). With x = -2, blockWidth 5 and w = 8, from is 2
    // and to is 5, so three pixels land in image columns 0 to 2.
    const int from = std::max(0, -x), to = std::min(blockWidth, w - x);
    if (from >= to) return;
    for (int row = 0; row < rows; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= h) continue;
        const std::uint8_t* source = rgba.data() + (size_t(row) * size_t(blockWidth) + size_t(from)) * 4;
        const size_t target = (size_t(ty) * size_t(w) + size_t(x + from)) * 4;
        std::copy_n(source, size_t(to - from) * 4, data.begin() + std::ptrdiff_t(target));
    }
    ++changeCount;
}

TexturePtr Texture::Checker(std::string name, int size, int cells, Color32 a, Color32 b) {
    auto texture = std::make_shared<Texture>(std::move(name), size, size, a);
    texture->filterMode = FilterMode::Point;
    const int n = std::max(cells, 1);
    // Read back from the texture, because the constructor may have raised the size to 1; the
    // divisions below need it above zero.
    const int s = texture->width();
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if ((x * n / s + y * n / s) % 2) texture->SetPixel(x, y, b);
    return texture;
}

TexturePtr Texture::Stripes(std::string name, int width, int height, int count, Color32 a, Color32 b,
                            bool acrossU) {
    auto texture = std::make_shared<Texture>(std::move(name), width, height, a);
    const int n = std::max(count, 1);
    // With span 6 and 3 stripes, positions 0 to 5 give stripes 0, 0, 1, 1, 2, 2; the odd stripe is
    // painted b over the a fill.
    const int span = acrossU ? texture->width() : texture->height();
    for (int y = 0; y < texture->height(); ++y)
        for (int x = 0; x < texture->width(); ++x)
            if (((acrossU ? x : y) * n / span) % 2) texture->SetPixel(x, y, b);
    return texture;
}

void Texture::Register(TexturePtr texture) {
    if (!texture) return;
    // The key is a copy, so changing the texture's name later does not move its entry.
    std::string key = texture->name;
    Library().insert_or_assign(std::move(key), std::move(texture));
}

// Drops only the table's reference; anyone still holding the TexturePtr keeps the image alive.
void Texture::Unregister(std::string_view name) {
    auto& library = Library();
    if (auto it = library.find(name); it != library.end()) library.erase(it);
}

TexturePtr Texture::Find(std::string_view name) {
    auto& library = Library();
    auto it = library.find(name);
    return it == library.end() ? nullptr : it->second;
}

}  // namespace engine
