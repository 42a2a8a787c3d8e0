#pragma once
// GamePool: what the defender pool (PoolEnemy) and the bullet pool
// (PoolingBullet) share, on the engine's ObjectPool: the one on the same
// object, or one added at the first preload (the pool's first frame or first
// hand-out). The game pool's template and preload size are handed to it then,
// and the template again at every use, so code may set them after Awake.
//
// List rules, as both pools keep them:
//   - `listFree` holds inactive objects under the pool, the one returned
//     longest ago first; `listUse` the objects handed out and not returned.
//   - preload(): once, at the pool's first frame or at the first hand-out,
//     `preloadSize` new objects go to `listFree`.
//   - A hand-out takes the front of `listFree`, or makes a new object when it
//     is empty (the pool grows without bound), and appends it to `listUse`.
//   - A return puts the object back under the pool, inactive, at the back of
//     `listFree`; one that is already free changes nothing, and one the pool
//     never handed out (made elsewhere from the same template) joins it.
//   - desSpawnAllUse() returns every object in use, the last handed out first.
// Pooled objects are never destroyed by the pool.

#include <vector>

#include "platform/core/Engine.h"

namespace eng {
class ObjectPool;
}

class GamePool : public eng::Component {
  public:
    bool isPreload = false;
    int preloadSize = 0;

    const std::vector<eng::Ref<eng::GameObject>>& listUse() const;
    const std::vector<eng::Ref<eng::GameObject>>& listFree() const;

    void preload();
    void desSpawnAllUse();
    // A new copy of the template at `pos`, turned 180 degrees about y, under
    // the pool; active as the template is, and in neither list.
    eng::GameObject* SpawnNewEnemy(const eng::Vec3& pos);

  protected:
    virtual const eng::Ref<eng::GameObject>& Template() const = 0;
    // Null (logged) when the pool has no template.
    eng::GameObject* HandOut(const eng::Vec3& pos, const eng::Quat& rotation,
                             eng::Transform* parent);
    void GiveBack(eng::GameObject& obj);
    static eng::Quat Turned180();

  private:
    // Finds or adds the engine pool and configures it; null on a template.
    eng::ObjectPool* Pool();
    eng::Ref<eng::ObjectPool> pool_;
};
