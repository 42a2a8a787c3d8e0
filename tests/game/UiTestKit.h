#pragma once
// A headless engine on a temporary data folder with the UI and input systems,
// a pixel canvas, builders for the game's UI pieces and presses that go
// through the input system (pointer events over an element's rectangle).
// Shared by the UI tests of tests/game, tests/ui and tests/crowd.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempDir.h"
#include "crowd/ButtonController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "ui/CheckReward.h"
#include "ui/LosePanel.h"

namespace uitest {

constexpr float kDt = 1.0f / 60.0f;

inline eng::EngineConfig ConfigFor(const test::TempDir& dir, int width = 540, int height = 960) {
    eng::EngineConfig cfg;
    cfg.dataDir = dir.str();
    cfg.screenWidth = width;
    cfg.screenHeight = height;
    return cfg;
}

class UiWorld : public ::testing::Test {
  protected:
    test::TempDir dir;
    eng::Engine engine{ConfigFor(dir)};
    eng::UiSystem* ui = engine.AddSystem(std::make_unique<eng::UiSystem>(false));
    eng::InputSystem* input = engine.AddSystem(std::make_unique<eng::InputSystem>());

    // A canvas whose units are screen pixels.
    static eng::GameObject* PixelCanvas(const std::string& name = "Canvas") {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->AddComponent<eng::RectTransform>();
        go->AddComponent<eng::Canvas>()->scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
        return go;
    }

    // A UI element under `parent` with its bottom-left corner at `pos` (parent units).
    static eng::GameObject* Box(const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                                eng::Vec2 size, bool image = true) {
        eng::GameObject* go = eng::CreateUiObject(name, &parent->transform());
        auto* rt = go->GetComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = eng::Vec2(0.0f);
        rt->pivot = eng::Vec2(0.0f);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if (image) {
            go->AddComponent<eng::UiImage>();
        }
        return go;
    }

    // An element that fills its parent.
    static eng::GameObject* Panel(const std::string& name, eng::GameObject* parent,
                                  bool image = false) {
        eng::GameObject* go = eng::CreateUiObject(name, &parent->transform());
        go->GetComponent<eng::RectTransform>()->StretchToParent();
        if (image) {
            go->AddComponent<eng::UiImage>();
        }
        return go;
    }

    // A press button with a text label as its first child.
    static ButtonController* MakeButton(const std::string& name, eng::GameObject* parent,
                                        eng::Vec2 pos, eng::Vec2 size = {120, 60}) {
        eng::GameObject* go = Box(name, parent, pos, size);
        Label(name + "Label", go);
        return go->AddComponent<ButtonController>();
    }

    static eng::Text* Label(const std::string& name, eng::GameObject* parent) {
        eng::GameObject* go = eng::CreateUiObject(name, &parent->transform());
        go->GetComponent<eng::RectTransform>()->StretchToParent();
        return go->AddComponent<eng::Text>();
    }

    // The reward panel's parts on `panel`: its CheckReward with a canvas group,
    // the skip, watch-ads and continue buttons, the win title and two counters.
    struct RewardParts {
        CheckReward* reward;
        ButtonController *skip, *watch, *next;
    };
    static RewardParts BuildRewardPanel(eng::GameObject* panel) {
        auto* reward = panel->AddComponent<CheckReward>();
        reward->canvasGroup = panel->AddComponent<eng::CanvasGroup>();
        RewardParts parts{reward, MakeButton("Skip", panel, {60, 100}),
                          MakeButton("WatchAds", panel, {200, 300}, {200, 80}),
                          MakeButton("Continue", panel, {360, 100})};
        reward->skipButton = &parts.skip->gameObject();
        reward->watchAdsButton = &parts.watch->gameObject();
        reward->continueButton = &parts.next->gameObject();
        reward->winTitle = Box("WinTitle", panel, {100, 800}, {340, 80});
        reward->bonusCoinDisplay = Label("Bonus", Box("BonusRow", panel, {100, 600}, {340, 60}));
        reward->totalCoinDisplay = Label("Total", Box("TotalRow", panel, {100, 500}, {340, 60}));
        return parts;
    }
    static LosePanel* BuildLosePanel(eng::GameObject* panel) {
        auto* lose = panel->AddComponent<LosePanel>();
        lose->canvasGroup = panel->AddComponent<eng::CanvasGroup>();
        lose->bonusCoinsText = Label("Bonus", Box("BonusRow", panel, {100, 600}, {340, 60}));
        lose->totalCoinsText = Label("Total", Box("TotalRow", panel, {100, 500}, {340, 60}));
        return lose;
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.Step(kDt);
        }
    }
    // Frames covering `seconds` of game time.
    void Wait(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
    // Marks now as 0 for Until.
    void StartClock() { clockStart_ = eng::Time::time(); }
    // Runs frames until `seconds` of game time have passed since StartClock.
    void Until(float seconds) {
        while (eng::Time::time() - clockStart_ < seconds - 0.5f * kDt) {
            Frames();
        }
    }

    // The centre of `go` in top-left screen pixels, from the last layout.
    eng::Vec2 CentreOf(const eng::GameObject& go) {
        ui->LayoutNow();
        eng::UiRect r = go.GetComponent<eng::RectTransform>()->GetScreenRect();
        eng::Vec2 c = r.center();
        return {c.x, static_cast<float>(engine.screenHeight()) - c.y};
    }
    // Pointer down over `go` (one frame), then up (one frame).
    void Tap(const eng::GameObject& go) {
        eng::Vec2 at = CentreOf(go);
        input->PointerDown(at);
        Frames();
        input->PointerUp(at);
        Frames();
    }
    float clockStart_ = 0.0f;

    void PressKey(eng::Key key) {
        input->KeyDown(key);
        Frames();
        input->KeyUp(key);
        Frames();
    }
};

}  // namespace uitest
