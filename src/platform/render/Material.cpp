/*
 * Resolves a property name given as text to either a dedicated field or an entry in one of three
 * maps, for colours, floats and texture slots. Setters add an entry when the name is new. Getters
 * leave the maps untouched and fall back to a default.
 */
#include "platform/render/Material.h"

namespace engine {

namespace {
constexpr std::string_view MainColor = "_Color";
constexpr std::string_view Emission = "_EmissionColor";
constexpr std::string_view MainTex = "_MainTex";
}  // namespace

int Material::renderQueue() const {
    // A negative override means unset, so SetRenderQueue(-1) brings the shader's default back.
    // Without an override a Transparent material gives 3000, and the other shader kinds, Emissive
    // included, give 2000.
    if (queueOverride >= 0) return queueOverride;
    return shader == ShaderKind::Transparent ? RenderQueue::Transparent : RenderQueue::Geometry;
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == MainColor)
        color = value;
    else if (property == Emission)
        emissionColor = value;
    else
        colors.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == MainColor) return color;
    if (property == Emission) return emissionColor;
    // The maps compare with std::less<>, so a lookup needs no temporary std::string; only writing
    // builds a key.
    auto it = colors.find(property);
    return it == colors.end() ? Color::black() : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    floats.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

void Material::SetTexture(std::string_view property, std::string textureName) {
    if (property == MainTex)
        mainTexture = std::move(textureName);
    else
        textures[std::string(property)].name = std::move(textureName);
}

std::string Material::GetTexture(std::string_view property) const {
    if (property == MainTex) return mainTexture;
    auto it = textures.find(property);
    return it == textures.end() ? std::string() : it->second.name;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    if (property == MainTex)
        mainTextureOffset = offset;
    else
        textures[std::string(property)].offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    if (property == MainTex) return mainTextureOffset;
    auto it = textures.find(property);
    return it == textures.end() ? Vector2::zero() : it->second.offset;
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
    if (property == MainTex)
        mainTextureScale = scale;
    else
        textures[std::string(property)].scale = scale;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    if (property == MainTex) return mainTextureScale;
    auto it = textures.find(property);
    return it == textures.end() ? Vector2::one() : it->second.scale;
}

bool Material::HasProperty(std::string_view property) const {
    // A slot made by setting just an offset or scale counts as well, though GetTexture still
    // returns an empty string for it.
    return property == MainColor || property == Emission || property == MainTex || colors.contains(property) ||
           floats.contains(property) || textures.contains(property);
}

}  // namespace engine
