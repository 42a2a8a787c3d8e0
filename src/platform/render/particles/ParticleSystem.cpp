/*
 * Simulates particles on the CPU and hands them to the render queue as billboards. Play starts the
 * clock and emission, Step ages the living particles and spawns new ones, and Submit turns the
 * survivors into quads; LateUpdate runs the last two each frame, while Simulate calls Step
 * directly to jump ahead. Three flags steer this: playing_ means there is something to step,
 * emitting_ that new particles are still due, and paused_ holds back LateUpdate's steps. A system
 * stays playing after emission ends until its last particle dies.
 */
#include "platform/render/particles/ParticleSystem.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RenderQueue.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMaxStep = 1.0f / 30.0f;

// An axis with almost no scale is left undivided, which avoids infinities: (2, 4, 6) by (2, 0, 3)
// gives (1, 4, 2).
Vec3 SafeDivide(const Vec3& v, const Vec3& s) {
    auto d = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

}  // namespace

// Seeds once, before the first random draw. A nonzero randomSeed gives a repeatable sequence,
// while 0 takes a seed from the cosmetic stream. Play, Simulate and Emit call this too, so they
// also work before Awake.
void ParticleSystem::EnsureRng() {
    if (seeded_) {
        return;
    }
    seeded_ = true;
    rng_.Seed(randomSeed != 0 ? randomSeed
                              : static_cast<uint64_t>(Random::Cosmetic().Range(1, 1 << 30)));
}

void ParticleSystem::Awake() {
    seeded_ = false;  // a copy must not replay the original's random sequence
    EnsureRng();
    if (playOnAwake) {
        Play(false);
    }
}

// With false the list holds just this system, which lets Simulate start each target without
// starting its children again.
std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) {
        return {this};
    }
    return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        // A paused system that is still playing just resumes, with its clock and particles as they
        // were. One that was paused while idle goes on to a full start.
        if (ps->paused_) {
            ps->paused_ = false;
            if (ps->playing_) {
                continue;
            }
        }
        // A system that is already emitting is left alone. One that was stopped but still has
        // living particles starts emitting again from time zero, and the old particles live on.
        if (ps->playing_ && ps->emitting_) {
            continue;
        }
        ps->EnsureRng();
        ps->playing_ = true;
        ps->emitting_ = true;
        ps->time_ = 0.0f;
        ps->emitAccumulator_ = 0.0f;
        ps->burstsFired_.assign(ps->bursts.size(), 0);
    }
}

// Sets just the flag; LateUpdate still submits, so frozen particles stay visible.
void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->paused_ = true;
    }
}

// Without clear, the living particles age out, and Step ends playing_ when the last one dies.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->emitting_ = false;
        ps->paused_ = false;
        if (clear) {
            ps->particles_.clear();
        }
        if (ps->particles_.empty()) {
            ps->playing_ = false;
        }
    }
}

// Removes the particles but not the emission, so a system that is emitting carries on with new
// ones.
void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->particles_.clear();
        if (!ps->emitting_) {
            ps->playing_ = false;
        }
    }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
    // Written as a negated test so that NaN, for which every comparison is false, is turned away
    // too.
    if (!(t >= 0.0f) || std::isinf(t)) {
        Log::Warn("ParticleSystem '{}': cannot simulate {} s; nothing changes", gameObject().name,
                  t);
        return;
    }
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->EnsureRng();
        // Dropping both flags makes the Play call below start from time zero.
        if (restart) {
            ps->particles_.clear();
            ps->playing_ = false;
            ps->emitting_ = false;
        }
        if (!ps->playing_) {
            ps->paused_ = false;
            ps->Play(false);
        }
        // Long fast-forwards take coarser steps rather than stalling the frame.
        float step = std::max(fixedTimeStep ? 0.02f : kMaxStep, t / 10000.0f);
        // A t of 0.05 without fixed steps runs one step of 1/30 s and one of the remaining 0.017
        // s. At t = 1000 the step grows to 0.1 s, which holds the loop near 10000 rounds. It ends
        // early once the system has run out.
        float left = t;
        while (left > 0.0f && ps->playing_) {
            float dt = std::min(left, step);
            ps->Step(dt);
            left -= dt;
        }
        // A system that is still playing is left paused, so the frame shows the simulated moment
        // until Play resumes it.
        ps->paused_ = ps->playing_;
    }
}

