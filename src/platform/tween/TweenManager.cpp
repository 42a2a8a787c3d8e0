#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace eng {

using detail::TweenCore;

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Current() {
    return Engine::Current().tweens();
}

Tween TweenManager::Add(std::unique_ptr<TweenCore> core, const Object* target) {
    core->id = nextId_++;
    core->createdFrame = frame_;
    core->targetKey = target;
    core->target = Ref<Object>(const_cast<Object*>(target));
    uint64_t id = core->id;
    byId_[id] = core.get();
    tweens_.push_back(std::move(core));
    return Tween(this, id);
}

TweenCore* TweenManager::Find(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() || it->second->killed ? nullptr : it->second;
}

void TweenManager::End(TweenCore& t, bool complete) {
    if (t.killed) {
        return;
    }
    if (complete) {
        if (!t.startedUp) {
            t.startedUp = true;
            t.Startup();
            if (t.onStart) {
                t.onStart();
            }
        }
        if (t.loops < 0) {
            // An endless tween completes where its current loop ends.
            t.Apply(t.loopType == LoopType::Yoyo && t.completedLoops % 2 == 1 ? 0.0f : 1.0f);
        } else {
            bool backwards = t.loopType == LoopType::Yoyo && t.loops % 2 == 0;
            t.Apply(backwards ? 0.0f : 1.0f);
        }
        t.killed = true;
        if (t.onComplete) {
            t.onComplete();
        }
    }
    t.killed = true;
    if (t.onKill) {
        auto f = std::move(t.onKill);
        t.onKill = nullptr;
        f();
    }
    needsCompact_ = true;
    Compact();
}

void TweenManager::Update(float scaledDelta, float unscaledDelta, int64_t frame) {
    frame_ = frame;
    ++updating_;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        TweenCore* t = tweens_[i].get();
        if (t->killed || t->paused || t->createdFrame >= frame) {
            continue;
        }
        if (t->targetKey && !t->target) {
            t->killed = true;  // target gone: end silently
            needsCompact_ = true;
            continue;
        }
        Advance(*t, t->independent ? unscaledDelta : scaledDelta);
    }
    --updating_;
    Compact();
}

void TweenManager::Advance(TweenCore& t, float dt) {
    if (t.delayElapsed < t.delay) {
        t.delayElapsed += dt;
        if (t.delayElapsed < t.delay) {
            return;
        }
        dt = t.delayElapsed - t.delay;
    }
    if (!t.startedUp) {
        t.startedUp = true;
        t.Startup();
        if (t.onStart) {
            t.onStart();
            if (t.killed) {
                return;
            }
        }
    }
    if (t.duration <= 0.0f) {
        if (t.loops < 0) {
            Log::Warn("an endless tween of zero duration was ended");
        }
        End(t, true);
        return;
    }
    t.loopTime += dt;
    while (t.loopTime >= t.duration) {
        bool backwards = t.loopType == LoopType::Yoyo && t.completedLoops % 2 == 1;
        t.Apply(backwards ? 0.0f : 1.0f);
        ++t.completedLoops;
        if (t.onStepComplete) {
            t.onStepComplete();
            if (t.killed) {
                return;
            }
        }
        if (t.loops >= 0 && t.completedLoops >= t.loops) {
            // Marked first: handles used inside the callbacks see an ended tween.
            t.killed = true;
            needsCompact_ = true;
            if (t.onComplete) {
                t.onComplete();
            }
            if (t.onKill) {
                auto f = std::move(t.onKill);
                t.onKill = nullptr;
                f();
            }
            return;
        }
        t.loopTime -= t.duration;
        if (t.loopType == LoopType::Incremental) {
            t.Increment();
        }
    }
    float raw = t.loopTime / t.duration;
    bool backwards = t.loopType == LoopType::Yoyo && t.completedLoops % 2 == 1;
    t.Apply(EaseValue(t.ease, backwards ? 1.0f - raw : raw));
    if (t.onUpdate) {
        t.onUpdate();
    }
}

int TweenManager::KillWhere(const std::function<bool(const TweenCore&)>& match, bool complete) {
    std::vector<uint64_t> ids;
    for (auto& t : tweens_) {
        if (!t->killed && match(*t)) {
            ids.push_back(t->id);
        }
    }
    ++updating_;  // one compaction after the whole batch
    for (uint64_t id : ids) {
        if (TweenCore* t = Find(id)) {
            End(*t, complete);
        }
    }
    --updating_;
    Compact();
    return static_cast<int>(ids.size());
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) {
        return 0;
    }
    return KillWhere([target](const TweenCore& t) { return t.targetKey == target; }, complete);
}

int TweenManager::KillById(int userId, bool complete) {
    return KillWhere([userId](const TweenCore& t) { return t.userId == userId; }, complete);
}

void TweenManager::KillAll(bool complete) {
    KillWhere([](const TweenCore&) { return true; }, complete);
}

bool TweenManager::IsTweening(const Object* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->killed && t->targetKey == target; });
}

size_t TweenManager::count() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed; }));
}

void TweenManager::Compact() {
    if (!needsCompact_ || updating_ > 0) {
        return;
    }
    std::vector<std::unique_ptr<TweenCore>> keep;
    keep.reserve(tweens_.size());
    for (auto& t : tweens_) {
        if (t->killed) {
            byId_.erase(t->id);
        } else {
            keep.push_back(std::move(t));
        }
    }
    tweens_.swap(keep);
    needsCompact_ = false;
}

}  // namespace eng
