#pragma once
// UiButtonBinding: binds the press of the ButtonController on its object to
// one step of the screen flow, for buttons whose panel has no controller of
// its own yet (the settings, outfit, chest and rating panels' close buttons).
// Bound on the first frame; a panel controller that binds the same button
// later wins.
//   BackToMenu        UIController::OpenMenuUI(true): back to the menu as it was
//   NextRun           UIController::OpenMenuUI(false): the menu with the next level
//   ContinueWithAd    UIController::ContinueToWatchAd
//   CloseRating       UIController::CloseRatingPanel
//   EndOfRunNext      UIController::OpenChestRewardUI
//   UseKeysThenMenu   spends the held keys, then OpenMenuUI(false) (the chest
//                     panel's way out until it opens chests itself)

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

enum class UiFlowStep : int32_t {
    BackToMenu = 0,
    NextRun = 1,
    ContinueWithAd = 2,
    CloseRating = 3,
    EndOfRunNext = 4,
    UseKeysThenMenu = 5,
};

NLOHMANN_JSON_SERIALIZE_ENUM(UiFlowStep, {{UiFlowStep::BackToMenu, "BackToMenu"},
                                          {UiFlowStep::NextRun, "NextRun"},
                                          {UiFlowStep::ContinueWithAd, "ContinueWithAd"},
                                          {UiFlowStep::CloseRating, "CloseRating"},
                                          {UiFlowStep::EndOfRunNext, "EndOfRunNext"},
                                          {UiFlowStep::UseKeysThenMenu, "UseKeysThenMenu"}})

class UiButtonBinding : public eng::Component {
    ENG_COMPONENT(UiButtonBinding)

  public:
    UiFlowStep step = UiFlowStep::BackToMenu;

    void Start() override;
    // What the press does (also callable directly).
    void Run() const;
};