// Works without starting emission: playing_ alone lets Step age these particles and stop when they
// are gone.
void ParticleSystem::Emit(int count) {
    EnsureRng();
    for (int i = 0; i < count; ++i) {
        SpawnOne();
    }
    if (count > 0) {
        playing_ = true;
    }
}

// The scale applied to stored local positions and to billboard sizes. Shape mode returns ones,
// since there the transform's scale affects just the spawn shape, through ShapeScale.
Vec3 ParticleSystem::ScaleVector() const {
    switch (scalingMode) {
        case ParticleScalingMode::Hierarchy:
            return transform().lossyScale();
        case ParticleScalingMode::Local:
            return transform().localScale();
        case ParticleScalingMode::Shape:
            break;
    }
    return Vec3(1.0f);
}

Vec3 ParticleSystem::ShapeScale() const {
    return scalingMode == ParticleScalingMode::Local ? transform().localScale()
                                                     : transform().lossyScale();
}

// Does nothing once maxParticles is reached, so callers that need the new particle must check
// whether the list grew. With the shape disabled, particles start at the origin and move forward.
void ParticleSystem::SpawnOne() {
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) {
        return;
    }
    Vec3 p(0.0f);
    Vec3 dir = Vectors::Forward;
    if (shape.enabled) {
        switch (shape.type) {
            case ParticleShapeType::Sphere: {
                p = rng_.InsideUnitSphere() * shape.radius;
                // A point almost at the centre has no usable outward direction, so a random one is
                // taken.
                dir = glm::length(p) > 1e-5f ? glm::normalize(p) : rng_.OnUnitSphere();
                break;
            }
            case ParticleShapeType::Cone: {
                // The same disc point sets both position and tilt: the axis goes straight ahead
                // and the rim leans by the full angle. At 30 degrees, a point halfway out leans
                // about 16.
                Vec2 c = rng_.InsideUnitCircle();
                p = Vec3(c * shape.radius, 0.0f);
                float a = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
                dir = glm::normalize(Vec3(c.x * std::sin(a), c.y * std::sin(a), std::cos(a)));
                break;
            }
            case ParticleShapeType::Box: {
                p = Vec3(rng_.Value() - 0.5f, rng_.Value() - 0.5f, rng_.Value() - 0.5f) *
                    shape.boxSize;
                break;
            }
        }
        p += shape.position;
    }
    Particle q;
    float speed = startSpeed.Evaluate(rng_);
    // Local positions are divided by the scale that WorldPosition multiplies back in, so the
    // shape's scale counts once. In Shape mode with scale 2, p.x = 1 is stored and drawn as 2; in
    // Hierarchy mode it is stored as 1 and drawn as 2.
    if (simulationSpace == ParticleSimulationSpace::Local) {
        q.position = SafeDivide(ShapeScale() * p, ScaleVector());
        q.velocity = dir * speed;
    } else {
        // World particles take the transform at birth and do not follow the object afterwards.
        const Transform& t = transform();
        q.position = t.position() + t.rotation() * (ShapeScale() * p);
        q.velocity = t.rotation() * dir * speed;
    }
    q.rotation = startRotation.Evaluate(rng_);
    q.startSize = startSize.Evaluate(rng_);
    q.startColor = startColor.Evaluate(rng_);
    // The floor gives a particle a positive lifetime even when the range reaches 0.
    q.startLifetime = std::max(startLifetime.Evaluate(rng_), 1e-4f);
    q.remainingLifetime = q.startLifetime;
    q.randomSeed = static_cast<uint32_t>(rng_.Range(0, 1 << 30));
    particles_.push_back(q);
}

// Velocity changes before position. From rest, with gravity -9.81 and dt = 0.1, y moves by -0.098,
// so results depend on the step size.
void ParticleSystem::Age(Particle& q, float dt, const Vec3& gravity) {
    q.remainingLifetime -= dt;
    q.velocity += gravity * dt;
    q.position += q.velocity * dt;
}

