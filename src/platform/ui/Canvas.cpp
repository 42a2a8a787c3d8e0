/*
 * Works out how a canvas maps screen pixels to its own units and signs it up with the UiSystem
 * while enabled. scaleFactor gives pixels per unit, from a fixed setting or from ScaleFor, and
 * size divides the screen by it. Enabling marks the cached tree as stale before registering.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTree.h"

namespace eng {

namespace detail {
CanvasTreeSlot::CanvasTreeSlot() = default;
// A copied canvas takes nothing over: it starts without a tree and builds its own.
CanvasTreeSlot::CanvasTreeSlot(const CanvasTreeSlot&) {}
CanvasTreeSlot& CanvasTreeSlot::operator=(const CanvasTreeSlot&) {
    tree.reset();
    dirty = layoutDirty = true;
    rootChecked = false;
    return *this;
}
CanvasTreeSlot::~CanvasTreeSlot() = default;
}  // namespace detail

// A name not in the table reads as the first entry, so the order matters.
NLOHMANN_JSON_SERIALIZE_ENUM(CanvasScaleMode,
                             {{CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                              {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}})

float Canvas::scaleFactor() const {
    Engine* e = Engine::TryCurrent();
    if (!e || e->screenWidth() <= 0 || e->screenHeight() <= 0 || isWorldSpace()) {
        return 1.0f;
    }
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        // Zero or less falls back to 1, as size() divides by this factor.
        return scaleFactorSetting > 0.0f ? scaleFactorSetting : 1.0f;
    }
    return ScaleFor(
        Vec2(static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())),
        referenceResolution, matchWidthOrHeight);
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float matchWidthOrHeight) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
        return 1.0f;
    }
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms lets opposite ratios cancel out: a screen twice as wide and half as high
    // as the reference gives 1 and -1, so match 0.5 yields 2^0 = 1. Match 0 follows the width
    // alone (2), match 1 the height (0.5).
    return std::exp2(logW + (logH - logW) * match);
}

Vec2 Canvas::size() const {
    Engine* e = Engine::TryCurrent();
    if (!e) {
        return referenceResolution;
    }
    float s = scaleFactor();
    // A screen 1920 wide at scale 2 is 960 units wide.
    return Vec2(static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())) / s;
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (p->gameObject().GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

void Canvas::OnEnable() {
    // The parents may have changed while it was disabled, so the root check is repeated as well.
    tree_.dirty = tree_.layoutDirty = true;
    tree_.rootChecked = false;
    if (UiSystem* ui = UiSystem::Current()) {
        serial_ = ui->RegisterCanvas(this);
    }
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) {
        ui->UnregisterCanvas(this);
    }
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::Canvas, renderMode, sortingOrder, scaleMode, referenceResolution,
                       matchWidthOrHeight, scaleFactorSetting)
