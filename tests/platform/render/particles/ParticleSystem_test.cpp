/*
 * Exercises particle systems by counting, ageing and placing their particles, then checks what
 * they hand to the render queue and how prefabs fill their fields. Make builds a system whose
 * defaults emit nothing, so each test turns on just what it measures. Time moves either through
 * Simulate, which advances one system directly and leaves it paused, or through engine frames of
 * 1/64 s. QuadProbe copies the billboards at the end of each frame for tests that look at drawing.
 * The last two tests build their own engine without a render world.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/particles/ParticleSystem.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 64.0f;

// Keeps what the frame submitted before the render world clears it.
class QuadProbe : public EngineSystem {
  public:
    RenderWorld* world = nullptr;
    size_t quads = 0;
    std::vector<Billboard> last;
    // Starts from zero each frame, so quads and last describe the latest frame alone, summed over
    // its billboard batches.
    void EndFrame() override {
        quads = 0;
        last.clear();
        for (const auto& b : world->queue().billboards) {
            quads += b.quads.size();
            last.insert(last.end(), b.quads.begin(), b.quads.end());
        }
    }
    // The value has to place this EndFrame ahead of the render world's; run after it, the probe
    // would find the queue already cleared.
    int order() const override { return 999; }
};

class Particles : public ::testing::Test {
  protected:
    Engine engine;
    QuadProbe* probe = nullptr;

    void SetUp() override {
        auto* world = engine.AddSystem(std::make_unique<RenderWorld>());
        probe = engine.AddSystem(std::make_unique<QuadProbe>());
        // The probe reads the queue through this pointer without a null check, so it must be set
        // before the first frame.
        probe->world = world;
    }

    // A quiet emitter (no rate, still particles, long lives) set up by `configure`
    // before it wakes.
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& configure = nullptr,
                         Transform* parent = nullptr) {
        GameObject* go = GameObject::Create("Fx", parent);
        // Inactive until the fields are final: playback begins on activation, with no call to
        // Play, so a burst at time 0 would otherwise be missed or use the defaults.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        // A fixed seed keeps random choices the same from run to run.
        ps->randomSeed = 7;
        ps->rateOverTime = 0.0f;
        ps->startSpeed = 0.0f;
        // Outlasts the simulated spans of most tests, so a particle count equals the number
        // emitted unless a test shortens it.
        ps->startLifetime = 10.0f;
        ps->shape.enabled = false;
        // Runs after the defaults, so a test can override any of them.
        if (configure) {
            configure(*ps);
        }
        go->SetActive(true);
        return ps;
    }
};

TEST_F(Particles, EmissionCounts) {
    struct Case {
        const char* what;
        std::function<void(ParticleSystem&)> setup;
        float seconds;
        int expected;
    };
    const Case cases[] = {
        {"rate over time", [](ParticleSystem& p) { p.rateOverTime = 10; }, 1.0f, 10},
        {"one burst at the start",
         [](ParticleSystem& p) {
             p.bursts = {{0.0f, 5, 1, 0.0f}};
         },
         0.1f, 5},
        {"repeating burst",
         [](ParticleSystem& p) {
             // The fields are start time, count, repeats and interval: 4 particles at 0, 0.25 and
             // 0.5 s make 12.
             p.bursts = {{0.0f, 4, 3, 0.25f}};
         },
         1.0f, 12},
        {"burst not reached yet",
         [](ParticleSystem& p) {
             p.bursts = {{0.5f, 4, 1, 0.0f}};
         },
         0.4f, 0},
        {"bursts again each loop",
         [](ParticleSystem& p) {
             // Loops begin at 0, 1 and 2 s within the 2.5 s simulated, giving three bursts of 3.
             p.duration = 1.0f;
             p.bursts = {{0.0f, 3, 1, 0.0f}};
         },
         2.5f, 9},
        {"capped by maxParticles",
         [](ParticleSystem& p) {
             // 100 particles would be due in the second; emission stops at 7 since none dies to
             // make room.
             p.rateOverTime = 100;
             p.maxParticles = 7;
         },
         1.0f, 7},
        {"one-shot emits for one duration",
         [](ParticleSystem& p) {
             // Emission covers just the first 0.5 s of the 2 s simulated, so 10 a second yields 5,
             // not 20.
             p.looping = false;
             p.duration = 0.5f;
             p.rateOverTime = 10;
         },
         2.0f, 5},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make(c.setup);
        ps->Simulate(c.seconds);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
        Destroy(&ps->gameObject());
        engine.Step(kDt);
    }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.1f;
        p.startLifetime = 0.5f;
        p.bursts = {{0.0f, 5, 1, 0.0f}};
    });
    // 31 frames leave 0.5 - 31/64 = 1/64 s, exactly one frame of life, so the next step brings it
    // to zero and the particles must go on that very frame.
    engine.Run(31, kDt);  // born at time 0
    ASSERT_EQ(ps->particleCount(), 5);
    std::vector<Particle> live;
    // The second argument caps the copy: two of the five live particles are returned.
    ASSERT_EQ(ps->GetParticles(live, 2), 2);
    EXPECT_FLOAT_EQ(live[0].startLifetime, 0.5f);
    EXPECT_FLOAT_EQ(live[0].remainingLifetime, 0.5f - 31 * kDt);
    // Emission ended at 0.1 s, but a one-shot still counts as playing while particles live.
    EXPECT_TRUE(ps->isPlaying());
    engine.Step(kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying()) << "a one-shot ends with its last particle";
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, SimulateAdvancesByTheGivenTimeAndPauses) {
    ParticleSystem* ps = Make([](ParticleSystem& p) { p.bursts = {{0.0f, 1, 1, 0.0f}}; });
    ParticleSystem* child = Make(
        [](ParticleSystem& p) {
            p.bursts = {{0.0f, 2, 1, 0.0f}};
        },
        &ps->transform());
    ps->Simulate(0.3f);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 10.0f - 0.3f);
    EXPECT_EQ(child->particleCount(), 2) << "children simulate too by default";

    engine.Run(10, kDt);
    EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 10.0f - 0.3f) << "paused after Simulate";

    // The flags are "with children" and "restart". Without a restart the time adds up, 0.3 + 0.2 =
    // 0.5 s, while the child stays at 0.3.
    ps->Simulate(0.2f, false, false);  // adds on, children untouched
    EXPECT_NEAR(ps->particles()[0].remainingLifetime, 10.0f - 0.5f, 1e-5f);
    EXPECT_NEAR(child->particles()[0].remainingLifetime, 10.0f - 0.3f, 1e-5f);

    // A count of one shows that the old particle was removed, and the age of 0.1 s that the new
    // one started from time 0.
    ps->Simulate(0.1f, false, true);  // restart: a fresh burst only
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].remainingLifetime, 10.0f - 0.1f, 1e-5f);

    // Play lifts the pause and carries on from the simulated state, so four frames add to the 0.1
    // s already aged.
    ps->Play(false);
    engine.Run(4, kDt);
    EXPECT_NEAR(ps->particles()[0].remainingLifetime, 10.0f - 0.1f - 4 * kDt, 1e-5f);

    // A negative time must leave the live particle alone, neither ageing it backwards nor
    // restarting the system.
    ps->Simulate(-1.0f);  // refused
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(Particles, WorldParticlesStayBehindAMovingEmitterLocalOnesFollow) {
    auto burst = [](ParticleSimulationSpace space) {
        return [space](ParticleSystem& p) {
            p.simulationSpace = space;
            p.bursts = {{0.0f, 1, 1, 0.0f}};
        };
    };
    ParticleSystem* local = Make(burst(ParticleSimulationSpace::Local));
    ParticleSystem* world = Make(burst(ParticleSimulationSpace::World));
    // Both bursts must be born while the emitters stand at the origin; moved earlier, the world
    // particle would start at x = 5 as well.
    engine.Step(kDt);
    local->transform().SetPosition({5, 0, 0});
    world->transform().SetPosition({5, 0, 0});
    engine.Step(kDt);
    // The local particle still stores 0, and WorldPosition adds the emitter's 5; the world
    // particle's stored position is already its final one.
    EXPECT_FLOAT_EQ(local->WorldPosition(local->particles()[0]).x, 5.0f);
    EXPECT_FLOAT_EQ(local->particles()[0].position.x, 0.0f) << "kept in the emitter's space";
    EXPECT_FLOAT_EQ(world->WorldPosition(world->particles()[0]).x, 0.0f);
    EXPECT_FLOAT_EQ(world->particles()[0].position.x, 0.0f);
}

TEST_F(Particles, ScalingModeChoosesWhichScaleMovesLocalParticles) {
    struct Case {
        ParticleScalingMode mode;
        float expectedZ;  // world z after 1 s at 1 unit/s, parent scaled by 2
    };
    // Each particle travels 1 unit along z in its own space. Hierarchy includes the parent's scale
    // and doubles that to 2. Local leaves the parent out and the system's own scale is 1, so the
    // distance stays 1; Shape does not scale the movement either.
    for (const Case& c :
         {Case{ParticleScalingMode::Hierarchy, 2.0f}, Case{ParticleScalingMode::Local, 1.0f},
          Case{ParticleScalingMode::Shape, 1.0f}}) {
        GameObject* parent = GameObject::Create("Parent");
        parent->transform().SetLocalScale(Vec3(2.0f));
        ParticleSystem* ps = Make(
            [&](ParticleSystem& p) {
                p.scalingMode = c.mode;
                p.startSpeed = 1.0f;
                p.bursts = {{0.0f, 1, 1, 0.0f}};
            },
            &parent->transform());
        // Simulating directly gives exactly 1 s of travel, whatever the frame length.
        ps->Simulate(1.0f);
        EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).z, c.expectedZ, 1e-4f)
            << static_cast<int>(c.mode);
        Destroy(parent);
        engine.Step(kDt);
    }
}

TEST_F(Particles, TextureSheetFrameFollowsTheParticlesAge) {
    struct Case {
        TextureSheetMode mode;
        int rowIndex;
        float cycles;
        float age;
        int frame;
        // Left, top, right, bottom as fractions of the sheet, in the order u0, v0, u1, v1. With 4
        // by 2 tiles, frame 5 is column 1 of row 1: u from 0.25 to 0.5, v from 0.5 to 1.
        Vec4 uv;
    };
    const Case cases[] = {
        {TextureSheetMode::WholeSheet, 0, 1.0f, 0.6f, 4, {0.0f, 0.5f, 0.25f, 1.0f}},
        {TextureSheetMode::WholeSheet, 0, 2.0f, 0.6f, 1, {0.25f, 0.0f, 0.5f, 0.5f}},
        {TextureSheetMode::WholeSheet, 0, 1.0f, 0.0f, 0, {0.0f, 0.0f, 0.25f, 0.5f}},
        {TextureSheetMode::SingleRow, 1, 1.0f, 0.3f, 5, {0.25f, 0.5f, 0.5f, 1.0f}},
    };
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.textureSheetAnimation.enabled = true;
        p.textureSheetAnimation.tilesX = 4;
        p.textureSheetAnimation.tilesY = 2;
    });
    for (const Case& c : cases) {
        ps->textureSheetAnimation.mode = c.mode;
        ps->textureSheetAnimation.rowIndex = c.rowIndex;
        ps->textureSheetAnimation.cycleCount = c.cycles;
        Particle p;
        p.startLifetime = 2.0f;
        // Age runs from 0 at birth to 1 at death, so 0.6 of a 2 s life leaves 0.8 s.
        p.remainingLifetime = 2.0f * (1.0f - c.age);
        // Whole sheet: 0.6 of 8 frames is 4.8, so frame 4. With two cycles the age becomes 1.2,
        // its fraction 0.2 gives 1.6, so frame 1. Single row: 0.3 of 4 columns is 1.2, so column
        // 1, plus 4 for row 1 makes 5.
        EXPECT_EQ(ps->SheetFrame(p), c.frame) << c.age << " " << c.cycles;
        Vec4 uv = ps->SheetUv(p);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(uv[i], c.uv[i], 1e-6f) << "frame " << c.frame << " uv " << i;
        }
    }
    ps->textureSheetAnimation.enabled = false;
    EXPECT_EQ(ps->SheetUv(Particle{}), Vec4(0, 0, 1, 1));
}

TEST_F(Particles, LiveParticlesAreSubmittedWithTheirCurrentLook) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.startLifetime = 1.0f;
        p.startSize = 2.0f;
        p.startColor = Color(1, 0, 0, 1);
        p.colorOverLifetime = {true, Colors::White, Color(1, 1, 1, 0)};
        p.sizeOverLifetime = {true, 1.0f, 0.0f};
        p.bursts = {{0.0f, 3, 1, 0.0f}};
    });
    // At half of the 1 s life the size factor is 0.5, so 2 becomes 1, and the alpha has faded to
    // 0.5. The white in the lifetime colour multiplies the start colour and so leaves red at 1.
    engine.Run(32, kDt);  // half way through life
    ASSERT_EQ(probe->quads, 3u);
    EXPECT_NEAR(probe->last[0].size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(probe->last[0].color.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(probe->last[0].color.r, 1.0f);

    ps->gameObject().SetActive(false);
    engine.Step(kDt);
    EXPECT_EQ(probe->quads, 0u) << "an inactive system draws nothing";
}

TEST_F(Particles, UnscaledSystemRunsWhileTheGameIsPaused) {
    auto setup = [](bool unscaled) {
        return [unscaled](ParticleSystem& p) {
            p.useUnscaledTime = unscaled;
            p.bursts = {{0.0f, 1, 1, 0.0f}};
        };
    };
    ParticleSystem* scaled = Make(setup(false));
    ParticleSystem* unscaled = Make(setup(true));
    // One frame at normal speed gives both systems their particle and the same first 1/64 s of
    // age; after that just the unscaled one gains 16 more, 17 in total.
    engine.Step(kDt);
    engine.SetTimeScale(0.0f);
    engine.Run(16, kDt);
    EXPECT_FLOAT_EQ(scaled->particles()[0].remainingLifetime, 10.0f - kDt);
    EXPECT_FLOAT_EQ(unscaled->particles()[0].remainingLifetime, 10.0f - 17 * kDt);
}

TEST_F(Particles, StopLetsParticlesFinishClearRemovesThem) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.rateOverTime = 64;
        p.startLifetime = 0.25f;
    });
    // 64 a second is one particle per frame, each living 16 frames, so their deaths are staggered:
    // 4 frames after Stop some are gone and some remain, and 16 more outlast the youngest.
    engine.Run(16, kDt);
    int alive = ps->particleCount();
    ASSERT_GT(alive, 0);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    engine.Run(4, kDt);
    EXPECT_LT(ps->particleCount(), alive);
    EXPECT_GT(ps->particleCount(), 0);
    engine.Run(16, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    engine.Run(8, kDt);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isEmitting()) << "clearing does not stop emission";
}

TEST(ParticlePrefab, FieldsReadRangesAndRejectBadValues) {
    Engine engine;
    auto good = PrefabLoader::LoadText(
        R"({"name": "Fx", "components": [{"type": "ParticleSystem", "startLifetime": [1, 2],
             "startSize": 0.5, "startColor": {"min": "#FF0000", "max": "#0000FF"},
             "simulationSpace": "World", "shape": {"type": "Sphere", "radius": 2},
             "bursts": [{"time": 0, "count": 3}],
             "textureSheetAnimation": {"enabled": true, "tilesX": 4, "tilesY": 2, "mode": "SingleRow"}}]})",
        "fx.json", engine.templates());
    ASSERT_TRUE(good) << good.error;
    auto* ps = good.root->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(ps->startLifetime.min, 1.0f);
    EXPECT_FLOAT_EQ(ps->startLifetime.max, 2.0f);
    // A single number in the prefab fills both ends of the range.
    EXPECT_FLOAT_EQ(ps->startSize.max, 0.5f);
    EXPECT_EQ(ps->startColor.max, Color(0, 0, 1, 1));
    EXPECT_EQ(ps->simulationSpace, ParticleSimulationSpace::World);
    EXPECT_EQ(ps->shape.type, ParticleShapeType::Sphere);
    EXPECT_EQ(ps->bursts.at(0).count, 3);
    EXPECT_EQ(ps->textureSheetAnimation.mode, TextureSheetMode::SingleRow);

    // One mistake each: text for a number, three values for a range, an unknown enum name, and an
    // unknown key inside a nested object.
    for (const char* bad : {R"("startSpeed": "fast")", R"("startLifetime": [1, 2, 3])",
                            R"("simulationSpace": "Sideways")", R"("shape": {"kind": "Cone"})"}) {
        // The fragment is spliced into otherwise valid JSON, so a failure comes from the field
        // itself and not from broken syntax.
        std::string text =
            std::string(R"({"name": "Fx", "components": [{"type": "ParticleSystem", )") + bad +
            "}]}";
        auto r = PrefabLoader::LoadText(text, "bad.json", engine.templates());
        EXPECT_FALSE(r) << bad;
        EXPECT_NE(r.error.find("bad.json"), std::string::npos) << r.error;
    }
}

// An engine without a render world (a headless test) draws nothing, so what
// particles submit must not pile up frame after frame.
TEST(ParticleSink, SubmissionsWithoutARenderWorldDoNotAccumulate) {
    Engine engine;
    GameObject* go = GameObject::Create("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0.0f, 50}};
    // Long enough that all 50 particles live through the 103 frames and are submitted in each of
    // them.
    ps->startLifetime = FloatRange(100.0f);
    engine.Run(3, 1.0f / 60.0f);
    ASSERT_EQ(ps->particleCount(), 50);
    engine.Run(100, 1.0f / 60.0f);
    // One frame's worth is at most 50 quads; piling up over 103 frames would reach 5150.
    EXPECT_LE(RenderQueue::Current().Batch(nullptr, false).quads.size(), 50u);
}

}  // namespace
