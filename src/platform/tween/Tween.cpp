#include "platform/tween/Tween.h"

#include "platform/tween/TweenManager.h"

namespace eng {

detail::TweenCore* Tween::core() const {
    return manager_ ? manager_->Find(id_) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* c = core()) {
        c->ease = ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = core()) {
        c->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = core()) {
        c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* c = core()) {
        c->relative = relative;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    if (auto* c = core()) {
        c->independent = independentOfTimeScale;
    }
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto* c = core()) {
        c->targetKey = target;
        c->target = Ref<Object>(const_cast<Object*>(target));
    }
    return *this;
}

Tween& Tween::SetId(int id) {
    if (auto* c = core()) {
        c->userId = id;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> f) {
    if (auto* c = core()) {
        c->onStart = std::move(f);
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> f) {
    if (auto* c = core()) {
        c->onUpdate = std::move(f);
    }
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> f) {
    if (auto* c = core()) {
        c->onStepComplete = std::move(f);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> f) {
    if (auto* c = core()) {
        c->onComplete = std::move(f);
    }
    return *this;
}

Tween& Tween::OnKill(std::function<void()> f) {
    if (auto* c = core()) {
        c->onKill = std::move(f);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* c = core()) {
        manager_->End(*c, complete);
    }
}

void Tween::Pause() {
    if (auto* c = core()) {
        c->paused = true;
    }
}

void Tween::Play() {
    if (auto* c = core()) {
        c->paused = false;
    }
}

bool Tween::IsActive() const {
    return core() != nullptr;
}

bool Tween::IsPlaying() const {
    auto* c = core();
    return c && !c->paused;
}

float Tween::Duration() const {
    auto* c = core();
    return c ? c->duration : 0.0f;
}

float Tween::Elapsed() const {
    auto* c = core();
    return c ? c->loopTime : 0.0f;
}

int Tween::CompletedLoops() const {
    auto* c = core();
    return c ? c->completedLoops : 0;
}

}  // namespace eng
