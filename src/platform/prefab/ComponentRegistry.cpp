/*
 * Holds the process-wide table of component types by name, from which the prefab loader learns how
 * to create a component and which fields it can set.
 */
#include "platform/prefab/ComponentRegistry.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace eng {

// Built on first call, so registrations at static-init time find it ready whichever .cpp file
// initialises first.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType type) {
    if (types_.count(type.name)) {
        Log::Warn("component type {} registered twice; the first stays", type.name);
        return;
    }
    // The key is copied before type is moved, since argument order is unspecified.
    std::string name = type.name;
    types_.emplace(std::move(name), std::move(type));
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : types_) {
        out.push_back(k);
    }
    std::sort(out.begin(), out.end());
    return out;
}

const FieldDesc* ComponentType::Field(const std::string& fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace eng
