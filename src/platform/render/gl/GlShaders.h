#pragma once
// The renderer's GL programs, built from ShaderSources for the context's
// target, with the uniform locations the passes set. Handles are GL names
// (GLuint / GLint) kept as plain integers so this header needs no GL header.
// Main thread only, with the context current.

#include "platform/core/Math.h"
#include "platform/render/gl/ShaderSources.h"

namespace eng {

struct FogSettings;

// Uniforms both programs have.
struct CommonUniforms {
    unsigned id = 0;
    int viewProj = -1, texture = -1, cameraPos = -1, fog = -1, fogColor = -1, fogRange = -1;

    // Uses the program and sets the camera and fog state shared by every draw
    // of a pass; texture unit 0 is left active.
    void SetFrame(const Mat4& viewProjMatrix, const Vec3& eye, const FogSettings& f,
                  bool fogged) const;

  protected:
    void LocateCommon();
};

struct MeshProgram : CommonUniforms {
    int texScale = -1, emission = -1, smoothness = -1, unlit = -1, lightDir = -1, lightColor = -1,
        ambient = -1;
    void Locate();
};

struct QuadProgram : CommonUniforms {
    void Locate() { LocateCommon(); }
};

class GlShaders {
  public:
    // Compiles and links every program for `target`; false (logged with GL's
    // reason) when one fails, and then no program is kept.
    bool Build(ShaderTarget target);
    void Release();

    MeshProgram mesh;
    QuadProgram quad;
};

}  // namespace eng
