/*
 * A boss's health bar is driven frame by frame on a bare engine, without a castle or a battle. The
 * component builds its bar from a small template, and the tests read the fill and label back
 * through the same child positions. They cover where and when the bar appears, how hit points
 * become a ratio and a number, and how the lives of bar and boss are tied.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BattleFixture.h"
#include "battle/BossHealthBar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace {

class HealthBar : public ::testing::Test {
  protected:
    HealthBar() {
        eng::EngineConfig config;
        config.dataDir = dir.file("data");
        engine = std::make_unique<eng::Engine>(config);
        // The template: child 0 holds the fill image as its child 0, child 1 the label.
        tmpl = engine->templates().CreateObject("BossHealthBar");
        eng::GameObject* back = engine->templates().CreateObject("Back", &tmpl->transform());
        engine->templates().CreateObject("Fill", &back->transform())->AddComponent<eng::UiImage>();
        engine->templates().CreateObject("Label", &tmpl->transform())->AddComponent<eng::Text>();
        boss = eng::GameObject::Create("Boss");
        boss->transform().SetPosition({1, 0, 48});
        bar = boss->AddComponent<BossHealthBar>();
        bar->healthBarTemplate = tmpl;
    }
    void Step() { engine->Step(1.0f / 60.0f); }
    // Needs a living bar, so a frame must have been stepped first; the child path follows the
    // template built above.
    float Fill() const {
        return bar->hpBar->transform()
            .GetChild(0)
            ->GetChild(0)
            ->gameObject()
            .GetComponent<eng::UiImage>()
            ->fillAmount;
    }
    std::string Label() const {
        return bar->hpBar->transform().GetChild(1)->gameObject().GetComponent<eng::Text>()->text;
    }

    // Declared before the engine and therefore destroyed after it, so the data folder outlasts its
    // user.
    test::TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    eng::GameObject* tmpl = nullptr;
    eng::GameObject* boss = nullptr;
    BossHealthBar* bar = nullptr;
};

TEST_F(HealthBar, MadeHiddenAboveTheBossAndShownByTheBattle) {
    Step();
    ASSERT_TRUE(bar->hpBar);
    eng::Transform& t = bar->hpBar->transform();
    EXPECT_FALSE(bar->hpBar->activeSelf());
    // The bar has no parent, so it has to be moved after the boss by its component, as checked
    // below.
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_LT(eng::Distance(t.position(), {1, 6.5f, 48}), 1e-4f);
    EXPECT_NEAR(t.eulerAngles().x, 25.0f, 1e-3f);
    bar->SetActiveHPbar();
    EXPECT_TRUE(bar->hpBar->activeSelf());
    boss->transform().SetPosition({-2, 0, 40});
    Step();
    EXPECT_LT(eng::Distance(t.position(), {-2, 6.5f, 40}), 1e-4f) << "it follows the boss";
}

TEST_F(HealthBar, ShowsTheRatioAndTheWholePartOfTheHitPoints) {
    struct Case {
        float current, max;
        const char* label;
        float fill;
    };
    // The label cuts toward zero: -3.2 gives "-3", not "-4", and -0.5 gives "0" without a sign.
    // The fill stops at 0 for negative values, and 0 of 0 gives 0 rather than an undefined ratio.
    const Case cases[] = {{3.7f, 10, "3", 0.37f}, {0.4f, 10, "0", 0.04f}, {60, 60, "60", 1.0f},
                          {-0.5f, 10, "0", 0},    {-3.2f, 10, "-3", 0},   {0, 0, "0", 0}};
    Step();
    bar->SetActiveHPbar();
    for (const Case& c : cases) {
        bar->currentHealth = c.current;
        bar->maxHealth = c.max;
        Step();
        EXPECT_EQ(Label(), c.label) << c.current;
        EXPECT_NEAR(Fill(), c.fill, 1e-5f) << c.current;
    }
}

TEST_F(HealthBar, ADestroyedBarIsMadeAgainHiddenAndTheBossTakesItsBarAlong) {
    Step();
    bar->SetActiveHPbar();
    eng::Ref<eng::GameObject> first = bar->hpBar;
    eng::Destroy(bar->hpBar);
    Step();
    EXPECT_FALSE(first);
    // The first step carries out the destruction, the second builds the replacement, hidden
    // although the old bar was shown.
    Step();
    ASSERT_TRUE(bar->hpBar) << "a new one, while the boss lives";
    EXPECT_FALSE(bar->hpBar->activeSelf());
    eng::Ref<eng::GameObject> second = bar->hpBar;
    eng::Destroy(boss);
    // Being no child of the boss, the bar would stay behind unless the component destroyed it.
    Step();
    EXPECT_FALSE(second) << "the boss's end takes the bar";
}

}  // namespace
