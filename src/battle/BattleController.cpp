/*
 * Runs the castle battle from the line-up to the end panel. OnPreBattle gives both sides their
 * strengths, then OnBattleStart walks them into formation and starts HandleDPS. From then on
 * Update spreads damage frame by frame until CheckLosing finds a side empty and starts the win or
 * lose sequence. Each side has a full list (allyCrowd, enemyCrowd), a reserve (the
 * listIdx4fighting lists) and an engaged list. A unit moves from reserve to engaged, and leaves
 * the full and engaged lists when it dies.
 */
#include "battle/BattleController.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "battle/BossHealthBar.h"
#include "battle/CharacterAnimator.h"
#include "battle/EndgameController.h"
#include "battle/PoolEnemy.h"
#include "crowd/AlliesController.h"
#include "crowd/CharactersDeathFX.h"
#include "game/AudioManager.h"
#include "game/CameraController.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "game/UIController.h"
#include "game/Utilities.h"
#include "level/BaseEnemyObj.h"
#include "level/LevelController.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "sdk/PrefsUtil.h"
#include "sdk/device/GameHelper.h"

ENG_REGISTER_COMPONENT(BattleController, syncDancing, leftSpawner, rightSpawner,
                       deployingAnchorEnemy, bossTemplate, rowSizeAlly, rowSizeEnemy, kingTemplate,
                       gatePath, gateAnchor, kingSpawnAnchor, heroDanceAnchor, gateExplosion,
                       winningEffect, gate, kingStatue, cameraController, deployingAnchorAlly,
                       allyCrowd, enemyCrowd, listAllyfighted, listEnemyfighted,
                       listIdx4fightingAlly, listIdx4fightingEnemy, isPreBattle, hpBoss)

using tolvo::sdk::PrefsUtil;

namespace {

constexpr float kSpacing = 1.5f;
constexpr float kMoveSpeed = Utilities::CROWDS_STANDARD_MOVING_SPEED;
constexpr float kAimTime = Utilities::ENDGAME_AIMING_TIME;
constexpr const char* kHeroName = "Main Player";
const eng::Vec3 kFacingBack(0.0f, 180.0f, 0.0f);

CharacterAnimator* AnimatorOf(const BaseEnemyObj& unit) {
    return unit.GetComponent<CharacterAnimator>();
}

// Calls f only if the unit still exists and has an animator. Tween callbacks rely on this, because
// a unit can be gone by the time its walk ends.
template <class F>
void WithAnimator(const eng::Ref<BaseEnemyObj>& unit, F&& f) {
    if (BaseEnemyObj* u = unit.get()) {
        if (CharacterAnimator* a = AnimatorOf(*u)) {
            f(*a);
        }
    }
}

float Sum(const std::vector<eng::Ref<BaseEnemyObj>>& list, float BaseEnemyObj::*field) {
    // The field is passed as a member pointer, so one loop serves hit points, armor and damage.
    // Empty Refs add nothing, and an empty list gives 0.
    float total = 0.0f;
    for (const auto& r : list) {
        if (const BaseEnemyObj* u = r.get()) {
            total += u->*field;
        }
    }
    return total;
}

void PlayOneShot(const char* name, float volume) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->PlayOneShot(name, volume);
    }
}

void PlayMusic(const char* name, bool loop) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Play(name, loop);
    }
}

void StopMusic() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Stop("");
    }
}

void VibrateHeavy() {
    if (tolvo::sdk::GameHelper* helper = tolvo::sdk::GameHelper::Instance) {
        helper->Vibrate(tolvo::sdk::Type_vibreate::Vib_Heavy);
    }
}

// Shows an effect object and starts its particles (a prefab may leave
// playOnAwake off, and an effect shown a second time must play again).
void ShowEffect(eng::GameObject* fx) {
    if (!fx) {
        return;
    }
    fx->SetActive(true);
    for (eng::ParticleSystem* ps : fx->GetComponentsInChildren<eng::ParticleSystem>()) {
        ps->Play(false);
    }
}

// Removes one entry naming `unit` (the list holds each unit once).
void EraseUnit(std::vector<eng::Ref<BaseEnemyObj>>& list, const BaseEnemyObj* unit) {
    auto it = std::find_if(list.begin(), list.end(),
                           [unit](const eng::Ref<BaseEnemyObj>& r) { return r.get() == unit; });
    if (it != list.end()) {
        list.erase(it);
    }
}

// Aims every unit of `side` at a random opponent of `others` (general stream).
template <class AimF>
void UpdateTargets(const std::vector<eng::Ref<BaseEnemyObj>>& side,
                   const std::vector<eng::Ref<BaseEnemyObj>>& others,
                   std::unordered_map<eng::Ref<eng::Transform>, eng::Ref<eng::Transform>>& map,
                   AimF&& aim) {
    // With nobody on either side the old map and the running turns stay as they are; the check
    // also keeps the random index below from being drawn for an empty list.
    if (side.empty() || others.empty()) {
        return;
    }
    map.clear();
    const int n = static_cast<int>(others.size());
    for (const auto& r : side) {
        BaseEnemyObj* unit = r.get();
        if (!unit) {
            continue;
        }
        BaseEnemyObj* target = others[static_cast<size_t>(eng::Random::Range(0, n))].get();
        if (!target) {
            continue;
        }
        map[eng::Ref<eng::Transform>(&unit->transform())] = &target->transform();
        aim(unit->transform(), target->transform().position());
    }
}

