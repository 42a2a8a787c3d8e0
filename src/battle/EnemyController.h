#pragma once
// EnemyController: the bonus level's enemy soldier; marches on the defenders,
// shoots once at its attack line and dies after 15 bullet hits.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/animation/Animator.h"

class EnemyController : public eng::Component {
    ENG_COMPONENT(EnemyController)

  public:
    bool canShoot = true;
    bool isDead = false;
    eng::Ref<eng::Animator> anim;
    std::shared_ptr<eng::Material> enemyMAT;
    eng::Ref<eng::MeshRenderer> skinnedMesh;
    int damageCount = 0;

    void Die();
};
