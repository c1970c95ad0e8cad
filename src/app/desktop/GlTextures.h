#pragma once
// GPU copies of the render model's textures, keyed by Texture::id(): uploaded on first use and again when the
// texture's version, size, filter or wrap mode changes; ones not bound for a while give their memory back.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include "platform/render/Texture.h"

namespace citydrive::desktop {

class GlTextures {
public:
    GlTextures() = default;
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    // Binds the texture to the active unit, uploading it first when needed.
    void Bind(const engine::Texture& texture, std::uint64_t frame);
    // Drops those not bound in the last `frames` frames.
    void EvictUnused(std::uint64_t frame, std::uint64_t frames);

    std::size_t size() const { return cache.size(); }
    // How many uploads happened, first ones included.
    int uploads() const { return uploadCount; }

private:
    struct Gpu {
        GLuint id = 0;
        std::uint64_t version = ~std::uint64_t(0);
        int width = 0, height = 0;
        engine::FilterMode filter = engine::FilterMode::Bilinear;
        engine::TextureWrapMode wrap = engine::TextureWrapMode::Repeat;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, Gpu> cache;
    int uploadCount = 0;
};

}  // namespace citydrive::desktop
