/*
 * Plays a one-shot burst on each enable: glow and rays grow while fading, the label rises, and the
 * sparkles fly out to their authored places. Remember stores the resting values once, before a
 * tween has changed them, and each run starts from those records. Remember and OnEnable must walk
 * the graphics in the same order, glow, rays, label, then sparkles, because homes_ is matched by
 * position alone.
 */
#include "ui/UiBurstFX.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiTweens.h"

ENG_REGISTER_COMPONENT(UiBurstFX, glow, rays, sparkles, label, duration, rise)

namespace {

eng::RectTransform* RectOf(eng::Graphic* g) {
    return g ? g->GetComponent<eng::RectTransform>() : nullptr;
}

}  // namespace

void UiBurstFX::Remember() {
    auto keep = [this](eng::Graphic* g) {
        Home h;
        if (eng::RectTransform* rt = RectOf(g)) {
            h.position = rt->anchoredPosition;
            h.scale = rt->transform().localScale();
            h.alpha = g->color.a;
        }
        // Pushed even for a missing graphic, as a placeholder that keeps the later indices
        // aligned.
        homes_.push_back(h);
    };
    keep(glow.get());
    keep(rays.get());
    keep(label.get());
    for (auto& s : sparkles) {
        keep(s.get());
    }
    // From here on the sparkle list must not grow: OnEnable reads one record per sparkle without a
    // range check.
    remembered_ = true;
}

void UiBurstFX::OnEnable() {
    if (!remembered_) {
        Remember();
    }
    // Tweens left from an earlier run must end before the start values are set, or they would
    // overwrite them.
    KillAll();
    // Durations below 0.05, including zero and negative ones, are raised to 0.05 so the tweens
    // always get a positive time.
    const float d = duration > 0.05f ? duration : 0.05f;
    size_t i = 0;
    if (eng::UiImage* g = glow.get()) {
        const Home& h = homes_[i];
        eng::Transform& t = g->transform();
        // For a resting scale of 1 the glow grows from 0.4 to 1.4.
        t.SetLocalScale(h.scale * 0.4f);
        g->color.a = h.alpha;
        eng::DOScale(t, h.scale * 1.4f, d).SetEase(eng::Ease::OutQuad);
        eng::DOFade(*g, 0.0f, d).SetEase(eng::Ease::InQuad);
    }
    // Advances outside the if, so an unset glow does not hand its record to the rays.
    ++i;
    if (eng::UiImage* r = rays.get()) {
        const Home& h = homes_[i];
        eng::Transform& t = r->transform();
        t.SetLocalScale(h.scale * 0.6f);
        t.SetLocalEulerAngles(eng::Vec3(0.0f));
        r->color.a = h.alpha;
        eng::DOScale(t, h.scale * 1.2f, d).SetEase(eng::Ease::OutQuad);
        eng::DOLocalRotate(t, eng::Vec3(0.0f, 0.0f, -90.0f), d, eng::RotateMode::FastBeyond360);
        eng::DOFade(*r, 0.0f, d).SetEase(eng::Ease::InCubic);
    }
    ++i;
    if (eng::Text* l = label.get()) {
        const Home& h = homes_[i];
        if (eng::RectTransform* rt = RectOf(l)) {
            rt->anchoredPosition = h.position;
            eng::DOAnchorPosY(*rt, h.position.y + rise, d).SetEase(eng::Ease::OutCubic);
        }
        l->color.a = h.alpha;
        // With d = 1 the label stays at full alpha for 0.5 s and fades over the next 0.5 s, ending
        // together with the glow and rays.
        eng::DOFade(*l, 0.0f, d * 0.5f).SetDelay(d * 0.5f);
    }
    ++i;
    for (auto& ref : sparkles) {
        // The index moves on before the null check below, so a skipped sparkle still uses up its
        // record.
        const Home& h = homes_[i++];
        eng::UiImage* s = ref.get();
        eng::RectTransform* rt = RectOf(s);
        if (!rt) {
            continue;
        }
        rt->anchoredPosition = eng::Vec2(0.0f);
        rt->transform().SetLocalScale(h.scale * 0.3f);
        s->color.a = h.alpha;
        eng::DOAnchorPos(*rt, h.position, d * 0.7f).SetEase(eng::Ease::OutCubic);
        eng::DOScale(rt->transform(), h.scale, d * 0.7f).SetEase(eng::Ease::OutBack);
        // With d = 1 the flight ends at 0.7 s while the fade runs from 0.6 s to 1 s, so a sparkle
        // starts to dim just before it arrives.
        eng::DOFade(*s, 0.0f, d * 0.4f).SetDelay(d * 0.6f);
    }
}

// The graphics stay as the kill leaves them; the next OnEnable sets their start values again.
void UiBurstFX::OnDisable() {
    KillAll();
}

void UiBurstFX::KillAll() {
    // A graphic can have tweens on three targets: its colour on the Graphic, scale and rotation on
    // the Transform, and position on the RectTransform. Missing one would leave that motion
    // running.
    auto kill = [](eng::Graphic* g) {
        if (g) {
            eng::DOKill(*g);
            eng::DOKill(g->transform());
            if (eng::RectTransform* rt = RectOf(g)) {
                eng::DOKill(*rt);
            }
        }
    };
    kill(glow.get());
    kill(rays.get());
    kill(label.get());
    for (auto& s : sparkles) {
        kill(s.get());
    }
}
