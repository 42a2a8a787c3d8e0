/*
 * Turns a particle system's live particles into UI quads. Setup, run from Awake, stores the system
 * and fixes the UV rectangle, so OnEnable can restart the effect only after it. Update advances
 * the system and marks the mesh dirty; OnPopulateMesh then copies the particles into `buffer_` and
 * emits the quads. Update also uses that buffer to tell whether the last mesh still had particles
 * in it.
 */
#include "ui/ParticlesRenderer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/ui/Canvas.h"

ENG_REGISTER_COMPONENT(ParticlesRenderer, color, raycastTarget, particleSprite)

using eng::ParticleScalingMode;
using eng::ParticleSimulationSpace;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

namespace {
constexpr float kPi = 3.14159265358979f;
}

void ParticlesRenderer::Awake() {
    if (!Setup()) {
        SetEnabled(false);
    }
}

bool ParticlesRenderer::Setup() {
    eng::ParticleSystem* ps = GetComponent<eng::ParticleSystem>();
    if (!ps) {
        eng::Log::Warn(
            "ParticlesRenderer on '{}': no ParticleSystem on the object; it draws nothing",
            gameObject().name);
        return false;
    }
    system_ = ps;
    ps->renderEnabled = false;  // drawn here, in the UI, not as 3D billboards
    // Has to come before the UV rectangle is worked out below, which reads `particleSprite`.
    if (!particleTexture && !particleSprite && ps->sprite) {
        particleSprite = ps->sprite;
    }
    ps->scalingMode = ParticleScalingMode::Hierarchy;
    // A negative maxParticles would turn into a huge size_t, hence the floor of 0.
    buffer_.reserve(static_cast<size_t>(std::max(ps->maxParticles, 0)));
    // The rectangle is worked out only here, so the images must be set before Awake; with neither
    // set it stays all zeros.
    if (particleTexture) {
        _uv = Vec4(0.0f, 0.0f, 1.0f, 1.0f);
    } else if (particleSprite) {
        _uv = particleSprite->uv();
    }
    ready_ = true;
    return true;
}

void ParticlesRenderer::OnEnable() {
    eng::Graphic::OnEnable();
    if (eng::ParticleSystem* ps = system_.get(); ps && ps->playOnAwake) {
        ps->Stop(false, true);
        ps->Play(false);
    }
}

bool ParticlesRenderer::Alive() const {
    const eng::ParticleSystem* ps = system_.get();
    return ps && !ps->isStopped();
}

void ParticlesRenderer::Update() {
    eng::ParticleSystem* ps = system_.get();
    if (!ps) {
        return;
    }
    if (Alive()) {
        ps->Simulate(eng::Time::unscaledDeltaTime(), false, false);
        SetVerticesDirty();
    } else if (!buffer_.empty()) {
        // Clearing the buffer makes this branch run once per effect rather than on every idle
        // frame.
        buffer_.clear();
        SetVerticesDirty();  // the last particles went: an empty mesh
    }
}

int ParticlesRenderer::sheetFrames() const {
    const eng::ParticleSystem* ps = system_.get();
    return ps && ps->textureSheetAnimation.enabled ? ps->textureSheetAnimation.numFrames() : 0;
}

std::shared_ptr<eng::Image> ParticlesRenderer::mainTexture() const {
    if (particleTexture) {
        return particleTexture;
    }
    return particleSprite ? particleSprite->image : nullptr;
}

// The helper arrives empty with mainTexture() set (UiSystem).
void ParticlesRenderer::OnPopulateMesh(eng::VertexHelper& vh) {
    eng::ParticleSystem* ps = system_.get();
    if (!ready_ || !ps || !gameObject().activeInHierarchy()) {
        return;
    }
    if (ps->GetParticles(buffer_) == 0) {
        return;
    }
    const bool localSpace = ps->simulationSpace == ParticleSimulationSpace::Local;
    float canvasScale = 1.0f;
    // Setup selects Hierarchy, so this applies only if the mode is changed later. At a canvas
    // scale of 2, position (100, 40) becomes (50, 20); the floor avoids a division by zero.
    if (ps->scalingMode == ParticleScalingMode::Shape) {
        if (eng::Canvas* c = canvas()) {
            canvasScale = std::max(c->scaleFactor(), 1e-6f);
        }
    }
    const bool sheet = ps->textureSheetAnimation.enabled;
    for (const eng::Particle& particle : buffer_) {
        Vec3 p3 =
            localSpace ? particle.position : transform().InverseTransformPoint(particle.position);
        Vec2 p(p3.x, p3.y);
        if (ps->scalingMode == ParticleScalingMode::Shape) {
            p /= canvasScale;
        }
        const eng::Color color = ps->CurrentColor(particle);
        const float h = ps->CurrentSize(particle) * 0.5f;
        Vec4 uv = _uv;
        if (sheet) {
            // The frame's rectangle inside the UV rectangle (all of the image for a texture).
            const Vec4 f = ps->SheetUv(particle);
            // Example: frame (0.25, 0, 0.5, 0.25) inside the rectangle (0.5, 0, 1, 0.5) gives
            // (0.625, 0, 0.75, 0.125).
            const float w = _uv.z - _uv.x, hgt = _uv.w - _uv.y;
            uv = Vec4(_uv.x + w * f.x, _uv.y + hgt * f.y, _uv.x + w * f.z, _uv.y + hgt * f.w);
        }
        // Corners: bottom-left, top-left, top-right, bottom-right (v from the top).
        Vec2 corner[4];
        // Negated because cosine and sine turn counter-clockwise with y up, while a positive
        // rotation is clockwise. At 90 degrees r is (0, -h) and u is (h, 0), so the bottom-left
        // corner lands at the top left.
        const float a = -particle.rotation * kPi / 180.0f;
        // Unrotated particles skip the trigonometry; both branches must fill the corners in the
        // same order, because the UVs below are paired with them by index.
        if (a != 0.0f) {
            const Vec2 r = Vec2(std::cos(a), std::sin(a)) * h;
            const Vec2 u = Vec2(std::cos(a + kPi / 2.0f), std::sin(a + kPi / 2.0f)) * h;
            corner[0] = p - r - u;
            corner[1] = p - r + u;
            corner[2] = p + r + u;
            corner[3] = p + r - u;
        } else {
            corner[0] = Vec2(p.x - h, p.y - h);
            corner[1] = Vec2(p.x - h, p.y + h);
            corner[2] = Vec2(p.x + h, p.y + h);
            corner[3] = Vec2(p.x + h, p.y - h);
        }
        // v grows downwards, so the bottom corners take uv.w and the top ones uv.y.
        const eng::UiVertex quad[4] = {{corner[0], color, {uv.x, uv.w}},
                                       {corner[1], color, {uv.x, uv.y}},
                                       {corner[2], color, {uv.z, uv.y}},
                                       {corner[3], color, {uv.z, uv.w}}};
        vh.AddUIVertexQuad(quad);
    }
}
