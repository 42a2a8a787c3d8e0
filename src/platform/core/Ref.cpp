/*
 * Keeps a per-thread chain of copy recorders: a new scope becomes current, gathers the address of
 * each Ref copied meanwhile, and restores the previous one when it ends, so scopes must end in
 * reverse order of creation.
 */
#include "platform/core/Ref.h"

#include <vector>

namespace eng {
namespace {
thread_local RemapScope* g_currentScope = nullptr;
}

struct RemapScope::Impl {
    std::vector<RefBase*> refs;
};

RemapScope::RemapScope() : impl_(new Impl), previous_(g_currentScope) {
    g_currentScope = this;
}

RemapScope::~RemapScope() {
    g_currentScope = previous_;
    delete impl_;
}

RemapScope* RemapScope::Current() {
    return g_currentScope;
}

void RemapScope::Record(RefBase* ref) {
    impl_->refs.push_back(ref);
}

void RemapScope::Forget(RefBase* ref) {
    auto& refs = impl_->refs;
    // Walks backwards because erase shifts later entries; a Ref assigned twice is recorded twice,
    // and both entries must go.
    for (size_t i = refs.size(); i-- > 0;) {
        if (refs[i] == ref) {
            refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void RemapScope::Apply(const std::function<const Object*(const Object*)>& mapping) {
    // Rebinding copies nothing, so no new records appear while we walk.
    RemapScope* saved = g_currentScope;
    g_currentScope = nullptr;
    for (RefBase* ref : impl_->refs) {
        const Object* old = ref->object();
        if (!old) {
            continue;
        }
        if (const Object* copy = mapping(old)) {
            ref->Rebind(copy);
        }
    }
    impl_->refs.clear();
    g_currentScope = saved;
}

}  // namespace eng
