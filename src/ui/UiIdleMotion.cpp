/*
 * Update works out the pose from the remembered base and the time since enabling, not from the
 * last frame's pose, so errors do not build up.
 */
#include "ui/UiIdleMotion.h"

#include <cmath>

#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

ENG_REGISTER_COMPONENT(UiIdleMotion, spinSpeed, pulseAmount, pulsePeriod, bobHeight, bobPeriod,
                       phase)

void UiIdleMotion::OnEnable() {
    // Read once, so a later enable cannot take a moved pose as the base.
    if (!based_) {
        baseScale_ = transform().localScale();
        baseEuler_ = transform().localEulerAngles();
        if (auto* rt = GetComponent<eng::RectTransform>()) {
            basePosition_ = rt->anchoredPosition;
        }
        based_ = true;
    }
    startTime_ = eng::Time::unscaledTime();
}

void UiIdleMotion::OnDisable() {
    if (!based_) {
        return;
    }
    transform().SetLocalScale(baseScale_);
    transform().SetLocalEulerAngles(baseEuler_);
    if (auto* rt = GetComponent<eng::RectTransform>()) {
        rt->anchoredPosition = basePosition_;
    }
}

void UiIdleMotion::Update() {
    constexpr float kTau = 6.2831853f;
    float t = eng::Time::unscaledTime() - startTime_;
    if (spinSpeed != 0.0f) {
        // Spin 90 after 5 s from a base of 0 gives 450, wrapped to 90.
        float z = std::fmod(baseEuler_.z + spinSpeed * t, 360.0f);
        transform().SetLocalEulerAngles(eng::Vec3(baseEuler_.x, baseEuler_.y, z));
    }
    if (pulseAmount != 0.0f && pulsePeriod > 0.0f) {
        // The cosine term runs from 0 to 2 and is halved: 0.05 at phase 0 starts at 1 and peaks at
        // 1.05 half a period later.
        float s = 1.0f + pulseAmount * 0.5f * (1.0f - std::cos(kTau * (t / pulsePeriod + phase)));
        transform().SetLocalScale(baseScale_ * s);
    }
    if (bobHeight != 0.0f && bobPeriod > 0.0f) {
        if (auto* rt = GetComponent<eng::RectTransform>()) {
            float y = bobHeight * std::sin(kTau * (t / bobPeriod + phase));
            rt->anchoredPosition = basePosition_ + eng::Vec2(0.0f, y);
        }
    }
}
