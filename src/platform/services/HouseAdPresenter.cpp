/*
 * Draws the network's current ad into the overlay and turns presses into Close and Click calls.
 * Render first advances the ad's time, then takes a snapshot of the network's view, computes the
 * layout, handles a press and draws. Hit tests and drawing share that one layout, so a button
 * reacts where it is seen. Layout coordinates are pixels from the top left with y pointing down,
 * and a rectangle in a Vec4 holds x, y, width and height. The network may go away first, so its
 * pointer is used only while the token lives.
 */
#include "platform/services/HouseAdPresenter.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

namespace eng {

namespace {

// One card's colours: base fills the card, dark its headline strip, and accent the details of the
// art.
struct Palette {
    Color base, dark, accent;
};

// Castle siege (red), crowd run (blue), coin rush (gold).
const Palette kPalettes[HouseAdNetwork::kCreatives] = {
    {{0.62f, 0.14f, 0.13f, 1}, {0.36f, 0.07f, 0.07f, 1}, {0.98f, 0.80f, 0.25f, 1}},
    {{0.12f, 0.34f, 0.70f, 1}, {0.06f, 0.17f, 0.40f, 1}, {0.95f, 0.96f, 1.00f, 1}},
    {{0.80f, 0.58f, 0.12f, 1}, {0.48f, 0.31f, 0.05f, 1}, {1.00f, 0.93f, 0.55f, 1}},
};
// Slightly transparent over the game; the castle art also uses it for the gate.
const Color kBackdrop{0.03f, 0.04f, 0.08f, 0.92f};
const Color kCallToAction{0.20f, 0.74f, 0.30f, 1};
const Color kGold{1.00f, 0.80f, 0.20f, 1};
// The unfilled part of the close-delay bar and the reward bar.
const Color kTrack{0.20f, 0.20f, 0.24f, 1};

// The banner scales as the game's UI canvas does (1080 x 1920, fit to the
// width): 168.75 canvas units, 84.4 px on a 540 x 960 screen. It never grows
// past the bottom share of the height that the menu keeps free for it (its
// card row is anchored at 0.09), which binds on squat tablet screens.
const Vec2 kUiReference{1080.0f, 1920.0f};
constexpr float kUiMatch = 0.0f;
constexpr float kBannerUnits = 168.75f;
constexpr float kBannerShare = 0.09f;

void Rect(UiDrawList& list, float x, float y, float w, float h, const Color& c) {
    // Corners run from the top left by way of the top right; the glyph quads in Label keep the
    // same order.
    const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    list.AddQuad(nullptr, corners, Vec4(0, 0, 1, 1), c);
}

void Rect(UiDrawList& list, const Vec4& r, const Color& c) {
    Rect(list, r.x, r.y, r.z, r.w, c);
}

// A w x h bar centred on (cx, cy), turned by `radians`.
void TurnedRect(UiDrawList& list, float cx, float cy, float w, float h, float radians,
                const Color& c) {
    float cs = std::cos(radians), sn = std::sin(radians);
    auto at = [&](float dx, float dy) {
        // With y pointing down, a positive angle turns the bar clockwise on screen.
        return Vec2(cx + dx * cs - dy * sn, cy + dx * sn + dy * cs);
    };
    const Vec2 corners[4] = {at(-w / 2, -h / 2), at(w / 2, -h / 2), at(w / 2, h / 2),
                             at(-w / 2, h / 2)};
    list.AddQuad(nullptr, corners, Vec4(0, 0, 1, 1), c);
}

void Triangle(UiDrawList& list, Vec2 a, Vec2 b, Vec2 c, const Color& color) {
    // The list takes four corners, so the last one is doubled and the quad's second half has no
    // area.
    const Vec2 corners[4] = {a, b, c, c};
    list.AddQuad(nullptr, corners, Vec4(0, 0, 1, 1), color);
}

// One line of text centred on (cx, cy), drawn from the UI font's glyph atlas.
void Label(UiDrawList& list, const std::string& text, float cx, float cy, float px,
           const Color& color, bool bold = true) {
    Font& font = Font::Instance();
    // A missing font or text under 4 px draws nothing, so the boxes around a label must make sense
    // without it.
    if (!font.available() || px < 4.0f) {
        return;
    }
    // Glyphs are requested in whole pixels, so 15.9 becomes 15. Measuring and drawing must use
    // this same size or the line would sit off centre.
    int size = static_cast<int>(px);
    std::u32string cps = DecodeUtf8(text);
    float width = 0.0f;
    for (char32_t cp : cps) {
        width += font.GetGlyph(cp, size, bold).advance;
    }
    FontMetrics m = font.Metrics(size, bold);
    float pen = cx - width / 2.0f;
    float top = cy - m.height / 2.0f;
    for (char32_t cp : cps) {
        const Glyph& g = font.GetGlyph(cp, size, bold);
        if (g.valid) {
            Vec2 o(pen + g.offset.x, top + g.offset.y);
            Vec2 corners[4] = {o, o + Vec2(g.size.x, 0), o + g.size, o + Vec2(0, g.size.y)};
            list.AddQuad(font.Page(g.page), corners, g.uv, color);
        }
        // Also moves past a glyph that was not drawn, because its advance was counted in the
        // width.
        pen += g.advance;
    }
}

void CloseButton(UiDrawList& list, const Vec4& r, const Color& face, const Color& cross) {
    Rect(list, r, face);
    float cx = r.x + r.z / 2, cy = r.y + r.w / 2;
    // The floor of 2 px keeps the cross visible on small buttons; at 48.6 px the bars are about 29
    // by 5.8.
    float len = r.z * 0.6f, thick = std::max(2.0f, r.z * 0.12f);
    TurnedRect(list, cx, cy, len, thick, 0.7853982f, cross);
    TurnedRect(list, cx, cy, len, thick, -0.7853982f, cross);
}

void CastleArt(UiDrawList& list, const Vec4& a, const Palette& p) {
    float wallH = a.w * 0.45f, wallY = a.y + a.w - wallH;
    Rect(list, a.x + a.z * 0.15f, wallY, a.z * 0.7f, wallH, p.dark);
    for (int i = 0; i < 5; ++i) {
        // The wall's width is split into nine slots, five battlements and four gaps, hence the
        // step of two slots.
        float bw = a.z * 0.7f / 9.0f;
        Rect(list, a.x + a.z * 0.15f + bw * 2 * i, wallY - bw, bw, bw, p.dark);
    }
    // The towers span 0.05 to 0.20 and 0.80 to 0.95 of the width, overlapping the wall's ends at
    // 0.15 and 0.85 so that no gap shows.
    for (float tx : {0.05f, 0.80f}) {
        Rect(list, a.x + a.z * tx, a.y + a.w * 0.25f, a.z * 0.15f, a.w * 0.75f, p.dark);
    }
    Rect(list, a.x + a.z * 0.43f, a.y + a.w * 0.72f, a.z * 0.14f, a.w * 0.28f, kBackdrop);
    // 0.125 is the middle of the left tower (0.05 + 0.15 / 2), and the pole ends at 0.25 of the
    // height, where the tower begins.
    float poleX = a.x + a.z * 0.125f, poleTop = a.y + a.w * 0.02f;
    float pole = std::max(3.0f, a.z * 0.007f);
    Rect(list, poleX, poleTop, pole, a.w * 0.23f, p.accent);
    Triangle(list, {poleX + pole, poleTop}, {poleX + pole + a.z * 0.1f, poleTop + a.w * 0.05f},
             {poleX + pole, poleTop + a.w * 0.1f}, p.accent);
}

void CrowdArt(UiDrawList& list, const Vec4& a, const Palette& p, float t) {
    const int cols = 7, rows = 3;
    // Divides the height by one row more than there are, which leaves room for the heads and the
    // bobbing; the smaller quotient keeps the cells square.
    float cell = std::min(a.z / cols, a.w / (rows + 1));
    float x0 = a.x + (a.z - cell * cols) / 2, y0 = a.y + (a.w - cell * rows) / 2;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Each figure is one radian ahead of the one before it, so the crowd moves as a wave
            // and not in step.
            float bob = std::sin(t * 6.0f + static_cast<float>(r * cols + c)) * cell * 0.08f;
            float x = x0 + c * cell + cell * 0.2f, y = y0 + r * cell + cell * 0.2f + bob;
            Rect(list, x, y, cell * 0.6f, cell * 0.6f, p.accent);
            // The head is 0.20 of a cell high but raised by only 0.18, so it overlaps the body
            // slightly.
            Rect(list, x + cell * 0.15f, y - cell * 0.18f, cell * 0.3f, cell * 0.2f, p.dark);
        }
    }
}

