/*
 * Draws a frame's cameras with OpenGL. Draw sets the common state and hands each camera to
 * DrawCamera, which clears its rectangle, uploads camera, fog and lights, and sends each item down
 * the mesh, line, particle or text path. Meshes stay on the GPU, keyed by id and refreshed when
 * their version changes, while the other kinds are rebuilt as world-space triangles in one stream
 * buffer. The scratch vector is shared by mesh uploads, lines and particles, so its contents last
 * only until the next of them. A GL context must be current from construction to destruction.
 */
#include "app/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

namespace citydrive::desktop {

using namespace engine;

namespace {

// Appends one vertex of 12 floats: position, normal, texture coordinates, colour. The order has to
// match the attributes VertexLayout sets up, and the vertex counts are found by dividing by
// VertexLayout::Floats.
void Push(std::vector<float>& out, const Vector3& p, const Vector3& n, float u, float v, const Color& c) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v, c.r, c.g, c.b, c.a});
}

// Area-weighted smooth normals, for meshes that come without any.
std::vector<Vector3> SmoothNormals(const Mesh& mesh) {
    std::vector<Vector3> normals(size_t(mesh.vertexCount()));
    const std::vector<Vector3>& v = mesh.vertices();
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const std::vector<int>& t = mesh.GetTriangles(sub);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 a = v[size_t(t[i])], b = v[size_t(t[i + 1])], c = v[size_t(t[i + 2])];
            // The cross product's length is twice the triangle's area, so adding it unnormalised
            // gives the weighting by area.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) normals[size_t(t[i + k])] += face;
        }
    }
    // A vertex that no triangle uses, or whose faces cancel out, has a zero sum and no direction,
    // so it gets up.
    for (Vector3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
    return normals;
}

// The upper 3x3 of the inverse transpose, column-major, so normals stay perpendicular under non-uniform scale.
void NormalMatrix(const Matrix4x4& localToWorld, float out[9]) {
    const Matrix4x4 inverse = localToWorld.inverse();
    // Reading the inverse with row and column swapped does the transposing.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) out[column * 3 + row] = inverse(column, row);
}

// Stream vertices are already in world space, so they are drawn with identity matrices.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Transparent materials are lit like opaque ones; their blending is decided apart from this in
// ApplyMaterial.
SurfaceMode ModeOf(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Unlit: return SurfaceMode::Unlit;
        case ShaderKind::Emissive: return SurfaceMode::Emissive;
        case ShaderKind::Lit:
        case ShaderKind::Transparent: break;
    }
    return SurfaceMode::Lit;
}

}  // namespace

GlRenderer::GlRenderer() {
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    // The vertex array records the layout together with the buffer bound at that moment, so both
    // binds come before Apply. Later uploads refill the same buffer object, which keeps the
    // recorded layout valid.
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    VertexLayout::Apply();
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    for (auto& [mesh, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ebo);
    }
    glDeleteVertexArrays(1, &streamVao);
    glDeleteBuffers(1, &streamVbo);
}

void GlRenderer::SetScreenSize(int width, int height) {
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

// Returns the GPU copy of a mesh and uploads it only when it is new or its version or vertex count
// has changed. The use is stamped even when nothing is uploaded, because eviction goes by that
// stamp.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh, std::uint64_t frame) {
    GpuMesh& gpu = meshes[mesh.id()];
    gpu.lastUsed = frame;
    // A vertex array of 0 marks an entry that the lookup above has just created.
    if (gpu.vao && gpu.version == mesh.version() && gpu.vertexCount == mesh.vertexCount()) return gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    const size_t n = size_t(mesh.vertexCount());
    // Normals are computed when their number does not match the vertices. An empty `computed` then
    // means that the mesh's own are used.
    const std::vector<Vector3> computed = mesh.normals().size() == n ? std::vector<Vector3>() : SmoothNormals(mesh);
    const std::vector<Vector3>& normals = computed.empty() ? mesh.normals() : computed;
    scratch.clear();
    scratch.reserve(n * VertexLayout::Floats);
    for (size_t i = 0; i < n; ++i) {
        // Texture coordinates or colours of the wrong length are replaced as a whole, by zero and
        // white, so the index cannot run past their end.
        const Vector2 uv = mesh.uv().size() == n ? mesh.uv()[i] : Vector2::zero();
        const Color c = mesh.colors().size() == n ? mesh.colors()[i] : Color::white();
        Push(scratch, mesh.vertices()[i], normals[i], uv.x, uv.y, c);
    }
    std::vector<std::uint32_t> indices;
    gpu.subMeshes.clear();
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const std::vector<int>& t = mesh.GetTriangles(sub);
        // Each submesh is a start and a count in one shared index buffer: submeshes of 6 and 3
        // indices give (0, 6) and (6, 3). Empty ones keep their place, because the position also
        // selects the material.
        gpu.subMeshes.emplace_back(std::uint32_t(indices.size()), std::uint32_t(t.size()));
        indices.insert(indices.end(), t.begin(), t.end());
    }
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(), usage);
    // The element buffer binding is stored in the vertex array, so it must be made while that
    // array is bound. Drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(), usage);
    VertexLayout::Apply();
    glBindVertexArray(0);
    gpu.version = mesh.version();
    gpu.vertexCount = mesh.vertexCount();
    return gpu;
}