// Moves `count` random units of `reserve` into `engaged` (fewer when it runs out).
void Engage(std::vector<eng::Ref<BaseEnemyObj>>& reserve,
            std::vector<eng::Ref<BaseEnemyObj>>& engaged, int count) {
    // k advances only when a living unit has been moved. Asking for 2 from a reserve holding one
    // destroyed and two living units therefore moves both living ones, whether or not the empty
    // entry is drawn on the way.
    for (int k = 0; k < count && !reserve.empty();) {
        const auto i = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(reserve.size())));
        eng::Ref<BaseEnemyObj> unit = reserve[i];
        reserve.erase(reserve.begin() + static_cast<std::ptrdiff_t>(i));
        if (unit) {
            engaged.push_back(unit);
            ++k;
        }
    }
}

// Waits until `deadline` (scaled seconds of the engine clock), so a sequence of
// steps keeps its times however the frames fall.
eng::Seconds Until(double deadline) {
    return eng::Seconds(static_cast<float>(deadline - eng::Engine::Current().time()));
}

}  // namespace

// --- lifecycle ---

void BattleController::Start() {
    if (!Instance) {
        Instance = this;
    }
    // The finale's effects wait hidden until the battle is won.
    if (eng::GameObject* fx = gateExplosion.get()) {
        fx->SetActive(false);
    }
    if (eng::GameObject* fx = winningEffect.get()) {
        fx->SetActive(false);
    }
    if (eng::GameObject* g = gate.get()) {
        g->SetActive(true);
    }
    // A camera already assigned is kept. Otherwise it comes from the GameMaster the level's crowd
    // refers to, or failing that from the global one; with neither it stays empty, which later
    // uses check for.
    if (!cameraController) {
        const LevelController* level = LevelController::Instance.get();
        const AlliesController* crowd = level ? level->alliesController.get() : nullptr;
        const GameMaster* gm = crowd ? crowd->gameMaster.get() : nullptr;
        if (!gm) {
            gm = GameMaster::Instance.get();
        }
        if (gm) {
            cameraController = gm->cameraController;
        }
    }
}

void BattleController::Update() {
    // Damage needs both the flag, which HandleDPS sets after its opening wait, and the Fighting
    // state, so a change to Win or Lose stops it. The losing check comes second so that it sees
    // this frame's deaths.
    if (fightStarted_ && State() == EndgameStates::Fighting) {
        Fight();
        CheckLosing();
    }
}

void BattleController::LateUpdate() {
    if (tornDown_) {
        return;
    }
    // Walks up the parents because destroying an ancestor takes this object with it. Tearing down
    // as soon as one is marked hands the pooled defenders back without waiting for OnDestroy.
    for (const eng::Transform* t = &transform(); t; t = t->parent()) {
        if (t->gameObject().pendingDestroy) {
            TearDown();
            return;
        }
    }
}

void BattleController::OnDestroy() {
    TearDown();
    if (Instance == this) {
        Instance = nullptr;
    }
}

void BattleController::TearDown() {
    if (tornDown_) {
        return;
    }
    tornDown_ = true;
    allyCrowd.clear();
    PoolEnemy* pool = PoolEnemy::Instance.get();
    for (auto it = enemyCrowd.rbegin(); it != enemyCrowd.rend(); ++it) {
        BaseEnemyObj* unit = it->get();
        // OnPreBattle takes pool units for type 0 records alone, so a unit of another type did not
        // come from the pool and is not handed to it.
        if (pool && unit && unit->typeEnemy == 0) {
            pool->deSpawnEnemy(*unit);
        }
    }
    if (pool) {
        pool->desSpawnAllUse();
    }
    enemyCrowd.clear();
    listAllyfighted.clear();
    listEnemyfighted.clear();
    listIdx4fightingAlly.clear();
    listIdx4fightingEnemy.clear();
    turns_.clear();
}

EndgameStates BattleController::State() const {
    // While an EndgameController exists its state is the one that counts, so a change made there
    // also stops or allows the fight. ownState_ is read only without one, and SetState writes both
    // to keep them in step.
    if (const EndgameController* endgame = EndgameController::Instance.get()) {
        return endgame->currentState;
    }
    return ownState_;
}

void BattleController::SetState(EndgameStates state) {
    ownState_ = state;
    if (EndgameController* endgame = EndgameController::Instance.get()) {
        endgame->currentState = state;
    }
}

AlliesController* BattleController::Crowd() const {
    if (const LevelController* level = LevelController::Instance.get()) {
        if (AlliesController* crowd = level->alliesController.get()) {
            return crowd;
        }
    }
    if (const GameMaster* gm = GameMaster::Instance.get()) {
        return gm->alliesController.get();
    }
    return nullptr;
}

// --- sums ---

float BattleController::GetAllyCrowdHP() const {
    return Sum(allyCrowd, &BaseEnemyObj::blood);
}

float BattleController::GetAllyCrowdArmor() const {
    return Sum(allyCrowd, &BaseEnemyObj::armor);
}

float BattleController::GetAllyCrowdDPS() const {
    return Sum(allyCrowd, &BaseEnemyObj::power);
}

float BattleController::GetEnemyCrowdHP() const {
    return Sum(enemyCrowd, &BaseEnemyObj::blood);
}

float BattleController::GetEnemyCrowdArmor() const {
    return Sum(enemyCrowd, &BaseEnemyObj::armor);
}

float BattleController::GetEnemyCrowdDPS() const {
    return Sum(enemyCrowd, &BaseEnemyObj::power);
}

