/*
 * Builds a sequence's timeline through a handle that stores only an id. Each building call first
 * has Building look up the live core and check that it has not run or been nested; tween calls
 * then have Take move the tween out of the manager's ownership, and the core records it as a step.
 * A refused call is logged and still returns the handle, so the chain goes on. The remaining
 * setters forward to Tween and return the sequence, so building calls can follow them.
 */
#include "platform/tween/Sequence.h"

#include "platform/core/Log.h"
#include "platform/tween/SequenceCore.h"
#include "platform/tween/TweenManager.h"

namespace eng {

using detail::SequenceCore;
using detail::TweenCore;

namespace {

// The sequence behind `id` while it may still be built, or null (logged).
SequenceCore* Building(uint64_t id, const char* what) {
    TweenManager* m = TweenManager::TryCurrent();
    TweenCore* c = m ? m->Find(id) : nullptr;
    if (!c || !c->isSequence) {
        Log::Error("Sequence.{} on a sequence that has ended or was never made; ignored", what);
        return nullptr;
    }
    auto* s = static_cast<SequenceCore*>(c);
    // A position of 0 or more means the playhead has moved. A nested sequence is closed too,
    // because its parent copied its length when it was added and would not notice later steps.
    if (s->startedUp || s->position >= 0.0 || s->delayElapsed > 0.0f || s->parent) {
        Log::Error(
            "Sequence.{} after the sequence started or was nested; build it right after "
            "DOSequence(); ignored",
            what);
        return nullptr;
    }
    return s;
}

// Takes `tween` out of the running tweens for `s`, or returns null (logged).
std::unique_ptr<TweenCore> Take(SequenceCore& s, const Tween& tween, const char* what) {
    TweenManager& m = TweenManager::Current();
    TweenCore* c = m.Find(tween.id());
    if (!c) {
        Log::Error("Sequence.{} of a tween that has ended; ignored", what);
        return nullptr;
    }
    // Refusing a tween that has a parent keeps one owner per tween. Cycles cannot form either: `s`
    // has no parent here, so `c` cannot be a sequence that already contains it.
    if (c == &s || c->parent) {
        Log::Error("Sequence.{} of a tween that already belongs to a sequence; ignored", what);
        return nullptr;
    }
    // A tween that has used up part of its delay or loop would not fit a step that begins at its
    // own time 0, so it is left running in the manager.
    if (c->startedUp || c->delayElapsed > 0.0f || c->loopTime > 0.0f ||
        (c->isSequence && static_cast<SequenceCore*>(c)->position >= 0.0)) {
        Log::Error("Sequence.{} of a tween that has already run; it goes on by itself", what);
        return nullptr;
    }
    // An endless step would have no end, and nothing could be appended after it.
    if (c->loops < 0) {
        Log::Warn("Sequence.{}: an endless tween plays once inside a sequence", what);
        c->loops = 1;
    }
    // From here the returned pointer owns the tween and the manager no longer advances it by
    // itself.
    return m.Adopt(*c);
}

}  // namespace

Sequence DOSequence() {
    Tween t = TweenManager::Current().Add(std::make_unique<SequenceCore>(), nullptr);
    return Sequence(t.id());
}

// The current length is the insertion time: after a 0.4 s tween and a 0.2 s interval, the next
// tween is placed at 0.6. If the sequence is closed, the tween is not taken and keeps running
// alone.
Sequence& Sequence::Append(Tween tween) {
    if (SequenceCore* s = Building(id_, "Append")) {
        if (auto c = Take(*s, tween, "Append")) {
            s->AddTween(s->duration, std::move(c));
        }
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (SequenceCore* s = Building(id_, "Join")) {
        if (auto c = Take(*s, tween, "Join")) {
            s->AddTween(s->lastInsert, std::move(c));
        }
    }
    return *this;
}

// Also becomes the reference time for a following Join, and lengthens the sequence if the tween
// ends past its current end.
Sequence& Sequence::Insert(float atTime, Tween tween) {
    if (SequenceCore* s = Building(id_, "Insert")) {
        if (auto c = Take(*s, tween, "Insert")) {
            s->AddTween(atTime, std::move(c));
        }
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceCore* s = Building(id_, "AppendInterval")) {
        // Only the length grows, no step is made; a negative pause counts as 0, so the end never
        // moves back.
        s->duration += std::max(0.0f, seconds);
    }
    return *this;
}

// Takes no time itself, so a tween appended next starts at the same moment, after the callback in
// step order.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (SequenceCore* s = Building(id_, "AppendCallback")) {
        s->AddCallback(s->duration, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    if (SequenceCore* s = Building(id_, "InsertCallback")) {
        s->AddCallback(atTime, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
    // The loop count is kept; only the loop type is replaced.
    if (type == LoopType::Incremental) {
        Log::Warn("a sequence cannot loop incrementally; it restarts instead");
        type = LoopType::Restart;
    }
    Tween::SetLoops(loops, type);
    return *this;
}

Sequence& Sequence::SetUpdate(bool independentOfTimeScale) {
    Tween::SetUpdate(independentOfTimeScale);
    return *this;
}

Sequence& Sequence::SetTarget(const Object* target) {
    Tween::SetTarget(target);
    return *this;
}

Sequence& Sequence::SetId(int id) {
    Tween::SetId(id);
    return *this;
}

Sequence& Sequence::OnStart(std::function<void()> f) {
    Tween::OnStart(std::move(f));
    return *this;
}

Sequence& Sequence::OnUpdate(std::function<void()> f) {
    Tween::OnUpdate(std::move(f));
    return *this;
}

Sequence& Sequence::OnStepComplete(std::function<void()> f) {
    Tween::OnStepComplete(std::move(f));
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> f) {
    Tween::OnComplete(std::move(f));
    return *this;
}

Sequence& Sequence::OnKill(std::function<void()> f) {
    Tween::OnKill(std::move(f));
    return *this;
}

}  // namespace eng
