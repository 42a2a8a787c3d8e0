#pragma once
// EnemyController: the bonus level's enemy soldier. It marches on the
// defenders (the bonus level moves it), and once its attack zone calls
// Attack() it shoots in a loop: it turns to a defender (a random one other
// than the hero when the hero is on the field and there are two or more,
// otherwise the first), plays "Shoot1" and attacks again after 0.5 to 0.9 s
// (general stream), until it dies, the game ends or no defender is left (the
// loop stops then, canShoot stays true). The shot itself is the animation
// event's. On its 15th bullet hit it dies: death effect, out of the bonus
// level's lists, one fewer enemy to kill, 5 coins, destroyed at once. Die()
// is the dead zone's death: the same, without the destroy (the death effect
// removes the body) and with the castle's shake. Either death happens once:
// isDead stops every later one.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/animation/Animator.h"

class EnemyController : public eng::Component {
    ENG_COMPONENT(EnemyController)

  public:
    static constexpr int kHitsToDie = 15;
    static constexpr int kCoins = 5;

    bool canShoot = true;
    bool isDead = false;
    eng::Ref<eng::Animator> anim;
    std::shared_ptr<eng::Material> enemyMAT;
    eng::Ref<eng::MeshRenderer> skinnedMesh;
    int damageCount = 0;

    void Start() override;
    void Update() override;

    void SetColorEnemyMaterial();
    void Attack();
    void TakeDamage();
    void Die();
    eng::Routine DelayShot();

  private:
    void LeaveBonusLevel(bool shake);
};
