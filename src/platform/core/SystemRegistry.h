#pragma once
// Platform systems that install themselves. A module registers a factory once
// (ENG_REGISTER_SYSTEM in its .cpp); the runtime, and tests that want the full
// platform, call InstallRegisteredSystems on a fresh Engine.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;
class EngineSystem;

struct SystemFlags {
    bool headless = true;
};

using SystemFactory = std::function<std::unique_ptr<EngineSystem>(Engine&, const SystemFlags&)>;

bool RegisterSystem(const std::string& name, SystemFactory factory);
// Adds every registered system (factories may return null to opt out).
void InstallRegisteredSystems(Engine& engine, const SystemFlags& flags);
std::vector<std::string> RegisteredSystemNames();

}  // namespace eng

#define ENG_SYSTEM_CONCAT2(a, b) a##b
#define ENG_SYSTEM_CONCAT(a, b) ENG_SYSTEM_CONCAT2(a, b)
#define ENG_REGISTER_SYSTEM(name, factory)                                                    \
    namespace {                                                                               \
    [[maybe_unused]] const bool ENG_SYSTEM_CONCAT(kSystem_,                                   \
                                                  __LINE__) = ::eng::RegisterSystem(name,     \
                                                                                    factory); \
    }