// Frame numbers must not run backwards: the difference is unsigned, and a stamp later than `frame`
// would look very old.
void GlRenderer::EvictUnused(std::uint64_t frame) {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > EvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// The counters are reset first, so a renderer whose shader is not usable reports zero calls and
// triangles. Cameras are drawn in list order, later ones over earlier ones.
void GlRenderer::Draw(const FrameDrawList& frame) {
    calls = 0;
    triangleCount = 0;
    if (!ok()) return;
    currentFrame = frame.frame;
    glUseProgram(shader.program());
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_SCISSOR_TEST);
    // The world is left-handed and the camera's matrices keep it so, which puts front faces clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (const CameraDraw& camera : frame.cameras) {
        if (camera.target) {
            if (!warnedTarget)
                Debug::LogWarning("Cameras that draw into textures are not shown by this renderer; skipped");
            warnedTarget = true;
            continue;
        }
        DrawCamera(frame, camera);
    }
    // Puts the state back for whatever draws next. The last item may have left blending on and
    // depth writes off.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, screenWidth, screenHeight);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    // Eviction runs every 60th frame, so an unused mesh can outlive the limit by up to that many
    // frames.
    if (frame.frame % 60 == 0) {
        EvictUnused(frame.frame);
        textures.EvictUnused(frame.frame, EvictAfterFrames);
    }
}

// Fills `lights` and the matching uniforms for one camera. The index in this list is also the bit
// number in each item's light mask, so the list must stay unchanged until the camera's items are
// drawn.
void GlRenderer::ChooseLights(const FrameDrawList& frame, const Vector3& cameraPosition) {
    lights.clear();
    std::vector<const LightDraw*> directional, local;
    for (const LightDraw& l : frame.lights) (l.type == LightType::Directional ? directional : local).push_back(&l);
    // The scene's sun first, then other directional lights, then the lights nearest the camera.
    const Light* sun = frame.settings.sun.get();
    std::stable_partition(directional.begin(), directional.end(), [&](const LightDraw* l) { return l->light == sun; });
    // Distance less range measures how far the camera is from the lit area, and is negative inside
    // it. A light 30 away with range 25 scores 5 and comes before one 10 away with range 2, which
    // scores 8.
    auto reach = [&](const LightDraw* l) { return Vector3::Distance(l->position, cameraPosition) - l->range; };
    std::stable_sort(local.begin(), local.end(), [&](auto* a, auto* b) { return reach(a) < reach(b); });
    // At most two directional lights are kept, which leaves the other slots to local ones.
    directional.resize(std::min<size_t>(directional.size(), 2));
    directional.insert(directional.end(), local.begin(), local.end());
    for (const LightDraw* l : directional) {
        if (lights.size() == size_t(MaxShaderLights)) break;
        const Color c = l->color * l->intensity;
        // The fourth component tells the shader the kind of light: 0 directional, 1 point, 2 for
        // the rest. For a directional light the first three hold its direction instead of a
        // position.
        const float kind = l->type == LightType::Directional ? 0.0f : l->type == LightType::Point ? 1.0f : 2.0f;
        const Vector3 at = l->type == LightType::Directional ? l->direction : l->position;
        // spotAngle is the full cone in degrees, and the shader gets the cosine of half of it: 60
        // gives cos 30°, about 0.866.
        const float halfCone = std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
        lights.push_back({{at.x, at.y, at.z, kind}, {c.r, c.g, c.b, l->range},
                          {l->direction.x, l->direction.y, l->direction.z, halfCone}, l->cullingMask});
    }
    // The whole arrays are uploaded each time, so unused slots are sent as zeros and keep nothing
    // from the previous camera.
    float positions[MaxShaderLights * 4] = {}, colours[MaxShaderLights * 4] = {}, spots[MaxShaderLights * 4] = {};
    for (size_t i = 0; i < lights.size(); ++i) {
        std::copy_n(lights[i].position, 4, positions + i * 4);
        std::copy_n(lights[i].color, 4, colours + i * 4);
        std::copy_n(lights[i].spot, 4, spots + i * 4);
    }
    glUniform1i(shader.lightCount, GLint(lights.size()));
    glUniform4fv(shader.lightPosition, MaxShaderLights, positions);
    glUniform4fv(shader.lightColor, MaxShaderLights, colours);
    glUniform4fv(shader.lightSpot, MaxShaderLights, spots);
}