void BattleController::LogSums(const char* when) const {
    eng::Log::Debug(
        "checkplay: battle {}: crowd hp {} dps {} armor {}; defenders hp {} dps {} armor {}", when,
        GetAllyCrowdHP(), GetAllyCrowdDPS(), GetAllyCrowdArmor(), GetEnemyCrowdHP(),
        GetEnemyCrowdDPS(), GetEnemyCrowdArmor());
}

// --- pre-battle ---

void BattleController::OnPreBattle() {
    // Sets the crowd's strengths, draws the defenders from the pool and then balances them.
    // enemyCrowd is not cleared here, because a boss from SpawnBoss may already be in it.
    // listIdx4fightingAlly stays empty until OnBattleStart fills it.
    listIdx4fightingAlly.clear();
    listIdx4fightingEnemy.clear();
    allyCrowd.clear();

    const LevelController* level = LevelController::Instance.get();
    const BaseEnemyObj* allies = level ? level->alliesInfo.get() : nullptr;
    const PlayerStats* stats = PlayerStats::Instance.get();
    const Stats atk = stats ? stats->playerATK : Stats{};
    const Stats def = stats ? stats->playerDEF : Stats{};
    if (!stats) {
        eng::Log::Warn("BattleController: no PlayerStats; the hero fights with the first upgrades");
    }
    if (!allies) {
        eng::Log::Warn("BattleController: no ally strength from the level; soldiers keep theirs");
    }
    bool warnedRecord = false;
    if (AlliesController* crowd = Crowd()) {
        for (const auto& member : crowd->alliesCrowd) {
            eng::Transform* t = member.get();
            if (!t) {
                continue;
            }
            BaseEnemyObj* unit = t->gameObject().GetComponent<BaseEnemyObj>();
            if (!unit) {
                if (!warnedRecord) {
                    eng::Log::Warn(
                        "BattleController: soldier '{}' has no BaseEnemyObj; one is "
                        "added to every soldier without",
                        t->gameObject().name);
                    warnedRecord = true;
                }
                unit = t->gameObject().AddComponent<BaseEnemyObj>();
            }
            // A prefix match, so a name with something appended, such as "Main Player(Clone)",
            // still counts as the hero.
            if (std::string_view(t->gameObject().name).starts_with(kHeroName)) {
                // The hero's hit points follow the defence level, 10 per level plus 5: level 3
                // gives 35. Damage and armor are the upgrade values as they stand.
                unit->blood = static_cast<float>(def.level * 10 + 5);
                unit->power = static_cast<float>(atk.value);
                unit->armor = static_cast<float>(def.value);
            } else if (allies) {
                unit->blood = allies->blood;
                unit->power = allies->power;
                unit->armor = allies->armor;
            }
            allyCrowd.push_back(unit);
        }
    } else {
        eng::Log::Warn("BattleController: no crowd to fight with");
    }

    // The reserve starts with whatever enemyCrowd holds, so a boss spawned earlier can be engaged
    // like the rest; the pool defenders are added to both lists below.
    listIdx4fightingEnemy = enemyCrowd;

    const eng::Vec3 left =
        leftSpawner ? leftSpawner->transform().position() : transform().position();
    const eng::Vec3 right =
        rightSpawner ? rightSpawner->transform().position() : transform().position();
    PoolEnemy* pool = PoolEnemy::Instance.get();
    bool warnedPool = false;
    if (level) {
        for (const auto& r : level->ListEnemys) {
            const BaseEnemyObj* record = r.get();
            if (!record) {
                continue;
            }
            // A draw for every record, boss or not, so the points stay as saved levels expect.
            const float t = eng::Random::Value();
            if (record->typeEnemy != 0) {
                continue;
            }
            // The draw places the defender on the line between the spawners. With left at x = -4,
            // right at x = 4 and a draw of 0.25 it appears at x = -2. Without a pool the result is
            // null and the record is skipped.
            BaseEnemyObj* defender =
                pool ? pool->spawnEnemy(left + t * (right - left), &transform()) : nullptr;
            if (!defender) {
                if (!warnedPool) {
                    eng::Log::Warn(
                        "BattleController: the enemy pool gave no defender; the castle "
                        "fights with fewer");
                    warnedPool = true;
                }
                continue;
            }
            defender->copyData(*record);
            listIdx4fightingEnemy.push_back(defender);
            enemyCrowd.push_back(defender);
        }
    }

    LogSums("before balancing");
    if (BalanceDefenders()) {
        LogSums("after balancing");
    }

    if (!hpBoss) {
        hpBoss = eng::FindObjectOfType<BossHealthBar>();
    }
    // Runs after balancing, so the bar's maximum already includes any added hit points. The first
    // entry is the boss when SpawnBoss ran before the defenders were added.
    if (BossHealthBar* bar = hpBoss.get(); bar && !enemyCrowd.empty() && enemyCrowd[0]) {
        bar->SetActiveHPbar();
        bar->maxHealth = enemyCrowd[0]->originBlood;
        bar->currentHealth = enemyCrowd[0]->blood;
    }
}

