/*
 * Adapts the engine's ObjectPool to the rules both game pools share. Hand-outs, returns and the
 * preload go through Pool(), which finds or adds the engine pool and brings its settings up to
 * date before use. The lists are the engine pool's own, so no second record has to be kept in
 * step.
 */
#include "battle/GamePool.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/pool/ObjectPool.h"

namespace {
// The list getters return references, so the empty list they fall back on must outlive the call.
const std::vector<eng::Ref<eng::GameObject>> kNoObjects;

bool Holds(const std::vector<eng::Ref<eng::GameObject>>& list, const eng::GameObject& obj) {
    return std::any_of(list.begin(), list.end(),
                       [&obj](const eng::Ref<eng::GameObject>& r) { return r.get() == &obj; });
}
}  // namespace

eng::Quat GamePool::Turned180() {
    return eng::Euler(0.0f, 180.0f, 0.0f);
}

eng::ObjectPool* GamePool::Pool() {
    // A template gets no engine pool, so callers must cope with null.
    if (gameObject().isTemplate()) {
        return nullptr;
    }
    if (!pool_) {
        pool_ = GetComponent<eng::ObjectPool>();
        if (!pool_) {
            pool_ = gameObject().AddComponent<eng::ObjectPool>();
        }
    }
    if (pool_->prefab.get() != Template().get()) {
        pool_->prefab = Template();
    }
    // The size counts only until the engine pool has preloaded; a later change to preloadSize is
    // not passed on.
    if (!pool_->preloaded()) {
        pool_->preloadCount = preloadSize;
    }
    return pool_.get();
}

const std::vector<eng::Ref<eng::GameObject>>& GamePool::listUse() const {
    return pool_ ? pool_->inUseObjects() : kNoObjects;
}

const std::vector<eng::Ref<eng::GameObject>>& GamePool::listFree() const {
    return pool_ ? pool_->freeObjects() : kNoObjects;
}

void GamePool::preload() {
    if (isPreload) {
        return;
    }
    isPreload = true;
    if (eng::ObjectPool* pool = Pool()) {
        pool->Preload();
    }
}

eng::GameObject* GamePool::HandOut(const eng::Vec3& pos, const eng::Quat& rotation,
                                   eng::Transform* parent) {
    preload();
    eng::ObjectPool* pool = Pool();
    return pool ? pool->Get(pos, rotation, parent) : nullptr;
}

void GamePool::GiveBack(eng::GameObject& obj) {
    eng::ObjectPool* pool = Pool();
    if (!pool) {
        return;
    }
    // Three cases: a free object is left alone, so a double return cannot list it twice; one in
    // use is returned; a stranger is adopted.
    if (Holds(pool->freeObjects(), obj)) {
        eng::Log::Debug("{}: '{}' is already free; nothing changes", gameObject().name, obj.name);
        return;
    }
    if (Holds(pool->inUseObjects(), obj)) {
        pool->Return(&obj);
    } else {
        pool->Adopt(&obj);
    }
}

void GamePool::desSpawnAllUse() {
    if (eng::ObjectPool* pool = Pool()) {
        pool->ReturnAll();
    }
}

eng::GameObject* GamePool::SpawnNewEnemy(const eng::Vec3& pos) {
    if (!Template()) {
        eng::Log::Error("{}: no template to copy; nothing made", gameObject().name);
        return nullptr;
    }
    // Goes round the pool, so the copy enters its lists only if it is later given back.
    return eng::Instantiate(*Template(), pos, Turned180(), &transform());
}
