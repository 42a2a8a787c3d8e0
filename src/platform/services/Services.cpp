#include "platform/services/Services.h"

namespace eng {

Services& Services::Current() {
    Engine& e = Engine::Current();
    if (auto* s = e.GetSystem<Services>()) {
        return *s;
    }
    // A bare engine (tests) gets an empty set that tests may fill.
    return *e.AddSystem(std::make_unique<Services>());
}

}  // namespace eng
