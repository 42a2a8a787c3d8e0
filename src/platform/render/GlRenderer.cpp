#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"

namespace eng {
namespace {

// One float vertex attribute read from an interleaved buffer.
void FloatAttrib(GLuint index, GLint count, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset));
}

// The id of the renderer whose context is alive; GPU handles made by another
// (a previous engine, a previous window) are stale and are remade.
std::atomic<uint64_t> g_liveContext{0};
std::atomic<uint64_t> g_nextContext{1};

// A copied Mesh or Image carries its original's handle; `owner` tells them
// apart, so editing the copy never rewrites the original's GPU data.
struct GpuMesh {
    uint64_t context = 0;
    const void* owner = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    ~GpuMesh() {
        if (context != 0 && context == g_liveContext) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ibo);
        }
    }
};

struct GpuTexture {
    uint64_t context = 0;
    const void* owner = nullptr;
    GLuint texture = 0;
    bool repeat = false;
    ~GpuTexture() {
        if (context != 0 && context == g_liveContext) {
            glDeleteTextures(1, &texture);
        }
    }
};

// Per-instance data of a mesh draw: the model matrix and the normal matrix
// (three columns, w unused), 7 vec4 attributes in all.
struct InstanceData {
    Vec4 model[4];
    Vec4 normal[3];
};
constexpr GLuint kInstanceAttrib = 3;
constexpr GLuint kInstanceAttribCount = 7;

struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

const char* kMeshVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iNormal0;
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
uniform mat4 uViewProj;
uniform vec2 uTexScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
    vUv = aUv * uTexScale;
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform bool uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform bool uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 base = uColor * texture(uTexture, vUv);
    vec3 c = base.rgb;
    if (!uUnlit) {
        vec3 n = normalize(vNormal);
        vec3 toLight = -uLightDir;
        float diffuse = max(dot(n, toLight), 0.0);
        // A little light from the sky above keeps shadowed sides readable.
        float sky = 0.5 + 0.5 * n.y;
        vec3 toEye = normalize(uCameraPos - vWorld);
        vec3 h = normalize(toLight + toEye);
        float shininess = mix(8.0, 96.0, uSmoothness);
        float spec = pow(max(dot(n, h), 0.0), shininess) * uSmoothness * step(0.0, diffuse);
        c = base.rgb * (uAmbient * (0.6 + 0.4 * sky) + uLightColor * diffuse) + uLightColor * spec * 0.5;
    }
    c += uEmission;
    if (uFog) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, base.a);
}
)";

const char* kQuadVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kQuadFs = R"(
precision mediump float;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform bool uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (uFog) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

// True when a shader compiled or a program linked; otherwise logs GL's reason.
bool BuildSucceeded(GLuint object, bool program) {
    GLint ok = 0;
    (program ? glGetProgramiv : glGetShaderiv)(object, program ? GL_LINK_STATUS : GL_COMPILE_STATUS,
                                               &ok);
    if (ok) {
        return true;
    }
    char log[2048] = {};
    (program ? glGetProgramInfoLog : glGetShaderInfoLog)(object, sizeof log, nullptr, log);
    Log::Error("renderer: a shader {} failed: {}",
               program ? "program did not link" : "did not compile", log);
    return false;
}

GLuint CompileShader(GLenum kind, const char* body) {
    // Desktop GL 3.3 core; the bodies stay within GLSL ES 3.00.
    const char* sources[2] = {"#version 330 core\n", body};
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    if (!BuildSucceeded(s, false)) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkProgram(const char* vs, const char* fs) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs);
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        glDeleteShader(v);
        glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    if (!BuildSucceeded(p, true)) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Uniforms both programs have.
