#pragma once
// BonusLevelController: the bonus level (a defence game in place of the track).
// Its presence on a module's root marks the module as a bonus level: the level
// generator builds it at its own pose and the game master runs in bonus mode.
//
// Contract:
//   Start (first frame): enemyDeathCount = enemyCount; SpawnAlly is bound to
//     the spawn button (ButtonSpawnAlly on UIController.btnSpawnAlly); the
//     level text reads "Bonus Level"; the hero (the scene's HeroEquipment
//     object) steps 3 units forward, starts fighting and is listAllies[0].
//   SpawnAlly (each press): ignored on cooldown or once the game state is
//     ENDGAME; at most kMaxAllies spawned defenders alive. A defender runs from
//     allySpawner to the oldest freed place, else the next formation place:
//     rows fill toward +x in steps of 2 from marker 0 for as long as the
//     markers' local x stays above marker 1's, each new row 1.5 further back
//     (-z). The first press starts the enemy stream (one enemy every 0.5..1 s
//     from the general stream, until enemyCount are out). Cooldown: 1 s, shown
//     by the fill of the button's second child image.
//   Update: enemyDeathCount 0 wins; no defender left after the first press
//     loses. Either sets ENDGAME and runs Ending, which calls
//     LevelController.FinishBonus first and opens the end panel (as a win, also
//     after a loss) about 6 or 8 s later.
//   The enemies (EnemyController) and the attack zones keep listEnemies,
//   listAllEnemies and enemyDeathCount; NeutralController takes its dead out
//   of listAllies and frees their places (posAllies).
//
// Defenders and enemies are created under this object, so they go with the
// module. OnDestroy also destroys the defenders and the enemies of the lists,
// except the hero, who belongs to the crowd: it is handed back idle.
// Main thread only.

#include <vector>

#include "platform/core/Engine.h"

class NeutralController;
namespace eng {
class UiImage;
}

class BonusLevelController : public eng::Component {
    ENG_COMPONENT(BonusLevelController)

  public:
    static inline eng::Ref<BonusLevelController> Instance;

    static constexpr int kMaxAllies = 21;
    static constexpr float kSpawnCooldown = 1.0f;
    static constexpr float kRowStep = 2.0f;   // between places of a row
    static constexpr float kRowDepth = 1.5f;  // between rows
    static constexpr float kHeroStep = 3.0f;  // the hero steps forward this far
    static constexpr float kAllyRunSeconds = 3.0f;
    static constexpr float kEnemyWalkSeconds = 13.0f;
    static constexpr int kEnemyMinX = -6;  // enemies appear at x = -6..5
    static constexpr int kEnemyMaxX = 5;
    static constexpr const char* kLevelText = "Bonus Level";

    int enemyCount = 50;
    int allyCount = 0;
    float posX = 0.0f;
    float posY = 0.0f;
    bool isStart = false;
    int row = 0;
    int currentEnemy = 0;
    bool canSpawn = true;
    // Enemies spawned and not dead; those at the defenders' attack zone (their
    // targets); the defenders alive, the hero first; the enemies still to kill.
    std::vector<eng::Ref<eng::GameObject>> listAllEnemies;
    std::vector<eng::Ref<eng::GameObject>> listEnemies;
    std::vector<eng::Ref<eng::GameObject>> listAllies;
    int enemyDeathCount = 50;
    // Formation places freed by dead defenders, oldest first (world positions).
    std::vector<eng::Vec3> posAllies;

    eng::Ref<eng::GameObject> allySpawner;
    eng::Ref<eng::GameObject> enemySpawner;
    // The enemies walk to its z; hidden after a loss.
    eng::Ref<eng::GameObject> attackZone;
    // Marker 0: the first place of every row; marker 1 bounds the row.
    std::vector<eng::Ref<eng::GameObject>> allyPosition;
    eng::Ref<eng::GameObject> barrier;
    eng::Ref<eng::GameObject> gate;
    eng::Ref<eng::GameObject> castle;
    // Templates of one enemy (EnemyController) and one defender (NeutralController).
    eng::Ref<eng::GameObject> enemyTemplate;
    eng::Ref<eng::GameObject> allyTemplate;
    eng::Ref<eng::GameObject> hero;
    // Optional: a dust effect at the castle's foot, played with every shake.
    eng::Ref<eng::GameObject> castleDust;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SpawnAlly();
    // Called when an enemy dies in a dead zone.
    void ShakeCastle();
    void SpawnEnemy();
    eng::Routine EnemyStream();
    eng::Routine Ending(bool win);

    // Seconds of cooldown left before the next press may spawn.
    float CooldownLeft() const { return cooldown_; }

  private:
    void BindSpawnButton();
    void SetLevelText();
    void TakeHero();
    eng::Vec3 NextPlace();
    void StartCooldown();
    void TickCooldown();
    eng::UiImage* CooldownImage() const;
    float MarkerLocalX(size_t index) const;
    eng::Vec3 MarkerPosition(size_t index) const;

    float cooldown_ = 0.0f;
    bool ended_ = false;
    bool wiringLogged_ = false;
};
