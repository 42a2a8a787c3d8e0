#pragma once
// The collection panels' tests: a headless UI world with the real ads
// orchestrator (AdsRig) and no PlayerStats, so coins and outfit items land in
// the saved keys; helpers for named sprites, the saved owned-items record and
// rewarded videos played to an outcome.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/AdsRig.h"
#include "game/UiTestKit.h"
#include "platform/storage/Image.h"
#include "sdk/PrefsUtil.h"
#include "ui/PlayerAccount.h"

namespace collectiontest {

using tolvo::sdk::PrefsUtil;

// A 4 x 4 sprite named `name`.
inline std::shared_ptr<eng::Sprite> NamedSprite(const std::string& name) {
    return eng::Sprite::FromImage(std::make_shared<eng::Image>(4, 4), name);
}

// Sprites named "head<first>" .. "head<last>".
inline std::vector<std::shared_ptr<eng::Sprite>> ItemSprites(int first, int last) {
    std::vector<std::shared_ptr<eng::Sprite>> out;
    for (int n = first; n <= last; ++n) {
        out.push_back(NamedSprite(playeraccount::ItemName(n)));
    }
    return out;
}

// Saves the items numbered in `numbers` as owned.
inline void SaveOwned(const std::vector<int>& numbers) {
    std::string record;
    for (int n : numbers) {
        record += playeraccount::ItemRecord(playeraccount::ItemName(n));
    }
    PrefsUtil::ItemOwned = record;
}

inline std::vector<std::string> SavedOwned() {
    return playeraccount::ParseItemRecord(PrefsUtil::ItemOwned);
}

class CollectionWorld : public uitest::UiWorld {
  protected:
    uitest::AdsRig rig;
    eng::GameObject* canvas = PixelCanvas();

    static bool Shown(const eng::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shown(const eng::Ref<eng::GameObject>& go) { return Shown(go.get()); }

    // Makes a rewarded video ready, taps `button` and plays the video to `outcome`;
    // the pacing clock then moves past the pause between two videos.
    void WatchVideo(const eng::GameObject& button, tolvo::sdk::AD_State outcome) {
        rig.network->giftReady = true;
        Tap(button);
        rig.Rewarded(tolvo::sdk::AD_SHOW);
        rig.Rewarded(outcome);
        rig.Rewarded(tolvo::sdk::AD_CLOSE);
        rig.clock.Advance(60'000);
        Frames();
    }
};

}  // namespace collectiontest
