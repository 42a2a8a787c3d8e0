// A scene file loaded into the live scene of an engine with every platform
// system installed (headless), so its objects wake as in the game, then removed.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/core/SystemRegistry.h"
#include "platform/core/Transform.h"
#include "platform/prefab/PrefabLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Engine& engine = []() -> eng::Engine& {
        eng::Engine& e = fuzz::QuietEngine();
        eng::InstallRegisteredSystems(e, eng::SystemFlags{});
        return e;
    }();
    std::string error;
    if (eng::LoadSceneText(fuzz::Text(data, size), "fuzz-scene.json", engine.scene(), &error)) {
        std::vector<eng::Transform*> roots = engine.scene().roots();
        for (eng::Transform* t : roots) {
            engine.scene().DestroyImmediate(&t->gameObject());
        }
    }
    return 0;
}
