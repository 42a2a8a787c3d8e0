/*
 * Compiles and links the mesh and quad programs, finds their uniforms and sets the values shared
 * by a frame. Build links first and locates afterwards, because uniform locations exist only in a
 * linked program. A failed compile or link is passed up as id 0, and one failure makes Build
 * release both programs. SetFrame comes before a pass sets its own uniforms, since it makes the
 * program current.
 */
#include "platform/render/gl/GlShaders.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/render/RenderWorld.h"

namespace eng {
namespace {

// True when a shader compiled or a program linked; otherwise logs GL's reason.
bool BuildSucceeded(GLuint object, bool program, const char* name) {
    GLint ok = 0;
    (program ? glGetProgramiv : glGetShaderiv)(object, program ? GL_LINK_STATUS : GL_COMPILE_STATUS,
                                               &ok);
    if (ok) {
        return true;
    }
    // Holds up to 2047 characters of GL's message; a longer one is cut. Zero filling keeps it a
    // valid string if GL writes nothing.
    char log[2048] = {};
    (program ? glGetProgramInfoLog : glGetShaderInfoLog)(object, sizeof log, nullptr, log);
    Log::Error("renderer: the {} shader {} failed: {}", name,
               program ? "program did not link" : "did not compile", log);
    return false;
}

GLuint CompileShader(GLenum kind, const char* body, ShaderTarget target, const char* name) {
    // Kept in a local so that the pointer taken from it stays valid until glShaderSource has
    // copied the text.
    const std::string text = ShaderForTarget(body, target);
    const char* source = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    if (!BuildSucceeded(s, false, name)) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkProgram(const ShaderProgramSource& src, ShaderTarget target) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, src.vertex, target, src.name);
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, src.fragment, target, src.name);
    // Both stages are compiled before this test, so errors in both reach the log in one run.
    if (!v || !f) {
        // Deleting shader 0 does nothing, so this frees whichever stage did compile.
        glDeleteShader(v);
        glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes away with the program, so neither
    // exit below has shaders left to free.
    glDeleteShader(v);
    glDeleteShader(f);
    if (!BuildSucceeded(p, true, src.name)) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

void CommonUniforms::LocateCommon() {
    // A name the linked program does not use gives -1, which the glUniform calls ignore, so unused
    // uniforms need no special case.
    viewProj = glGetUniformLocation(id, "uViewProj");
    texture = glGetUniformLocation(id, "uTexture");
    cameraPos = glGetUniformLocation(id, "uCameraPos");
    fog = glGetUniformLocation(id, "uFog");
    fogColor = glGetUniformLocation(id, "uFogColor");
    fogRange = glGetUniformLocation(id, "uFogRange");
}

void CommonUniforms::SetFrame(const Mat4& viewProjMatrix, const Vec3& eye, const FogSettings& f,
                              bool fogged) const {
    glUseProgram(id);
    glUniformMatrix4fv(viewProj, 1, GL_FALSE, &viewProjMatrix[0][0]);
    glUniform1i(texture, 0);
    glUniform3f(cameraPos, eye.x, eye.y, eye.z);
    // Fog needs both the pass's consent and the scene's setting.
    glUniform1i(fog, fogged && f.enabled ? 1 : 0);
    glUniform3f(fogColor, f.color.r, f.color.g, f.color.b);
    glUniform2f(fogRange, f.start, f.end);
    // The sampler was pointed at unit 0 above, so that unit is made active for the texture binds
    // that follow.
    glActiveTexture(GL_TEXTURE0);
}

void MeshProgram::Locate() {
    LocateCommon();
    texScale = glGetUniformLocation(id, "uTexScale");
    emission = glGetUniformLocation(id, "uEmission");
    smoothness = glGetUniformLocation(id, "uSmoothness");
    unlit = glGetUniformLocation(id, "uUnlit");
    lightDir = glGetUniformLocation(id, "uLightDir");
    lightColor = glGetUniformLocation(id, "uLightColor");
    ambient = glGetUniformLocation(id, "uAmbient");
}

bool GlShaders::Build(ShaderTarget target) {
    mesh.id = LinkProgram(kMeshShader, target);
    quad.id = LinkProgram(kQuadShader, target);
    // Testing after both links lets one run report problems in either program.
    if (!mesh.id || !quad.id) {
        Release();
        return false;
    }
    mesh.Locate();
    quad.Locate();
    return true;
}

void GlShaders::Release() {
    glDeleteProgram(mesh.id);
    glDeleteProgram(quad.id);
    // Resetting the whole struct discards the uniform locations together with the id, as they mean
    // nothing for another program.
    mesh = MeshProgram{};
    quad = QuadProgram{};
}

}  // namespace eng
