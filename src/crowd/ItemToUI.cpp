/*
 * Starts one tween per enable that carries the item to its destination and then destroys it. UI
 * objects get a plain move, while 3D objects get a 0 to 1 progress value from which position and
 * scale are computed each frame. Both share removeSelf as their ending.
 */
#include "crowd/ItemToUI.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

ENG_REGISTER_COMPONENT(ItemToUI, posInUI)

namespace {
constexpr float kFlightTime = 1.0f;
// Distance in front of the camera where a 3D item ends its flight, and the
// scale it has there (small enough to sit inside the counter's icon).
constexpr float kArrivalDepth = 4.0f;
constexpr float kArrivalScale = 0.15f;
constexpr float kNoTargetRise = 3.0f;
}  // namespace

void ItemToUI::OnEnable() {
    if (!posInUI) {
        posInUI = eng::FindWithTag(POS_COIN_TAG);
    }
    eng::Transform& self = transform();
    // The callbacks hold this reference and test it, because the object may be gone by the time
    // they run.
    eng::Ref<eng::GameObject> me(&gameObject());
    auto removeSelf = [me] {
        if (me) {
            eng::Destroy(me);
        }
    };
    // Stops a flight left from an earlier enable, so two tweens never pull at the same transform.
    // The progress tween below is tied to it through SetTarget for this reason.
    eng::DOKill(self);

    if (GetComponent<eng::RectTransform>()) {
        if (!posInUI) {
            eng::Log::Warn("ItemToUI '{}': no UI element to fly to; removed", gameObject().name);
            eng::Destroy(&gameObject());
            return;
        }
        eng::DOMove(self, posInUI->transform().position(), kFlightTime).OnComplete(removeSelf);
        return;
    }

    const eng::Vec3 from = self.position();
    const eng::Vec3 startScale = self.localScale();
    eng::Ref<eng::GameObject> target = posInUI;
    eng::Transform* tp = &self;
    // Decided once at the start; if the target or camera disappears later, endPoint switches to
    // the rising point.
    const bool hasTarget = target && eng::Camera::main();
    if (!hasTarget) {
        eng::Log::Debug("ItemToUI '{}': no coin counter or camera; rising instead",
                        gameObject().name);
    }
    // The end point is taken again every frame: the camera runs with the crowd.
    auto endPoint = [target, from, hasTarget]() -> eng::Vec3 {
        eng::Camera* cam = eng::Camera::main();
        if (!hasTarget || !target || !cam) {
            return from + eng::Vec3(0.0f, kNoTargetRise, 0.0f);
        }
        const eng::Vec3 screen = target->transform().position();
        return cam->ScreenToWorldPoint({screen.x, screen.y, kArrivalDepth});
    };
    eng::DOVirtualFloat(0.0f, 1.0f, kFlightTime,
                        [tp, from, startScale, endPoint, me](float p) {
                            if (!me) {
                                return;
                            }
                            // Blends from the fixed start to the current end point. At p = 0.5 the
                            // item is halfway there and its scale factor is 1 - 0.85 * 0.5 =
                            // 0.575.
                            tp->SetPosition(from + (endPoint() - from) * p);
                            tp->SetLocalScale(startScale * (1.0f + (kArrivalScale - 1.0f) * p));
                        })
        .SetEase(eng::kDefaultEase)
        .SetTarget(&self)
        .OnComplete(removeSelf);
}