struct CommonUniforms {
    GLuint id = 0;
    GLint viewProj = -1, texture = -1, cameraPos = -1, fog = -1, fogColor = -1, fogRange = -1;
    void LocateCommon() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        texture = glGetUniformLocation(id, "uTexture");
        cameraPos = glGetUniformLocation(id, "uCameraPos");
        fog = glGetUniformLocation(id, "uFog");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fogRange = glGetUniformLocation(id, "uFogRange");
    }
    // Camera and fog state shared by every draw of a pass.
    void SetFrame(const Mat4& viewProjMatrix, const Vec3& eye, const FogSettings& f,
                  bool fogged) const {
        glUseProgram(id);
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, &viewProjMatrix[0][0]);
        glUniform1i(texture, 0);
        glUniform3f(cameraPos, eye.x, eye.y, eye.z);
        glUniform1i(fog, fogged && f.enabled ? 1 : 0);
        glUniform3f(fogColor, f.color.r, f.color.g, f.color.b);
        glUniform2f(fogRange, f.start, f.end);
        glActiveTexture(GL_TEXTURE0);
    }
};

struct MeshProgram : CommonUniforms {
    GLint texScale = -1, color = -1, emission = -1, smoothness = -1, unlit = -1, lightDir = -1,
          lightColor = -1, ambient = -1;
    void Locate() {
        LocateCommon();
        texScale = glGetUniformLocation(id, "uTexScale");
        color = glGetUniformLocation(id, "uColor");
        emission = glGetUniformLocation(id, "uEmission");
        smoothness = glGetUniformLocation(id, "uSmoothness");
        unlit = glGetUniformLocation(id, "uUnlit");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
    }
};

struct QuadProgram : CommonUniforms {
    void Locate() { LocateCommon(); }
};

// A soft round dot: the texture of particles that name none.
Image MakeDot() {
    const int n = 64;
    Image img(n, n, Colors::Clear);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            img.SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a)));
        }
    }
    return img;
}

// Where the frame is drawn: a multisampled target resolved into a plain one
// that keeps the last frame for capture and for the window.
struct FrameTarget {
    int width = 0, height = 0;
    int samples = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint fbo = 0, color = 0, depth = 0;

    void Release() {
        GLuint fbos[2] = {msFbo, fbo};
        GLuint rbs[4] = {msColor, msDepth, color, depth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(4, rbs);
        *this = FrameTarget{};
    }

    static bool Build(GLuint& fb, GLuint& col, GLuint& dep, int w, int h, int samples) {
        glGenFramebuffers(1, &fb);
        glGenRenderbuffers(1, &col);
        glGenRenderbuffers(1, &dep);
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glBindRenderbuffer(GL_RENDERBUFFER, col);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, col);
        glBindRenderbuffer(GL_RENDERBUFFER, dep);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, dep);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    bool Ensure(int w, int h) {
        if (w == width && h == height && fbo) {
            return true;
        }
        Release();
        width = w;
        height = h;
        if (!Build(fbo, color, depth, w, h, 0)) {
            Log::Error("renderer: the {}x{} frame target is incomplete", w, h);
            Release();
            return false;
        }
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(4, static_cast<int>(maxSamples));
        if (samples > 1 && !Build(msFbo, msColor, msDepth, w, h, samples)) {
            // Drawing straight into the plain target only loses the smoothing.
            GLuint fbos[1] = {msFbo};
            GLuint rbs[2] = {msColor, msDepth};
            glDeleteFramebuffers(1, fbos);
            glDeleteRenderbuffers(2, rbs);
            msFbo = msColor = msDepth = 0;
            samples = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    GLuint drawFbo() const { return msFbo ? msFbo : fbo; }
};

}  // namespace

struct GlRenderer::Impl {
    uint64_t context = g_nextContext++;
    bool ok = false;
    MeshProgram mesh;
    QuadProgram quad;
    GLuint instanceBuffer = 0;
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    Image white{1, 1, Colors::White};
    Image dot = MakeDot();
    FrameTarget target;
    bool hasFrame = false;
    std::vector<InstanceData> instances;
    std::vector<QuadVertex> quadVertices;
    std::vector<uint32_t> quadIndices;
    RenderStats* stats = nullptr;