bool BattleController::BalanceDefenders() {
    // Uses the sums of both sides to decide whether the defenders get more hit points, and returns
    // true only when it has worked out some to add. The crowd's own values are not touched.
    const float ap = GetAllyCrowdDPS();
    const float ab = GetAllyCrowdHP();
    const float aa = GetAllyCrowdArmor();
    const float ep = GetEnemyCrowdDPS();
    const float eb = GetEnemyCrowdHP();
    const float ea = GetEnemyCrowdArmor();
    const size_t n = enemyCrowd.size();
    // These checks also protect the arithmetic: eb, ep - aa and n are all divisors below. Levels
    // under 9 and a non-zero IsSecondPlay are left unbalanced.
    if (PrefsUtil::IsSecondPlay != 0 || eb <= 0.0f || ep - aa <= 0.0f || PrefsUtil::Level < 9 ||
        n == 0) {
        return false;
    }
    const float q = ab * (ap - ea);
    const float r = (ep - aa) * q / eb;
    if (!((r > 1.5f && n >= 2) || (r > 4.0f && n == 1))) {
        return false;
    }
    // The crowd's time to kill the defenders, eb / (ap - ea), becomes 1/k of
    // theirs to kill the crowd, ab / (ep - aa): the crowd still wins, by k.
    const float k = n < 2 ? 2.0f : 1.25f;
    // Example with ab 100, ap - ea 20, ep - aa 10, eb 100 and four defenders: q is 2000, the
    // target total is 2000 / 12.5 = 160, so extra is 60 and each gets 15. The crowd's kill time is
    // then 160 / 20 = 8 against the defenders' 100 / 10 = 10, which is the factor 1.25.
    const float extra = q / ((ep - aa) * k) - eb;
    // Defenders whose hit points already reach the target give zero or less here; they are left
    // alone rather than weakened.
    if (!(extra > 0.0f)) {
        return false;
    }
    const float each = extra / static_cast<float>(n);
    for (const auto& r2 : enemyCrowd) {
        if (BaseEnemyObj* unit = r2.get()) {
            unit->blood += each;
            // The original value rises too, so the health bar still starts full.
            unit->originBlood = unit->blood;
        }
    }
    eng::Log::Debug("checkplay: battle balancing R {} adds {} hit points to each of {} defenders",
                    r, each, n);
    return true;
}

// --- formation ---

std::vector<eng::Vec3> BattleController::FormationSlots(const eng::Vec3& anchor, size_t count,
                                                        float rowSize, float rowStep) {
    // Fills one row after another, starting at the anchor, until count slots exist; a count of 0
    // gives an empty list. The order matters, because callers match slots to units by index. Even
    // rows have a centre slot and odd rows are shifted by half a spacing, so neighbouring rows
    // interlock.
    std::vector<eng::Vec3> slots;
    slots.reserve(count);
    int emptyRows = 0;
    for (int r = 0; slots.size() < count; ++r) {
        const bool odd = r % 2 == 1;
        const size_t before = slots.size();
        // The column runs 0, 1, -1, 2, -2 and so on, so a row grows evenly from the middle and a
        // short last row stays near the centre.
        for (int c = 0; slots.size() < count; c = c <= 0 ? 1 - c : -c) {
            if (odd && c == 0) {
                continue;
            }
            float x = anchor.x + kSpacing * static_cast<float>(c);
            // Odd rows have no middle slot, so their columns move half a spacing inwards: with the
            // anchor at x = 0, columns 1 and 2 land at 0.75 and 2.25 instead of 1.5 and 3.
            if (odd) {
                x += c > 0 ? -0.5f * kSpacing : 0.5f * kSpacing;
            }
            // The limit applies to x itself, not to the distance from the anchor, and the first
            // column past it ends the row on both sides. With the anchor at 0 and a limit of 3, an
            // even row holds 5 slots and an odd row 4.
            if (std::fabs(x) > rowSize) {
                break;
            }
            slots.emplace_back(x, 0.0f, anchor.z + rowStep * static_cast<float>(r));
        }
        // An even and an odd row that both hold nothing: no later row will.
        emptyRows = slots.size() == before ? emptyRows + 1 : 0;
        // Without this stop the outer loop would never end, because count could not be reached.
        // One empty row is not proof enough: with the anchor at -1 and a limit of 0.5 the even row
        // is empty (x = -1), yet the odd row has a slot at -0.25.
        if (emptyRows == 2) {
            eng::Log::Error(
                "BattleController: no formation slot fits around x = {} within {}; "
                "{} of {} units get a slot",
                anchor.x, rowSize, slots.size(), count);
            break;
        }
    }
    return slots;
}

void BattleController::GenDeployingAllyPositions() {
    deployingPositionsAlly =
        FormationSlots(deployingAnchorAlly, allyCrowd.size(), rowSizeAlly, -kSpacing);
}

void BattleController::GenDeployingPositionsEnemy() {
    const eng::Vec3 anchor = deployingAnchorEnemy ? deployingAnchorEnemy->transform().position()
                                                  : transform().position();
    deployingPositionsEnemy = FormationSlots(anchor, enemyCrowd.size(), rowSizeEnemy, kSpacing);
}

// --- battle start ---

