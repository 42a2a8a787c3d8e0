/*
 * Holds the GLSL text of the mesh and quad programs and turns a body into a complete shader for a
 * given target. The bodies sit in constant arrays, a table pairs them up, and the public constants
 * and the span both read from that table. ShaderForTarget then joins the version line and a body
 * into a new string.
 */
#include "platform/render/gl/ShaderSources.h"

namespace eng {
namespace {

// A mat4 attribute needs four locations, so the model matrix arrives as columns in 3 to 6. The
// normal matrix takes 7 to 9, of which just xyz is used.
constexpr char kMeshVs[] = R"(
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
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec2 uTexScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
    vUv = aUv * uTexScale;
    vColor = iColor;
    gl_Position = uViewProj * world;
}
)";

// uLightDir points away from the light and is not normalised here, so it must arrive with unit
// length. The ambient factor runs from 0.6 for normals facing down to 1.0 for those facing up.
// Emission is added before the fog, so glowing surfaces fade with distance too. With a fog range
// of 10 to 50, a point 30 away keeps half its colour; the 0.001 floor avoids dividing by zero when
// both ends are equal.
constexpr char kMeshFs[] = R"(
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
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
    vec4 base = vColor * texture(uTexture, vUv);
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

// There is no model matrix: positions must already be in the space that uViewProj expects, world
// units for sprites and pixels for UI.
constexpr char kQuadVs[] = R"(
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

// The fog formula matches the mesh shader's and should change together with it, or quads and
// meshes at one distance would fade differently. Alpha is left unfogged, so transparent edges stay
// transparent.
constexpr char kQuadFs[] = R"(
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

// The order matters, since the two constants below pick their entries by index.
constexpr ShaderProgramSource kPrograms[] = {
    {"mesh", kMeshVs, kMeshFs},
    {"quad", kQuadVs, kQuadFs},
};

}  // namespace

const ShaderProgramSource kMeshShader = kPrograms[0];
const ShaderProgramSource kQuadShader = kPrograms[1];

// The span views a static array, so callers may keep it for the program's lifetime.
std::span<const ShaderProgramSource> AllShaderPrograms() {
    return kPrograms;
}

const char* ShaderVersionLine(ShaderTarget target) {
    return target == ShaderTarget::GlEs30 ? "#version 300 es\n" : "#version 330 core\n";
}

// GLSL wants #version before anything else but blanks and comments, so it is put in front of the
// body.
std::string ShaderForTarget(const char* body, ShaderTarget target) {
    return std::string(ShaderVersionLine(target)) + body;
}

}  // namespace eng
