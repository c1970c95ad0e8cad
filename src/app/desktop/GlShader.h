#pragma once
// The one shader program the 3D renderer draws everything with: lit, unlit, emissive and particle surfaces, world
// text, a sun and a few point and spot lights, ambient light and fog. Surfaces may sample a texture on unit 0.
#include <epoxy/gl.h>

#include <string>

namespace citydrive::desktop {

inline constexpr int MaxShaderLights = 8;

// Surface modes, the uMode uniform.
enum class SurfaceMode { Lit = 0, Unlit = 1, Emissive = 2, Particle = 3, Text = 4 };

// Vertex attribute locations; every buffer is interleaved as position, normal, uv, colour.
struct VertexLayout {
    static constexpr GLuint Position = 0, Normal = 1, Uv = 2, Color = 3;
    static constexpr int Floats = 3 + 3 + 2 + 4;
    // Points the bound VAO's attributes at the bound array buffer.
    static void Apply();
};

class GlShader {
public:
    // Compiles and links; on failure program() is 0 and error() says why.
    GlShader();
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    GLuint program() const { return id; }
    const std::string& error() const { return failure; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }

    // Uniform locations, looked up once.
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, emission = -1, mode = -1;
    GLint ambient = -1, cameraPosition = -1, lightCount = -1, lightMask = -1;
    GLint lightPosition = -1, lightColor = -1, lightSpot = -1;
    GLint fogMode = -1, fogColor = -1, fogParams = -1;
    GLint textured = -1, textureTransform = -1;

private:
    GLuint id = 0;
    std::string failure;
};

}  // namespace citydrive::desktop
