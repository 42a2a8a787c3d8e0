/*
 * Brings the S key and pointer clicks together in Click, which runs the bound callback.
 */
#include "bonus/ButtonSpawnAlly.h"

#include "platform/input/Input.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

ENG_REGISTER_COMPONENT(ButtonSpawnAlly)

void ButtonSpawnAlly::Update() {
    if (eng::Input::GetKeyDown(eng::Key::S)) {
        Click();
    }
}

void ButtonSpawnAlly::OnPointerClick(eng::PointerEventData& /*e*/) {
    Click();
}

void ButtonSpawnAlly::Click() {
    eng::Log::Debug("ui: spawn button '{}'", gameObject().name);
    eng::Transform& t = transform();
    // A press during a running punch still reaches the callback but starts no second punch, which
    // would take the swollen scale as its rest size.
    if (!eng::IsTweening(t)) {
        eng::DOPunchScale(t, eng::Vec3(kPunch), kPunchSeconds, 6, 0.5f);
    }
    if (callFunc) {
        auto action = callFunc;  // the action may rebind or destroy this button
        action();
    }
}
