#pragma once
// What an ad adapter reports about a request, and the callback that carries it.
// Callbacks always run on the main thread; an empty callback is simply skipped.

#include <functional>

namespace tolvo::sdk {

enum AD_State : int {
    AD_NONE = 0,
    AD_LOAD_FAIL = 1,  // a load failed, or was refused
    AD_LOAD_OK = 2,
    AD_SHOW_FAIL = 3,
    AD_SHOW = 4,         // the ad opened on screen
    AD_REWARD_FAIL = 5,  // a rewarded video ended without earning its reward
    AD_REWARD_OK = 6,
    AD_CLOSE = 7,
};

using AdCallBack = std::function<void(AD_State)>;

// Takes the callback out of `slot` (leaving it empty) and reports `state` to it,
// so a callback that starts a new request may set the slot again.
inline void ReportAndClear(AdCallBack& slot, AD_State state) {
    AdCallBack cb = std::move(slot);
    slot = nullptr;
    if (cb) {
        cb(state);
    }
}

// Reports `state` and keeps the callback for later reports.
inline void Report(const AdCallBack& slot, AD_State state) {
    if (slot) {
        AdCallBack cb = slot;  // the callback may replace the slot while it runs
        cb(state);
    }
}

}  // namespace tolvo::sdk