void CoinArt(UiDrawList& list, const Vec4& a, const Palette& p, float t) {
    float coinW = a.z * 0.18f, coinH = a.w * 0.07f;
    const int heights[3] = {4, 7, 5};
    for (int s = 0; s < 3; ++s) {
        float x = a.x + a.z * (0.12f + 0.28f * s);
        for (int i = 0; i < heights[s]; ++i) {
            // Stacks grow upward from the bottom edge; the factor 1.1 leaves a tenth of a coin
            // between coins. The tallest, of seven, reaches about 54% of the area's height.
            float y = a.y + a.w - coinH * (i + 1) * 1.1f;
            Rect(list, x, y, coinW, coinH, i % 2 ? p.accent : kGold);
        }
    }
    float gem = a.w * 0.2f;
    // Starts as a diamond at 45 degrees and turns by 0.8 radians per second of t.
    TurnedRect(list, a.x + a.z * 0.85f, a.y + a.w * 0.2f, gem, gem, 0.7853982f + t * 0.8f,
               p.accent);
}

// A cross-promotion strip: a game icon, a headline and a sub line, and a PLAY button.
void Banner(UiDrawList& list, const Vec4& b, float t) {
    // The banner is always the crowd card, whichever creative the full-screen ads have reached.
    const Palette& p = kPalettes[1];
    Rect(list, b, {0.08f, 0.12f, 0.25f, 1});
    Rect(list, b.x, b.y, b.z, std::max(2.0f, b.w * 0.04f), p.base);
    // All parts scale with the banner's height: at 84.4 px the padding is about 10 px and the
    // square icon about 64 px.
    float pad = b.w * 0.12f, icon = b.w - 2 * pad;
    Vec4 art{b.x + pad, b.y + pad, icon, icon};
    Rect(list, art, p.base);
    CrowdArt(list, {art.x + icon * 0.08f, art.y + icon * 0.1f, icon * 0.84f, icon * 0.8f}, p, t);
    float ctaW = b.z * 0.22f;
    Vec4 cta{b.x + b.z - pad - ctaW, b.y + pad * 1.5f, ctaW, b.w - pad * 3};
    // The text is centred in what remains between the icon and the button, with one padding kept
    // on either side.
    float textX = b.x + 2 * pad + icon, textW = cta.x - pad - textX;
    float cx = textX + textW / 2;
    Label(list, "Grow your crowd!", cx, b.y + b.w * 0.36f, b.w * 0.26f, {1, 1, 1, 1});
    Label(list, "A new game from our studio", cx, b.y + b.w * 0.68f, b.w * 0.18f,
          {0.72f, 0.78f, 0.95f, 1}, false);
    float pulse = 0.9f + 0.1f * std::sin(t * 4.0f);
    Rect(list, cta, {kCallToAction.r * pulse, kCallToAction.g * pulse, kCallToAction.b * pulse, 1});
    Label(list, "PLAY", cta.x + cta.z / 2, cta.y + cta.w / 2, cta.w * 0.5f, {1, 1, 1, 1});
}

}  // namespace

