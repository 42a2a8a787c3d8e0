/*
 * Offers a rewarded video through AdsHelper, or just logs the event without one.
 */
#include "ui/RewardedVideo.h"

#include "sdk/ads/AdsHelper.h"
#include "sdk/remote/CloudHelper.h"

namespace rewardedvideo {

bool Offer(const std::string& event, tolvo::sdk::IntPref* counter, std::function<void()> onReward) {
    tolvo::sdk::AdsHelper* ads = tolvo::sdk::AdsHelper::Instance();
    if (!ads) {
        tolvo::sdk::CloudHelper::logEvent(event);
        return false;
    }
    // Counted before the video starts, so an offer counts even if no reward follows.
    if (counter && ads->isGift4Show(true)) {
        *counter = *counter + 1;
    }
    return ads->showGiftForReward(event, std::move(onReward));
}

}  // namespace rewardedvideo
