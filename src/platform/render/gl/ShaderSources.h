#pragma once
// The renderer's GLSL, one vertex + fragment pair per program. The bodies
// carry no #version line and stay within GLSL ES 3.00, so the same text runs
// on desktop GL 3.3 core and on GLES 3.0 (phones): the renderer puts the
// version line of its context first, and the shader check (a test) validates
// every body as ES 3.00 with glslangValidator.
//
// Attribute locations are part of the contract with the passes that feed the
// programs (GlMeshPass, GlQuadBuffer); a change here changes them too.

#include <span>
#include <string>

namespace eng {

enum class ShaderTarget { DesktopGl33, GlEs30 };

struct ShaderProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Lit, fogged, instanced meshes: per-vertex position, normal, uv; per-instance
// model matrix, normal matrix and colour (the material's or the renderer's
// instance colour).
extern const ShaderProgramSource kMeshShader;
// Coloured, textured quads (sprites, billboards, UI) with optional fog.
extern const ShaderProgramSource kQuadShader;

// Every program the renderer builds.
std::span<const ShaderProgramSource> AllShaderPrograms();

// "#version ...\n" for the target.
const char* ShaderVersionLine(ShaderTarget target);
// The body as a complete shader for the target.
std::string ShaderForTarget(const char* body, ShaderTarget target);

}  // namespace eng
