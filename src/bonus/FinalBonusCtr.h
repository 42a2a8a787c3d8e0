#pragma once
// FinalBonusCtr: the treasure chest at the end of a bonus map's track. One per
// final-bonus section; Instance is set at Awake (the first one stays).
//
// DeployAlly (from EndgameController.OnPreBattle on a bonus map) runs the whole
// sequence: the crowd's members line up in rows in front of the chest, each
// tweened to its place in distance / 11 - 0.2 s (at once when that is 0 or
// less) and turned to the chest; the camera's gate shot; end-of-level state
// Fighting (the crowd stops). Then, as timed routines:
//   +2 s   "Running" stops; everyone aims at the chest and shoots
//   +2 s   the chest bursts (ChestBonusController.ChestDestroy), "Explosion";
//          5 coins a frame are paid until 300 are counted; everyone idles and
//          turns to the camera (0, 180, 0); the camera's winning shot
//   +0.5 s "WinningBonus"; everyone dances; LevelController.FinishBonus
//   +3 s   the end-of-level panel as a win
//
// Places (AllyPositions): rows across x centred on the anchor, filled from the
// centre outward (0, -1.5, +1.5, -3, ...) while |x| stays within rowSizeAlly,
// each further row 1.5 back (-z). The side flag carries over between rows, so
// a row that starts on the left side takes its centre place twice: with the
// anchor at x 0 and rowSizeAlly 8 the first row holds 11 places, the next 12.

#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"

class BaseEnemyObj;

class FinalBonusCtr : public eng::Component {
    ENG_COMPONENT(FinalBonusCtr)

  public:
    static inline eng::Ref<FinalBonusCtr> Instance;

    static constexpr float kPlaceStep = 1.5f;
    static constexpr int kCoinsPerFrame = 5;
    static constexpr int kCoinsTotal = 300;

    eng::Ref<eng::GameObject> chest;
    eng::Ref<eng::GameObject> deployingAnchorAlly;
    float rowSizeAlly = 8.0f;
    std::vector<eng::Vec3> deployingPositionsAlly;
    std::vector<eng::Ref<BaseEnemyObj>> alliesCrowd;

    void Awake() override;
    void OnDestroy() override;
    void DeployAlly();
    void GenAllyPositions();

    eng::Routine ChestSequence();
    eng::Routine MoneyCount();

    // The places for `count` soldiers with the first row centred on `anchor`.
    static std::vector<eng::Vec3> AllyPositions(const eng::Vec3& anchor, float rowSize,
                                                size_t count);
    // The tween time to a place `distance` away (0 or less: placed at once).
    static float MoveSeconds(float distance);

    // Coins counted so far by the money count.
    int CoinsCounted() const { return counted_; }

  private:
    template <class F>
    void ForEachSoldier(F&& f);
    eng::Vec3 ChestPosition() const;
    int counted_ = 0;
    bool deployed_ = false;
};
