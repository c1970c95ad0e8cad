/*
 * Builds the one GL program that draws everything, from two sources embedded here, and describes
 * the vertex format they read. The constructor compiles both stages, links them, looks up the
 * uniform locations and ties the sampler to unit 0; a failure at any step leaves the program id at
 * 0 and the reason in the error text. Attribute locations and the light array size are written out
 * in the GLSL, so they must be changed together with the constants in the header. Constructor,
 * destructor and layout call all need a current GL context.
 */
#include "app/desktop/GlShader.h"

#include <vector>

namespace citydrive::desktop {

namespace {

// World position is passed on because lighting and fog are worked out per fragment. Normals go
// through their own matrix, so a non-uniform scale can be handled, and are normalised only after
// interpolation.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uMode;  // 0 lit, 1 unlit, 2 emissive, 3 particle, 4 world text
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec4 uTextureTransform;  // xy: scale, zw: offset
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uLightCount;
uniform int uLightMask;
uniform vec4 uLightPosition[8];  // xyz: position, or the direction light travels for the sun; w: 0 sun, 1 point, 2 spot
uniform vec4 uLightColor[8];     // rgb: colour times intensity; a: range
uniform vec4 uLightSpot[8];      // xyz: spot direction; w: cosine of half the cone
uniform int uFogMode;            // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;         // density, start, end
void main() {
    vec4 base = uColor * vColor;
    if (uMode == 4) {
        // The atlas holds distances to the glyph's edge (0.5 on it): a pixel-wide ramp keeps edges smooth and sharp.
        float distance = texture(uTexture, vUv).a;
        float ramp = max(fwidth(distance), 1e-4);
        base.a *= smoothstep(0.5 - ramp, 0.5 + ramp, distance);
        if (base.a < 0.02) discard;
    } else if (uTextured != 0) {
        base *= texture(uTexture, vUv * uTextureTransform.xy + uTextureTransform.zw);
    }
    if (uMode == 3) {
        float r = length(vUv * 2.0 - 1.0);
        base.a *= 1.0 - smoothstep(0.55, 1.0, r);
    }
    vec3 rgb = base.rgb;
    if (uMode == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            if (((uLightMask >> i) & 1) == 0) continue;
            vec3 toLight;
            float attenuation = 1.0;
            if (uLightPosition[i].w < 0.5) {
                toLight = -normalize(uLightPosition[i].xyz);
            } else {
                vec3 d = uLightPosition[i].xyz - vWorld;
                float distance = length(d);
                toLight = d / max(distance, 1e-4);
                float fade = clamp(1.0 - distance / max(uLightColor[i].a, 1e-4), 0.0, 1.0);
                attenuation = fade * fade;
                if (uLightPosition[i].w > 1.5) {
                    float c = dot(-toLight, normalize(uLightSpot[i].xyz));
                    float outer = uLightSpot[i].w;
                    attenuation *= smoothstep(outer, mix(outer, 1.0, 0.25), c);
                }
            }
            light += uLightColor[i].rgb * max(dot(n, toLight), 0.0) * attenuation;
        }
        rgb = base.rgb * light;
    }
    rgb += uEmission;
    if (uFogMode != 0) {
        float distance = length(vWorld - uCameraPosition);
        float f = 1.0;
        if (uFogMode == 1) f = (uFogParams.z - distance) / max(uFogParams.z - uFogParams.y, 1e-4);
        else if (uFogMode == 2) f = exp(-uFogParams.x * distance);
        else f = exp(-pow(uFogParams.x * distance, 2.0));
        rgb = mix(uFogColor, rgb, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(rgb, base.a);
}
)";

// Returns 0 on failure, with the driver's log in error and the shader object already deleted; on
// success the caller owns the shader.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so log.data() is a valid empty string even when the driver
        // reports no log.
        std::vector<char> log(size_t(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// The VAO and the vertex buffer must both be bound first, since each pointer call records the
// current array buffer in the VAO. One vertex is 12 floats, 48 bytes, with the attributes at bytes
// 0, 12, 24 and 32.
void VertexLayout::Apply() {
    constexpr GLsizei stride = Floats * sizeof(float);
    // With an array buffer bound, GL reads the pointer argument as a byte offset into it.
    auto at = [](int floats) { return reinterpret_cast<const void*>(std::uintptr_t(floats * sizeof(float))); };
    glEnableVertexAttribArray(Position);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(Normal);
    glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, stride, at(3));
    glEnableVertexAttribArray(Uv);
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, stride, at(6));
    glEnableVertexAttribArray(Color);
    glVertexAttribPointer(Color, 4, GL_FLOAT, GL_FALSE, stride, at(8));
}

GlShader::GlShader() {
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertex, failure);
    // Skipped when the vertex stage failed, so the first error is the one kept.
    GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, kFragment, failure) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return;
    }
    id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        failure = std::string("shader program: ") + log;
        glDeleteProgram(id);
        // Zero marks the failure for program() and keeps the destructor from deleting the program
        // again.
        id = 0;
        return;
    }
    // A uniform the driver has optimised away gives -1, which the glUniform calls silently ignore.
    // For the light arrays the plain name gives the location of element 0, from which a whole
    // array can be set.
    model = Uniform("uModel");
    viewProjection = Uniform("uViewProjection");
    normalMatrix = Uniform("uNormalMatrix");
    color = Uniform("uColor");
    emission = Uniform("uEmission");
    mode = Uniform("uMode");
    ambient = Uniform("uAmbient");
    cameraPosition = Uniform("uCameraPosition");
    lightCount = Uniform("uLightCount");
    lightMask = Uniform("uLightMask");
    lightPosition = Uniform("uLightPosition");
    lightColor = Uniform("uLightColor");
    lightSpot = Uniform("uLightSpot");
    fogMode = Uniform("uFogMode");
    fogColor = Uniform("uFogColor");
    fogParams = Uniform("uFogParams");
    textured = Uniform("uTextured");
    textureTransform = Uniform("uTextureTransform");
    // glUniform1i acts on the program in use, so it is bound for this one call and released again.
    glUseProgram(id);
    glUniform1i(Uniform("uTexture"), 0);
    glUseProgram(0);
}

GlShader::~GlShader() {
    if (id) glDeleteProgram(id);
}

}  // namespace citydrive::desktop