HouseAdLayout HouseAdLayout::For(const HouseAdView& view, float w, float h, float safeTop,
                                 float safeBottom) {
    HouseAdLayout l;
    // The 44 px floor keeps the button pressable on narrow screens; it applies below a width of
    // about 489 px, while 540 px gives 48.6.
    float s = std::max(44.0f, 0.09f * w);
    l.closeButton = {w - s - 0.04f * w, safeTop + 0.03f * h, s, s};
    l.card = {0.08f * w, safeTop + 0.14f * h, 0.84f * w, 0.62f * h};
    l.callToAction = {l.card.x + 0.15f * l.card.z, l.card.y + 0.82f * l.card.w, 0.7f * l.card.z,
                      0.11f * l.card.w};
    l.progress = {l.card.x, l.card.y + l.card.w + 0.03f * h, l.card.z, std::max(6.0f, 0.015f * h)};
    // The smaller limit wins. At 540 x 960 the canvas size, 84.4 px, is under the share of 86.4;
    // at 768 x 1024 the canvas would give 120 px, so the share caps it at 92.2.
    float bh =
        std::min(kBannerUnits * Canvas::ScaleFor({w, h}, kUiReference, kUiMatch), kBannerShare * h);
    float by = view.bannerPosition == BannerPosition::Top ? safeTop : h - safeBottom - bh;
    l.banner = {0.0f, by, w, bh};
    return l;
}

