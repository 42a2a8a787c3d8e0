#include "platform/core/Object.h"

#include <vector>

namespace eng {
namespace {

using Slot = detail::ObjectSlot;

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is the null handle
    std::vector<uint32_t> freeList;
    size_t live = 0;
    SlotTable() { Publish(); }
    void Publish() { detail::g_objectSlots = {slots.data(), slots.size()}; }
};

// Never destroyed: objects held by other statics (shared meshes, materials) may
// outlive any destruction order the table could have at exit.
SlotTable& Table() {
    static SlotTable* table = new SlotTable;
    return *table;
}

}  // namespace

Object::Object() {
    Register();
}

// A copy is a new object: it gets its own slot, never the original's.
Object::Object(const Object&) {
    Register();
}

Object& Object::operator=(const Object&) {
    return *this;
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) {
        s.generation = 1;
    }
    t.freeList.push_back(slot_);
    --t.live;
}

void Object::Register() {
    SlotTable& t = Table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
        t.Publish();
    }
    Slot& s = t.slots[slot_];
    s.object = this;
    generation_ = s.generation;
    ++t.live;
}

size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace eng
