// The presentation components of the game's UI: the tutorial hint's sweep,
// the replayable burst effect, the idle motions and the flow buttons of the
// placeholder panels.

#include <gtest/gtest.h>

#include <algorithm>

#include "crowd/ButtonController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "ui/TutorialHint.h"
#include "ui/UiBurstFX.h"
#include "ui/UiIdleMotion.h"

using namespace eng;

namespace {

// One frame at 60 per second, so the step counts below divide by 60 to give seconds.
constexpr float kDt = 1.0f / 60.0f;

// Supplies an engine with a UI system and a root canvas to hang elements on. The system is handed
// over as a unique_ptr, and ui is just a plain pointer to it.
class UiComponents : public ::testing::Test {
  protected:
    Engine engine;
    UiSystem* ui = engine.AddSystem(std::make_unique<UiSystem>(false));
    GameObject* canvas = nullptr;

    UiComponents() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    // Creates an element under the parent and places it. The RectTransform is used unchecked, so
    // this relies on CreateUiObject having added one.
    GameObject* Element(const std::string& name, GameObject* parent, Vec2 pos = Vec2(0.0f)) {
        GameObject* go = CreateUiObject(name, &parent->transform());
        go->GetComponent<RectTransform>()->anchoredPosition = pos;
        return go;
    }
};

// The hand covers the whole sweep, both ways, and is back home once hidden.
TEST_F(UiComponents, TutorialHandSweepsSideToSideAndReturnsHomeWhenHidden) {
    GameObject* hint = Element("Tutorial", canvas);
    // Kept inactive until the hand and timings are set, so the first activation already sees the
    // authored position and values.
    hint->SetActive(false);
    GameObject* hand = Element("Hand", hint, Vec2(30.0f, -40.0f));
    auto* th = hint->AddComponent<TutorialHint>();
    th->hand = hand->GetComponent<RectTransform>();
    th->travel = 200.0f;
    th->sweepTime = 0.5f;
    hint->SetActive(true);
    auto* rt = hand->GetComponent<RectTransform>();
    // Extreme starting values, so the first frame replaces both ends of each range.
    float lo = 1e9f, hi = -1e9f;
    float tiltLo = 1e9f, tiltHi = -1e9f;
    for (int i = 0; i < 90; ++i) {  // 1.5 s: three sweeps
        engine.Step(kDt);
        lo = std::min(lo, rt->anchoredPosition.x);
        hi = std::max(hi, rt->anchoredPosition.x);
        float z = hand->transform().localEulerAngles().z;
        // Folds angles above 180 into negatives, so 350 reads as -10. Without this a tilt to the
        // other side would look like a large positive angle and the lower bound would fail.
        z = z > 180.0f ? z - 360.0f : z;
        tiltLo = std::min(tiltLo, z);
        tiltHi = std::max(tiltHi, z);
        EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -40.0f) << "it slides along, never up or down";
    }
    // Travel counts to each side of home, giving -170 and 230. The tolerance allows for frames
    // that do not land exactly on the turning points.
    EXPECT_NEAR(lo, 30.0f - 200.0f, 2.0f);
    EXPECT_NEAR(hi, 30.0f + 200.0f, 2.0f);
    EXPECT_LT(tiltLo, -5.0f);
    EXPECT_GT(tiltHi, 5.0f);
    hint->SetActive(false);
    EXPECT_EQ(rt->anchoredPosition, Vec2(30.0f, -40.0f));
    engine.Run(10, kDt);
    EXPECT_EQ(rt->anchoredPosition, Vec2(30.0f, -40.0f)) << "no tween still moves it";
    // Shown again, it sweeps about the same home (not about where it stopped).
    hint->SetActive(true);
    // 45 frames are 0.75 s, or one and a half sweeps.
    engine.Run(45, kDt);
    hint->SetActive(false);
    EXPECT_EQ(rt->anchoredPosition, Vec2(30.0f, -40.0f));
}