void ParticleSystem::SpawnAged(float age, const Vec3& gravity) {
    size_t before = particles_.size();
    SpawnOne();
    // If the cap blocked the spawn, back() would be an older particle and would be aged twice. A
    // newborn whose whole life fits within the step is removed again.
    if (particles_.size() > before && age > 0.0f) {
        Age(particles_.back(), age, gravity);
        if (particles_.back().remainingLifetime <= 0.0f) {
            particles_.pop_back();
        }
    }
}

void ParticleSystem::Step(float dt) {
    Vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    if (simulationSpace == ParticleSimulationSpace::Local) {
        // Turns gravity into local space and divides out the scale, so that particles still fall
        // straight down at the world rate however the object is turned or scaled.
        gravity = SafeDivide(glm::inverse(transform().rotation()) * gravity, ScaleVector());
    }
    for (Particle& q : particles_) {
        Age(q, dt, gravity);
    }
    // The dead go before new ones are spawned, which frees their places under maxParticles.
    // Newborns are added after the ageing loop, since SpawnAged gives them their own share of the
    // step.
    std::erase_if(particles_, [](const Particle& q) { return q.remainingLifetime <= 0.0f; });

    if (emitting_) {
        float t0 = time_;
        float t1 = time_ + dt;
        // A one-shot system emits just up to its duration: with duration 5, a step of 0.2 from 4.9
        // counts for 0.1.
        float window = looping ? dt : std::max(0.0f, std::min(t1, duration) - t0);
        float rate = std::max(rateOverTime, 0.0f);
        float acc0 = emitAccumulator_;
        emitAccumulator_ += rate * window;
        // The epsilon keeps float sums of exact windows (0.5 s at 10/s) from losing one.
        int count = static_cast<int>(emitAccumulator_ + 1e-4f);
        // The fraction carries over to the next step. At 10 per second, a step of 0.25 from zero
        // gives 2.5: two particles, born 0.1 and 0.2 into the step and so aged 0.15 and 0.05, with
        // 0.5 kept.
        emitAccumulator_ -= static_cast<float>(count);
        for (int n = 1; n <= count; ++n) {
            // Born when the accumulator crossed n, and aged from then on.
            float born = rate > 0.0f ? t0 + (static_cast<float>(n) - acc0) / rate : t0;
            SpawnAged(t1 - born, gravity);
        }
        // The burst list may have grown since Play; added bursts start with a count of zero and
        // the others keep theirs.
        burstsFired_.resize(bursts.size(), 0);
        for (size_t b = 0; b < bursts.size(); ++b) {
            const ParticleBurst& burst = bursts[b];
            // The counter stops a repeat from firing twice, and the loop catches up when one step
            // spans several. Time 1, interval 0.5 and 3 cycles fire at 1, 1.5 and 2. Overdue
            // bursts are aged from the start of this step, no further back.
            while (burstsFired_[b] < std::max(burst.cycles, 1)) {
                float at = burst.time + static_cast<float>(burstsFired_[b]) * burst.repeatInterval;
                if (at > t1 || at > duration) {
                    break;
                }
                ++burstsFired_[b];
                for (int i = 0; i < burst.count; ++i) {
                    SpawnAged(t1 - std::max(at, t0), gravity);
                }
            }
        }
        time_ = t1;
        // Looping carries the excess over, so 2.1 with duration 2 becomes 0.1, and lets the bursts
        // fire again. A zero duration cannot be wrapped, so it ends after one step like a
        // one-shot.
        if (time_ >= duration) {
            if (looping && duration > 0.0f) {
                time_ = std::fmod(time_, duration);
                ++cycle_;
                burstsFired_.assign(bursts.size(), 0);
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) {
        playing_ = false;
    }
}

// A negative max returns all particles. The previous contents of out are replaced.
int ParticleSystem::GetParticles(std::vector<Particle>& out, int max) const {
    size_t n = max < 0 ? particles_.size() : std::min(particles_.size(), static_cast<size_t>(max));
    out.assign(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) {
        return p.startColor;
    }
    return p.startColor * LerpColor(colorOverLifetime.from, colorOverLifetime.to, p.age01());
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!sizeOverLifetime.enabled) {
        return p.startSize;
    }
    return p.startSize * Mathf::Lerp(sizeOverLifetime.from, sizeOverLifetime.to, p.age01());
}

// The fraction of the current cycle picks the frame: age 0.75 over 2 cycles gives 1.5, so progress
// is 0.5 and a whole sheet of 16 frames shows frame 8. The final modulo wraps a row index outside
// the sheet, and the last line corrects the negative remainder that C++ gives for a negative row.
int ParticleSystem::SheetFrame(const Particle& p) const {
    const TextureSheetAnimation& s = textureSheetAnimation;
    if (!s.enabled) {
        return 0;
    }
    int frames = s.numFrames();
    int tilesX = std::max(s.tilesX, 1);
    float cycles = p.age01() * s.cycleCount;
    float progress = cycles - std::floor(cycles);
    int frame = 0;
    if (s.mode == TextureSheetMode::WholeSheet) {
        frame = static_cast<int>(std::floor(progress * static_cast<float>(frames)));
    } else {
        frame = static_cast<int>(std::floor(progress * static_cast<float>(tilesX))) +
                s.rowIndex * tilesX;
    }
    frame %= frames;
    return frame < 0 ? frame + frames : frame;
}

Vec4 ParticleSystem::SheetUv(const Particle& p) const {
    if (!textureSheetAnimation.enabled) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    int tilesX = std::max(textureSheetAnimation.tilesX, 1);
    int frame = SheetFrame(p);
    Vec2 size = textureSheetAnimation.frameSize();
    // Frames run along a row and then on to the next: with 4 columns, frame 6 is column 2, row 1.
    float u0 = static_cast<float>(frame % tilesX) * size.x;
    float v0 = static_cast<float>(frame / tilesX) * size.y;
    return {u0, v0, u0 + size.x, v0 + size.y};
}

// Local particles use the transform as it is now, so they move with the object.
Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSimulationSpace::World) {
        return p.position;
    }
    const Transform& t = transform();
    return t.position() + t.rotation() * (ScaleVector() * p.position);
}

