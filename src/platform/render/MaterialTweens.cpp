/*
 * Builds tweens that read and write the colour through a raw pointer to the material, and sets
 * that same pointer as target to tie them to it.
 */
#include "platform/render/MaterialTweens.h"

#include "platform/render/Material.h"
#include "platform/tween/Tweens.h"

namespace eng {

Tween DOColor(Material& material, const Color& end, float duration) {
    Material* m = &material;
    return DOTo([m] { return m->color; }, [m](const Vec4& c) { m->color = c; }, end, duration)
        .SetTarget(m);
}

Tween DOFade(Material& material, float endAlpha, float duration) {
    Material* m = &material;
    return DOTo([m] { return m->color.a; }, [m](float a) { m->color.a = a; }, endAlpha, duration)
        .SetTarget(m);
}

}  // namespace eng
