/*
 * Draws one frame into an offscreen target and presents it. With a main camera the world goes
 * first: sky, opaque meshes, sprites, blended meshes, then billboards; the UI and its overlay
 * follow even without one. The passes share the shaders, quad buffer and texture cache held in
 * Impl. Construction makes GL calls, so a context must be current by then.
 */
#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlFrameTarget.h"
#include "platform/render/gl/GlMeshPass.h"
#include "platform/render/gl/GlQuadBuffer.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlSpritePass.h"
#include "platform/render/gl/GlTextureCache.h"
#include "platform/render/gl/GlUiPass.h"

namespace eng {

// Declaration order matters: members are initialised from top to bottom, and the passes take the
// context, shaders, quads and textures declared above them.
struct GlRenderer::Impl {
    uint64_t context = GlContext::Begin();
    bool ok = false;
    GlShaders shaders;
    GlTextureCache textures{context};
    GlQuadBuffer quads;
    GlFrameTarget target;
    GlMeshPass meshes{context, shaders.mesh, textures};
    GlSpritePass sprites{shaders.quad, quads, textures};
    GlUiPass ui{shaders.quad, quads, textures};
    bool hasFrame = false;

    bool Init() {
        ShaderTarget version =
            epoxy_is_desktop_gl() ? ShaderTarget::DesktopGl33 : ShaderTarget::GlEs30;
        // If the shaders fail, no buffers are created and ok stays false, which turns Render and
        // Finish into no-ops.
        if (!shaders.Build(version)) {
            return false;
        }
        meshes.Create();
        quads.Create();
        return true;
    }

    // Runs after a failed Init too, so each Release here must accept objects that were never
    // created.
    void Shutdown() {
        target.Release();
        shaders.Release();
        meshes.Release();
        quads.Release();
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {
    impl_->ok = impl_->Init();
    if (impl_->ok) {
        Log::Info("renderer: OpenGL {} ({})",
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
}

GlRenderer::~GlRenderer() {
    impl_->Shutdown();
    GlContext::End();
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
    // The size is checked first, so Ensure never sees an empty screen. Returning here leaves the
    // previous stats in place.
    if (width <= 0 || height <= 0 || !impl_->target.Ensure(width, height)) {
        return;
    }
    stats_ = RenderStats{};
    Impl& g = *impl_;

    glBindFramebuffer(GL_FRAMEBUFFER, g.target.drawFbo());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise part of
    // the old frame or its depth could remain.
    glDepthMask(GL_TRUE);
    const Color& clear = world->clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (Camera* cam = Camera::main()) {
        // With the depth test off the sky writes no depth, so whatever is drawn later covers it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        g.ui.DrawSky(*cam, *world, width, height, stats_);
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
        g.meshes.Draw(batches, false, viewProj, eye, *world, stats_);

        glEnable(GL_BLEND);
        // Blended surfaces are still tested against the opaque depth but write none, so they do
        // not cut holes in one another.
        glDepthMask(GL_FALSE);
        // Flat quads have to show from either side, so culling is on only around the mesh draws.
        glDisable(GL_CULL_FACE);
        g.sprites.DrawSprites(*world, viewProj, eye, rot * Vectors::Forward, stats_);
        glEnable(GL_CULL_FACE);
        g.meshes.Draw(batches, true, viewProj, eye, *world, stats_);
        glDisable(GL_CULL_FACE);
        g.sprites.DrawBillboards(world->queue(), *world, viewProj, eye, rot, stats_);
    }

    // The UI ignores the depth left by the world and so lands on top; the overlay comes last,
    // above the rest of the UI.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    g.ui.DrawUi(world->queue().ui, width, height, stats_);
    g.ui.DrawUi(world->queue().overlay, width, height, stats_);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    g.target.ResolveAndPresent();
    g.hasFrame = true;
}

void GlRenderer::Finish() const {
    // glFinish blocks until the GPU has completed the commands issued so far.
    if (impl_->ok) {
        glFinish();
    }
}

std::optional<Image> GlRenderer::ReadFrame() const {
    // There is nothing to read until one Render has run to its end.
    if (!impl_->hasFrame) {
        return std::nullopt;
    }
    return impl_->target.Read();
}

}  // namespace eng
