/*
 * Builds each level and carries its state from one play to the next. TryLevel picks a module list
 * and an enemy list from saved text, ready-made content or a random draw; InstantiateMap then
 * clones the templates under this object's transform and finishes with BuildEnd. listCurr,
 * ListEnemys and idxCastleCurr hand the choices from step to step, and PrefsUtil holds the saved
 * copies. OnWinning, OnFightingLose and FinishBonus build nothing: they change that state, and the
 * next Prepe4Play builds from it. Awake has to sort the templates before a level is drawn.
 */
#include "level/LevelController.h"

#include <algorithm>

#include "battle/BattleController.h"
#include "battle/EndgameController.h"
#include "bonus/BonusLevelController.h"
#include "bonus/FinalBonusCtr.h"
#include "crowd/AlliesController.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "platform/core/Json.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/storage/Resources.h"
#include "sdk/PrefsUtil.h"
#include "sdk/remote/AnaLyticHelper.h"
#include "sdk/remote/AnalyticCommonParam.h"

ENG_REGISTER_COMPONENT(LevelController, testing, testingModules, statusTestLevel, levelTest,
                       alliesController, startPiece, listCastle, mapStart, mapItemJump,
                       mapItemModule, mapItemSpeed, mapItemBonus, mapItemFinalBonus, keyPickup,
                       giftPickup, ListEnemys, alliesInfo, listEndHard1, listEndHard2, listEndHard3,
                       listEndHard4, currBattle, lenghtBox, listCurr, idxCastleCurr, kSubBlood)

using tolvo::sdk::AnalyticCommonParam;
using tolvo::sdk::AnaLyticHelper;
using tolvo::sdk::PrefsUtil;
using Num = LevelFormats;

