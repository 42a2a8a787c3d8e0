#pragma once
// Holds and advances every tween. The Engine owns one and calls Update once a
// frame, after the routines and before LateUpdate. Main thread only.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenCore.h"

namespace eng {

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Takes a configured core and returns its handle.
    Tween Add(std::unique_ptr<detail::TweenCore> core, const Object* target);

    void Update(float scaledDelta, float unscaledDelta, int64_t frame);

    // Ends every tween of `target`; returns how many.
    int Kill(const Object* target, bool complete = false);
    int KillById(int userId, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    size_t count() const;

    detail::TweenCore* Find(uint64_t id) const;
    void End(detail::TweenCore& core, bool complete);

    static TweenManager& Current();

  private:
    void Advance(detail::TweenCore& t, float dt);
    int KillWhere(const std::function<bool(const detail::TweenCore&)>& match, bool complete);
    void Compact();

    std::vector<std::unique_ptr<detail::TweenCore>> tweens_;
    std::unordered_map<uint64_t, detail::TweenCore*> byId_;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
    int updating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace eng
