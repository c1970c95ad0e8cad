/*
 * Keeps one GL texture object per render-model texture and brings it up to date at the moment it
 * is bound. Bind compares the state remembered in the cache entry with the texture's current one,
 * sends what differs and records the new state. EvictUnused relies on the frame number that Bind
 * stamps into the entry. The GL context that owns the textures must be current for these calls and
 * for the destructor.
 */
#include "app/desktop/GlTextures.h"

namespace citydrive::desktop {

using namespace engine;

namespace {

GLint WrapOf(TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
        case TextureWrapMode::Repeat: break;
    }
    return GL_REPEAT;
}

}  // namespace

GlTextures::~GlTextures() {
    for (auto& [key, gpu] : cache) glDeleteTextures(1, &gpu.id);
}

void GlTextures::Bind(const Texture& texture, std::uint64_t frame) {
    Gpu& gpu = cache[texture.id()];
    gpu.lastUsed = frame;
    // GL never hands out name 0, so 0 marks an entry just created; its version starts at the
    // largest value, which makes the first bind upload.
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    const bool pixelsChanged = gpu.version != texture.version();
    const bool samplingChanged = gpu.filter != texture.filterMode || gpu.wrap != texture.wrapMode;
    if (!pixelsChanged && !samplingChanged) return;

    const bool mipmaps = texture.filterMode == FilterMode::Trilinear;
    if (pixelsChanged) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // At an unchanged size the existing storage is overwritten in place; otherwise it is
        // allocated anew.
        if (gpu.width == texture.width() && gpu.height == texture.height())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            texture.pixels().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texture.pixels().data());
        ++uploadCount;
    }
    // New pixels need new mip levels, and so does switching to a filter that reads them.
    if (mipmaps && (pixelsChanged || gpu.filter != FilterMode::Trilinear)) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint magnify = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint minify = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : magnify;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(texture.wrapMode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(texture.wrapMode));
    gpu.version = texture.version();
    gpu.width = texture.width();
    gpu.height = texture.height();
    gpu.filter = texture.filterMode;
    gpu.wrap = texture.wrapMode;
}

void GlTextures::EvictUnused(std::uint64_t frame, std::uint64_t frames) {
    for (auto it = cache.begin(); it != cache.end();) {
        // The subtraction is unsigned, so `frame` must not lie behind lastUsed or it wraps to a
        // huge age. With frames = 600, a texture last bound in frame 100 survives frame 700 and
        // goes in 701.
        if (frame - it->second.lastUsed > frames) {
            glDeleteTextures(1, &it->second.id);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace citydrive::desktop
