#pragma once
// Base of everything a Ref<T> can point at: game objects and components.
//
// Every live Object owns one slot in a process-wide table. Destroying the
// object bumps the slot's generation, so every Ref that still names it reads
// as null from then on. The table is main-thread only.

#include <cstdint>
#include <string>

namespace eng {

class Object {
  public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Resolves a handle; nullptr when the object it named is gone.
    static Object* Resolve(uint32_t slot, uint32_t generation);
    // Number of live objects (for diagnostics and leak checks in tests).
    static size_t LiveCount();

  private:
    void Register();

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace eng