    // --- GPU copies ---
    GpuMesh* Upload(const Mesh& m) {
        auto gpu = std::static_pointer_cast<GpuMesh>(m.gpu);
        if (!gpu || gpu->context != context || gpu->owner != &m) {
            gpu = std::make_shared<GpuMesh>();
            gpu->context = context;
            gpu->owner = &m;
            glGenVertexArrays(1, &gpu->vao);
            glGenBuffers(1, &gpu->vbo);
            glGenBuffers(1, &gpu->ibo);
            glBindVertexArray(gpu->vao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
            auto stride = static_cast<GLsizei>(sizeof(Vertex));
            FloatAttrib(0, 3, stride, offsetof(Vertex, position));
            FloatAttrib(1, 3, stride, offsetof(Vertex, normal));
            FloatAttrib(2, 2, stride, offsetof(Vertex, uv));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
            for (GLuint i = 0; i < kInstanceAttribCount; ++i) {
                glEnableVertexAttribArray(kInstanceAttrib + i);
                glVertexAttribDivisor(kInstanceAttrib + i, 1);
            }
            glBindVertexArray(0);
            m.gpu = gpu;
            m.gpuVersion = 0;
        }
        if (m.gpuVersion != m.version) {
            glBindVertexArray(gpu->vao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                         m.vertices.data(), GL_STATIC_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                         m.indices.data(), GL_STATIC_DRAW);
            glBindVertexArray(0);
            gpu->indexCount = static_cast<GLsizei>(m.indices.size());
            m.gpuVersion = m.version;
            for (uint32_t i : m.indices) {
                if (i >= m.vertices.size()) {
                    Log::Error(
                        "renderer: mesh '{}' has index {} past its {} vertices; it is not drawn",
                        m.name, i, m.vertices.size());
                    gpu->indexCount = 0;
                    break;
                }
            }
        }
        return gpu.get();
    }

    void Bind(const Image* img, bool repeat) {
        if (!img || img->empty() ||
            img->pixels.size() < static_cast<size_t>(img->width) * img->height * 4) {
            img = &white;
        }
        auto gpu = std::static_pointer_cast<GpuTexture>(img->gpu);
        if (!gpu || gpu->context != context || gpu->owner != img) {
            gpu = std::make_shared<GpuTexture>();
            gpu->context = context;
            gpu->owner = img;
            glGenTextures(1, &gpu->texture);
            gpu->repeat = !repeat;  // forces the wrap mode to be set below
            img->gpu = gpu;
            img->gpuVersion = 0;
        }
        glBindTexture(GL_TEXTURE_2D, gpu->texture);
        if (img->gpuVersion != img->version) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, img->pixels.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            img->gpuVersion = img->version;
        }
        if (gpu->repeat != repeat) {
            GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            gpu->repeat = repeat;
        }
    }

    bool Init() {
        mesh.id = LinkProgram(kMeshVs, kMeshFs);
        quad.id = LinkProgram(kQuadVs, kQuadFs);
        if (!mesh.id || !quad.id) {
            return false;
        }
        mesh.Locate();
        quad.Locate();
        glGenBuffers(1, &instanceBuffer);
        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadVbo);
        glGenBuffers(1, &quadIbo);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        FloatAttrib(0, 3, stride, offsetof(QuadVertex, position));
        FloatAttrib(1, 2, stride, offsetof(QuadVertex, uv));
        FloatAttrib(2, 4, stride, offsetof(QuadVertex, color));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBindVertexArray(0);
        return true;
    }

    void Shutdown() {
        target.Release();
        glDeleteProgram(mesh.id);
        glDeleteProgram(quad.id);
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteVertexArrays(1, &quadVao);
        glDeleteBuffers(1, &quadVbo);
        glDeleteBuffers(1, &quadIbo);
    }

