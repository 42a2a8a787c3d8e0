#pragma once
// Draws the house ad network's ads over everything (RenderQueue::overlay, in
// screen pixels, top-left origin) and turns pointer presses on them into
// Close / Click. An engine system: its Render hook runs each frame before the
// other Render hooks, advances the showing ad by the unscaled frame time
// (not while the app is paused) and draws it; headless runs draw the same
// quads so tests can read them.
//
// The creatives are cross-promotion cards of our own drawn from plain quads:
//   interstitial  dimmed screen, a card (one of three designs: castle, crowd,
//                 coins) with its art and a green call-to-action bar, a close
//                 button (grey until it works, with a bar that fills until
//                 then, then white with an X);
//   rewarded      dimmed screen, the card with its art moving, five countdown
//                 pips and a progress bar, a close button that works at once
//                 and turns green with a gold badge once the reward is earned;
//   banner        a strip across the top or bottom of the safe area with an
//                 icon, two lines of text and a call-to-action button; its
//                 height (and so its text) scales with the screen as the
//                 game's UI canvas does (1080 x 1920 fit to the width), but
//                 never past the bottom 9% of the height that the UI keeps
//                 free for it.
// Text is not drawn yet (the UI text module draws it once wired in).

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/RenderQueue.h"
#include "platform/services/HouseAdNetwork.h"

namespace eng {

// Where the parts of an ad sit on a screen, x, y, width, height in pixels
// from the top left.
struct HouseAdLayout {
    Vec4 card{0.0f};
    Vec4 closeButton{0.0f};
    Vec4 callToAction{0.0f};
    Vec4 progress{0.0f};
    Vec4 banner{0.0f};

    static HouseAdLayout For(const HouseAdView& view, float width, float height, float safeTop,
                             float safeBottom);
    static bool Contains(const Vec4& rect, Vec2 point);
};

class HouseAdPresenter : public EngineSystem {
  public:
    // Draws `network` while `alive` has not expired.
    HouseAdPresenter(HouseAdNetwork* network, std::weak_ptr<int> alive);

    void Render() override;
    int order() const override { return -50; }

    // What the network shows now (nothing once the network is gone): what a
    // player sees on screen, for the bot and tests.
    HouseAdView view() const;

    // Appends the quads of `view` to `list`.
    static void Draw(const HouseAdView& view, const HouseAdLayout& layout, float width,
                     float height, UiDrawList& list);

  private:
    HouseAdNetwork* network_;
    std::weak_ptr<int> alive_;
};

}  // namespace eng
