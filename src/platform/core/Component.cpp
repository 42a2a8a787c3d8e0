/*
 * Ties a component to its GameObject, the scene and the routine scheduler. BindTo records the
 * owner and class; the transform, name and tag accessors then read through that owner, so they
 * need it set. Changes of the enabled flag go on to the owner's scene. Routines are registered
 * with the current engine's scheduler under this component, which lets the destructor end them.
 */
#include "platform/core/Component.h"

#include <cassert>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace eng {

// Of this class's own fields only the enabled flag is copied; owner, class and lifecycle state
// stay blank until BindTo.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
    if (Engine* e = Engine::TryCurrent()) {
        e->routines().StopAll(this);
    }
}

void Component::BindTo(GameObject* owner) {
    gameObject_ = owner;
    state_.owner = owner;
    const ComponentClass& cls = ClassInfo();
    cls.Id();
    class_ = &cls;
    // ClassInfo comes from the nearest ENG_COMPONENT up the hierarchy, so a subclass without its
    // own yields its base's type here.
    if (*cls.cls != typeid(*this)) {
        Log::Error(
            "a component on '{}' is a subclass of {} without its own ENG_COMPONENT; "
            "it is copied and looked up as a {}",
            owner ? owner->name : "?", cls.name, cls.name);
        assert(false && "every concrete component class needs ENG_COMPONENT(Type)");
    }
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name;
}

const std::string& Component::tag() const {
    return gameObject_->tag();
}

bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    // Changed before the scene is told, so code the scene runs already sees the new value.
    enabled_ = enabled;
    if (!gameObject_) {
        return;
    }
    if (enabled) {
        gameObject_->scene().NotifyComponentEnabled(*this);
    } else {
        gameObject_->scene().NotifyComponentDisabled(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && !state_.destroyed && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::Warn("StartRoutine on '{}' ({}) which is inactive or disabled; not started",
                  gameObject_ ? gameObject_->name : "?", TypeName());
        return {};
    }
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (Engine* e = Engine::TryCurrent()) {
        e->routines().Stop(handle);
    }
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::TryCurrent()) {
        e->routines().StopAll(this);
    }
}

}  // namespace eng