    // --- passes ---
    void DrawMeshBatches(const std::vector<DrawBatch>& batches, bool blended, const Mat4& viewProj,
                         const Vec3& eye, const RenderWorld& world) {
        mesh.SetFrame(viewProj, eye, world.fog, true);
        glUniform3f(mesh.ambient, world.ambient.r, world.ambient.g, world.ambient.b);
        Light* light = Light::main();
        Vec3 dir = light ? SafeNormalize(light->direction()) : Vec3(0, -1, 0);
        Color lc = light ? light->color * light->intensity : Colors::Black;
        glUniform3f(mesh.lightDir, dir.x, dir.y, dir.z);
        glUniform3f(mesh.lightColor, lc.r, lc.g, lc.b);

        // Every batch's instances go into one buffer; each draw points at its slice.
        instances.clear();
        for (const DrawBatch& b : batches) {
            if (b.blended() != blended) {
                continue;
            }
            for (const Mat4& m : b.instances) {
                InstanceData d;
                for (int c = 0; c < 4; ++c) {
                    d.model[c] = m[c];
                }
                glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
                for (int c = 0; c < 3; ++c) {
                    d.normal[c] = Vec4(n[c], 0.0f);
                }
                instances.push_back(d);
            }
        }
        if (instances.empty()) {
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                     instances.data(), GL_STREAM_DRAW);
        size_t first = 0;
        for (const DrawBatch& b : batches) {
            if (b.blended() != blended || b.instances.empty()) {
                continue;
            }
            const Material& mat = *b.material;
            if (blended) {
                glBlendFunc(GL_SRC_ALPHA, mat.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            }
            glUniform4f(mesh.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            glUniform3f(mesh.emission, mat.emission.r, mat.emission.g, mat.emission.b);
            glUniform1f(mesh.smoothness, Mathf::Clamp01(mat.smoothness));
            glUniform1i(mesh.unlit, mat.unlit ? 1 : 0);
            glUniform2f(mesh.texScale, mat.textureScale.x, mat.textureScale.y);
            Bind(mat.texture.get(), true);
            GpuMesh* gpu = Upload(*b.mesh);
            if (gpu->indexCount == 0) {
                first += b.instances.size();
                continue;
            }
            glBindVertexArray(gpu->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            auto stride = static_cast<GLsizei>(sizeof(InstanceData));
            for (GLuint i = 0; i < kInstanceAttribCount; ++i) {
                size_t offset = first * sizeof(InstanceData) + i * sizeof(Vec4);
                glVertexAttribPointer(kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(offset));
            }
            glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++stats->drawCalls;
            first += b.instances.size();
        }
        glBindVertexArray(0);
    }

    void AddQuad(const Vec3 corners[4], const Vec4& uv, const Color& color) {
        auto base = static_cast<uint32_t>(quadVertices.size());
        // corners: bottom-left, bottom-right, top-right, top-left; v runs from the image's top.
        quadVertices.push_back({corners[0], {uv.x, uv.w}, color});
        quadVertices.push_back({corners[1], {uv.z, uv.w}, color});
        quadVertices.push_back({corners[2], {uv.z, uv.y}, color});
        quadVertices.push_back({corners[3], {uv.x, uv.y}, color});
        quadIndices.insert(quadIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    void UploadQuads() {
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(quadVertices.size() * sizeof(QuadVertex)),
                     quadVertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(quadIndices.size() * sizeof(uint32_t)),
                     quadIndices.data(), GL_STREAM_DRAW);
    }

    void DrawQuadRange(size_t firstIndex, size_t count) {
        if (count == 0) {
            return;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)));
        ++stats->drawCalls;
    }

    void DrawSprites(const RenderWorld& world, const Mat4& viewProj, const Vec3& eye,
                     const Vec3& forward) {
        struct Item {
            const SpriteRenderer* renderer;
            float depth;
        };
        std::vector<Item> items;
        for (const SpriteRenderer* s : world.spriteRenderers()) {
            if (s->sprite && s->sprite->image) {
                items.push_back({s, glm::dot(s->transform().position() - eye, forward)});
            }
        }
        if (items.empty()) {
            return;
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
                return a.renderer->sortingOrder < b.renderer->sortingOrder;
            }
            return a.depth > b.depth;
        });
        quadVertices.clear();
        quadIndices.clear();
        for (const Item& it : items) {
            const SpriteRenderer& s = *it.renderer;
            Vec3 local[4];
            s.LocalCorners(local);
            const Mat4& m = s.transform().localToWorldMatrix();
            Vec3 corners[4];
            for (int i = 0; i < 4; ++i) {
                corners[i] = Vec3(m * Vec4(local[i], 1.0f));
            }
            Vec4 uv = s.sprite->uv();
            if (s.flipX) {
                std::swap(uv.x, uv.z);
            }
            if (s.flipY) {
                std::swap(uv.y, uv.w);
            }
            AddQuad(corners, uv, s.color);
        }
        UploadQuads();
        quad.SetFrame(viewProj, eye, world.fog, false);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Consecutive sprites of one image share a draw.
        size_t start = 0;
        for (size_t i = 1; i <= items.size(); ++i) {
            const Image* img = items[start].renderer->sprite->image.get();
            if (i == items.size() || items[i].renderer->sprite->image.get() != img) {
                Bind(img, false);
                DrawQuadRange(start * 6, (i - start) * 6);
                start = i;
            }
        }
        glBindVertexArray(0);
        stats->sprites = static_cast<int>(items.size());
    }

