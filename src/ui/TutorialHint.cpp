/*
 * Starts endless back-and-forth tweens on the hand and the label when enabled, then kills them and
 * restores the resting pose when disabled. The hand's place is recorded once, before the first
 * move, so repeated showing does not make it drift.
 */
#include "ui/TutorialHint.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiTweens.h"

ENG_REGISTER_COMPONENT(TutorialHint, hand, label, travel, sweepTime, tilt, pulse)

void TutorialHint::OnEnable() {
    if (eng::RectTransform* h = hand.get()) {
        if (!homeKnown_) {
            home_ = h->anchoredPosition;
            homeKnown_ = true;
        }
        // With home_.x at 0 and travel at 220, the hand starts at -220 and swings to 220 and back.
        h->anchoredPosition = eng::Vec2(home_.x - travel, home_.y);
        eng::DOAnchorPosX(*h, home_.x + travel, sweepTime)
            .SetEase(eng::Ease::InOutSine)
            .SetLoops(-1, eng::LoopType::Yoyo);
        eng::Transform& t = h->transform();
        t.SetLocalEulerAngles(eng::Vec3(0.0f, 0.0f, tilt));
        // Shares its duration and ease with the slide, so the lean reverses exactly when the hand
        // does.
        eng::DOLocalRotate(t, eng::Vec3(0.0f, 0.0f, -tilt), sweepTime)
            .SetEase(eng::Ease::InOutSine)
            .SetLoops(-1, eng::LoopType::Yoyo);
    }
    if (eng::RectTransform* l = label.get()) {
        eng::Transform& t = l->transform();
        t.SetLocalScale(eng::Vec3(1.0f));
        eng::DOScale(t, 1.0f + pulse, sweepTime)
            .SetEase(eng::Ease::InOutSine)
            .SetLoops(-1, eng::LoopType::Yoyo);
    }
}

void TutorialHint::OnDisable() {
    if (eng::RectTransform* h = hand.get()) {
        // Position is tweened on the RectTransform and rotation on the Transform, so each needs
        // its own kill. Both come before the resets, which a live tween would overwrite.
        eng::DOKill(*h);
        eng::DOKill(h->transform());
        h->transform().SetLocalEulerAngles(eng::Vec3(0.0f));
        // Without a recorded place, home_ is still zero and would move the hand there.
        if (homeKnown_) {
            h->anchoredPosition = home_;
        }
    }
    if (eng::RectTransform* l = label.get()) {
        eng::DOKill(l->transform());
        l->transform().SetLocalScale(eng::Vec3(1.0f));
    }
}
