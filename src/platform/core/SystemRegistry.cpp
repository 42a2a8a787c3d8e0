/*
 * Collects named factories, usually during static initialisation, and later turns them into
 * systems on a given engine. Registration only appends to one process-wide list; installation
 * sorts a copy of it, so it can run again for another engine.
 */
#include "platform/core/SystemRegistry.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace eng {
namespace {
struct Entry {
    std::string name;
    SystemFactory factory;
};
// A function-local static is built on first use, so registrations from static initialisers in
// other source files find it ready whatever their order.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

bool RegisterSystem(const std::string& name, SystemFactory factory) {
    Entries().push_back({name, std::move(factory)});
    return true;
}

void InstallRegisteredSystems(Engine& engine, const SystemFlags& flags) {
    // Name order keeps installation independent of link order; `order()` sets frame order.
    std::vector<Entry> sorted = Entries();
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (auto& e : sorted) {
        if (auto system = e.factory(engine, flags)) {
            engine.AddSystem(std::move(system));
            Log::Debug("system '{}' installed", e.name);
        }
    }
}

std::vector<std::string> RegisteredSystemNames() {
    std::vector<std::string> names;
    for (auto& e : Entries()) {
        names.push_back(e.name);
    }
    return names;
}

}  // namespace eng