    void DrawBillboards(const RenderQueue& queue, const RenderWorld& world, const Mat4& viewProj,
                        const Vec3& eye, const Quat& camRotation) {
        quadVertices.clear();
        quadIndices.clear();
        Vec3 right = camRotation * Vectors::Right;
        Vec3 up = camRotation * Vectors::Up;
        std::vector<size_t> ends;
        for (const BillboardBatch& b : queue.billboards) {
            for (const Billboard& q : b.quads) {
                float r = q.rotation * Mathf::Deg2Rad;
                Vec3 rx = (right * std::cos(r) + up * std::sin(r)) * (q.size.x * 0.5f);
                Vec3 ry = (up * std::cos(r) - right * std::sin(r)) * (q.size.y * 0.5f);
                Vec3 corners[4] = {q.position - rx - ry, q.position + rx - ry, q.position + rx + ry,
                                   q.position - rx + ry};
                AddQuad(corners, q.uv, q.color);
            }
            ends.push_back(quadIndices.size());
        }
        if (quadIndices.empty()) {
            return;
        }
        UploadQuads();
        quad.SetFrame(viewProj, eye, world.fog, true);
        size_t first = 0;
        for (size_t i = 0; i < queue.billboards.size(); ++i) {
            const BillboardBatch& b = queue.billboards[i];
            glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            Bind(b.texture ? b.texture.get() : &dot, false);
            DrawQuadRange(first, ends[i] - first);
            stats->billboards += static_cast<int>((ends[i] - first) / 6);
            first = ends[i];
        }
        glBindVertexArray(0);
    }

    // With fog on, the sky fades from the clear colour overhead to the fog colour
    // at the horizon, so distant fogged ground meets a sky of the same colour.
    void DrawSky(const Camera& cam, const RenderWorld& world, int width, int height) {
        Vec3 forward = cam.transform().forward();
        Vec3 flat(forward.x, 0.0f, forward.z);
        if (!world.fog.enabled || glm::length(flat) < 1e-3f) {
            return;
        }
        Vec3 horizonPoint = cam.position() + glm::normalize(flat) * 1000.0f;
        Vec3 s = cam.WorldToScreenPoint(horizonPoint);
        auto w = static_cast<float>(width);
        auto h = static_cast<float>(height);
        float horizon = Mathf::Clamp(h - s.y, 0.0f, h);  // from the top
        float band = h * 0.45f;  // how far above the horizon the fade reaches
        Color top = world.clearColor;
        Color fog = world.fog.color;
        float topT = Mathf::Clamp01(horizon / band);
        Color atTop = LerpColor(fog, top, topT);
        UiDrawList sky;
        Vec4 uv(0, 0, 1, 1);
        Vec2 upper[4] = {{0, 0}, {w, 0}, {w, horizon}, {0, horizon}};
        sky.AddQuad(nullptr, upper, uv, atTop);
        // The quad's lower corners take the fog colour.
        sky.vertices[2].color = fog;
        sky.vertices[3].color = fog;
        Vec2 lower[4] = {{0, horizon}, {w, horizon}, {w, h}, {0, h}};
        sky.AddQuad(nullptr, lower, uv, fog);
        if (horizon > band) {
            // Above the fade the sky is the clear colour: split the upper quad at the band's top.
            float split = horizon - band;
            sky.vertices[0].position.y = split;
            sky.vertices[1].position.y = split;
            sky.vertices[0].color = top;
            sky.vertices[1].color = top;
        }
        DrawUi(sky, width, height);
    }

