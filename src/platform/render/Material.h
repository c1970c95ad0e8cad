#pragma once
// How a surface is drawn: shader kind, colours, main texture (by the name it is registered under, see Texture.h)
// and a few named properties. Materials are shared (std::shared_ptr<Material>): a renderer's material() gives it its
// own copy on first use, so painting one car leaves the others sharing the original alone.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Transparent, Emissive };

// Draw order buckets: lower queues draw first; from Transparent on, objects draw back to front.
struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

class Material {
public:
    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::white();
    std::string mainTexture;  // empty: untextured
    Vector2 mainTextureOffset = Vector2::zero();
    Vector2 mainTextureScale = Vector2::one();
    Color emissionColor = Color::black();

    Material() = default;
    explicit Material(std::string materialName, ShaderKind kind = ShaderKind::Lit)
        : name(std::move(materialName)), shader(kind) {}

    // The shader's default queue until one is set.
    int renderQueue() const;
    void SetRenderQueue(int queue) { queueOverride = queue; }
    bool isTransparent() const { return renderQueue() >= RenderQueue::Transparent; }

    // Named properties. "_Color", "_EmissionColor", "_MainTex" and "_MainTex" offset/scale map onto the fields
    // above; other names are kept for the GL renderer's shaders. Unknown names read as defaults.
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::string textureName);
    std::string GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const Vector2& offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, const Vector2& scale);
    Vector2 GetTextureScale(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    const std::map<std::string, Color, std::less<>>& colorProperties() const { return colors; }
    const std::map<std::string, float, std::less<>>& floatProperties() const { return floats; }

private:
    struct TextureSlot {
        std::string name;
        Vector2 offset = Vector2::zero();
        Vector2 scale = Vector2::one();
    };
    int queueOverride = -1;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, TextureSlot, std::less<>> textures;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
