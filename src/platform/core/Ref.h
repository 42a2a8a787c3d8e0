#pragma once
// Ref<T>: a generation-checked handle to a GameObject or a Component.
//
// Keep a Ref, never a raw pointer, across frames. A Ref reads as null once its
// target has been destroyed (end of the frame in which Destroy was called).
// get() never dangles; operator-> asserts in debug builds when the target is
// gone. Refs are main-thread only.
//
// Refs copied while an Instantiate is running are recorded, so that a Ref that
// pointed inside the copied tree can be redirected to the copy afterwards.

#include <cassert>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/core/Object.h"

namespace eng {

class RefBase {
  public:
    RefBase() = default;
    RefBase(const RefBase& other) : slot_(other.slot_), generation_(other.generation_) {
        NoteCopy();
    }
    RefBase& operator=(const RefBase& other) {
        slot_ = other.slot_;
        generation_ = other.generation_;
        NoteCopy();
        return *this;
    }
    ~RefBase() { NoteGone(); }

    Object* object() const { return Object::Resolve(slot_, generation_); }
    // True when the Ref never named anything (as opposed to naming something now gone).
    bool isUnset() const { return slot_ == 0; }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Redirection used by Instantiate; see RemapScope.
    void Rebind(const Object* target) {
        slot_ = target ? target->slot() : 0;
        generation_ = target ? target->generation() : 0;
    }

  protected:
    explicit RefBase(const Object* target)
        : slot_(target ? target->slot() : 0), generation_(target ? target->generation() : 0) {}
    void NoteCopy();
    void NoteGone();

  private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(AsObject(target)) {}
    Ref(T& target) : RefBase(AsObject(&target)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(AsObject(static_cast<T*>(other.get()))) {
        NoteCopy();
    }

    T* get() const {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from eng::Object");
        return static_cast<T*>(object());
    }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref used after its target was destroyed (check it first)");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

  private:
    static const Object* AsObject(const T* p) { return static_cast<const Object*>(p); }
};

// Casts a Ref to a derived type; null when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

// While alive on this thread, every RefBase copy is recorded so that Instantiate
// can redirect the copies that point inside the source tree.
class RemapScope {
  public:
    RemapScope();
    ~RemapScope();
    RemapScope(const RemapScope&) = delete;
    RemapScope& operator=(const RemapScope&) = delete;

    // Maps old object -> its copy; every recorded Ref that named an old object
    // is rebound to the copy, all others are left as they are.
    void Apply(const std::function<const Object*(const Object*)>& mapping);

    static RemapScope* Current();
    void Record(RefBase* ref);
    void Forget(RefBase* ref);

  private:
    struct Impl;
    Impl* impl_;
    RemapScope* previous_;
};

inline void RefBase::NoteCopy() {
    if (RemapScope* scope = RemapScope::Current()) {
        scope->Record(this);
    }
}

// A temporary copy that dies inside the scope must not be rebound later.
inline void RefBase::NoteGone() {
    if (RemapScope* scope = RemapScope::Current()) {
        scope->Forget(this);
    }
}

}  // namespace eng

template <class T>
struct std::hash<eng::Ref<T>> {
    size_t operator()(const eng::Ref<T>& r) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(r.slot()) << 32) | r.generation());
    }
};
