#pragma once
// BattleController: on a castle's root; runs the fight between the crowd and
// the castle's defenders and plays the finale.
//
// Order of a battle level: SpawnBoss (level build) -> OnPreBattle (strengths,
// defenders from PoolEnemy, balancing) -> OnBattleStart (deployment tweens and
// the engagement routine HandleDPS) -> Fight and CheckLosing every frame while
// the end-of-level state is Fighting -> the finale (ShootCastleGate with
// AlliesDance and ThrowKing, or EnemiesDance), which ends in
// UIController::OpenEndGamePanel.
//
// The fight is a damage model, not a simulation of shots: each frame a side's
// whole damage per second is split over the opponents engaged now (at most
// five a side are fed in by HandleDPS; the dead are replaced from the
// reserves), less each opponent's armour, times the frame time and the level
// controller's kSubBlood. Targets only aim the soldiers.
//
// Instance is set on the controller's first frame (when unset) and cleared when
// it goes. The end-of-level state lives in EndgameController::Instance (a
// castle without one keeps its own). Randomness: target picks, engagement picks
// and spawner points use the general stream, as does the finale's closing wait.
// Debug lines start with "checkplay: ".
//
// Teardown: the defenders are children of the castle, so they go back to
// PoolEnemy when the castle is marked for destruction (seen at LateUpdate, so
// they leave the castle before it is torn down), or at the latest in OnDestroy.

#include <unordered_map>
#include <vector>

#include "battle/EndgameStates.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

class BaseEnemyObj;
class CameraController;
class BossHealthBar;
class AlliesController;

class BattleController : public eng::Component {
    ENG_COMPONENT(BattleController)

  public:
    static inline eng::Ref<BattleController> Instance;

    // --- set in the castle prefab ---
    bool syncDancing = false;
    eng::Ref<eng::GameObject> leftSpawner;
    eng::Ref<eng::GameObject> rightSpawner;
    eng::Ref<eng::GameObject> deployingAnchorEnemy;
    eng::Ref<eng::GameObject> bossTemplate;
    float rowSizeAlly = 12.5f;
    float rowSizeEnemy = 12.5f;
    eng::Ref<eng::GameObject> kingTemplate;
    std::vector<eng::Ref<eng::GameObject>> gatePath;
    eng::Ref<eng::GameObject> gateAnchor;
    eng::Ref<eng::GameObject> kingSpawnAnchor;
    eng::Ref<eng::GameObject> heroDanceAnchor;
    eng::Ref<eng::GameObject> gateExplosion;
    eng::Ref<eng::GameObject> winningEffect;
    eng::Ref<eng::GameObject> gate;
    // Optional: the king standing on the castle. The thrown king starts from
    // its pose (it is hidden then) instead of the template's pose under
    // kingSpawnAnchor.
    eng::Ref<eng::GameObject> kingStatue;

    // --- run time ---
    eng::Ref<CameraController> cameraController;
    eng::Vec3 deployingAnchorAlly{0.0f, 0.0f, 0.0f};
    std::vector<eng::Ref<BaseEnemyObj>> allyCrowd;
    std::vector<eng::Ref<BaseEnemyObj>> enemyCrowd;
    std::vector<eng::Ref<BaseEnemyObj>> listAllyfighted;
    std::vector<eng::Ref<BaseEnemyObj>> listEnemyfighted;
    std::vector<eng::Ref<BaseEnemyObj>> listIdx4fightingAlly;
    std::vector<eng::Ref<BaseEnemyObj>> listIdx4fightingEnemy;
    std::vector<eng::Vec3> deployingPositionsAlly;
    std::vector<eng::Vec3> deployingPositionsEnemy;
    std::unordered_map<eng::Ref<eng::Transform>, eng::Ref<eng::Transform>> targetsMapAlly;
    std::unordered_map<eng::Ref<eng::Transform>, eng::Ref<eng::Transform>> targetsMapEnemy;
    bool isPreBattle = false;
    eng::Ref<BossHealthBar> hpBoss;

    const std::vector<eng::Ref<BaseEnemyObj>>& AllyCrowd() const { return allyCrowd; }
    const std::vector<eng::Ref<BaseEnemyObj>>& EnemyCrowd() const { return enemyCrowd; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void OnPreBattle();
    void OnBattleStart(eng::Transform& allyCrowdanchor);
    void SpawnBoss(const BaseEnemyObj& data);
    float GetAllyCrowdHP() const;
    float GetAllyCrowdArmor() const;
    float GetAllyCrowdDPS() const;
    float GetEnemyCrowdHP() const;
    float GetEnemyCrowdArmor() const;
    float GetEnemyCrowdDPS() const;
    void UpdateTargetsAlly();
    void UpdateTargetsEnemy();
    void AddListAllyfighted(int count);
    void AddListEnemyfighted(int count);
    void Fight();
    void CheckLosing();
    void InvadeCastle();

    // The formation slots of each side around its anchor (see FormationSlots).
    void GenDeployingAllyPositions();
    void GenDeployingPositionsEnemy();
    // Staggered rows of spacing 1.5: columns 0, 1, -1, 2, -2, ... from the
    // anchor, odd rows half a spacing off; a row is full at the first slot with
    // |world x| > rowSize; row r lies at anchor.z + rowStep * r. Exactly `count`
    // slots, or fewer (logged) when no slot fits a row (|anchor.x| too large).
    static std::vector<eng::Vec3> FormationSlots(const eng::Vec3& anchor, size_t count,
                                                 float rowSize, float rowStep);
    // Raises the defenders' hit points when the crowd is far too strong (a
    // step of OnPreBattle); true when it changed anything.
    bool BalanceDefenders();

    // --- timed routines ---
    eng::Routine HandleDPS();
    eng::Routine ShootCastleGate();
    eng::Routine AlliesDance();
    eng::Routine ThrowKing();
    eng::Routine EnemiesDance();

    // The end-of-level state: EndgameController::Instance's, or this castle's own.
    EndgameStates State() const;
    void SetState(EndgameStates state);
    // The crowd whose members fight here (the level controller's, else the game master's).
    AlliesController* Crowd() const;

    // Turns a unit with a rotation tween, ending the unit's previous turn first
    // (aiming and the finale's turns never fight over a soldier's rotation).
    void Aim(eng::Transform& unit, const eng::Vec3& point, float duration);
    void Turn(eng::Transform& unit, const eng::Vec3& euler, float duration);

  private:
    void TearDown();
    // Applies one side's share of damage to its engaged units; returns the dead.
    int DamageDefenders(float share, float dt, float kSub);
    int DamageCrowd(float share, float dt, float kSub);
    void OpenEndPanel(bool isWin);
    void LogSums(const char* when) const;

    std::unordered_map<eng::Ref<eng::Transform>, eng::Tween> turns_;
    bool fightStarted_ = false;
    bool finaleStarted_ = false;
    bool tornDown_ = false;
    EndgameStates ownState_ = EndgameStates::None;
};
