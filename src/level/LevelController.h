#pragma once
// LevelController: the level — its track modules, castle and enemies, how they
// are generated, saved, loaded and changed after a win, a lost battle or a
// bonus map, and how the track is built in the scene. On the level root; the
// root's first child is the permanent start ground.
//
// Lifecycle:
//   Awake   registers Instance (the first stays), numbers the module templates
//           and sorts them into the end lists, takes alliesInfo from its own
//           object and applies the command-line test modes (settings
//           "level_test" and "module_test", see below).
//   Start   builds the level for the saved level number (or the module test
//           track), then puts the camera in its waiting pose.
//
// Records: alliesInfo is the BaseEnemyObj on the controller's own object (added
// when the prefab has none). The enemy records of ListEnemys live on an inactive
// holder object that the controller creates next to the level root (never
// under it, so InstantiateMap's clean-up cannot reach them) and destroys with
// itself; a new list reuses the records of the last one. Records handed in from
// elsewhere (the battle's survivors) are copied.
//
// Templates: a null entry in a template list (a prefab that failed to load) is
// skipped with a log line; a saved code that names it is skipped too.
//
// Randomness: the generators marked time-seeded below draw from a fresh
// eng::Random::SeededFromTime() generator each; the enemies and the pickups draw
// from the general source. Debug lines start with "checkplay: ".

#include <string>
#include <vector>

#include "level/BaseEnemyObj.h"
#include "level/ItemMapModel.h"
#include "level/LevelFormats.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"

class AlliesController;
class BattleController;
class FinalBonusCtr;

// --level N: the level test mode at start (statusTestLevel 1, levelTest N); 0 = off.
inline constexpr eng::IntSetting kLevelTestSetting{"level_test", 0, 0, 1'000'000};
// --module NAME: the module test mode with the one module of that template name
// (in any module list or mapStart) or asset path ("modules/jump/Jump3"); "" = off.
inline constexpr const char* kModuleTestSetting = "module_test";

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
    // The level's enemies, in order; records on the holder object (see above).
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

    // Prepares the level (test mode, saved or generated modules, enemies, or the
    // bonus map) and builds it.
    void TryLevel(int level, bool isStart);
    // TryLevel(saved level, false); the menu calls it after every run.
    void Prepe4Play();
    // Fills listCurr from the saved list, the retry or new-level generator, or
    // the handmade level; then the castle.
    void LoadMapifHasGen(int level);
    // Time-seeded. A new generated level: end module, modules, castle; saved.
    void GenStartLevel(int level);
    // Time-seeded. The retry after a lost battle: easy end module, same castle; saved.
    void GenSecondLevel(int level);
    // Time-seeded. Number of modules of a generated level (end module included).
    int GetNumitemMap(int level);
    // Time-seeded. listCurr = numitemmap modules ending in itemend, with spacers,
    // an optional speed module and fill modules up to the minimum length.
    void GenListMapCurr(int level, int numitemmap, const eng::Ref<ItemMapModel>& itemend,
                        bool hasSpeed);
    // idxCastleCurr for the saved level (time-seeded beyond 3 per castle).
    void GenCastle();
    // listCurr = the due bonus map (chosen time-seeded and saved when not yet chosen).
    void GenBonusMap();
    // ListEnemys and alliesInfo from the saved list, the level config or GenEnemy; saved.
    void LoadEnemyIfHasGen(int level);
    // ListEnemys and alliesInfo generated from the level number and enemy levels.
    void GenEnemy(int level);
    // ListEnemys = copies of `list` (the battle's survivors), in order; saved.
    void ChangeEnemyListWhenLose(const std::vector<eng::Ref<BaseEnemyObj>>& list);
    // Builds listCurr in the scene under the level root: start pieces, modules,
    // pickups, then the castle with its boss or the final bonus.
    void InstantiateMap();
    // Writes "mem_map_genlv" and "mem_CastleCurlv" (nothing for an empty list).
    void SaveListCurr();
    // Writes "mem_data_enemylv".
    void SaveListEnemy();
    void OnWinning();
    void OnFightingLose(const std::vector<eng::Ref<BaseEnemyObj>>& list);
    void FinishBonus();

    // The enemy levels follow the player's attack and defence upgrade levels
    // (called by OnWinning; the upgrade levels come from PlayerStats, or the
    // saved levels when there is none).
    void ProgressEnemyLevels();
    // The saved module list of listCurr (what SaveListCurr writes).
    std::string ListCurrString() const;
    // The saved enemy list of ListEnemys and alliesInfo (what SaveListEnemy writes).
    std::string ListEnemyString() const;
    // The object that holds the enemy records.
    eng::GameObject* enemyRecordHolder() const { return enemyRecordHolder_.get(); }

  private:
    void SortModuleTemplates();
    void ApplyCommandLineTestModes();
    // The level test mode's reset of the saved level state, when it applies at
    // this build; true when it did (the level is then `levelTest`).
    bool ApplyLevelTest(bool isStart);
    ItemMapModel* FindModule(const std::string& nameOrPath) const;
    // The template a saved code names; nullptr (and `why`) when there is none.
    ItemMapModel* TemplateOfCode(int code, std::string* why) const;
    // Reads the saved module list into listCurr; false when nothing usable was in it.
    bool ReadSavedModules(const std::string& saved);
    // A valid castle index from the saved one, choosing (and saving) anew when it is bad.
    void TakeSavedCastle();
    void ClearEnemyRecords();
    BaseEnemyObj* AddEnemyRecord(const LevelFormats::Fighter& f);
    void SetAllies(const LevelFormats::Fighter& f);
    // Fills the enemies from a level-config resource; false when there is none usable.
    bool LoadLevelConfig(int level);
    void PlacePickups(const ItemMapModel& module, float z, bool& keyPlaced, bool& giftPlaced);
    void PlacePickup(const eng::GameObject* pickupTemplate, const eng::Vec3& position);
    void BuildEnd(float zEnd, bool bonusLevelBuilt);

    eng::Ref<eng::GameObject> enemyRecordHolder_;
    // Records of earlier lists, reused before new ones are added to the holder.
    std::vector<eng::Ref<BaseEnemyObj>> spareRecords_;
};
