// A prefab file loaded into the template store, with the game's assets at hand
// so nested prefabs and named materials resolve.

#include "fuzz/FuzzSupport.h"
#include "platform/prefab/PrefabLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& engine = fuzz::QuietEngine();
    eng::PrefabResult r =
        eng::PrefabLoader::LoadText(fuzz::Text(data, size), "fuzz.json", engine.templates());
    if (r) {
        engine.templates().DestroyImmediate(r.root);
    }
    return 0;
}
