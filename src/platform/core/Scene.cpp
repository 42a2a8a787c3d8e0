/*
 * Owns the game objects and drives their components through their lifecycle. A new object is
 * stored in objects_, linked into the hierarchy and, if active, has its components woken; Start
 * waits in a queue for RunStarts, which also puts the component on the update lists that the Run
 * calls walk. Destroy only queues: ProcessDestroys tears the queued objects down, frees them, and
 * then closes the gaps in the lists, the tag index and objects_. Until then removals leave null
 * entries, so loops by index stay valid while callbacks change the scene.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace eng {

Scene::Scene(Kind kind) : kind_(kind) {}

Scene::~Scene() {
    tearingDown_ = true;
    // All roots in one pass, last first; callbacks may make new ones, so repeat.
    while (!roots_.empty()) {
        // Walks a copy because callbacks may change roots_. The pointers stay valid, as nothing is
        // freed before FreeTorn, and a root that was moved under one already torn is skipped by
        // the flag.
        std::vector<Transform*> roots = roots_;
        std::vector<GameObject*> torn;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            if (!(*it)->gameObject().torn_) {
                BeginTearDown((*it)->gameObject(), torn);
            }
        }
        FreeTorn(torn);
    }
    objects_.clear();
}

GameObject* Scene::NewObject(std::string name) {
    auto go = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = go.get();
    // Must equal the object's position in objects_: FreeTorn finds the owning pointer through it.
    raw->sceneIndex_ = objects_.size();
    raw->serial_ = nextSerial_++;
    objects_.push_back(std::move(go));
    ++liveObjects_;
    return raw;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    if (parent && &parent->gameObject().scene() != this) {
        Log::Warn("CreateObject '{}': parent '{}' belongs to another scene; created at the root",
                  name, parent->gameObject().name);
        parent = nullptr;
    }
    // A child added under a torn parent would miss the subtree already collected, and would keep a
    // parent pointer to freed memory.
    if (parent && parent->gameObject().torn_) {
        Log::Warn("CreateObject '{}': parent '{}' is being destroyed; created at the root", name,
                  parent->gameObject().name);
        parent = nullptr;
    }
    GameObject* raw = NewObject(std::move(name));
    raw->transform().Link(parent);
    // Asked only after linking, because an inactive parent keeps the new object inactive and its
    // components asleep.
    if (raw->activeInHierarchy()) {
        NotifyActivated(*raw);
    }
    return raw;
}

// Copies one node, then its children depth first, and notes each original with its copy in `map`
// for redirecting Refs. It activates nothing; Instantiate does that once the whole tree exists.
GameObject* Scene::CloneTree(const GameObject& src, Transform* parent,
                             std::vector<std::pair<const Object*, Object*>>& map) {
    GameObject* dst = NewObject(src.name);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    const Transform& st = src.transform();
    dst->transform().localPosition_ = st.localPosition_;
    dst->transform().localRotation_ = st.localRotation_;
    dst->transform().localScale_ = st.localScale_;
    if (parent) {
        dst->transform().Link(parent);
    }
    map.emplace_back(&src, dst);
    map.emplace_back(&st, &dst->transform());
    // Starts at 1 because entry 0 is the Transform, whose values were copied by hand above.
    for (size_t i = 1; i < src.components_.size(); ++i) {
        const Component& c = *src.components_[i];
        // A component merely queued by Destroy is still copied, since this flag is set only when
        // its teardown runs.
        if (c.state_.destroyed) {
            continue;
        }
        auto copy = c.Clone();
        copy->BindTo(dst);
        map.emplace_back(&c, copy.get());
        dst->components_.push_back(std::move(copy));
    }
    for (const Transform* child : st.children()) {
        CloneTree(child->gameObject(), &dst->transform(), map);
    }
    return dst;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent, const Vec3* position,
                               const Quat* rotation) {
    if (isTemplate() && !original.isTemplate()) {
        Log::Warn("Instantiate of live '{}' into the template store", original.name);
    }
    if (parent && &parent->gameObject().scene() != this) {
        Log::Warn("Instantiate '{}': parent belongs to another scene; placed at the root",
                  original.name);
        parent = nullptr;
    }
    if (parent && parent->gameObject().torn_) {
        Log::Warn("Instantiate '{}': parent '{}' is being destroyed; placed at the root",
                  original.name, parent->gameObject().name);
        parent = nullptr;
    }
    std::vector<std::pair<const Object*, Object*>> map;
    GameObject* root = nullptr;
    {
        // The scope has to enclose the cloning, as it sees only Refs copied while it is current.
        // If A holds a Ref to its child B, the copy of A ends up naming the copy of B; a Ref to
        // something outside the tree finds no entry and stays as it is.
        RemapScope scope;
        root = CloneTree(original, nullptr, map);
        std::unordered_map<const Object*, Object*> lookup(map.begin(), map.end());
        scope.Apply([&](const Object* old) -> const Object* {
            auto it = lookup.find(old);
            return it == lookup.end() ? nullptr : it->second;
        });
    }
    root->name += "(Clone)";
    Transform& t = root->transform();
    t.Link(parent);
    // When only one of the two is given, the other is taken from the original. With neither, the
    // copied local values are left alone.
    if (position || rotation) {
        t.SetPositionAndRotation(position ? *position : original.transform().position(),
                                 rotation ? *rotation : original.transform().rotation());
    }
    // Comes last, so that Awake and OnEnable already see redirected Refs, the final name, the
    // parent and the placement.
    if (!isTemplate() && root->activeInHierarchy()) {
        NotifyActivated(*root);
    }
    return root;
}

void Scene::Destroy(GameObject* object, float delay) {
    if (!object) {
        return;
    }
    if (&object->scene() != this) {
        object->scene().Destroy(object, delay);
        return;
    }
    // The due time counts from now_, the time last passed to ProcessDestroys: with now_ at 10 and
    // a delay of 2, the first pass at 12 or later destroys it. The Ref makes the entry harmless if
    // the object dies sooner. A zero or negative delay goes straight to the pending queue.
    if (delay > 0.0f) {
        delayed_.push_back({Ref<GameObject>(object), now_ + delay});
        return;
    }
    // The flag makes a repeated call do nothing, and hides the object from Find and the tag index
    // at once, although it stays alive until ProcessDestroys.
    if (!object->pendingDestroy) {
        object->pendingDestroy = true;
        object->transform().NoteHierarchyChanged();
        Reindex(*object);
        pendingObjects_.emplace_back(object);
    }
}

void Scene::Destroy(Component* component) {
    if (!component) {
        return;
    }
    if (detail::IsA<Transform>(*component)) {
        Log::Warn("Destroy of the Transform of '{}' refused; destroy the object instead",
                  component->name());
        return;
    }
    // A component may be queued twice; ProcessDestroys skips the second entry because its Ref is
    // null or the component is already marked destroyed.
    pendingComponents_.emplace_back(component);
}

bool Scene::DestroyImmediate(GameObject* object) {
    if (!object) {
        return false;
    }
    if (&object->scene() != this) {
        return object->scene().DestroyImmediate(object);
    }
    if (object->torn_) {
        return false;  // already on its way out
    }
    // Freeing here could remove the very component whose callback is running, or objects that an
    // outer loop still points to.
    if (iterating()) {
        Log::Error(
            "DestroyImmediate('{}') refused: the scene is running its components; use "
            "Destroy, which removes the object at the end of the frame",
            object->name);
        return false;
    }
    TearDown(*object);
    // Scenes that never end a frame (templates) still stay compact.
    if (objectHoles_ * 2 > objects_.size()) {
        // Of 10 entries, 5 holes are tolerated (10 > 10 fails) and 6 are not (12 > 10), so the
        // full pass over the objects is not repeated for each one destroyed.
        CompactObjects();
    }
    return true;
}

GameObject* Scene::Find(std::string_view name) const {
    // objects_ keeps creation order, even through compaction, so among equal names the oldest
    // usable object wins.
    for (const auto& go : objects_) {
        if (go && !go->pendingDestroy && go->name == name && Usable(*go)) {
            return go.get();
        }
    }
    return nullptr;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& f) const {
    IterationScope scope(*this);
    // The size is read again each time, so objects that `f` creates are visited too. An index
    // survives the vector growing, where an iterator would not.
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (GameObject* go = objects_[i].get()) {
            f(*go);
        }
    }
}

// --- hierarchy state and the tag index ---

void Scene::RefreshActive(GameObject& root) {
    const Transform* parent = root.transform_->parent_;
    // In a template scene this is false, so nothing there becomes active whatever activeSelf_
    // says. This method updates flags and the tag index only; it runs no component callbacks.
    const bool parentActive = !isTemplate() && (!parent || parent->gameObject().activeInHierarchy_);
    const bool now = parentActive && root.activeSelf_;
    const bool changed = now != root.activeInHierarchy_;
    root.activeInHierarchy_ = now;
    // Needed even when the flag did not change: a template object is findable while inactive, so
    // this can be its first entry into the index.
    Reindex(root);
    if (!changed) {
        return;
    }
    // A node whose flag stays has a subtree whose flags stay: only changes go deeper.
    std::vector<GameObject*> stack;
    for (Transform* c : root.transform_->children_) {
        stack.push_back(&c->gameObject());
    }
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // A child is pushed only after its parent's flag was written, so the parent's value is
        // current here. When the root goes off, a child that was already off by its own
        // activeSelf_ does not change, and its subtree is skipped.
        const bool want =
            go->activeSelf_ && go->transform_->parent_->gameObject().activeInHierarchy_;
        if (want == go->activeInHierarchy_) {
            continue;
        }
        go->activeInHierarchy_ = want;
        Reindex(*go);
        for (Transform* c : go->transform_->children_) {
            stack.push_back(&c->gameObject());
        }
    }
}

void Scene::Reindex(GameObject& go) {
    // Brings the index in line with the flags and does nothing when they already agree, so it can
    // be called after any change to them.
    const bool findable =
        !go.pendingDestroy && !go.torn_ && (isTemplate() || go.activeInHierarchy_);
    const bool indexed = go.tagBucket_ != nullptr;
    if (findable && !indexed) {
        tags_.Add(go);
    } else if (!findable && indexed) {
        tags_.Remove(go);
    }
}

void Scene::Retag(GameObject& go, std::string tag) {
    const bool indexed = go.tagBucket_ != nullptr;
    // The object leaves the index before its tag changes and returns afterwards, so it is not left
    // filed under the old tag. One that is not indexed just takes the new tag; Reindex adds it
    // once it is findable.
    if (indexed) {
        tags_.Remove(go);
    }
    go.tag_ = std::move(tag);
    if (indexed) {
        tags_.Add(go);
    }
}

// --- lifecycle ---

void Scene::NotifyComponentAdded(Component& c) {
    // Skipping loses nothing: NotifyActivated goes through the object's components when it becomes
    // active later.
    if (isTemplate() || !c.gameObject().activeInHierarchy()) {
        return;
    }
    ActivateComponent(c);
}

void Scene::NotifyComponentEnabled(Component& c) {
    if (!isTemplate() && c.gameObject().activeInHierarchy()) {
        ActivateComponent(c);
    }
}

void Scene::NotifyComponentDisabled(Component& c) {
    DeactivateComponent(c);
}

// Moves a component as far as its state allows: Awake once, OnEnable at each enabling, then a
// place in the Start queue if it has not started. Each flag is set before its callback, so a
// callback that leads back here does not run the same step twice.
void Scene::ActivateComponent(Component& c) {
    auto& st = c.engineState();
    if (st.destroyed || c.gameObject().torn_) {
        return;
    }
    IterationScope scope(*this);
    if (!st.awoken) {
        st.awoken = true;
        c.Awake();
        // Awake may have switched the object off; OnEnable then waits for the next activation.
        if (st.destroyed || !c.gameObject().activeInHierarchy()) {
            return;
        }
    }
    if (c.enabled() && !st.enableCalled) {
        st.enableCalled = true;
        if (st.started) {
            AddToLists(c);  // back from a disable: it updates again at once
        }
        c.OnEnable();
        // OnEnable may have disabled the component again, which clears enableCalled. startQueued
        // prevents a second entry when it is disabled and enabled before its Start.
        if (!st.started && !st.startQueued && st.enableCalled) {
            st.startQueued = true;
            startQueue_.emplace_back(&c);
        }
    }
}

void Scene::DeactivateComponent(Component& c) {
    auto& st = c.engineState();
    // Pairs each OnDisable with an earlier OnEnable, so a component that was never enabled, or is
    // already disabled, gets no call.
    if (!st.enableCalled) {
        return;
    }
    IterationScope scope(*this);
    st.enableCalled = false;
    RemoveFromLists(c);
    if (Engine* e = Engine::TryCurrent()) {
        e->routines().StopAll(&c);
    }
    c.OnDisable();
}

void Scene::NotifyActivated(GameObject& root) {
    if (isTemplate()) {
        return;
    }
    IterationScope scope(*this);
    // Index loop: a callback may add components to this very object.
    for (size_t i = 1; i < root.components_.size(); ++i) {
        ActivateComponent(*root.components_[i]);
        // A callback switched the object off again, so the remaining components and children must
        // not be woken.
        if (!root.activeInHierarchy()) {
            return;
        }
    }
    // Held as Refs in a copy, because callbacks may re-parent or destroy children while the loop
    // runs.
    std::vector<Ref<GameObject>> children;
    children.reserve(root.transform().childCount());
    for (Transform* ct : root.transform().children()) {
        children.emplace_back(&ct->gameObject());
    }
    for (auto& child : children) {
        if (child && child->activeInHierarchy()) {
            NotifyActivated(*child);
        }
        if (!root.activeInHierarchy()) {
            return;
        }
    }
}

void Scene::NotifyDeactivated(GameObject& root) {
    if (isTemplate()) {
        return;
    }
    IterationScope scope(*this);
    for (size_t i = 1; i < root.components_.size(); ++i) {
        DeactivateComponent(*root.components_[i]);
    }
    std::vector<Ref<GameObject>> children;
    children.reserve(root.transform().childCount());
    for (Transform* ct : root.transform().children()) {
        children.emplace_back(&ct->gameObject());
    }
    for (auto& child : children) {
        // The flags are already updated here. A child whose own activeSelf is off was inactive
        // before and needs no second notice; one that a callback has made active again is left
        // alone.
        if (child && child->activeSelf() && !child->activeInHierarchy()) {
            NotifyDeactivated(*child);
        }
    }
}

void Scene::AddToLists(Component& c) {
    auto& st = c.engineState();
    // Bit i of hooks, listIndex[i] and lists_[i] belong together: 0 is FixedUpdate, 1 Update, 2
    // LateUpdate. Hooks of binary 110 join the last two. An index below 0 means not listed, which
    // prevents double entries.
    for (int i = 0; i < 3; ++i) {
        if ((st.hooks & (1u << i)) && st.listIndex[i] < 0) {
            st.listIndex[i] = static_cast<int32_t>(lists_[i].size());
            lists_[i].push_back(&c);
        }
    }
}

void Scene::RemoveFromLists(Component& c) {
    auto& st = c.engineState();
    for (int i = 0; i < 3; ++i) {
        if (st.listIndex[i] >= 0) {
            // Nulled rather than erased, so a running RunList keeps its place and the indices of
            // other components stay right.
            lists_[i][static_cast<size_t>(st.listIndex[i])] = nullptr;
            st.listIndex[i] = -1;
            listsDirty_ = true;
        }
    }
}

void Scene::CompactLists() {
    if (!listsDirty_) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        auto& list = lists_[i];
        // Closes gaps in place and keeps the order: in [A, null, B], B moves from 2 to 1 and its
        // listIndex follows. The write position never passes the read position.
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (Component* c = list[r]) {
                c->engineState().listIndex[i] = static_cast<int32_t>(w);
                list[w++] = c;
            }
        }
        list.resize(w);
    }
    listsDirty_ = false;
}

void Scene::CompactObjects() {
    if (objectHoles_ == 0) {
        return;
    }
    // Erasing keeps the order but shifts positions, so each sceneIndex_ has to be rewritten before
    // anything uses it.
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) {
        objects_[i]->sceneIndex_ = i;
    }
    objectHoles_ = 0;
}

void Scene::RunStarts() {
    if (startQueue_.empty()) {
        return;
    }
    IterationScope scope(*this);
    // Starts may queue further components, which run in this same call. Swapping the batch out
    // first keeps those additions away from the vector being walked.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(startQueue_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) {
                continue;
            }
            auto& st = c->engineState();
            // Cleared even if the component is skipped as disabled, so that enabling it later can
            // queue it again.
            st.startQueued = false;
            if (!st.started && st.enableCalled && c->isActiveAndEnabled()) {
                st.started = true;
                // Listed before Start, so that a Start which disables its own component also takes
                // it off the lists.
                AddToLists(*c);
                c->Start();
            }
        }
    }
}

// The list holds exactly the components due (removals leave null entries until
// the end of the frame), so the loop is a null test and one virtual call each.
// It re-reads the size: a component enabled again during the phase joins it.
template <class F>
void Scene::RunList(int which, F&& call) {
    IterationScope scope(*this);
    const auto& list = lists_[which];
    for (size_t i = 0; i < list.size(); ++i) {
        // The entry is read at its turn, so a component disabled earlier in the same phase is not
        // called.
        if (Component* c = list[i]) {
            call(*c);
        }
    }
}

void Scene::RunFixedUpdate() {
    RunList(0, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
    RunList(1, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
    RunList(2, [](Component& c) { c.LateUpdate(); });
}

void Scene::SendApplicationPause(bool paused) {
    IterationScope scope(*this);
    // Targets are gathered before the first call, since callbacks may create objects and move
    // objects_. The Refs drop targets destroyed meanwhile.
    std::vector<Ref<Component>> targets;
    for (const auto& go : objects_) {
        if (go && go->activeInHierarchy()) {
            for (size_t i = 1; i < go->components_.size(); ++i) {
                if (go->components_[i]->enabled()) {
                    targets.emplace_back(go->components_[i].get());
                }
            }
        }
    }
    for (auto& c : targets) {
        if (c) {
            c->OnApplicationPause(paused);
        }
    }
}

// Marks a subtree as torn and runs its last callbacks, but frees nothing, so several subtrees can
// share one FreeTorn. OnDisable runs for the whole subtree before the first OnDestroy.
void Scene::BeginTearDown(GameObject& root, std::vector<GameObject*>& torn) {
    // Collect the subtree first: callbacks below may re-parent or destroy.
    const size_t first = torn.size();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (go->torn_) {
            continue;  // moved here out of another teardown; already listed
        }
        // Set throughout the subtree before any callback, so callbacks can neither create children
        // under it nor activate its components.
        go->torn_ = true;
        go->pendingDestroy = true;
        Reindex(*go);
        torn.push_back(go);
        if (go == &root) {
            root.transform().NoteHierarchyChanged();
        }
        const auto& kids = go->transform().children();
        // Pushed in reverse so that siblings come off the stack in order: for children A and B, A
        // and its descendants are listed before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
    if (isTemplate()) {
        return;
    }
    IterationScope scope(*this);
    // Entries before `first` belong to earlier calls that share the vector and have had their
    // callbacks.
    for (size_t k = first; k < torn.size(); ++k) {
        GameObject* go = torn[k];
        for (size_t i = 1; i < go->components_.size(); ++i) {
            DeactivateComponent(*go->components_[i]);
        }
    }
    for (size_t k = first; k < torn.size(); ++k) {
        GameObject* go = torn[k];
        for (size_t i = 1; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            // OnDestroy is owed only to components that were awoken; the others are just marked.
            if (c.engineState().awoken && !c.engineState().destroyed) {
                c.engineState().destroyed = true;
                c.OnDestroy();
            }
            c.engineState().destroyed = true;
        }
    }
}

void Scene::FreeTorn(std::vector<GameObject*>& torn) {
    if (torn.empty()) {
        return;
    }
    // Every sibling list that keeps living loses its torn members in one sweep.
    std::vector<std::vector<Transform*>*> lists;
    for (GameObject* go : torn) {
        // Only the top of a torn subtree sits in a list that lives on; lower nodes are listed by
        // parents that are torn too.
        Transform* parent = go->transform_->parent_;
        if (!parent) {
            lists.push_back(&roots_);
        } else if (!parent->gameObject().torn_) {
            lists.push_back(&parent->children_);
        }
    }
    // Many torn siblings name the same list; without duplicates it is swept once instead of once
    // per sibling.
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    for (std::vector<Transform*>* list : lists) {
        std::erase_if(*list, [](const Transform* t) { return t->gameObject().torn_; });
    }
    for (GameObject* go : torn) {
        if (Transform* parent = go->transform_->parent_; parent && !parent->gameObject().torn_) {
            parent->NoteHierarchyChanged();
        }
    }
    for (GameObject* go : torn) {
        Transform& t = go->transform();
        // New children cannot join a torn parent, so every child is torn as well.
        assert(std::all_of(t.children_.begin(), t.children_.end(),
                           [](const Transform* c) { return c->gameObject().torn_; }));
        // Cut for all torn objects before the first is freed, so no destructor can follow a link
        // to a freed neighbour.
        t.children_.clear();
        t.parent_ = nullptr;
    }
    // Links are cut, so the order is free: oldest first, which lets the allocator
    // reuse the memory instead of handing the top of the heap back piece by piece.
    for (GameObject* go : torn) {
        auto& owned = objects_[go->sceneIndex_];
        assert(owned.get() == go);
        // Leaves a null hole, which keeps the sceneIndex_ of the others valid until
        // CompactObjects.
        owned.reset();
        --liveObjects_;
        ++objectHoles_;
    }
    torn.clear();
}

void Scene::TearDown(GameObject& root) {
    std::vector<GameObject*> torn;
    BeginTearDown(root, torn);
    FreeTorn(torn);
}

// Moves delayed entries that are due into the pending queue, then empties both queues in rounds,
// components before objects, and compacts at the end. It must not run inside a walk over the
// lists, whose entries shift here.
void Scene::ProcessDestroys(double now) {
    now_ = now;
    for (size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].due <= now_) {
            if (GameObject* go = delayed_[i].object.get()) {
                Destroy(go, 0.0f);
            }
            // The last entry fills the gap and `i` stays put, so the moved entry is checked next.
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy callbacks may destroy more; bounded so a cycle cannot hang a frame.
    std::vector<GameObject*> torn;
    // Whatever is still queued after 16 rounds stays there for the next call.
    for (int round = 0; round < 16 && (!pendingObjects_.empty() || !pendingComponents_.empty());
         ++round) {
        // Swapped out so that what callbacks queue goes to the next round, not into the vector
        // being walked.
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponents_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || c->engineState().destroyed) {
                continue;
            }
            DeactivateComponent(*c);
            if (c->engineState().awoken && !c->engineState().destroyed) {
                c->engineState().destroyed = true;
                IterationScope scope(*this);
                c->OnDestroy();
            }
            c->engineState().destroyed = true;
            if (GameObject* owner = c->engineState().owner) {
                owner->RemoveDestroyedComponents();
            }
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(pendingObjects_);
        for (auto& ref : objs) {
            GameObject* go = ref.get();
            if (go && !go->torn_) {
                BeginTearDown(*go, torn);
            }
        }
        FreeTorn(torn);
    }
    // Safe to shift entries now: the rounds are over, and DeactivateComponent had nulled the list
    // entries of components before they were freed.
    CompactLists();
    tags_.Compact();
    CompactObjects();
}

}  // namespace eng