    void DrawUi(const UiDrawList& list, int width, int height) {
        if (list.batches.empty() || list.indices.empty()) {
            return;
        }
        quadVertices.clear();
        quadIndices.assign(list.indices.begin(), list.indices.end());
        for (const UiVertex& v : list.vertices) {
            quadVertices.push_back({Vec3(v.position, 0.0f), v.uv, v.color});
        }
        for (uint32_t& i : quadIndices) {
            if (i >= quadVertices.size()) {
                i = 0;  // a broken index draws a degenerate triangle rather than reading past the
                        // end
            }
        }
        UploadQuads();
        Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f,
                                -1.0f, 1.0f);
        quad.SetFrame(ortho, Vec3(0.0f), FogSettings{}, false);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const UiBatch& b : list.batches) {
            if (b.clip) {
                const Vec4& c = *b.clip;
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(c.x),
                          static_cast<GLint>(static_cast<float>(height) - c.y - c.w),
                          static_cast<GLsizei>(std::max(c.z, 0.0f)),
                          static_cast<GLsizei>(std::max(c.w, 0.0f)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            Bind(b.texture.get(), false);
            size_t first = std::min<size_t>(b.firstIndex, quadIndices.size());
            size_t count = std::min<size_t>(b.indexCount, quadIndices.size() - first);
            DrawQuadRange(first, count);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {
    g_liveContext = impl_->context;
    impl_->stats = &stats_;
    impl_->ok = impl_->Init();
    if (impl_->ok) {
        Log::Info("renderer: OpenGL {} ({})",
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
}

GlRenderer::~GlRenderer() {
    impl_->Shutdown();
    g_liveContext = 0;
}

bool GlRenderer::ok() const {
    return impl_->ok;
}

void GlRenderer::Render() {
    Engine* engine = Engine::TryCurrent();
    RenderWorld* world = RenderWorld::Current();
    if (!impl_->ok || !engine || !world) {
        return;
    }
    int width = engine->screenWidth();
    int height = engine->screenHeight();
    if (width <= 0 || height <= 0 || !impl_->target.Ensure(width, height)) {
        return;
    }
    stats_ = RenderStats{};
    Impl& g = *impl_;

    glBindFramebuffer(GL_FRAMEBUFFER, g.target.drawFbo());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Color& clear = world->clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (Camera* cam = Camera::main()) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        g.DrawSky(*cam, *world, width, height);
        Mat4 viewProj = cam->viewProjectionMatrix();
        Vec3 eye = cam->position();
        Quat rot = cam->transform().rotation();
        Frustum view = Frustum::FromMatrix(viewProj);
        std::vector<DrawBatch> batches = BuildDrawBatches(GatherMeshDraws(*world, &view));
        SortForDrawing(batches, eye);
        for (const DrawBatch& b : batches) {
            stats_.meshInstances += static_cast<int>(b.instances.size());
        }
        stats_.meshBatches = static_cast<int>(batches.size());

        // Outward faces wind clockwise on screen in our left-handed world.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        g.DrawMeshBatches(batches, false, viewProj, eye, *world);

        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        g.DrawSprites(*world, viewProj, eye, rot * Vectors::Forward);
        glEnable(GL_CULL_FACE);
        g.DrawMeshBatches(batches, true, viewProj, eye, *world);
        glDisable(GL_CULL_FACE);
        g.DrawBillboards(world->queue(), *world, viewProj, eye, rot);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    g.DrawUi(world->queue().ui, width, height);
    g.DrawUi(world->queue().overlay, width, height);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    if (g.target.msFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.target.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.target.fbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.target.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.hasFrame = true;
}

void GlRenderer::Finish() const {
    if (impl_->ok) {
        glFinish();
    }
}

std::optional<Image> GlRenderer::ReadFrame() const {
    const Impl& g = *impl_;
    if (!g.hasFrame || !g.target.fbo) {
        return std::nullopt;
    }
    Image img(g.target.width, g.target.height, Colors::Black);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.target.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(img.pixels.size());
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top; images run top to bottom. The frame is opaque.
    size_t stride = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(&img.pixels[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(img.height - 1 - y) * stride], stride);
    }
    for (size_t i = 3; i < img.pixels.size(); i += 4) {
        img.pixels[i] = 255;
    }
    img.MarkChanged();
    return img;
}

}  // namespace eng
