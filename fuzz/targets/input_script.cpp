// A scripted-input file (--input FILE): every line parsed, and what is kept
// holds to the format's promises.

#include "platform/input/InputScript.h"

#include <cstdlib>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    const eng::InputScript script = eng::InputScript::Parse(fuzz::Text(data, size), "fuzz");
    int lastLine = 0;
    for (const eng::InputScript::Event& e : script.events()) {
        const bool inRange = e.byFrame ? e.frame >= 1 : e.time >= 0.0;
        const bool normalOk = !e.normalised || (e.position.x >= 0.0f && e.position.x <= 1.0f &&
                                                e.position.y >= 0.0f && e.position.y <= 1.0f);
        if (e.line <= lastLine || !inRange || !normalOk) {
            std::abort();
        }
        lastLine = e.line;
    }
    return 0;
}