void ParticleSystem::Submit() const {
    if (!renderEnabled || particles_.empty()) {
        return;
    }
    RenderQueue& queue = RenderQueue::Current();
    if (!queue.recording) {
        return;
    }
    Vec4 spriteUv = sprite ? sprite->uv() : Vec4(0, 0, 1, 1);
    Vec3 s = glm::abs(ScaleVector());
    // A billboard has one size for both axes, so the largest scale is used; the absolute value
    // keeps mirrored objects from giving a negative size.
    float sizeScale = std::max(s.x, std::max(s.y, s.z));
    BillboardBatch& batch = queue.Batch(sprite ? sprite->image : nullptr, additive);
    batch.quads.reserve(batch.quads.size() + particles_.size());
    for (const Particle& p : particles_) {
        Vec4 sheet = SheetUv(p);
        Billboard b;
        b.position = WorldPosition(p);
        b.size = Vec2(CurrentSize(p) * sizeScale);
        b.rotation = p.rotation;
        b.color = CurrentColor(p);
        // Places the sheet's frame within the sprite's own rectangle. If the sprite covers u 0.5
        // to 1, a frame from 0.25 to 0.5 becomes 0.625 to 0.75.
        b.uv = {spriteUv.x + (spriteUv.z - spriteUv.x) * sheet.x,
                spriteUv.y + (spriteUv.w - spriteUv.y) * sheet.y,
                spriteUv.x + (spriteUv.z - spriteUv.x) * sheet.z,
                spriteUv.y + (spriteUv.w - spriteUv.y) * sheet.w};
        batch.quads.push_back(b);
    }
}

void ParticleSystem::LateUpdate() {
    if (playing_ && !paused_) {
        Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    // Runs even when paused, because the queue needs the quads again for each frame.
    Submit();
}

}  // namespace eng
