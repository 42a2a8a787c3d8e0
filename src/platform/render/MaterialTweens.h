#pragma once
// Colour tweens of a material. The material is the tween's target, so
// DOKill(material) ends them, and they end silently if it is destroyed.
// A shared material recolours every renderer that uses it.

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace eng {

class Material;

Tween DOColor(Material& material, const Color& end, float duration);
// Alpha only; the material must be transparent for the fade to show.
Tween DOFade(Material& material, float endAlpha, float duration);

}  // namespace eng