void BattleController::OnBattleStart(eng::Transform& allyCrowdanchor) {
    // Makes the call one-time: a second one would restart the walk and run a second HandleDPS
    // beside the first.
    if (isPreBattle) {
        return;
    }
    isPreBattle = true;

    if (auto* look = eng::FindObjectOfType<eng::RenderSettings>()) {
        look->fogStart = 100.0f;
        look->fogEnd = 130.0f;
    } else if (eng::RenderWorld* world = eng::RenderWorld::Current()) {
        world->fog.start = 100.0f;
        world->fog.end = 130.0f;
    }
    StopMusic();
    PlayMusic("BeforeTheFight", false);

    // Taken afresh from the crowd because soldiers may have joined or gone since OnPreBattle.
    // Strengths are not set again, so the values given there carry over.
    allyCrowd.clear();
    listIdx4fightingAlly.clear();
    if (AlliesController* crowd = Crowd()) {
        for (const auto& member : crowd->alliesCrowd) {
            if (eng::Transform* t = member.get()) {
                if (BaseEnemyObj* unit = t->gameObject().GetComponent<BaseEnemyObj>()) {
                    allyCrowd.push_back(unit);
                    listIdx4fightingAlly.push_back(unit);
                }
            }
        }
    }

    deployingAnchorAlly = allyCrowdanchor.position();
    GenDeployingAllyPositions();
    if (CameraController* cam = cameraController.get()) {
        cam->RecordBattleScene();
    }

    // The hero, first in the list, takes the last slot; each tween lasts as
    // long as the walk to the slot of the unit's own index would.
    const size_t n = std::min(deployingPositionsAlly.size(), allyCrowd.size());
    for (size_t k = n; k-- > 0;) {
        BaseEnemyObj* unit = allyCrowd[k].get();
        if (!unit) {
            continue;
        }
        eng::Transform& t = unit->transform();
        const float duration = eng::Distance(t.position(), deployingPositionsAlly[k]) / kMoveSpeed;
        eng::Ref<BaseEnemyObj> ref(unit);
        eng::Ref<eng::Transform> tr(&t);
        // Slot and duration use different indexes: of 3 units, unit 0 walks to slot 2 in the time
        // its way to slot 0 would take. The callbacks hold Refs, not pointers, because the unit
        // may be gone when they run.
        eng::DOMove(t, deployingPositionsAlly[n - 1 - k], duration)
            .OnStart([tr] {
                if (eng::Transform* x = tr.get()) {
                    x->Rotate(eng::Vec3(0.0f, 0.0f, 1.0f));
                }
            })
            .OnComplete([ref] {
                WithAnimator(ref, [](CharacterAnimator& a) { a.OnShoot1Trigger(false); });
            });
    }

    GenDeployingPositionsEnemy();
    // FormationSlots can return fewer slots than there are units; the units left over get no walk.
    const size_t m = std::min(deployingPositionsEnemy.size(), enemyCrowd.size());
    for (size_t j = 0; j < m; ++j) {
        BaseEnemyObj* unit = enemyCrowd[j].get();
        if (!unit) {
            continue;
        }
        eng::Ref<BaseEnemyObj> ref(unit);
        WithAnimator(ref, [](CharacterAnimator& a) { a.OnRunTrigger(false); });
        eng::Transform& t = unit->transform();
        const float duration =
            eng::Distance(t.position(), deployingPositionsEnemy[j]) / (kMoveSpeed * 0.65f);
        eng::DOMove(t, deployingPositionsEnemy[j], duration).OnComplete([ref] {
            WithAnimator(ref, [](CharacterAnimator& a) { a.OnShoot1Trigger(false); });
        });
    }

    // Not tied to the walk: the 1.75 second wait begins now, and a unit still on its way can be
    // engaged.
    StartRoutine(HandleDPS());
}

