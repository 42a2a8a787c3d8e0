#pragma once
// LevelController: the level — its track modules, castle and enemies, how they
// are generated, saved, loaded and changed after a win, a lost battle or a
// bonus map, and how the track is built in the scene. On the level root; the
// root's first child is the permanent start ground.

#include <string>
#include <vector>

#include "level/BaseEnemyObj.h"
#include "level/ItemMapModel.h"
#include "platform/core/Engine.h"

class AlliesController;
class BattleController;
class FinalBonusCtr;

class LevelController : public eng::Component {
    ENG_COMPONENT(LevelController)

  public:
    static inline eng::Ref<LevelController> Instance;

    bool testing = false;
    std::vector<eng::Ref<ItemMapModel>> testingModules;
    int statusTestLevel = 0;
    int levelTest = 0;
    eng::Ref<AlliesController> alliesController;
    eng::Ref<ItemMapModel> startPiece;
    std::vector<eng::Ref<BattleController>> listCastle;
    std::vector<eng::Ref<ItemMapModel>> mapStart;
    std::vector<eng::Ref<ItemMapModel>> mapItemJump;
    std::vector<eng::Ref<ItemMapModel>> mapItemModule;
    std::vector<eng::Ref<ItemMapModel>> mapItemSpeed;
    std::vector<eng::Ref<ItemMapModel>> mapItemBonus;
    eng::Ref<FinalBonusCtr> mapItemFinalBonus;
    eng::Ref<eng::GameObject> keyPickup;
    eng::Ref<eng::GameObject> giftPickup;
    // Free-standing records under the level root's enemy-list holder.
    std::vector<eng::Ref<BaseEnemyObj>> ListEnemys;
    eng::Ref<BaseEnemyObj> alliesInfo;
    std::vector<eng::Ref<ItemMapModel>> listEndHard1;
    std::vector<eng::Ref<ItemMapModel>> listEndHard2;
    std::vector<eng::Ref<ItemMapModel>> listEndHard3;
    std::vector<eng::Ref<ItemMapModel>> listEndHard4;
    eng::Ref<BattleController> currBattle;
    float lenghtBox = 6.25f;
    std::vector<eng::Ref<ItemMapModel>> listCurr;
    int idxCastleCurr = 0;
    float kSubBlood = 0.2f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void TryLevel(int level, bool isStart);
    void Prepe4Play();
    void LoadMapifHasGen(int level);
    void GenStartLevel(int level);
    void GenSecondLevel(int level);
    int GetNumitemMap(int level);
    void GenListMapCurr(int level, int numitemmap, const eng::Ref<ItemMapModel>& itemend,
                        bool hasSpeed);
    void GenCastle();
    void GenBonusMap();
    void LoadEnemyIfHasGen(int level);
    void GenEnemy(int level);
    void ChangeEnemyListWhenLose(const std::vector<eng::Ref<BaseEnemyObj>>& list);
    void InstantiateMap();
    void SaveListCurr();
    void SaveListEnemy();
    void OnWinning();
    void OnFightingLose(const std::vector<eng::Ref<BaseEnemyObj>>& list);
    void FinishBonus();
};