// Edges count as inside, so a point on a shared edge belongs to both rectangles and the caller's
// order of tests decides.
bool HouseAdLayout::Contains(const Vec4& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
}

HouseAdPresenter::HouseAdPresenter(HouseAdNetwork* network, std::weak_ptr<int> alive)
    : network_(network), alive_(std::move(alive)) {}

// Once the network is gone this gives a default view, with no ad and no banner.
HouseAdView HouseAdPresenter::view() const {
    return alive_.expired() ? HouseAdView{} : network_->view();
}

void HouseAdPresenter::Render() {
    if (alive_.expired()) {
        return;
    }
    Engine& engine = Engine::Current();
    // Covers the app's own pause; Advance checks the pause set through SetPaused itself. Running
    // it before the snapshot lets this frame show the new time.
    if (!engine.applicationPaused()) {
        network_->Advance(engine.unscaledDeltaTime());
    }
    auto w = static_cast<float>(engine.screenWidth());
    auto h = static_cast<float>(engine.screenHeight());
    ScreenRect safe = engine.safeArea();
    // The safe area is measured from the bottom left. On a 960 px screen with y 34 and height 880,
    // the top inset is 960 - 914 = 46 and the bottom inset 34.
    float safeTop = std::max(0.0f, h - (safe.y + safe.height));
    float safeBottom = std::max(0.0f, safe.y);

    HouseAdView view = network_->view();
    HouseAdLayout layout = HouseAdLayout::For(view, w, h, safeTop, safeBottom);
    if (view.showing != HouseAdKind::None && Input::GetMouseButtonDown(0)) {
        Vec2 p = Input::mousePosition();
        // The mouse position has y pointing up, so it is flipped to match the layout: 900 on a 960
        // px screen becomes 60.
        Vec2 topLeft(p.x, h - p.y);
        // Tested before the card because the two can overlap on wide screens. At 1920 x 1080 the
        // button reaches down to 205 px while the card starts at 151 px, and there the button
        // wins.
        if (HouseAdLayout::Contains(layout.closeButton, topLeft)) {
            network_->Close();
        } else if (HouseAdLayout::Contains(layout.card, topLeft)) {
            network_->Click();
        }
        // Read again so that an ad just closed is not drawn for one more frame. The layout stays
        // valid, as it depends on the view only through the banner position.
        view = network_->view();
    }
    // Without a render world nothing would ever clear what is drawn.
    RenderWorld* world = engine.GetSystem<RenderWorld>();
    // Only the drawing depends on this; time and presses have been handled already.
    if (world && world->queue().recording) {
        Draw(view, layout, w, h, world->queue().overlay);
    }
}