// Switching the effect off and on replays it from its authored look.
TEST_F(UiComponents, BurstReplaysEachTimeItIsSwitchedOn) {
    GameObject* fx = Element("FX", canvas);
    fx->SetActive(false);
    auto* glow = Element("Glow", fx)->AddComponent<UiImage>();
    // The alpha of 0.8 is neither 0 nor 1, so finding it again in the second round, after the
    // first has faded the glow out, shows that the authored value was restored.
    glow->color = Color(1.0f, 1.0f, 0.6f, 0.8f);
    auto* spark = Element("Spark", fx, Vec2(120.0f, 90.0f))->AddComponent<UiImage>();
    auto* burst = fx->AddComponent<UiBurstFX>();
    burst->glow = glow;
    burst->sparkles = {spark};
    burst->duration = 0.5f;
    auto* sparkRect = spark->GetComponent<RectTransform>();
    for (int round = 0; round < 2; ++round) {
        fx->SetActive(true);
        EXPECT_FLOAT_EQ(glow->color.a, 0.8f) << "round " << round;
        // Checked before any step, so the sparkle must be moved from its authored (120, 90) to the
        // centre during activation itself.
        EXPECT_EQ(sparkRect->anchoredPosition, Vec2(0.0f)) << "sparkles start at the centre";
        // 6 frames are 0.1 s, well inside the 0.5 s burst. The 40 that follow bring the total to
        // about 0.77 s, past its end.
        engine.Run(6, kDt);
        EXPECT_GT(glow->transform().localScale().x, 0.4f) << "the glow swells";
        engine.Run(40, kDt);
        EXPECT_NEAR(glow->color.a, 0.0f, 1e-3f) << "round " << round << ": ends transparent";
        EXPECT_NEAR(spark->color.a, 0.0f, 1e-3f);
        EXPECT_NEAR(sparkRect->anchoredPosition.x, 120.0f, 0.5f) << "flew out to its place";
        EXPECT_NEAR(sparkRect->anchoredPosition.y, 90.0f, 0.5f);
        fx->SetActive(false);
    }
}

// Idle motions read their pose once and give it back when switched off.
TEST_F(UiComponents, IdleMotionSpinsBreathesAndBobsAboutItsPose) {
    GameObject* go = Element("Coin", canvas, Vec2(10.0f, 20.0f));
    go->SetActive(false);
    auto* m = go->AddComponent<UiIdleMotion>();
    m->spinSpeed = 90.0f;
    m->pulseAmount = 0.2f;
    m->pulsePeriod = 1.0f;
    m->bobHeight = 12.0f;
    m->bobPeriod = 1.0f;
    go->SetActive(true);
    auto* rt = go->GetComponent<RectTransform>();
    float scaleHi = 0.0f, yLo = 1e9f, yHi = -1e9f;
    // 60 frames make one second, a full period of both the pulse and the bob, so each peak and
    // trough is passed once.
    for (int i = 0; i < 60; ++i) {
        engine.Step(kDt);
        scaleHi = std::max(scaleHi, go->transform().localScale().x);
        yLo = std::min(yLo, rt->anchoredPosition.y);
        yHi = std::max(yHi, rt->anchoredPosition.y);
    }
    // The peak scale is 1 plus the pulse amount, 1.2. The bob swings 12 either side of the
    // authored 20, from 8 to 32.
    EXPECT_NEAR(scaleHi, 1.2f, 0.01f);
    EXPECT_NEAR(yLo, 20.0f - 12.0f, 0.3f);
    EXPECT_NEAR(yHi, 20.0f + 12.0f, 0.3f);
    // At 90 degrees per second the turn is about a quarter circle. The absolute value accepts
    // either direction.
    EXPECT_GT(std::abs(go->transform().localEulerAngles().z), 1.0f) << "it turned";
    // No step runs after this, so position, scale and rotation have to be restored within the
    // deactivation.
    go->SetActive(false);
    EXPECT_EQ(rt->anchoredPosition, Vec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.0f);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 0.0f, 1e-3f);
}

}  // namespace
