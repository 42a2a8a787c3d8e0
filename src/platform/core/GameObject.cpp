/*
 * Builds an object around its Transform and passes tag, activation and component changes on to the
 * owning Scene. Later components enter through Attach, which binds them, takes ownership and only
 * then tells the scene. Layers are plain local state and involve no scene call.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace eng {

// The Transform goes in first and directly, without NotifyComponentAdded, so transform_ and
// components_[0] are the same object.
GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {
    auto t = std::make_unique<Transform>();
    t->BindTo(this);
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().scene().CreateObject(std::move(name), parent);
}

bool GameObject::isTemplate() const {
    return scene_->isTemplate();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warn("layer {} for '{}' is outside 0..31; kept {}", layer, name, layer_);
        return;
    }
    layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : transform_->children()) {
        c->gameObject().SetLayerRecursively(layer);
    }
}

void GameObject::SetTag(std::string tag) {
    if (tag != tag_) {
        scene_->Retag(*this, std::move(tag));
    }
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    // The effective state is compared before and after RefreshActive, so only a real change is
    // announced: under an inactive parent it stays false and neither call runs.
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    transform_->NoteHierarchyChanged();
    scene_->RefreshActive(*this);
    bool now = activeInHierarchy_;
    if (was && !now) {
        scene_->NotifyDeactivated(*this);
    } else if (!was && now) {
        scene_->NotifyActivated(*this);
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->BindTo(this);
    Component& ref = *c;
    components_.push_back(std::move(c));
    scene_->NotifyComponentAdded(ref);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
    if (!component) {
        return nullptr;
    }
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

Component* GameObject::AddComponentCopy(const Component& original) {
    auto copy = original.Clone();
    Component* raw = copy.get();
    Attach(std::move(copy));
    return raw;
}

void GameObject::RemoveDestroyedComponents() {
    // Going backwards keeps an erase from shifting entries still to visit. The loop ends at index
    // 1: of three components it checks 2, then 1, never the Transform.
    for (size_t i = components_.size(); i-- > 1;) {
        if (components_[i]->state_.destroyed) {
            components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace eng