void GlRenderer::DrawCamera(const FrameDrawList& frame, const CameraDraw& camera) {
    const Rect& r = camera.pixelRect;
    const GLint x = GLint(std::lround(r.x)), y = GLint(std::lround(r.y));
    const GLsizei w = GLsizei(std::lround(r.width)), h = GLsizei(std::lround(r.height));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor. Without it, a camera covering part of
    // the screen would wipe the others.
    glScissor(x, y, w, h);
    const RenderSettings& settings = frame.settings;
    GLbitfield clear = 0;
    Color background;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // The sky is one flat colour, taken from the skybox material when there is one and
            // from the settings otherwise.
            background = settings.skybox ? settings.skybox->color : settings.skyColor();
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::SolidColor:
            background = camera.backgroundColor;
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::Depth: clear = GL_DEPTH_BUFFER_BIT; break;
        case CameraClearFlags::Nothing: break;
    }
    if (clear) {
        glClearColor(background.r, background.g, background.b, 1.0f);
        // glClear leaves depth alone while depth writes are off, and a transparent item of the
        // previous camera may have turned them off.
        glDepthMask(GL_TRUE);
        glClear(clear);
    }

    const Matrix4x4 viewProjection = camera.projection * camera.worldToCamera;
    const Matrix4x4 cameraToWorld = camera.worldToCamera.inverse();
    const Vector3 cameraPosition = cameraToWorld.GetPosition();
    glUniformMatrix4fv(shader.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(shader.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
    const Color ambient = settings.ambientLight * settings.ambientIntensity;
    glUniform3f(shader.ambient, ambient.r, ambient.g, ambient.b);
    // 0 means no fog, so the modes are shifted up by one.
    glUniform1i(shader.fogMode, settings.fog ? int(settings.fogMode) + 1 : 0);
    glUniform3f(shader.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform3f(shader.fogParams, settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance);
    ChooseLights(frame, cameraPosition);

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn later at exactly the same depth show over the earlier
    // one.
    glDepthFunc(GL_LEQUAL);
    textVertices.clear();
    // The items must come with the opaque queues before the transparent ones, since the first
    // transparent item ends the opaque part.
    bool opaqueDone = false;
    for (std::uint32_t index : camera.items) {
        const DrawItem& item = frame.items[index];
        // Texts are only collected here, so many of them share one draw call.
        if (item.kind == RendererKind::Text) {
            AddText(item);
            continue;
        }
        // Texts write depth like opaque surfaces, so what is seen through glass still shows them.
        if (!opaqueDone && item.queue >= RenderQueue::Transparent) {
            // This empties the collected texts. Those met later in the list are drawn after the
            // loop.
            DrawTextBatch();
            opaqueDone = true;
        }
        // Bit i is set when light i shines on the item's layer. A culling mask of 5 (binary 101)
        // includes layers 0 and 2 but not 1. The & 31 keeps the shift within the mask's 32 bits.
        GLint mask = 0;
        for (size_t i = 0; i < lights.size(); ++i)
            if ((lights[i].cullingMask >> (item.layer & 31)) & 1u) mask |= 1 << i;
        glUniform1i(shader.lightMask, mask);
        switch (item.kind) {
            case RendererKind::Mesh:
            case RendererKind::SkinnedMesh: DrawMeshItem(item, frame.frame); break;
            case RendererKind::Line: DrawLineItem(item, cameraPosition); break;
            case RendererKind::Particles: DrawParticleItem(item, cameraToWorld); break;
            case RendererKind::Text: break;  // queued above
        }
    }
    // Draws texts that came after the first transparent item, or all of them when there was none.
    DrawTextBatch();
}

void GlRenderer::ApplyTexture(const Material& material) {
    TexturePtr texture = material.mainTexture.empty() ? nullptr : Texture::Find(material.mainTexture);
    if (!texture) {
        // The insert succeeds once per texture name, so a missing texture is logged once and not
        // at each draw.
        if (!material.mainTexture.empty() && missingTextures.insert(material.mainTexture).second)
            Debug::LogWarning("Material " + material.name + " names the texture " + material.mainTexture +
                              ", which is not registered; drawn untextured");
        glUniform1i(shader.textured, 0);
        return;
    }
    // The frame number marks the texture as used, which the eviction in Draw goes by.
    textures.Bind(*texture, currentFrame);
    glUniform1i(shader.textured, 1);
    const Vector2 scale = material.mainTextureScale, offset = material.mainTextureOffset;
    glUniform4f(shader.textureTransform, scale.x, scale.y, offset.x, offset.y);
}

void GlRenderer::AddText(const DrawItem& item) {
    // The cast relies on item.kind, which DrawCamera has checked. The line and particle paths do
    // the same.
    const auto& text = static_cast<const TextMesh&>(*item.renderer);
    if (text.text.empty()) return;
    // The atlas is created by the first text that has something to show, so scenes without text
    // never pay for it.
    if (!glyphs) glyphs = std::make_unique<GlyphAtlas>();
    glyphQuads.clear();
    glyphs->Layout(text, glyphQuads);
    Color colour = text.color;
    // Only the first material counts, and it tints the text's own colour.
    if (!item.materials.empty() && item.materials.front()) colour = colour * item.materials.front()->color;
    const Matrix4x4& m = item.localToWorld;
    const Vector3 facing = m.MultiplyVector(Vector3::back());
    for (const GlyphQuad& q : glyphQuads) {
        // Corners go to world space here, because texts with different transforms end up in the
        // same batch.
        const Vector3 corners[4] = {
            m.MultiplyPoint3x4({q.min.x, q.min.y, 0}), m.MultiplyPoint3x4({q.max.x, q.min.y, 0}),
            m.MultiplyPoint3x4({q.max.x, q.max.y, 0}), m.MultiplyPoint3x4({q.min.x, q.max.y, 0})};
        const float uv[4][2] = {{q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y},
                                {q.uvMin.x, q.uvMax.y}};
        // The quad is split along the diagonal from corner 0 to corner 2, giving triangles 0-3-2
        // and 0-2-1.
        for (int k : {0, 3, 2, 0, 2, 1}) Push(textVertices, corners[k], facing, uv[k][0], uv[k][1], colour);
    }
}

// Draws the collected texts in one call. Without any it returns before touching GL state, so
// DrawCamera can call it twice.
void GlRenderer::DrawTextBatch() {
    if (textVertices.empty() || !glyphs) return;
    glUniform1i(shader.mode, int(SurfaceMode::Text));
    // White, because each vertex already carries its text's colour.
    glUniform4f(shader.color, 1, 1, 1, 1);
    glUniform3f(shader.emission, 0, 0, 0);
    glUniform1i(shader.textured, 0);
    textures.Bind(*glyphs->texture(), currentFrame);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Unlike transparent surfaces, texts blend and write depth as well.
    glDepthMask(GL_TRUE);
    // Readable from the front, mirrored from behind, never missing.
    glDisable(GL_CULL_FACE);
    glUniformMatrix4fv(shader.model, 1, GL_FALSE, kIdentity);
    glUniformMatrix3fv(shader.normalMatrix, 1, GL_FALSE, kIdentity3);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // The buffer gets new storage at each upload, so draws already issued keep their data.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(textVertices.size() * sizeof(float)), textVertices.data(),
                 GL_STREAM_DRAW);
    const GLsizei vertices = GLsizei(textVertices.size() / VertexLayout::Floats);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    ++calls;
    triangleCount += vertices / 3;
    textVertices.clear();
}

// Sets mode, colours, texture, blending and depth writes for the next draw. An item without a
// material is drawn with a default-constructed one. Culling is left to the caller, since it
// depends on the shape and not on the material.
void GlRenderer::ApplyMaterial(const Material* material, const DrawItem& item, Surface surface) {
    static const Material fallback;
    const Material& m = material ? *material : fallback;
    const bool particles = surface == Surface::Particles;
    // Any one of these is enough: being particles, the item's queue, or the material's own
    // transparency or shader kind.
    const bool transparent = particles || item.queue >= RenderQueue::Transparent || m.isTransparent() ||
                             m.shader == ShaderKind::Transparent;
    SurfaceMode mode = ModeOf(m.shader);
    if (particles) mode = SurfaceMode::Particle;
    // A strip has no surface to light; an emissive one still glows.
    if (surface == Surface::Strip && mode == SurfaceMode::Lit) mode = SurfaceMode::Unlit;
    glUniform1i(shader.mode, int(mode));
    glUniform4f(shader.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(shader.emission, m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
    ApplyTexture(m);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against the depth of opaque ones, but do not write
        // their own, so they cannot hide what is blended after them.
        glDepthMask(GL_FALSE);
    } else {
        // Both settings are restored explicitly, as the item before may have been transparent.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void GlRenderer::DrawMeshItem(const DrawItem& item, std::uint64_t frame) {
    if (!item.mesh || item.mesh->vertexCount() == 0) return;
    GpuMesh& gpu = Upload(*item.mesh, frame);
    float normal[9];
    NormalMatrix(item.localToWorld, normal);
    glUniformMatrix4fv(shader.model, 1, GL_FALSE, item.localToWorld.m);
    glUniformMatrix3fv(shader.normalMatrix, 1, GL_FALSE, normal);
    // A mirrored object turns its faces inside out.
    glFrontFace(item.localToWorld.determinant() < 0 ? GL_CCW : GL_CW);
    // Texts, lines and particles turn culling off, so each mesh turns it on again.
    glEnable(GL_CULL_FACE);
    glBindVertexArray(gpu.vao);
    for (size_t sub = 0; sub < gpu.subMeshes.size(); ++sub) {
        const auto [offset, count] = gpu.subMeshes[sub];
        if (count == 0) continue;
        // With fewer materials than submeshes the last one repeats: two materials on three
        // submeshes are used as 0, 1, 1.
        const Material* material =
            item.materials.empty() ? nullptr : item.materials[std::min(sub, item.materials.size() - 1)].get();
        ApplyMaterial(material, item, Surface::Mesh);
        // With an element buffer bound, the last argument is a byte offset and not an address: a
        // start of 6 indices becomes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::uintptr_t(offset * sizeof(std::uint32_t))));
        ++calls;
        triangleCount += count / 3;
    }
    // The winding is set back, so a mirrored mesh does not affect later draws.
    glFrontFace(GL_CW);
}

// Builds a flat strip that turns towards the camera, two triangles per segment, so it has to be
// rebuilt for each camera.
void GlRenderer::DrawLineItem(const DrawItem& item, const Vector3& cameraPosition) {
    const auto& line = static_cast<const LineRenderer&>(*item.renderer);
    // A copy, because the transform and the closing point must not change the renderer's own
    // positions.
    std::vector<Vector3> points = line.positions();
    if (!line.useWorldSpace)
        for (Vector3& p : points) p = item.localToWorld.MultiplyPoint3x4(p);
    // A loop is closed by repeating its first point; two points would only run back over the same
    // segment.
    if (line.loop && points.size() > 2) points.push_back(points.front());
    if (points.size() < 2) return;
    scratch.clear();
    const size_t last = points.size() - 1;
    std::vector<Vector3> sides(points.size());
    // The direction at an inner point runs from its previous to its next neighbour, so both
    // segments share one edge at a bend. The end points use their single segment.
    for (size_t i = 0; i <= last; ++i) {
        // Across the line and the view, so the strip shows its full width.
        const Vector3 along = points[std::min(i + 1, last)] - points[i == 0 ? 0 : i - 1];
        Vector3 side = Vector3::Cross(along, cameraPosition - points[i]);
        // When the line points straight at the camera the cross product nearly vanishes and has no
        // usable direction, so right stands in.
        sides[i] = side.sqrMagnitude() > 1e-12f ? side.normalized() : Vector3::right();
    }
    auto widthAt = [&](size_t i) {
        // Half the width goes to each side. From width 2 to 1 over five points, the middle one has
        // 1.5 and so 0.75 per side, with a multiplier of 1. At least two points remain here, so
        // `last` is not zero.
        return Mathf::Lerp(line.startWidth, line.endWidth, float(i) / float(last)) * line.widthMultiplier * 0.5f;
    };
    auto colourAt = [&](size_t i) { return Color::Lerp(line.startColor, line.endColor, float(i) / float(last)); };
    // A texture stretches once along the whole line, by length, so its offset scrolls it evenly.
    std::vector<float>& along = lineLengths;
    along.assign(points.size(), 0.0f);
    // Running length, scaled to 0..1 below: segments of 1 and 3 give 0, 0.25 and 1. Width and
    // colour go by point number instead, so unevenly spaced points affect them differently.
    for (size_t i = 1; i <= last; ++i) along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    // When all points coincide, a length of 1 avoids dividing by zero.
    const float length = along[last] > 0 ? along[last] : 1.0f;
    for (float& u : along) u /= length;
    for (size_t i = 0; i < last; ++i) {
        const Vector3 a0 = points[i] - sides[i] * widthAt(i), a1 = points[i] + sides[i] * widthAt(i);
        const Vector3 b0 = points[i + 1] - sides[i + 1] * widthAt(i + 1);
        const Vector3 b1 = points[i + 1] + sides[i + 1] * widthAt(i + 1);
        const Color ca = colourAt(i), cb = colourAt(i + 1);
        const Vector3 up = Vector3::up();
        const float ua = along[i], ub = along[i + 1];
        Push(scratch, a0, up, ua, 0, ca);
        Push(scratch, b0, up, ub, 0, cb);
        Push(scratch, b1, up, ub, 1, cb);
        Push(scratch, a0, up, ua, 0, ca);
        Push(scratch, b1, up, ub, 1, cb);
        Push(scratch, a1, up, ua, 1, ca);
    }
    DrawStream(item, Surface::Strip);
}

// Turns each particle into a square spanned by the camera's right and up axes, so it faces the
// view whatever the system's own rotation. Like the line strip, it is specific to one camera.
void GlRenderer::DrawParticleItem(const DrawItem& item, const Matrix4x4& cameraToWorld) {
    const auto& system = static_cast<const ParticleSystem&>(*item.renderer);
    if (system.particles().empty()) return;
    const Vector3 right = cameraToWorld.MultiplyVector(Vector3::right()).normalized();
    const Vector3 up = cameraToWorld.MultiplyVector(Vector3::up()).normalized();
    const Vector3 facing = Vector3::Cross(up, right);
    scratch.clear();
    for (const Particle& p : system.particles()) {
        const Vector3 centre = system.WorldPosition(p);
        // Half the size each way from the centre, so `size` is the full edge length.
        const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        const Vector3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 2, 1, 0, 3, 2}) Push(scratch, corners[k], facing, uv[k][0], uv[k][1], p.color);
    }
    DrawStream(item, Surface::Particles);
}

// Uploads and draws what the line or particle path left in scratch, which must be world-space
// triangles. Only the item's first material is used, as a stream has no submeshes.
void GlRenderer::DrawStream(const DrawItem& item, Surface surface) {
    if (scratch.empty()) return;
    ApplyMaterial(item.materials.empty() ? nullptr : item.materials.front().get(), item, surface);
    // Strips and billboards may be seen from either side.
    glDisable(GL_CULL_FACE);
    glUniformMatrix4fv(shader.model, 1, GL_FALSE, kIdentity);
    glUniformMatrix3fv(shader.normalMatrix, 1, GL_FALSE, kIdentity3);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(), GL_STREAM_DRAW);
    const GLsizei vertices = GLsizei(scratch.size() / VertexLayout::Floats);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    ++calls;
    triangleCount += vertices / 3;
}

}  // namespace citydrive::desktop
