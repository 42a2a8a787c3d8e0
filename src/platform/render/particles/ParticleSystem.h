#pragma once
// ParticleSystem: a CPU particle emitter drawn as camera-facing quads.
//
// Contract:
// - With `playOnAwake` it starts playing when it wakes. While playing and not
//   paused, LateUpdate advances it by the frame's delta (scaled, or unscaled
//   with `useUnscaledTime`), then every frame it submits its live particles to
//   RenderQueue::Current() as one billboard batch (sprite texture, additive).
// - Emission: `rateOverTime` particles per second plus `bursts`, during each
//   cycle of `duration` seconds; a looping system repeats its cycles, a
//   one-shot stops emitting after one cycle and stops playing when its last
//   particle dies. Never more than `maxParticles` alive.
// - Start values are ranges: constant when min == max, otherwise drawn
//   uniformly per particle. Colour and size over lifetime multiply the start
//   values, from `from` at birth to `to` at death.
// - Positions are in the simulation space: the emitter's local space (Local;
//   the particles follow the emitter) or world space (World; the particles stay
//   where they were born). The scaling mode says which scale applies to local
//   particles and the shape: the whole hierarchy's, the emitter's own, or
//   (Shape) only the emission shape's.
// - Simulate(t) advances by exactly t seconds (steps of at most 1/30 s, or
//   t / 10000 for very long times) and
//   leaves the system paused, so it does not also advance itself; Play resumes.
// - Play, Stop, Clear and Simulate also reach the particle systems of child
//   objects unless withChildren is false.
// Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/render/particles/ParticleTypes.h"
#include "platform/storage/Image.h"

namespace eng {

class ParticleSystem : public Component {
    ENG_COMPONENT(ParticleSystem)
  public:
    // --- main ---
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    FloatRange startLifetime{5.0f};
    FloatRange startSpeed{5.0f};
    FloatRange startSize{1.0f};
    FloatRange startRotation{0.0f};  // degrees
    ColorRange startColor{Colors::White};
    float gravityModifier = 0.0f;  // multiples of 9.81 units/s^2, downwards in world space
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleScalingMode scalingMode = ParticleScalingMode::Local;
    uint32_t randomSeed = 0;  // 0: drawn from the cosmetic random stream

    // --- emission and shape ---
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;

    // --- over lifetime ---
    ColorOverLifetime colorOverLifetime;
    SizeOverLifetime sizeOverLifetime;
    TextureSheetAnimation textureSheetAnimation;

    // --- rendering ---
    bool renderEnabled = true;
    std::shared_ptr<Sprite> sprite;  // null: the renderer's soft dot
    bool additive = false;

    // --- control ---
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Simulate(float t, bool withChildren = true, bool restart = true,
                  bool fixedTimeStep = false);
    void Emit(int count);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }  // seconds into the current cycle

    // --- reading particles ---
    const std::vector<Particle>& particles() const { return particles_; }
    // Copies up to `max` live particles (all when max < 0); returns the count.
    int GetParticles(std::vector<Particle>& out, int max = -1) const;
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    // Sheet frame now shown by `p` (0 when the sheet is off), and its UV
    // rectangle (u0, v0, u1, v1; v from the top, frame 0 at the top left).
    int SheetFrame(const Particle& p) const;
    Vec4 SheetUv(const Particle& p) const;
    // Position of `p` in world space, whatever the simulation space.
    Vec3 WorldPosition(const Particle& p) const;

    void Awake() override;
    void LateUpdate() override;

  private:
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void Step(float dt);
    void SpawnOne();
    void SpawnAged(float age, const Vec3& gravity);
    static void Age(Particle& q, float dt, const Vec3& gravity);
    void Submit() const;
    Vec3 ScaleVector() const;
    Vec3 ShapeScale() const;
    void EnsureRng();

    std::vector<Particle> particles_;
    Rng rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitAccumulator_ = 0.0f;
    std::vector<int> burstsFired_;  // per burst, cycles fired in this cycle
    int cycle_ = 0;
};

}  // namespace eng
