#pragma once
// The reward-for-a-video offer every collection panel button makes: log the
// button's analytics event on every press; do nothing more when no rewarded
// video may be shown; otherwise count the offer in its analytics counter (may
// be null), show the video (tolvo::sdk::AdsHelper) and run `onReward` once,
// only when the video reports AD_REWARD_OK. A scene without AdsHelper only
// logs the event. Main thread only.

#include <functional>
#include <string>

#include "sdk/PrefsUtil.h"

namespace rewardedvideo {

// True when a video is being shown.
bool Offer(const std::string& event, tolvo::sdk::IntPref* counter, std::function<void()> onReward);

}  // namespace rewardedvideo