// Opens the fight in steps. After 1.75 seconds damage begins, and one unit of each side is engaged
// at 0, 0.4, 0.8, 1.2 and 1.6 seconds from then, so at most five per side come in here. Later
// entries are replacements that Fight brings in for the dead.
eng::Routine BattleController::HandleDPS() {
    UpdateTargetsAlly();
    UpdateTargetsEnemy();
    co_await eng::Seconds(1.75f);

    StopMusic();
    SetState(EndgameStates::Fighting);
    fightStarted_ = true;
    listAllyfighted.clear();
    listEnemyfighted.clear();
    // Counting down keeps the remaining indexes right while entries are erased. Empty Refs go
    // before the new targets are drawn, since a draw that hits one gives no target.
    for (size_t i = enemyCrowd.size(); i-- > 0;) {
        if (!enemyCrowd[i]) {
            enemyCrowd.erase(enemyCrowd.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    UpdateTargetsAlly();
    UpdateTargetsEnemy();
    eng::Log::Debug("checkplay: battle fight starts with {} crowd and {} defenders in reserve",
                    listIdx4fightingAlly.size(), listIdx4fightingEnemy.size());
    for (int k = 0; k < 5; ++k) {
        AddListAllyfighted(1);
        AddListEnemyfighted(1);
        co_await eng::Seconds(0.4f);
    }
}

// --- the fight ---

void BattleController::UpdateTargetsAlly() {
    UpdateTargets(allyCrowd, enemyCrowd, targetsMapAlly,
                  [this](eng::Transform& t, const eng::Vec3& p) { Aim(t, p, kAimTime); });
}

void BattleController::UpdateTargetsEnemy() {
    UpdateTargets(enemyCrowd, allyCrowd, targetsMapEnemy,
                  [this](eng::Transform& t, const eng::Vec3& p) { Aim(t, p, kAimTime); });
}

void BattleController::Aim(eng::Transform& unit, const eng::Vec3& point, float duration) {
    // Aim and Turn share one stored tween per unit. The running one is killed first, otherwise two
    // tweens would set the same rotation at once.
    eng::Tween& turn = turns_[eng::Ref<eng::Transform>(&unit)];
    turn.Kill();
    turn = eng::DOLookAt(unit, point, duration);
}

void BattleController::Turn(eng::Transform& unit, const eng::Vec3& euler, float duration) {
    eng::Tween& turn = turns_[eng::Ref<eng::Transform>(&unit)];
    turn.Kill();
    turn = eng::DORotate(unit, euler, duration);
}

void BattleController::AddListAllyfighted(int count) {
    Engage(listIdx4fightingAlly, listAllyfighted, count);
}

void BattleController::AddListEnemyfighted(int count) {
    Engage(listIdx4fightingEnemy, listEnemyfighted, count);
}

// Applies one frame of damage to the engaged defenders and returns how many died, which Fight uses
// to bring in as many from the reserve. Share is the damage per second meant for one unit, before
// its own armor is taken off.
int BattleController::DamageDefenders(float share, float dt, float kSub) {
    // The bar is looked up once a frame at most while there is none.
    if (!hpBoss) {
        hpBoss = eng::FindObjectOfType<BossHealthBar>();
    }
    int dead = 0;
    // Runs backwards so that erasing entry i does not shift the entries still to be visited.
    for (size_t i = listEnemyfighted.size(); i-- > 0;) {
        BaseEnemyObj* unit = listEnemyfighted[i].get();
        if (!unit) {
            listEnemyfighted.erase(listEnemyfighted.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A share of 30 against armor 10 in a frame of 0.02 seconds with kSub 0.2 takes 20 * 0.02
        // * 0.2 = 0.08 hit points.
        unit->blood -= (share - unit->armor) * dt * kSub;
        if (BossHealthBar* bar = hpBoss.get(); bar && listEnemyfighted[0]) {
            // The bar shows the boss it floats over (its own record); a bar on
            // something without one shows the first engaged defender.
            const BaseEnemyObj* shown = bar->GetComponent<BaseEnemyObj>();
            if (!shown) {
                shown = listEnemyfighted[0].get();
            }
            if (shown->blood > 0.0f) {
                bar->SetActiveHPbar();
                bar->maxHealth = shown->originBlood;
                bar->currentHealth = std::trunc(shown->blood);
            } else if (bar->hpBar && bar->hpBar->activeSelf()) {
                // Once: the hidden bar made again after this stays hidden.
                eng::Destroy(bar->hpBar);
            }
        }
        if (unit->blood <= 0.0f) {
            if (auto* fx = unit->GetComponent<CharactersDeathFX>()) {
                fx->DisplayDeathFX(CharactersDeathFX::CharType::Enemy);
            }
            eng::Log::Debug("checkplay: battle defender '{}' died", unit->gameObject().name);
            // Leaving enemyCrowd takes the unit out of the damage sum from the next frame on and
            // lets CheckLosing see when the side is beaten. The reserve needs no change, because
            // Engage already took the unit out of it.
            EraseUnit(enemyCrowd, unit);
            listEnemyfighted.erase(listEnemyfighted.begin() + static_cast<std::ptrdiff_t>(i));
            ++dead;
        }
    }
    return dead;
}

int BattleController::DamageCrowd(float share, float dt, float kSub) {
    AlliesController* crowd = Crowd();
    int dead = 0;
    for (size_t i = listAllyfighted.size(); i-- > 0;) {
        BaseEnemyObj* unit = listAllyfighted[i].get();
        if (!unit) {
            listAllyfighted.erase(listAllyfighted.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        unit->blood -= (share - unit->armor) * dt * kSub;
        // The last crowd unit cannot die in the frame in which the last defender fell.
        if (unit->blood <= 0.0f && (!enemyCrowd.empty() || allyCrowd.size() > 1)) {
            if (auto* fx = unit->GetComponent<CharactersDeathFX>()) {
                fx->DisplayDeathFX(CharactersDeathFX::CharType::Allied);
            }
            eng::Log::Debug("checkplay: battle soldier '{}' died", unit->gameObject().name);
            EraseUnit(allyCrowd, unit);
            // The AlliesController keeps its own list of members, so a dead soldier has to be
            // removed there as well or it would still count as part of the crowd.
            if (crowd) {
                const eng::Transform* t = &unit->transform();
                auto& members = crowd->alliesCrowd;
                members.erase(
                    std::remove_if(members.begin(), members.end(),
                                   [t](const eng::Ref<eng::Transform>& m) { return m.get() == t; }),
                    members.end());
            }
            listAllyfighted.erase(listAllyfighted.begin() + static_cast<std::ptrdiff_t>(i));
            ++dead;
        }
    }
    return dead;
}

void BattleController::Fight() {
    // Counted before any damage, like the sums: each side's full damage, reserve included, is
    // split evenly over the opponents engaged now. A crowd total of 60 against 3 engaged defenders
    // makes 20 each. With nobody engaged the share of 1 is not applied to anyone.
    const size_t nE = listEnemyfighted.size();
    const size_t nA = listAllyfighted.size();
    // Both sums run over the whole of each side, before anybody dies this frame.
    const float shareE = nE >= 1 ? GetAllyCrowdDPS() / static_cast<float>(nE) : 1.0f;
    const float shareA = nA >= 1 ? GetEnemyCrowdDPS() / static_cast<float>(nA) : 1.0f;
    const float dt = eng::Time::deltaTime();
    const LevelController* level = LevelController::Instance.get();
    const float kSub = level ? level->kSubBlood : 0.2f;

    // Defenders are hit first, and DamageCrowd depends on it: an enemyCrowd already emptied this
    // frame is what spares the last soldier, so a close finish ends as a win.
    const int deadE = DamageDefenders(shareE, dt, kSub);
    const int deadA = DamageCrowd(shareA, dt, kSub);
    // Soldiers may have been aiming at a defender that just died, so the whole crowd draws new
    // targets while the same number of defenders moves up from the reserve. The other branch
    // mirrors this.
    if (deadE > 0) {
        UpdateTargetsAlly();
        AddListEnemyfighted(deadE);
    }
    if (deadA > 0) {
        UpdateTargetsEnemy();
        AddListAllyfighted(deadA);
    }
}

void BattleController::CheckLosing() {
    if (finaleStarted_) {
        return;
    }
    // A soldier destroyed outside the fight (shot or trapped on the way in) leaves
    // an empty Ref that would keep its side from ever counting as beaten.
    auto dropDestroyed = [](auto& side) {
        side.erase(std::remove_if(side.begin(), side.end(), [](const auto& r) { return !r; }),
                   side.end());
    };
    dropDestroyed(allyCrowd);
    dropDestroyed(enemyCrowd);
    // Checked before the crowd, so if both sides are empty the battle counts as won.
    if (enemyCrowd.empty()) {
        finaleStarted_ = true;
        SetState(EndgameStates::Win);
        eng::Log::Debug("checkplay: battle won with {} soldiers left", allyCrowd.size());
        if (LevelController* level = LevelController::Instance.get()) {
            level->OnWinning();
        }
        VibrateHeavy();
        StartRoutine(ShootCastleGate());
    } else if (allyCrowd.empty()) {
        finaleStarted_ = true;
        PlayOneShot("LoseWithLaugh", 1.0f);
        SetState(EndgameStates::Lose);
        eng::Log::Debug("checkplay: battle lost with {} defenders left", enemyCrowd.size());
        if (LevelController* level = LevelController::Instance.get()) {
            level->OnFightingLose(enemyCrowd);
        }
        VibrateHeavy();
        if (CameraController* cam = cameraController.get()) {
            cam->RecordLoseScene();
        }
        StartRoutine(EnemiesDance());
    }
}

// --- the finale ---

void BattleController::InvadeCastle() {
    StartRoutine(ShootCastleGate());
}

eng::Routine BattleController::ShootCastleGate() {
    // The soldiers run 20 units along z, aim and shoot, and one second after they start aiming the
    // gate bursts and the dance and king sequences begin. The waits are all measured from this
    // moment.
    const double t0 = eng::Engine::Current().time();
    PlayMusic("FinishWinApplause", false);
    if (CameraController* cam = cameraController.get()) {
        cam->ShottingGateScene();
    }
    const float advance = 20.0f;
    for (const auto& r : allyCrowd) {
        if (BaseEnemyObj* unit = r.get()) {
            WithAnimator(r, [](CharacterAnimator& a) { a.OnRunTrigger(false); });
            eng::Transform& t = unit->transform();
            eng::DOMoveZ(t, t.position().z + advance, advance / kMoveSpeed);
        }
    }
    // Aiming starts kAimTime before the run ends, so the turn is complete as the soldiers arrive.
    // With a run of 4 seconds and an aiming time of 0.5 it would start at 3.5.
    const double aimAt = t0 + advance / kMoveSpeed - kAimTime;
    co_await Until(aimAt);

    const eng::Vec3 target =
        gateAnchor ? gateAnchor->transform().position() : transform().position();
    for (const auto& r : allyCrowd) {
        if (BaseEnemyObj* unit = r.get()) {
            Aim(unit->transform(), target, kAimTime);
            WithAnimator(r, [](CharacterAnimator& a) { a.OnShoot1Trigger(false); });
        }
    }
    co_await Until(aimAt + 1.0);

    if (eng::GameObject* g = gate.get()) {
        g->SetActive(false);
    }
    ShowEffect(gateExplosion.get());
    PlayOneShot("ExplosionWood", 0.5f);
    // These two run side by side and divide the crowd between them: AlliesDance takes the entries
    // from 1 up, ThrowKing takes entry 0.
    StartRoutine(AlliesDance());
    StartRoutine(ThrowKing());
}

eng::Routine BattleController::AlliesDance() {
    // Starting at 1 also means that an empty crowd or a single survivor leaves nothing to do here.
    for (size_t i = 1; i < allyCrowd.size(); ++i) {
        if (BaseEnemyObj* unit = allyCrowd[i].get()) {
            Turn(unit->transform(), kFacingBack, kAimTime);
        }
    }
    co_await eng::NextFrame();
    for (size_t i = 1; i < allyCrowd.size(); ++i) {
        const bool sync = syncDancing;
        WithAnimator(allyCrowd[i], [sync](CharacterAnimator& a) { a.OnDanceTrigger(sync); });
    }
}

eng::Routine BattleController::ThrowKing() {
    const double t0 = eng::Engine::Current().time();
    PlayOneShot("winning", 0.7f);
    // A copy of the Ref, so the same soldier is used after the waits even if allyCrowd changes or
    // TearDown clears it. This is the hero if he is still alive, otherwise the first survivor.
    eng::Ref<BaseEnemyObj> first = allyCrowd.empty() ? eng::Ref<BaseEnemyObj>() : allyCrowd[0];
    const eng::Vec3 path0 = !gatePath.empty() && gatePath[0] ? gatePath[0]->transform().position()
                                                             : transform().position();
    const eng::Vec3 path1 =
        gatePath.size() > 1 && gatePath[1] ? gatePath[1]->transform().position() : path0;
    if (BaseEnemyObj* unit = first.get()) {
        WithAnimator(first, [](CharacterAnimator& a) { a.OnRunTrigger(false); });
        eng::Transform& t = unit->transform();
        eng::Ref<eng::Transform> tr(&t);
        // Two legs of one second each, chained by OnComplete, fill the 2 seconds waited below, and
        // the look-at lasts as long as both together.
        eng::DOMove(t, path0, 1.0f)
            .SetEase(eng::Ease::Linear)
            .OnStart([tr, path1] {
                if (eng::Transform* x = tr.get()) {
                    eng::DOLookAt(*x, path1, 2.0f);
                }
            })
            .OnComplete([tr, path1] {
                if (eng::Transform* x = tr.get()) {
                    eng::DOMove(*x, path1, 1.0f);
                }
            });
        if (t.childCount() > 1) {
            t.GetChild(1)->gameObject().SetActive(false);
        }
    }
    co_await Until(t0 + 2.0);

    if (CameraController* cam = cameraController.get()) {
        cam->RecordWinningScene();
    }
    PlayMusic("FireworksApplause", true);
    ShowEffect(winningEffect.get());
    if (BaseEnemyObj* unit = first.get()) {
        eng::Transform& t = unit->transform();
        // Whatever of the walk through the gate is left must not pull it back in.
        eng::DOKill(t);
        if (kingSpawnAnchor) {
            t.SetPosition(kingSpawnAnchor->transform().position());
        }
        // This turn and the move below have to come after the kill above, or it would end them as
        // well.
        Turn(t, kFacingBack, 0.1f);
        if (heroDanceAnchor) {
            eng::DOMove(t, heroDanceAnchor->transform().position(), 0.75f);
        }
        const bool sync = syncDancing;
        WithAnimator(first, [sync](CharacterAnimator& a) { a.OnDanceTrigger(sync); });
    }
    co_await Until(t0 + 2.25);

    if (const eng::GameObject* king = kingTemplate.get()) {
        eng::Transform* anchor = kingSpawnAnchor ? &kingSpawnAnchor->transform() : &transform();
        eng::GameObject* thrown = eng::Instantiate(*king, anchor);
        if (eng::GameObject* statue = kingStatue.get()) {
            // The copy takes over the statue's place, rotation and scale, and the statue is hidden
            // in the same step, so the two kings are not seen together.
            thrown->transform().SetPositionAndRotation(statue->transform().position(),
                                                       statue->transform().rotation());
            thrown->transform().SetLocalScale(statue->transform().localScale());
            statue->SetActive(false);
        }
        const eng::Vec3 from = thrown->transform().position();
        eng::Log::Debug("checkplay: battle throws the king from ({}, {}, {})", from.x, from.y,
                        from.z);
    } else {
        eng::Log::Warn("BattleController: the castle '{}' has no king to throw", gameObject().name);
    }
    double closing = 7.0;
    // Below level 15 the wait is 7 seconds and nothing is drawn. From 15 on, a draw of 41 to 99,
    // which is 59 of 100 values, shortens it to 5, so the panel opens 7.25 instead of 9.25 seconds
    // after t0.
    if (PrefsUtil::Level >= 15 && eng::Random::Range(0, 100) >= 41) {
        closing = 5.0;
    }
    co_await Until(t0 + 2.25 + closing);
    OpenEndPanel(true);
}

eng::Routine BattleController::EnemiesDance() {
    // The lose sequence: the defenders turn in a third of the normal aiming time, dance once the
    // turn is done, and the end panel follows 5.5 seconds later.
    const double t0 = eng::Engine::Current().time();
    for (const auto& r : enemyCrowd) {
        if (BaseEnemyObj* unit = r.get()) {
            Turn(unit->transform(), kFacingBack, kAimTime / 3.0f);
        }
    }
    co_await Until(t0 + kAimTime / 3.0f);
    for (const auto& r : enemyCrowd) {
        const bool sync = syncDancing;
        WithAnimator(r, [sync](CharacterAnimator& a) { a.OnDanceTrigger(sync); });
    }
    co_await Until(t0 + kAimTime / 3.0f + 5.5);
    OpenEndPanel(false);
}

void BattleController::OpenEndPanel(bool isWin) {
    eng::Log::Debug("checkplay: battle opens the end panel ({})", isWin ? "win" : "lose");
    if (UIController* ui = UIController::Instance.get()) {
        ui->OpenEndGamePanel(isWin);
    }
}

// Call it before OnPreBattle, which copies enemyCrowd into the reserve. A boss added afterwards
// would count in the damage and hit point sums but would not be in the reserve, so Engage could
// not bring it in and the fight could not wear it down.
void BattleController::SpawnBoss(const BaseEnemyObj& data) {
    const eng::GameObject* boss = bossTemplate.get();
    if (!boss) {
        eng::Log::Warn("BattleController: the castle '{}' has no boss template; no boss",
                       gameObject().name);
        return;
    }
    eng::Vec3 anchor = deployingAnchorEnemy ? deployingAnchorEnemy->transform().position()
                                            : transform().position();
    // Ten units behind the defenders' rows, facing the crowd; not pooled.
    eng::GameObject* copy = eng::Instantiate(*boss, anchor + eng::Vec3(0.0f, 0.0f, 10.0f),
                                             eng::Euler(0.0f, 180.0f, 0.0f), &transform());
    BaseEnemyObj* record = copy->GetComponent<BaseEnemyObj>();
    if (!record) {
        eng::Log::Warn("BattleController: the boss template '{}' has no BaseEnemyObj; adding one",
                       boss->name);
        record = copy->AddComponent<BaseEnemyObj>();
    }
    record->copyData(data);
    enemyCrowd.push_back(record);
}