namespace {

using ModuleList = std::vector<eng::Ref<ItemMapModel>>;

// Longest text of a saved string quoted in a log line.
constexpr size_t kPreview = 120;

// Gives null for an empty list and also when the drawn slot holds a missing template, so callers
// test the result. The upper bound of Range is exclusive, which keeps the index inside the list.
ItemMapModel* RandomMember(eng::Rng& rng, const ModuleList& list) {
    if (list.empty()) {
        return nullptr;
    }
    return list[static_cast<size_t>(rng.Range(0, static_cast<int>(list.size())))].get();
}

// One uniform draw over several lists joined end to end.
ItemMapModel* RandomMemberOfJoined(eng::Rng& rng, std::initializer_list<const ModuleList*> lists) {
    int total = 0;
    for (const ModuleList* l : lists) {
        total += static_cast<int>(l->size());
    }
    if (total == 0) {
        return nullptr;
    }
    // With lists of 3 and 5 members, k runs from 0 to 7; k = 4 passes the first list, becomes 1
    // and picks the second member of the second list. Each member is equally likely, whatever the
    // size of its list.
    int k = rng.Range(0, total);
    for (const ModuleList* l : lists) {
        if (k < static_cast<int>(l->size())) {
            return (*l)[static_cast<size_t>(k)].get();
        }
        k -= static_cast<int>(l->size());
    }
    return nullptr;
}

// Null counts as neither, so an empty draw passes through to the caller's own null check.
bool IsJumpOrSpeed(const ItemMapModel* m) {
    return m && (m->type == Map_item_type::Jumping || m->type == Map_item_type::Speed);
}

// The least total length of a generated level, in the same boxes as ItemMapModel::lenght.
// GenListMapCurr adds modules at the front while the sum is below it.
int MinimumLength(int level) {
    if (level <= 10) {
        return 22;
    }
    if (level <= 20) {
        return 24;
    }
    if (level <= 30) {
        return 28;
    }
    if (level <= 40) {
        return 34;
    }
    return 40;
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// The attack and defence upgrade levels: PlayerStats' when it is there, else the saved ones.
int AttackLevel() {
    if (PlayerStats* stats = PlayerStats::Instance.get()) {
        return stats->playerATK.level;
    }
    return PrefsUtil::ATKLevel;
}

int DefenceLevel() {
    if (PlayerStats* stats = PlayerStats::Instance.get()) {
        return stats->playerDEF.level;
    }
    return PrefsUtil::DEFLevel;
}

}  // namespace

// --- lifecycle ---

void LevelController::Awake() {
    if (!Instance) {
        Instance = this;
    }
    // SortModuleTemplates appends to the end lists, so they have to be empty before it runs. An
    // empty listCurr is also what makes TryLevel choose a map.
    listEndHard1.clear();
    listEndHard2.clear();
    listEndHard3.clear();
    listEndHard4.clear();
    listCurr.clear();
    ListEnemys.clear();
    alliesInfo = GetComponent<BaseEnemyObj>();
    if (!alliesInfo) {
        alliesInfo = gameObject().AddComponent<BaseEnemyObj>();
    }
    // Next to the level root, never under it: InstantiateMap clears the root's children.
    eng::GameObject* holder =
        eng::GameObject::Create(gameObject().name + " EnemyRecords", transform().parent());
    // The records are only data carriers, so their object stays inactive.
    holder->SetActive(false);
    enemyRecordHolder_ = holder;
    SortModuleTemplates();
    // Has to happen in Awake, because Start branches on testing and passes the level test on to
    // TryLevel.
    ApplyCommandLineTestModes();
}

void LevelController::Start() {
    if (testing) {
        // A level given with the module is the level shown and whose castle the
        // module gets; without one the module stands in the saved level.
        ApplyLevelTest(true);
        listCurr.clear();
        for (const auto& m : testingModules) {
            if (m) {
                listCurr.push_back(m);
            } else {
                eng::Log::Warn("LevelController: a module of testingModules is missing; skipped");
            }
        }
        GenCastle();
        // Beyond the level test's reset, the module test mode writes none of
        // the level's saved state.
        GenEnemy(5);
        InstantiateMap();
    } else {
        TryLevel(PrefsUtil::Level, true);
    }
    if (GameMaster* gm = GameMaster::Instance.get()) {
        gm->setCameraWaitPlay();
    }
}

void LevelController::OnDestroy() {
    // A second controller never became Instance, so its end must not clear the first one's
    // registration.
    if (Instance == this) {
        Instance = nullptr;
    }
    // The holder is a sibling of the level root, not a child, so it does not go away with this
    // object and is destroyed here.
    if (eng::GameObject* holder = enemyRecordHolder_.get()) {
        eng::Destroy(holder);
    }
}

// Gives each template its list index and files it by difficulty into the end lists. All three
// kinds go into the same end lists, which is why the generators check for jump and speed modules
// when they draw an end.
void LevelController::SortModuleTemplates() {
    struct Kind {
        const char* name;
        ModuleList* list;
        Map_item_type type;
    };
    for (const Kind& kind : {Kind{"mapItemJump", &mapItemJump, Map_item_type::Jumping},
                             Kind{"mapItemModule", &mapItemModule, Map_item_type::Module},
                             Kind{"mapItemSpeed", &mapItemSpeed, Map_item_type::Speed}}) {
        for (size_t i = 0; i < kind.list->size(); ++i) {
            ItemMapModel* m = (*kind.list)[i].get();
            if (!m) {
                eng::Log::Warn(
                    "LevelController: {}[{}] is missing (its prefab did not load); "
                    "the generator goes without it",
                    kind.name, i);
                continue;
            }
            // The saved code names the list by the type: they must agree for a save to read back.
            if (m->type != kind.type) {
                eng::Log::Warn(
                    "LevelController: {}[{}] '{}' has type {} but sits in {}; taken as "
                    "type {}",
                    kind.name, i, m->gameObject().name, static_cast<int>(m->type), kind.name,
                    static_cast<int>(kind.type));
                m->type = kind.type;
            }
            // The index is the slot in the full list, with missing slots counted. Saved module
            // codes are made from it, so reordering a list changes which module an older save
            // names.
            m->idxinList = static_cast<int>(i);
            switch (m->hardlevel) {
                case 4:
                    listEndHard4.push_back(m);
                    break;
                case 3:
                    listEndHard3.push_back(m);
                    break;
                case 2:
                    listEndHard2.push_back(m);
                    break;
                // Any difficulty other than 2, 3 or 4 lands here, so each loaded template can be
                // drawn as an end module.
                default:
                    listEndHard1.push_back(m);
                    break;
            }
        }
    }
}

void LevelController::ApplyCommandLineTestModes() {
    const eng::Settings& settings = eng::Settings::Current();
    if (int level = settings.GetInt(kLevelTestSetting); level > 0) {
        // Status 1 applies the test level only on the first build. Later builds follow the saved
        // level, so play moves on from the test level after a win.
        statusTestLevel = 1;
        levelTest = level;
        eng::Log::Info("level test mode: level {}", level);
    }
    std::string module = settings.GetString(kModuleTestSetting, "");
    if (module.empty()) {
        return;
    }
    if (ItemMapModel* m = FindModule(module)) {
        testing = true;
        // Replaces whatever modules the scene had listed, so the test track consists of this one
        // alone.
        testingModules = {m};
        eng::Log::Info("module test mode: {}", module);
    } else {
        eng::Log::Warn("module test mode: no module named or at '{}'; playing the saved level",
                       eng::TextPreview(module, 60));
    }
}

// The first match wins: the jump, ordinary, speed, bonus and handmade lists in that order, then
// the start piece, and last an asset path. Only a text with a slash is tried as a path, so a
// mistyped plain name ends in null without a load.
ItemMapModel* LevelController::FindModule(const std::string& nameOrPath) const {
    for (const ModuleList* list :
         {&mapItemJump, &mapItemModule, &mapItemSpeed, &mapItemBonus, &mapStart}) {
        for (const auto& m : *list) {
            if (m && m->gameObject().name == nameOrPath) {
                return m.get();
            }
        }
    }
    if (startPiece && startPiece->gameObject().name == nameOrPath) {
        return startPiece.get();
    }
    // An asset path: the loader logs why when the file is missing or broken.
    if (nameOrPath.find('/') != std::string::npos) {
        if (eng::GameObject* t = eng::Prefabs::Get(nameOrPath)) {
            if (ItemMapModel* m = t->GetComponent<ItemMapModel>()) {
                return m;
            }
            eng::Log::Warn("module test mode: '{}' has no ItemMapModel on its root",
                           eng::TextPreview(nameOrPath, 60));
        }
    }
    return nullptr;
}

// --- the level's life ---

bool LevelController::ApplyLevelTest(bool isStart) {
    // Status 1 counts only at the start, a higher status on every rebuild. Without a positive
    // levelTest nothing is touched.
    if (statusTestLevel <= 0 || (!isStart && statusTestLevel == 1) || levelTest <= 0) {
        return false;
    }
    PrefsUtil::Level = levelTest;
    // The saved map, enemies, castle and bonus state belong to the level that was saved before.
    // Left in place, they would be loaded for the test level instead of its own content.
    PrefsUtil::MemMapgen = std::string();
    PrefsUtil::memIdxbonusMap = -2;
    PrefsUtil::IsSecondPlay = 0;
    PrefsUtil::memdataenemy = std::string();
    PrefsUtil::memCastleCurr = -1;
    PrefsUtil::memGunBoss = -1;
    return true;
}

// Chooses the content, then builds it. The steps depend on each other: InstantiateMap reads
// listCurr, and its last step reads the castle index and the enemy records.
void LevelController::TryLevel(int level, bool isStart) {
    if (ApplyLevelTest(isStart)) {
        level = levelTest;
    }
    if (level < 1) {
        eng::Log::Warn("LevelController: level {} is not a level number; building level 1", level);
        level = 1;
    }
    // memIdxbonusMap has three kinds of value: -2 means no bonus map is due, -1 means one is due
    // but not yet drawn, and 0 or more is the index of the drawn map. A bonus map loads no
    // enemies.
    if (PrefsUtil::memIdxbonusMap == -2) {
        // A filled list is kept, so a rebuild without a win or loss in between gives the same
        // track. The outcome methods empty it when a new track is wanted. The enemies are reloaded
        // either way.
        if (listCurr.empty()) {
            LoadMapifHasGen(level);
        }
        LoadEnemyIfHasGen(level);
    } else {
        GenBonusMap();
    }
    InstantiateMap();
}

void LevelController::Prepe4Play() {
    TryLevel(PrefsUtil::Level, false);
}

void LevelController::LoadMapifHasGen(int level) {
    eng::Log::Debug("checkplay: fun load map if has 0");
    level = std::max(level, 1);
    int secondPlay = PrefsUtil::IsSecondPlay;
    // Handmade maps serve only the first play of the early levels. With 5 of them, level 5 uses
    // mapStart[4] at first, while level 6, or level 5 after a lost battle, takes the saved or
    // generated path.
    if (level > static_cast<int>(mapStart.size()) || secondPlay != 0) {
        std::string saved = PrefsUtil::MemMapgen;
        bool loaded = false;
        // A text of three characters or fewer is taken as no saved map.
        if (saved.size() > 3) {
            eng::Log::Debug("checkplay: load mem map={}", saved);
            loaded = ReadSavedModules(saved);
        }
        if (!loaded) {
            if (secondPlay == 1) {
                GenSecondLevel(level);
            } else {
                GenStartLevel(level);
            }
        }
    } else {
        listCurr.clear();
        if (ItemMapModel* handmade = mapStart[static_cast<size_t>(level - 1)].get()) {
            listCurr.push_back(handmade);
        } else {
            eng::Log::Warn(
                "LevelController: mapStart[{}] is missing (its prefab did not load); "
                "generating level {} instead",
                level - 1, level);
            // This path also stores the generated list, but on a first play the next load tries
            // the handmade slot again before any saved map.
            GenStartLevel(level);
        }
    }
    // The generators have already stored their castle, so this reads the same one back. For a
    // handmade or reloaded map it is the step that sets the castle.
    TakeSavedCastle();
}

// Fills listCurr with the usable modules of the saved text, in order. One bad piece does not spoil
// the rest; the result is false only when nothing could be used, and the caller then generates a
// new map.
bool LevelController::ReadSavedModules(const std::string& saved) {
    listCurr.clear();
    std::vector<std::string> bad;
    std::vector<int> codes = LevelFormats::ParseModuleCodes(saved, &bad);
    std::vector<std::string> problems;
    for (const std::string& piece : bad) {
        problems.push_back("'" + eng::TextPreview(piece, 20) + "' is not a number");
    }
    for (int code : codes) {
        std::string why;
        if (ItemMapModel* m = TemplateOfCode(code, &why)) {
            listCurr.push_back(m);
        } else {
            problems.push_back(why);
        }
    }
    if (!problems.empty()) {
        std::string list;
        // At most four problems are spelled out, so a badly damaged save still gives one short log
        // line.
        for (size_t i = 0; i < problems.size() && i < 4; ++i) {
            list += (i ? "; " : "") + problems[i];
        }
        if (problems.size() > 4) {
            list += "; ...";
        }
        eng::Log::Warn(
            "{}: skipped {} of its pieces ({}){}", PrefsUtil::MemMapgen.key(), problems.size(),
            list, listCurr.empty() ? "; nothing usable is left, generating the level anew" : "");
    }
    return !listCurr.empty();
}

// Turns a saved code back into its template, the reverse of what ListCurrString writes. On null,
// why holds the reason for the log.
ItemMapModel* LevelController::TemplateOfCode(int code, std::string* why) const {
    std::optional<LevelFormats::ModuleSlot> slot = LevelFormats::SlotOfCode(code);
    if (!slot) {
        *why = Num::Number(code) + " is no module code";
        return nullptr;
    }
    const ModuleList* list = nullptr;
    switch (slot->kind) {
        // The start piece has no list of its own, so its index is not looked at. It can occur in a
        // saved map because GenListMapCurr may insert it as a spacer.
        case Map_item_type::Module_empty2:
            if (!startPiece) {
                *why = Num::Number(code) + " names the start piece, which is missing";
            }
            return startPiece.get();
        case Map_item_type::Jumping:
            list = &mapItemJump;
            break;
        case Map_item_type::Module:
            list = &mapItemModule;
            break;
        case Map_item_type::Speed:
            list = &mapItemSpeed;
            break;
    }
    // Happens when a list has become shorter than it was when the map was saved.
    if (slot->index >= static_cast<int>(list->size())) {
        *why = Num::Number(code) + " is beyond its list of " +
               Num::Number(static_cast<int>(list->size()));
        return nullptr;
    }
    ItemMapModel* m = (*list)[static_cast<size_t>(slot->index)].get();
    if (!m) {
        *why = Num::Number(code) + " names a module whose prefab did not load";
    }
    return m;
}

// Keeps the saved castle when its index still fits listCastle. A castle chosen because none was
// saved is not stored here; one that replaces an invalid index is, so the same warning does not
// come back on the next load.
void LevelController::TakeSavedCastle() {
    idxCastleCurr = PrefsUtil::memCastleCurr;
    if (idxCastleCurr == -1) {
        GenCastle();
        return;
    }
    if (idxCastleCurr < -1 || idxCastleCurr >= static_cast<int>(listCastle.size())) {
        eng::Log::Warn("{}: {} is not a castle of {}; choosing the castle anew",
                       PrefsUtil::memCastleCurr.key(), idxCastleCurr, listCastle.size());
        GenCastle();
        PrefsUtil::memCastleCurr = idxCastleCurr;
    }
}

// Builds the track for a first play: draws the end module by level, lets GenListMapCurr fill in
// what comes before it, settles the castle and saves both. If no end module can be drawn, listCurr
// stays empty and nothing is saved.
void LevelController::GenStartLevel(int level) {
    eng::Log::Debug("checkplay: gen start ran");
    eng::Rng rng = eng::Random::SeededFromTime();
    listCurr.clear();
    ItemMapModel* itemend = nullptr;
    bool hasSpeed = false;
    if (level <= 10) {
        itemend = RandomMember(rng, listEndHard1);
        hasSpeed = level > 8;
        // A single second draw makes jump and speed ends rarer on the first eight levels without
        // ruling them out. If 2 of 5 candidates are of those types, the chance falls from 40 to 16
        // in 100.
        if (level <= 8 && IsJumpOrSpeed(itemend)) {
            itemend = RandomMember(rng, listEndHard1);
        }
    } else {
        // Levels 11 to 25 force a difficulty-3 end within five levels, 26 and above a difficulty-4
        // one.
        bool upTo25 = level <= 25;
        tolvo::sdk::IntPref& counter = upTo25 ? PrefsUtil::Count4Hard3 : PrefsUtil::Count4Hard4;
        const ModuleList& hardList = upTo25 ? listEndHard3 : listEndHard4;
        int factor = upTo25 ? 18 : 20;
        bool hard = counter > 3;
        if (!hard) {
            // The counter is raised before the draw, so up to level 25 the chances run 18, 36, 54
            // and 72 in 100 on successive misses, and the fifth level is certain. From 26 on the
            // steps are 20, 40, 60 and 80.
            counter = counter + 1;
            hard = rng.Range(0, 100) < counter * factor;
        }
        // The counter goes back to 0 only when a hard module can really be drawn. With an empty
        // hard list it keeps its value, so the hard end stays due.
        if (hard && !hardList.empty()) {
            counter = 0;
            itemend = RandomMember(rng, hardList);
        } else {
            if (hard) {
                eng::Log::Warn(
                    "LevelController: no difficulty-{} end module; drawing an easier one",
                    upTo25 ? 3 : 4);
            }
            itemend =
                upTo25 ? RandomMemberOfJoined(rng, {&listEndHard1, &listEndHard2})
                       : RandomMemberOfJoined(rng, {&listEndHard1, &listEndHard2, &listEndHard3});
        }
        hasSpeed = true;
    }
    if (!itemend) {
        eng::Log::Error("LevelController: no end module to build level {} with (empty end lists)",
                        level);
        return;
    }
    GenListMapCurr(level, GetNumitemMap(level), itemend, hasSpeed);
    // A castle that is already saved is kept, so new modules for the same level do not move the
    // player to another castle.
    idxCastleCurr = PrefsUtil::memCastleCurr;
    if (idxCastleCurr == -1) {
        GenCastle();
    }
    SaveListCurr();
}

// Builds the track for a replay after a lost battle. Its end modules are easier than those of a
// first play: difficulty 1 up to level 30 and difficulty 2 above, where GenStartLevel can draw up
// to 4.
void LevelController::GenSecondLevel(int level) {
    eng::Log::Debug("checkplay: gen second 0");
    eng::Rng rng = eng::Random::SeededFromTime();
    listCurr.clear();
    ItemMapModel* itemend = nullptr;
    if (level <= 8) {
        // Works on a copy, since rejected candidates are erased. Unlike the single redraw in
        // GenStartLevel, this goes on until an ordinary module turns up, and accepts a jump or
        // speed end only when there is no other.
        ModuleList left = listEndHard1;
        while (!left.empty()) {
            size_t k = static_cast<size_t>(rng.Range(0, static_cast<int>(left.size())));
            if (!IsJumpOrSpeed(left[k].get())) {
                itemend = left[k].get();
                break;
            }
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (!itemend) {
            itemend = RandomMember(rng, listEndHard1);
        }
    } else if (level <= 30 || listEndHard2.empty()) {
        if (level > 30) {
            eng::Log::Warn(
                "LevelController: no difficulty-2 end module; drawing a difficulty-1 one");
        }
        itemend = RandomMember(rng, listEndHard1);
    } else {
        itemend = RandomMember(rng, listEndHard2);
    }
    if (!itemend) {
        eng::Log::Error("LevelController: no end module to build level {} with (empty end lists)",
                        level);
        return;
    }
    GenListMapCurr(level, GetNumitemMap(level), itemend, level > 8);
    idxCastleCurr = PrefsUtil::memCastleCurr;
    if (idxCastleCurr == -1) {
        GenCastle();
    }
    SaveListCurr();
}

// The count includes the end module. Because the upper bound is exclusive, levels 40 to 59 get 4
// or 5 modules and levels from 80 on get 5 to 7.
int LevelController::GetNumitemMap(int level) {
    eng::Rng rng = eng::Random::SeededFromTime();
    if (level <= 39) {
        return 4;
    }
    if (level <= 59) {
        return rng.Range(4, 6);
    }
    if (level <= 79) {
        return rng.Range(5, 6);
    }
    return rng.Range(5, 8);
}

// Builds listCurr backwards: the end module goes in first and each further module is put in front
// of it. Templates taken from the pool are removed from it, so no pool module occurs twice in a
// level.
void LevelController::GenListMapCurr(int level, int numitemmap,
                                     const eng::Ref<ItemMapModel>& itemend, bool hasSpeed) {
    eng::Log::Debug("checkplay: gen GenListMapCurr num={}, speed={}", numitemmap,
                    TrueFalse(hasSpeed));
    listCurr.clear();
    ItemMapModel* end = itemend.get();
    if (!end) {
        eng::Log::Error("LevelController: GenListMapCurr without an end module");
        return;
    }
    // Candidates: jump then ordinary modules of difficulty 3 or less, never speed ones.
    ModuleList pool;
    for (const ModuleList* list : {&mapItemJump, &mapItemModule}) {
        for (const auto& m : *list) {
            if (m && m.get() != end && m->hardlevel <= 3) {
                pool.push_back(m);
            }
        }
    }
    auto takeFromPool = [&](eng::Rng& r) -> ItemMapModel* {
        if (pool.empty()) {
            return nullptr;
        }
        size_t k = static_cast<size_t>(r.Range(0, static_cast<int>(pool.size())));
        ItemMapModel* m = pool[k].get();
        // Erasing the drawn entry is what prevents repeats. It also means the pool can run dry, so
        // both loops below handle null.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
        return m;
    };

    eng::Rng rng = eng::Random::SeededFromTime();
    bool speed = false;
    int speedIndex = 0;
    int speedPosition = 0;
    if (hasSpeed && !mapItemSpeed.empty() && end->type != Map_item_type::Speed) {
        int r = rng.Range(0, 100);
        int threshold = 0;
        if (PrefsUtil::IsSecondPlay == 1) {
            threshold = level <= 20 ? 90 : 80;
        } else {
            // On a first play the chance grows with the level: 46 in 100 at level 12, and 80 from
            // level 24 on. Level 9 skips the draw and gets a speed module whenever this block is
            // reached.
            threshold = std::min(3 * level + 10, 80);
        }
        if (level == 9 || r < threshold) {
            speedIndex = rng.Range(0, static_cast<int>(mapItemSpeed.size()));
            // Positions count from the front, with 0 as the first module. For 4 modules this gives
            // 0 or 1, while the loop below starts at 2, so the speed module never stands directly
            // before the end.
            speedPosition = rng.Range(0, numitemmap - 2);
            // A missing template turns the speed module off, and its position is then filled from
            // the pool like any other.
            speed = mapItemSpeed[static_cast<size_t>(speedIndex)] != nullptr;
            if (!speed) {
                eng::Log::Warn("LevelController: mapItemSpeed[{}] is missing; no speed module",
                               speedIndex);
            }
        }
    }

    listCurr.push_back(end);
    int total = end->lenght;
    for (int j = numitemmap - 2; j >= 0; --j) {
        ItemMapModel* m = speed && j == speedPosition
                              ? mapItemSpeed[static_cast<size_t>(speedIndex)].get()
                              : takeFromPool(rng);
        if (!m) {
            // A short pool gives a shorter level rather than none; the modules placed so far and
            // the end stay.
            eng::Log::Warn("LevelController: ran out of candidate modules for level {}", level);
            break;
        }
        if (j > 0 && listCurr.back()->isOverBegin && !m->isEmptyEnd && startPiece) {
            listCurr.insert(listCurr.begin(), startPiece);
        }
        listCurr.insert(listCurr.begin(), m);
        total += m->lenght;
    }

    int minimum = MinimumLength(level);
    if (total < minimum) {
        eng::Log::Debug("checkplay: tolen={}, minlen={}", total, minimum);
        int added = 0;
        // Extra modules also go to the front, so the end module stays last. With a total of 20 and
        // a minimum of 24, one module of length 5 is enough.
        while (total < minimum) {
            ItemMapModel* m = takeFromPool(rng);
            if (!m) {
                break;
            }
            listCurr.insert(listCurr.begin(), m);
            // Limits the padding to ten modules, even if the minimum is not reached.
            if (++added == 10) {
                break;
            }
            total += m->lenght;
        }
    }
}

// Sets idxCastleCurr from the saved level, with -1 when there are no castles. It saves nothing
// itself; the callers decide whether the choice is stored.
void LevelController::GenCastle() {
    eng::Log::Debug("checkplay: catle");
    int castles = static_cast<int>(listCastle.size());
    if (castles == 0) {
        eng::Log::Error("LevelController: no castles; the level ends without one");
        idxCastleCurr = -1;
        return;
    }
    int level = PrefsUtil::Level;
    // Each castle serves three levels in turn: levels 1 to 3 get index 0, levels 4 to 6 index 1.
    // With 5 castles the order ends at level 15, and from 16 on the castle is random.
    if (level > 3 * castles) {
        eng::Rng rng = eng::Random::SeededFromTime();
        idxCastleCurr = rng.Range(0, castles);
    } else {
        idxCastleCurr = std::clamp((level - 1) / 3, 0, castles - 1);
    }
}

void LevelController::GenBonusMap() {
    // The list is replaced entirely: a bonus map is one module, and leftovers of the previous
    // level would be built along with it.
    listCurr.clear();
    int count = static_cast<int>(mapItemBonus.size());
    if (count == 0) {
        eng::Log::Error("LevelController: a bonus map is due but there are none");
        return;
    }
    int state = PrefsUtil::memIdxbonusMap;
    if (state >= count) {
        eng::Log::Warn("{}: {} is not a bonus map of {}; choosing anew",
                       PrefsUtil::memIdxbonusMap.key(), state, count);
        // An index past the end is treated like -1, so the draw below replaces it and stores a
        // valid one.
        state = -1;
    }
    if (state < 0) {
        eng::Rng rng = eng::Random::SeededFromTime();
        state = rng.Range(0, count);
        // Stored at once, so that a rebuild before FinishBonus shows the same bonus map instead of
        // drawing another.
        PrefsUtil::memIdxbonusMap = state;
    }
    if (ItemMapModel* m = mapItemBonus[static_cast<size_t>(state)].get()) {
        listCurr.push_back(m);
    } else {
        eng::Log::Error("LevelController: mapItemBonus[{}] is missing (its prefab did not load)",
                        state);
    }
}

// --- enemies ---

void LevelController::ClearEnemyRecords() {
    // Our own records wait on the holder for the next list; every rebuild reloads the list.
    for (const auto& r : ListEnemys) {
        // Only components on our own holder may be reused. A record from elsewhere is just dropped
        // from the list, because its object belongs to someone else.
        if (BaseEnemyObj* rec = r.get(); rec && &rec->gameObject() == enemyRecordHolder_.get()) {
            spareRecords_.push_back(rec);
        }
    }
    ListEnemys.clear();
}

BaseEnemyObj* LevelController::AddEnemyRecord(const LevelFormats::Fighter& f) {
    if (!enemyRecordHolder_) {
        // Torn down, or never woken (a template): keep the records on a fresh holder.
        eng::GameObject* holder = eng::GameObject::Create(gameObject().name + " EnemyRecords");
        holder->SetActive(false);
        enemyRecordHolder_ = holder;
    }
    BaseEnemyObj* rec = nullptr;
    // A spare may have been destroyed along with an old holder, so dead references are thrown away
    // until a live one turns up or the stock is empty.
    while (!rec && !spareRecords_.empty()) {
        rec = spareRecords_.back().get();
        spareRecords_.pop_back();
    }
    if (!rec) {
        rec = enemyRecordHolder_->AddComponent<BaseEnemyObj>();
    }
    rec->SetData(f);
    ListEnemys.push_back(rec);
    return rec;
}

// Copies only blood, power and armor; typeEnemy and originBlood of the allies' record keep their
// values.
void LevelController::SetAllies(const LevelFormats::Fighter& f) {
    if (!alliesInfo) {
        alliesInfo = gameObject().AddComponent<BaseEnemyObj>();
    }
    alliesInfo->blood = f.blood;
    alliesInfo->power = f.power;
    alliesInfo->armor = f.armor;
}

// Tries three sources in order: the saved list, the level's config text, then GenEnemy. The saved
// list comes first because after a lost battle it holds the surviving enemies, which the other two
// would bring back to full number.
void LevelController::LoadEnemyIfHasGen(int level) {
    eng::Log::Debug("checkplay: load enemy if has0");
    ClearEnemyRecords();
    std::string saved = PrefsUtil::memdataenemy;
    if (saved.size() > 10) {
        eng::Log::Debug("checkplay: load enemy mem={}", saved);
        std::string why;
        if (std::optional<LevelFormats::EnemyList> list =
                LevelFormats::ParseEnemyList(saved, &why)) {
            for (const auto& f : list->enemys) {
                AddEnemyRecord(f);
            }
            SetAllies(*list->allies);
            return;
        }
        eng::Log::Warn("{}: {} ({}); taking the enemies from the level config or generating them",
                       PrefsUtil::memdataenemy.key(), why, eng::TextPreview(saved, kPreview));
    }
    eng::Log::Debug("checkplay: load enemy from resource");
    if (!LoadLevelConfig(level)) {
        GenEnemy(level);
    }
    // Saved after either fallback, so the next load of this level gets the same enemies. Without
    // this the random head count would change on every rebuild.
    SaveListEnemy();
}

// Returns false before adding any record when the text is missing, too short or unreadable, so the
// caller can generate a full list without mixing two sources.
bool LevelController::LoadLevelConfig(int level) {
    std::string name = "LevelConfig/Level" + Num::Number(level);
    std::optional<std::string> text = eng::Resources::LoadText(name);
    if (!text || text->size() <= 10) {
        return false;
    }
    std::string why;
    std::optional<LevelFormats::EnemyList> config = LevelFormats::ParseLevelConfig(*text, &why);
    if (!config) {
        eng::Log::Warn("{}: {}; generating the enemies instead", name, why);
        return false;
    }
    for (const auto& f : config->enemys) {
        AddEnemyRecord(f);
    }
    // The allies are optional in a config; without them alliesInfo stays as it is.
    if (config->allies) {
        SetAllies(*config->allies);
    }
    return true;
}

// Every third level has a single boss, the others a crowd of equal soldiers. Strength grows in
// steps of ten levels through m, and with P and A, the enemy upgrade levels that
// ProgressEnemyLevels raises after wins.
void LevelController::GenEnemy(int level) {
    ClearEnemyRecords();
    const int m = level / 10;
    const int P = PrefsUtil::enemyLvPower;
    const int A = PrefsUtil::enemyLvArmor;
    if (level % 3 == 0) {
        LevelFormats::Fighter boss;
        boss.typeEnemy = 1;
        // At level 12 with P = 0 this is 17 * 12 * 0.8 = 163.2. Each step of P adds 4.
        boss.blood = static_cast<float>((level + 5) * (2 * m + 10) + 5 * P) * 0.8f;
        boss.power = boss.blood;
        boss.armor = static_cast<float>(m + A + 1);
        boss.originBlood = boss.blood;
        AddEnemyRecord(boss);
        eng::Log::Debug("checkplay: gen boss b={},p={},a={}", Num::Number(boss.blood),
                        Num::Number(boss.power), Num::Number(boss.armor));
    } else {
        int n = level + 5;
        int e = 0;
        if (level >= 36) {
            int d = eng::Random::Range(35, 42);
            // e counts only the soldiers removed by the cap of 35 to 41. It is fixed before the
            // two-thirds cut, so soldiers lost to that cut are not added to it.
            e = n - d;
            n = d;
            if (eng::Random::Range(0, 100) < 30) {
                n = (2 * n) / 3;
            }
        } else if (level >= 25) {
            if (eng::Random::Range(0, 100) < 30) {
                n = (2 * n) / 3;
            }
        } else if (level >= 15) {
            if (eng::Random::Range(0, 100) < 20) {
                n = (2 * n) / 3;
            }
        }
        // The soldiers cut above 35 make the remaining ones proportionally stronger.
        const float b = static_cast<float>(2 * m + 10 + P);
        LevelFormats::Fighter soldier;
        soldier.typeEnemy = 0;
        // At level 40 with P = 0, n starts at 45 and b is 18. A cap of 40 leaves e = 5, so each
        // soldier has 18 + 5 * 18 / 40 = 20.25 blood, and 40 of them together match 45 with 18.
        soldier.blood = b + static_cast<float>(e) * b / static_cast<float>(std::max(n, 1));
        soldier.power = soldier.blood;
        soldier.armor = static_cast<float>(A + m);
        soldier.originBlood = soldier.blood;
        for (int i = 0; i < n; ++i) {
            AddEnemyRecord(soldier);
            if (i == 0) {
                eng::Log::Debug("checkplay: gen enemy num={}b={},p={},a={}", n,
                                Num::Number(soldier.blood), Num::Number(soldier.power),
                                Num::Number(soldier.armor));
            }
        }
    }
    const int b = 2 * m + 10;
    LevelFormats::Fighter allies;
    // From level 16 on the allies get nine tenths of the formula: at level 20, 12.6 blood instead
    // of 14 and 2.7 armor instead of 3.
    if (level < 16) {
        allies.blood = static_cast<float>(b);
        allies.armor = static_cast<float>(m + 1);
    } else {
        allies.blood = static_cast<float>(b) * 0.9f;
        allies.armor = static_cast<float>(m + 1) * 0.9f;
    }
    allies.power = allies.blood;
    SetAllies(allies);
    eng::Log::Debug("checkplay: gen ally b={},p={},a={}", Num::Number(allies.blood),
                    Num::Number(allies.power), Num::Number(allies.armor));
}

void LevelController::ChangeEnemyListWhenLose(const std::vector<eng::Ref<BaseEnemyObj>>& list) {
    // The survivors are the battle's soldiers, handed back to the pool soon: keep copies.
    std::vector<LevelFormats::Fighter> survivors;
    for (const auto& r : list) {
        if (r) {
            survivors.push_back(r->data());
        }
    }
    // Only now may the old records be recycled: had the survivors been read afterwards, a passed
    // record could already have been given new values.
    ClearEnemyRecords();
    for (const auto& f : survivors) {
        AddEnemyRecord(f);
    }
    // Saving makes the loss count: LoadEnemyIfHasGen reads this list on the next build, so the
    // enemies already beaten stay away.
    SaveListEnemy();
}

// Lets the enemies follow the player's upgrades with a delay. Each call first applies the step
// stored by an earlier win, then works out the next step from the gap that is left.
void LevelController::ProgressEnemyLevels() {
    const int attack = AttackLevel();
    const int defence = DefenceLevel();
    int P = PrefsUtil::enemyLvPower;
    int A = PrefsUtil::enemyLvArmor;
    if (int step = PrefsUtil::enemyLvPowerDeltaic; step > 0) {
        P += step;
        if (P >= attack) {
            // The step may overshoot, so the level is held at the player's and the step cleared.
            P = attack;
            PrefsUtil::enemyLvPowerDeltaic = 0;
        }
        PrefsUtil::enemyLvPower = P;
    }
    if (int step = PrefsUtil::enemyLvArmorDeltaic; step > 0) {
        A += step;
        if (A >= defence) {
            A = defence;
            PrefsUtil::enemyLvArmorDeltaic = 0;
        }
        PrefsUtil::enemyLvArmor = A;
    }
    if (P < attack) {
        // A quarter of the gap, but at least 1 so that small gaps close too. With P = 2 and attack
        // = 10 the step is 2; the next win raises P to 4, and the remaining gap of 6 gives a step
        // of 1.
        PrefsUtil::enemyLvPowerDeltaic = std::max((attack - P) / 4, 1);
    }
    if (A < defence) {
        PrefsUtil::enemyLvArmorDeltaic = std::max((defence - A) / 4, 1);
    }
}

// --- saved forms ---

std::string LevelController::ListCurrString() const {
    std::vector<int> codes;
    codes.reserve(listCurr.size());
    for (const auto& m : listCurr) {
        if (m) {
            // Missing modules are left out of the text, so a reload gives a shorter list, not a
            // wrong code.
            codes.push_back(LevelFormats::ModuleCode(m->type, m->idxinList));
        }
    }
    return LevelFormats::ModuleListString(codes);
}

std::string LevelController::ListEnemyString() const {
    std::vector<LevelFormats::Fighter> enemys;
    enemys.reserve(ListEnemys.size());
    for (const auto& r : ListEnemys) {
        if (r) {
            enemys.push_back(r->data());
        }
    }
    LevelFormats::Fighter allies;
    if (alliesInfo) {
        allies = alliesInfo->data();
    }
    return LevelFormats::EnemyListJson(enemys, allies);
}

void LevelController::SaveListCurr() {
    // After a failed generation there is nothing to store, and the earlier saved map and castle
    // stay untouched.
    if (listCurr.empty()) {
        return;
    }
    std::string s = ListCurrString();
    PrefsUtil::MemMapgen = s;
    PrefsUtil::memCastleCurr = idxCastleCurr;
    eng::Log::Debug("checkplay: save map={}, catle={}", s, idxCastleCurr);
}

void LevelController::SaveListEnemy() {
    std::string s = ListEnemyString();
    PrefsUtil::memdataenemy = s;
    eng::Log::Debug("checkplay: save list enemy={}", s);
}

// --- outcomes ---

void LevelController::OnWinning() {
    // Has to run before the play count is set to 0 below, since it reports that count.
    AnaLyticHelper::AttributionLog(
        AnaLyticHelper::Token(AnaLyticHelper::kWin),
        {{"count_play", Num::Number(static_cast<int>(AnalyticCommonParam::countPlayCurrLevel))}});
    const int level = PrefsUtil::Level + 1;
    PrefsUtil::Level = level;
    PrefsUtil::memdataenemy = std::string();
    PrefsUtil::memCastleCurr = -1;
    PrefsUtil::MemMapgen = std::string();
    PrefsUtil::IsSecondPlay = 0;
    AnalyticCommonParam::countPlayCurrLevel = 0;
    PrefsUtil::memGunBoss = -1;
    // Without this, TryLevel would keep the finished level's modules for the next one.
    listCurr.clear();
    // True when the level just won was a multiple of 3, which is a boss level in GenEnemy. Winning
    // level 3 makes the level 4, and 4 % 3 == 1, so a bonus map comes before level 4.
    if (level > 1 && level % 3 == 1) {
        PrefsUtil::memIdxbonusMap = -1;
    }
    ProgressEnemyLevels();
}

// The level number and the saved castle stay. The track is drawn anew by GenSecondLevel, because
// the saved map is cleared and IsSecondPlay is 1, and only the enemies in the passed list return.
void LevelController::OnFightingLose(const std::vector<eng::Ref<BaseEnemyObj>>& list) {
    PrefsUtil::MemMapgen = std::string();
    PrefsUtil::IsSecondPlay = 1;
    listCurr.clear();
    ChangeEnemyListWhenLose(list);
    AnalyticCommonParam::battleLose = AnalyticCommonParam::battleLose + 1;
    AnaLyticHelper::AttributionLog(
        AnaLyticHelper::Token(AnaLyticHelper::kLose),
        {{"level_fail", Num::Number(static_cast<int>(PrefsUtil::Level))}});
}

void LevelController::FinishBonus() {
    // -2 sends TryLevel back to ordinary levels. The level number is not changed, since the win
    // before the bonus map has already raised it.
    PrefsUtil::memIdxbonusMap = -2;
    PrefsUtil::memdataenemy = std::string();
    PrefsUtil::memCastleCurr = -1;
    PrefsUtil::MemMapgen = std::string();
    if (GameMaster* gm = GameMaster::Instance.get()) {
        gm->isBonusLevel = false;
    }
    PrefsUtil::IsSecondPlay = 0;
    // The list holds the bonus module; left there, TryLevel would build it again as the next
    // ordinary level.
    listCurr.clear();
}

// --- track building ---

void LevelController::InstantiateMap() {
    eng::Transform& root = transform();
    const auto& children = root.children();
    // Child 0 is the permanent start ground and is kept, so it has to stay the first child of the
    // level root.
    for (size_t i = 1; i < children.size(); ++i) {
        eng::Destroy(&children[i]->gameObject());
    }
    currBattle = nullptr;
    eng::GameObject* startGround =
        root.childCount() > 0 ? &root.GetChild(0)->gameObject() : nullptr;
    GameMaster* gm = GameMaster::Instance.get();
    const eng::Quat identity{1, 0, 0, 0};

    const ItemMapModel* first = listCurr.empty() ? nullptr : listCurr.front().get();
    const int s = first ? first->posStart : 0;
    if (s > 1) {
        if (startPiece) {
            // One start piece covers two boxes and is placed by its middle: posStart 4 gives two
            // pieces, at 1 and 3 boxes.
            for (int i = 0; i < s / 2; ++i) {
                eng::Instantiate(startPiece->gameObject(),
                                 eng::Vec3(0.0f, 0.0f, lenghtBox * static_cast<float>(1 + 2 * i)),
                                 identity, &root);
            }
        } else {
            eng::Log::Warn("LevelController: no start-piece template; the start area stays bare");
        }
    }

    bool keyPlaced = false;
    bool giftPlaced = false;
    bool bonusLevelBuilt = false;
    float z = 0.0f;
    int previousLength = 0;
    bool any = false;
    for (const auto& ref : listCurr) {
        const ItemMapModel* m = ref.get();
        if (!m) {
            eng::Log::Warn("LevelController: a module of the level is gone; skipped");
            continue;
        }
        if (!any) {
            // Modules are placed by their middle, so the first one lies half its length behind the
            // start area. With posStart 2 and length 4 its middle is at 4 boxes.
            z = lenghtBox * static_cast<float>(s + m->lenght / 2);
            any = true;
        } else {
            // The distance between two middles is half of each length. A module of length 6 after
            // that one has its middle at 4 + 5 = 9 boxes.
            z += lenghtBox * static_cast<float>(previousLength + m->lenght) * 0.5f;
        }
        previousLength = m->lenght;
        const eng::GameObject& tmpl = m->gameObject();
        eng::GameObject* clone = nullptr;
        if (tmpl.GetComponent<BonusLevelController>()) {
            // A module with its own BonusLevelController keeps the template's position and
            // rotation instead of lining up on the track, and the start ground is hidden for it.
            clone = eng::Instantiate(tmpl, tmpl.transform().position(), tmpl.transform().rotation(),
                                     &root);
            if (startGround) {
                startGround->SetActive(false);
            }
            if (gm) {
                gm->isBonusLevel = true;
            }
            bonusLevelBuilt = true;
        } else {
            if (startGround) {
                startGround->SetActive(true);
            }
            clone = eng::Instantiate(tmpl, eng::Vec3(0.0f, 0.0f, z), identity, &root);
        }
        if (ItemMapModel* built = clone->GetComponent<ItemMapModel>()) {
            // The two flags are passed by reference through the whole loop, so the limit of one
            // key and one gift holds for the level, not for each module.
            PlacePickups(*built, z, keyPlaced, giftPlaced);
        }
    }
    if (!keyPlaced && !giftPlaced) {
        // Counts builds in a row without a pickup, which raises the chance in PlacePickups.
        PrefsUtil::countKeyGift = PrefsUtil::countKeyGift + 1;
    }
    // The far edge of the last module. In the example above it is 9 + 3 = 12 boxes, the start area
    // plus both lengths.
    const float zEnd = z + lenghtBox * static_cast<float>(previousLength) * 0.5f;
    BuildEnd(zEnd, gm ? gm->isBonusLevel : bonusLevelBuilt);
}

// Closes the track at zEnd with a castle on ordinary levels and with the final bonus piece on
// bonus maps that have no controller of their own.
void LevelController::BuildEnd(float zEnd, bool bonusLevelBuilt) {
    const eng::Quat identity{1, 0, 0, 0};
    const eng::Vec3 at(0.0f, 0.0f, zEnd);
    if (PrefsUtil::memIdxbonusMap == -2) {
        if (idxCastleCurr < 0 || idxCastleCurr >= static_cast<int>(listCastle.size())) {
            eng::Log::Error("LevelController: castle {} is not one of {}; no castle is built",
                            idxCastleCurr, listCastle.size());
            return;
        }
        const BattleController* castle = listCastle[static_cast<size_t>(idxCastleCurr)].get();
        if (!castle) {
            eng::Log::Error("LevelController: listCastle[{}] is missing (its prefab did not load)",
                            idxCastleCurr);
            return;
        }
        currBattle = eng::Instantiate(*castle, at, identity, &transform());
        if (EndgameController* endgame = EndgameController::Instance.get()) {
            // Points the endgame at the castle just built, since the previous one has been
            // destroyed with the old track.
            endgame->battleController = currBattle;
        }
        for (const auto& r : ListEnemys) {
            if (r && r->typeEnemy == 1) {
                currBattle->SpawnBoss(*r);
                // Only the first boss record is spawned here, even if the list holds more.
                break;
            }
        }
        return;
    }
    if (bonusLevelBuilt) {
        return;
    }
    if (const FinalBonusCtr* finalBonus = mapItemFinalBonus.get()) {
        eng::Instantiate(*finalBonus, at, identity, &transform());
    } else {
        eng::Log::Error("LevelController: no final-bonus template; the bonus map ends bare");
    }
}

// Decides at most one pickup for a module. A key can be followed by a gift on a later module, but
// once a gift is placed the level gets nothing more.
void LevelController::PlacePickups(const ItemMapModel& module, float z, bool& keyPlaced,
                                   bool& giftPlaced) {
    const eng::GameObject* anchor = module.itemAnchor.get();
    if (!anchor || PrefsUtil::Level <= 8 || giftPlaced) {
        return;
    }
    // The clone's own anchor is where the template's anchor lands on the built track.
    const eng::Transform& cloneRoot = module.transform();
    eng::Vec3 at = anchor->transform().IsChildOf(cloneRoot) || anchor == &module.gameObject()
                       ? anchor->transform().position()
                       : anchor->transform().position() + eng::Vec3(0.0f, 0.0f, z);
    const int count = PrefsUtil::countKeyGift;
    // Placing the key has set the count to 0, so for the rest of this build the threshold is
    // PerGetOnlyKeyOrGift - 6.
    if (keyPlaced) {
        int r = eng::Random::Range(0, 100);
        if (r <= PrefsUtil::PerGetOnlyKeyOrGift + 2 * count - 6) {
            giftPlaced = true;
            PlacePickup(giftPickup.get(), at);
        }
        return;
    }
    int r = eng::Random::Range(0, 100);
    // Each build without a pickup adds 7 to the threshold: it is PerGetKeyAndGift - 21 at count 0
    // and - 7 at count 2. From 3 on it is 100, which a draw of 0 to 99 cannot miss.
    int threshold = count >= 3 ? 100 : PrefsUtil::PerGetKeyAndGift + 7 * count - 21;
    if (r <= threshold) {
        PrefsUtil::countKeyGift = 0;
        if (eng::Random::Range(0, 100) <= 50) {
            giftPlaced = true;
            PlacePickup(giftPickup.get(), at);
        } else {
            keyPlaced = true;
            PlacePickup(keyPickup.get(), at);
        }
    }
}

// Without a template only the object is left out: the caller has already set its flag and reset
// the count, so the draw is used up.
void LevelController::PlacePickup(const eng::GameObject* pickupTemplate,
                                  const eng::Vec3& position) {
    if (!pickupTemplate) {
        eng::Log::Warn("LevelController: a pickup was drawn but its template is missing");
        return;
    }
    eng::GameObject* p =
        eng::Instantiate(*pickupTemplate, position, eng::Quat{1, 0, 0, 0}, &transform());
    // Sets a local scale of 1 whatever scale the template has.
    p->transform().SetLocalScale(eng::Vec3(1.0f));
}
