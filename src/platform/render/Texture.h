#pragma once
// An RGBA8 image that materials sample by name (Material::mainTexture). The game ships no image files, so every
// texture is made in code (checkers, stripes, the world-text glyph atlas) and registered under its name; the GL
// renderer uploads it on first use and again whenever version() changes. Rows run from the bottom up, so pixel
// (0, 0) sits at texture coordinate (0, 0), the bottom-left.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
public:
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Sizes below 1 become 1.
    Texture(std::string textureName, int width, int height, Color32 fill = {255, 255, 255, 255});

    int width() const { return w; }
    int height() const { return h; }
    // width * height * 4 bytes.
    std::span<const std::uint8_t> pixels() const { return data; }

    // Outside the image: GetPixel reads transparent black, SetPixel does nothing.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    // The whole image; false (logged, nothing changed) when the size is not width * height * 4.
    bool SetPixels(std::span<const std::uint8_t> rgba);
    // A block of `blockWidth` x rows.size()/4/blockWidth pixels with its lower-left corner at (x, y), clipped to
    // the image; rows bottom-up like the image's.
    void SetPixelBlock(int x, int y, int blockWidth, std::span<const std::uint8_t> rgba);
    // Drops the content and fills the new size.
    void Reinitialize(int width, int height, Color32 fill = {255, 255, 255, 255});

    // Bumped by every change to the pixels or size.
    std::uint64_t version() const { return changeCount; }
    // Unique for the life of the process: caches key on it.
    std::uint64_t id() const { return uniqueId; }

    // Square checker of cells x cells squares, `a` at the bottom-left; point filtered so the squares stay sharp.
    static TexturePtr Checker(std::string name, int size, int cells, Color32 a, Color32 b);
    // `count` stripes of equal width alternating a, b: across u (vertical bands) or across v.
    static TexturePtr Stripes(std::string name, int width, int height, int count, Color32 a, Color32 b,
                              bool acrossU = true);

    // The process's textures by name, for materials to find. Registering a name again replaces the texture.
    static void Register(TexturePtr texture);
    static void Unregister(std::string_view name);
    // Null when no texture has that name.
    static TexturePtr Find(std::string_view name);

private:
    int w = 1, h = 1;
    std::vector<std::uint8_t> data;
    std::uint64_t changeCount = 0;
    std::uint64_t uniqueId = 0;
};

}  // namespace engine
