#pragma once
// The 3D renderer: draws the render model's FrameDrawList with GL 3.3. Meshes are uploaded once and again whenever
// their version changes; each camera draws into its own viewport in depth order, clearing as it asks; surfaces are
// lit by ambient light, the directional lights and the nearest point and spot lights, with fog; line renderers are
// camera-facing strips and particles camera-facing soft discs. Materials show their colour times their main
// texture (found by name among the registered textures, moved by its offset and scale). World texts are glyph quads
// from one atlas, drawn both-sided and depth-tested in a single batch per camera after the opaque queues. Cameras
// that draw into textures are skipped.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/desktop/GlShader.h"
#include "app/desktop/GlText.h"
#include "app/desktop/GlTextures.h"
#include "platform/render/FrameDrawList.h"

namespace citydrive::desktop {

class GlRenderer : public engine::RenderBackend {
public:
    // Needs the window's GL context to be current; check ok() after.
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const { return shader.program() != 0; }
    const std::string& error() const { return shader.error(); }

    // Leaves depth test, culling, blending and scissor off and the full screen as the viewport.
    void Draw(const engine::FrameDrawList& frame) override;
    void SetScreenSize(int width, int height);

    // Of the last Draw.
    int drawCalls() const { return calls; }
    std::int64_t triangles() const { return triangleCount; }
    std::size_t cachedMeshes() const { return meshes.size(); }
    std::size_t cachedTextures() const { return textures.size(); }
    int textureUploads() const { return textures.uploads(); }

    // Meshes not drawn for this many frames give their GPU buffers back.
    static constexpr std::uint64_t EvictAfterFrames = 300;

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        std::uint64_t version = ~std::uint64_t(0);
        int vertexCount = -1;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> subMeshes;  // index offset, count
        std::uint64_t lastUsed = 0;
    };
    struct ShaderLight {
        float position[4];
        float color[4];
        float spot[4];
        std::uint32_t cullingMask;
    };

    GpuMesh& Upload(const engine::Mesh& mesh, std::uint64_t frame);
    void DrawCamera(const engine::FrameDrawList& frame, const engine::CameraDraw& camera);
    void ChooseLights(const engine::FrameDrawList& frame, const engine::Vector3& cameraPosition);
    void DrawMeshItem(const engine::DrawItem& item, std::uint64_t frame);
    void DrawLineItem(const engine::DrawItem& item, const engine::Vector3& cameraPosition);
    void DrawParticleItem(const engine::DrawItem& item, const engine::Matrix4x4& cameraToWorld);
    enum class Surface { Mesh, Strip, Particles };
    // Draws the scratch vertices as triangles with the first material's colour.
    void DrawStream(const engine::DrawItem& item, Surface surface);
    void ApplyMaterial(const engine::Material* material, const engine::DrawItem& item, Surface surface);
    void EvictUnused(std::uint64_t frame);
    // Binds the material's main texture, if it names a registered one, and tells the shader how to sample it.
    void ApplyTexture(const engine::Material& material);
    // Queues the text's glyphs, in world space, for the camera's text batch.
    void AddText(const engine::DrawItem& item);
    void DrawTextBatch();

    GlShader shader;
    GlTextures textures;
    std::unique_ptr<GlyphAtlas> glyphs;  // made when the first text is drawn
    std::vector<GlyphQuad> glyphQuads;
    std::vector<float> textVertices;
    std::uint64_t currentFrame = 0;
    std::unordered_set<std::string> missingTextures;
    GLuint streamVao = 0, streamVbo = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;  // by Mesh::id()
    std::vector<float> scratch;
    std::vector<float> lineLengths;  // a line's running length per point, reused between lines
    std::vector<ShaderLight> lights;
    int screenWidth = 1, screenHeight = 1;
    int calls = 0;
    std::int64_t triangleCount = 0;
    bool warnedTarget = false;
};

}  // namespace citydrive::desktop
