#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace eng {

Scene::Scene(Kind kind) : kind_(kind) {}

Scene::~Scene() {
    tearingDown_ = true;
    // Roots first; TearDown takes each whole subtree.
    while (!roots_.empty()) {
        TearDown(roots_.back()->gameObject());
    }
    objects_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    if (parent && &parent->gameObject().scene() != this) {
        Log::Warn("CreateObject '{}': parent '{}' belongs to another scene; created at the root",
                  name, parent->gameObject().name);
        parent = nullptr;
    }
    auto go = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = go.get();
    raw->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    ++liveObjects_;
    raw->transform().Link(parent);
    if (raw->activeInHierarchy()) {
        NotifyActivated(*raw);
    }
    return raw;
}

GameObject* Scene::CloneTree(const GameObject& src, Transform* parent,
                             std::vector<std::pair<const Object*, Object*>>& map) {
    auto go = std::make_unique<GameObject>(*this, src.name);
    GameObject* dst = go.get();
    dst->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    ++liveObjects_;
    dst->tag = src.tag;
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
    for (size_t i = 1; i < src.components_.size(); ++i) {
        const Component& c = *src.components_[i];
        if (c.state_.destroyed) {
            continue;
        }
        auto copy = c.Clone();
        copy->gameObject_ = dst;
        copy->state_.owner = dst;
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
    std::vector<std::pair<const Object*, Object*>> map;
    GameObject* root = nullptr;
    {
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
    if (position || rotation) {
        t.SetPositionAndRotation(position ? *position : original.transform().position(),
                                 rotation ? *rotation : original.transform().rotation());
    }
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
    if (delay > 0.0f) {
        delayed_.push_back({Ref<GameObject>(object), now_ + delay});
        return;
    }
    if (!object->pendingDestroy) {
        object->pendingDestroy = true;
        pendingObjects_.emplace_back(object);
    }
}

void Scene::Destroy(Component* component) {
    if (!component) {
        return;
    }
    if (dynamic_cast<Transform*>(component)) {
        Log::Warn("Destroy of the Transform of '{}' refused; destroy the object instead",
                  component->name());
        return;
    }
    pendingComponents_.emplace_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object) {
        TearDown(*object);
        CompactLists();
    }
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& go : objects_) {
        if (go && !go->pendingDestroy && go->name == name && Usable(*go)) {
            return go.get();
        }
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects_) {
        if (go && !go->pendingDestroy && go->tag == tag && Usable(*go)) {
            return go.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        if (go && !go->pendingDestroy && go->tag == tag && Usable(*go)) {
            out.push_back(go.get());
        }
    }
    return out;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& f) const {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (GameObject* go = objects_[i].get()) {
            f(*go);
        }
    }
}

// --- lifecycle ---

void Scene::NotifyComponentAdded(Component& c) {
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

void Scene::ActivateComponent(Component& c) {
    auto& st = c.engineState();
    if (st.destroyed) {
        return;
    }
    Ref<Component> keep(&c);
    if (!st.awoken) {
        st.awoken = true;
        c.Awake();
        if (!keep || !c.gameObject().activeInHierarchy()) {
            return;
        }
    }
    if (c.enabled() && !st.enableCalled) {
        st.enableCalled = true;
        AddToLists(c);
        c.OnEnable();
        if (keep && !st.started && !st.startQueued && st.enableCalled) {
            st.startQueued = true;
            startQueue_.emplace_back(&c);
        }
    }
}

void Scene::DeactivateComponent(Component& c) {
    auto& st = c.engineState();
    if (!st.enableCalled) {
        return;
    }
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
    Ref<GameObject> keep(&root);
    // Index loop: a callback may add components to this very object.
    for (size_t i = 1; i < root.components_.size(); ++i) {
        Component& c = *root.components_[i];
        ActivateComponent(c);
        if (!keep || !root.activeInHierarchy()) {
            return;
        }
    }
    std::vector<Ref<GameObject>> children;
    for (Transform* ct : root.transform().children()) {
        children.emplace_back(&ct->gameObject());
    }
    for (auto& child : children) {
        if (child && child->activeSelf() && child->activeInHierarchy()) {
            NotifyActivated(*child);
        }
        if (!keep || !root.activeInHierarchy()) {
            return;
        }
    }
}

void Scene::NotifyDeactivated(GameObject& root) {
    if (isTemplate()) {
        return;
    }
    for (size_t i = 1; i < root.components_.size(); ++i) {
        DeactivateComponent(*root.components_[i]);
    }
    std::vector<Ref<GameObject>> children;
    for (Transform* ct : root.transform().children()) {
        children.emplace_back(&ct->gameObject());
    }
    for (auto& child : children) {
        if (child && child->activeSelf()) {
            NotifyDeactivated(*child);
        }
    }
}

void Scene::AddToLists(Component& c) {
    auto& st = c.engineState();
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

void Scene::RunStarts() {
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(startQueue_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) {
                continue;
            }
            auto& st = c->engineState();
            st.startQueued = false;
            if (!st.started && st.enableCalled && c->isActiveAndEnabled()) {
                st.started = true;
                c->Start();
            }
        }
    }
}

template <class F>
void Scene::RunList(int which, F&& call) {
    auto& list = lists_[which];
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->engineState().started) {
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

void Scene::TearDown(GameObject& root) {
    // Collect the subtree first: callbacks below may re-parent or destroy.
    std::vector<Ref<GameObject>> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        subtree.emplace_back(go);
        go->pendingDestroy = true;
        const auto& kids = go->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
    if (!isTemplate()) {
        for (auto& ref : subtree) {
            if (GameObject* go = ref.get()) {
                for (size_t i = 1; i < go->components_.size(); ++i) {
                    DeactivateComponent(*go->components_[i]);
                }
            }
        }
        for (auto& ref : subtree) {
            if (GameObject* go = ref.get()) {
                for (size_t i = 1; i < go->components_.size(); ++i) {
                    Component& c = *go->components_[i];
                    if (c.engineState().awoken && !c.engineState().destroyed) {
                        c.engineState().destroyed = true;
                        c.OnDestroy();
                    }
                    c.engineState().destroyed = true;
                }
            }
        }
    }
    if (Transform* t = root.transform_; t) {
        t->Unlink();
    }
    // Cut every link inside the subtree first, then free it.
    for (auto& ref : subtree) {
        if (GameObject* go = ref.get()) {
            go->transform().children_.clear();
            go->transform().parent_ = nullptr;
        }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = it->get();
        if (!go) {
            continue;
        }
        auto& owned = objects_[go->sceneIndex_];
        if (owned.get() == go) {
            owned.reset();
            --liveObjects_;
            objectsDirty_ = true;
        }
    }
}

void Scene::ProcessDestroys(double now) {
    now_ = now;
    for (size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].due <= now_) {
            if (GameObject* go = delayed_[i].object.get()) {
                Destroy(go, 0.0f);
            }
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy callbacks may destroy more; bounded so a cycle cannot hang a frame.
    for (int round = 0; round < 16 && (!pendingObjects_.empty() || !pendingComponents_.empty());
         ++round) {
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponents_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || c->engineState().destroyed) {
                continue;
            }
            DeactivateComponent(*c);
            if (c->engineState().awoken) {
                c->engineState().destroyed = true;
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
            if (GameObject* go = ref.get()) {
                TearDown(*go);
            }
        }
    }
    CompactLists();
    if (objectsDirty_) {
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
        for (size_t i = 0; i < objects_.size(); ++i) {
            objects_[i]->sceneIndex_ = i;
        }
        objectsDirty_ = false;
    }
}

}  // namespace eng
