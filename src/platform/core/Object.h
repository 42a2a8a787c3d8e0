#pragma once
// Base of everything a Ref<T> can point at: game objects and components.
//
// Every live Object owns one slot in a process-wide table. Destroying the
// object bumps the slot's generation, so every Ref that still names it reads
// as null from then on. The table is main-thread only.

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;  // null while the slot is free
    uint32_t generation = 1;   // never 0, the generation of an unset handle
};
// Where the slot table keeps its slots now, for the inline Resolve (Object.cpp
// moves it whenever the table grows).
struct ObjectSlotView {
    const ObjectSlot* slots = nullptr;
    size_t size = 0;
};
inline ObjectSlotView g_objectSlots;
}  // namespace detail

class Object {
  public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Resolves a handle; nullptr when the object it named is gone. Slot 0 (the
    // null handle) never matches: its generation is never 0 and it holds no object.
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        const detail::ObjectSlotView& view = detail::g_objectSlots;
        if (slot >= view.size) {
            return nullptr;
        }
        const detail::ObjectSlot& s = view.slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    // Number of live objects (for diagnostics and leak checks in tests).
    static size_t LiveCount();

  private:
    void Register();

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace eng
