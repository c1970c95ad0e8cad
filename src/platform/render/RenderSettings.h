#pragma once
// Scene-wide lighting and sky, and the quality level. Both live in the engine's RenderSystem: render settings are
// the loaded scene's (back to defaults when it unloads, the next scene's builder sets its own); the quality level
// lasts as long as the engine.
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/math/Color.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Baked light for renderers whose lightmapIndex points here; texture names, loaded by the GL renderer.
struct LightmapData {
    std::string lightmapColor;
    std::string lightmapDir;
};

struct RenderSettings {
    Ref<Light> sun;  // the directional light the sky follows; null for none
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    float ambientIntensity = 1.0f;

    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;         // the exponential modes
    float fogStartDistance = 0.0f;    // linear mode
    float fogEndDistance = 300.0f;

    MaterialPtr skybox;  // null: cameras that clear to the sky use skyColor()
    Color daySkyColor{0.49f, 0.67f, 0.90f, 1.0f};
    Color nightSkyColor{0.02f, 0.03f, 0.08f, 1.0f};
    float nightBlend = 0.0f;  // 0 day .. 1 night
    Color skyColor() const { return Color::Lerp(daySkyColor, nightSkyColor, nightBlend); }

    std::vector<LightmapData> lightmaps;

    // The current engine's settings (a detached default set when no engine runs).
    static RenderSettings& Current();
};

struct QualitySettings {
    // Lowest first.
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Out-of-range levels are clamped. A level brings its own shadow distance.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static float shadowDistance();
    static void SetShadowDistance(float distance);
    static constexpr int DefaultLevel = 3;
    static float DefaultShadowDistance(int level);
};

// What the render system keeps for QualitySettings.
struct QualityState {
    int level = QualitySettings::DefaultLevel;
    float shadowDistance = QualitySettings::DefaultShadowDistance(QualitySettings::DefaultLevel);
};

}  // namespace engine
