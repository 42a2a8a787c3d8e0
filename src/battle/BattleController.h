#pragma once
// BattleController: on a castle's root; runs the fight between the crowd and
// the castle's defenders and plays the finale.

#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

class BaseEnemyObj;
class CameraController;
class BossHealthBar;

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
};