void HouseAdPresenter::Draw(const HouseAdView& view, const HouseAdLayout& l, float w, float h,
                            UiDrawList& list) {
    // The banner gives way to a full-screen ad and comes back when that closes.
    if (view.bannerVisible && view.showing == HouseAdKind::None) {
        Banner(list, l.banner, view.elapsed);
    }
    if (view.showing == HouseAdKind::None) {
        return;
    }
    const Palette& p = kPalettes[std::clamp(view.creative, 0, HouseAdNetwork::kCreatives - 1)];
    // Added from back to front: backdrop, card, headline strip, art, then the button and the
    // labels.
    Rect(list, 0, 0, w, h, kBackdrop);
    const Vec4& c = l.card;
    Rect(list, c, p.base);
    Rect(list, c.x, c.y, c.z, c.w * 0.12f, p.dark);
    Vec4 art{c.x + c.z * 0.08f, c.y + c.w * 0.2f, c.z * 0.84f, c.w * 0.52f};
    float t = view.elapsed;
    switch (view.creative) {
        case 0:
            CastleArt(list, art, p);
            break;
        case 1:
            CrowdArt(list, art, p, t);
            break;
        default:
            CoinArt(list, art, p, t);
            break;
    }
    // Swings the green between 0.8 and 1.0 of its brightness about every 1.6 s. It follows the
    // ad's elapsed time, so it stands still while paused.
    float pulse = 0.9f + 0.1f * std::sin(t * 4.0f);
    Rect(list, l.callToAction,
         {kCallToAction.r * pulse, kCallToAction.g * pulse, kCallToAction.b * pulse, 1});
    static const char* kHeadlines[] = {"Storm the castle!", "Grow your crowd!", "Win the gold!"};
    const Vec4& cta = l.callToAction;
    Label(list, kHeadlines[std::clamp(view.creative, 0, 2)], c.x + c.z / 2, c.y + c.w * 0.16f,
          c.w * 0.055f, {1, 1, 1, 1});
    Label(list, "PLAY NOW", cta.x + cta.z / 2, cta.y + cta.w / 2, cta.w * 0.45f, {1, 1, 1, 1});

    const Vec4& b = l.closeButton;
    if (view.showing == HouseAdKind::Interstitial) {
        if (view.closable) {
            CloseButton(list, b, {0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.1f, 0.12f, 1});
        } else {
            CloseButton(list, b, {0.35f, 0.35f, 0.38f, 1}, {0.55f, 0.55f, 0.58f, 1});
            // The bar under the greyed button shows the share of the delay that has passed: 1.5 s
            // of 3 fills half.
            float f = std::clamp(t / HouseAdNetwork::kInterstitialCloseDelay, 0.0f, 1.0f);
            float gap = std::max(4.0f, b.w * 0.08f);
            Rect(list, b.x, b.y + b.w + gap, b.z, gap, kTrack);
            Rect(list, b.x, b.y + b.w + gap, b.z * f, gap, {0.95f, 0.95f, 0.95f, 1});
        }
        return;
    }
    // Rewarded: countdown pips and bar, then the earned badge.
    float f = std::clamp(t / HouseAdNetwork::kRewardedDuration, 0.0f, 1.0f);
    const Vec4& pr = l.progress;
    Rect(list, pr, kTrack);
    Rect(list, pr.x, pr.y, pr.z * f, pr.w, kGold);
    // Seconds left, rounded up: 5 at the start, 4 after one second, 0 at the end. The small offset
    // stops summed frame times that fall just short of a full second from showing the higher
    // number.
    int left = static_cast<int>(std::ceil(HouseAdNetwork::kRewardedDuration - t - 1e-4f));
    float pip = pr.w * 2.0f;
    // The cap of five matches the five-second countdown; a longer kRewardedDuration needs a higher
    // one to show every second.
    for (int i = 0; i < std::clamp(left, 0, 5); ++i) {
        Rect(list, pr.x + i * pip * 1.6f, pr.y + pr.w + pip * 0.6f, pip, pip, kGold);
    }
    std::string note =
        view.completed ? "Reward earned!" : "Reward in " + std::to_string(std::max(left, 1)) + " s";
    Label(list, note, pr.x + pr.z / 2, pr.y + pr.w + pip * 2.8f, pr.w * 2.2f, kGold);
    // The button works in both states; its green face only signals that closing no longer costs
    // the reward.
    if (view.completed) {
        CloseButton(list, b, kCallToAction, {1, 1, 1, 1});
        float badge = c.z * 0.16f;
        // Sits in the middle of the dark strip, which takes the top 0.12 of the card.
        TurnedRect(list, c.x + c.z / 2, c.y + c.w * 0.06f, badge, badge, 0.7853982f, kGold);
    } else {
        CloseButton(list, b, {0.85f, 0.85f, 0.88f, 1}, {0.1f, 0.1f, 0.12f, 1});
    }
}

}  // namespace eng
