/*
 * Drives the ad service from two keys and an optional timer. Update picks at most one request per
 * frame and refreshes the label; the request methods ask AdsHelper and record at once whether an
 * ad was shown. Later results arrive through callbacks, which change the coins or the status.
 */
#include "sdk/demo/ServiceDemo.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/remote/CloudHelper.h"

namespace tolvo::sdk {

void ServiceDemo::Start() {
    // The prefab's value is the default; 0 never asks by itself.
    const eng::DoubleSetting autoplay{"service_demo_autoplay",
                                      std::clamp(autoplayAfter, 0.0f, 3600.0f), 0.0, 3600.0};
    autoplayAfter = static_cast<float>(eng::Settings::Current().GetDouble(autoplay));
}

void ServiceDemo::Update() {
    elapsed_ += eng::Time::unscaledDeltaTime();
    // The flag is set before the request, so the timer fires once even if no ad was ready.
    // Unscaled time keeps it counting while the game's time scale is 0. The timer wins over the
    // keys in its frame, and R wins over I.
    if (autoplayAfter > 0.0f && !autoplayed_ && elapsed_ >= autoplayAfter) {
        autoplayed_ = true;
        RequestRewarded();
    } else if (eng::Input::GetKeyDown(eng::Key::R)) {
        RequestRewarded();
    } else if (eng::Input::GetKeyDown(eng::Key::I)) {
        RequestInterstitial();
    }
    if (eng::Text* label = statusLabel.get()) {
        label->text = status + "\ncoins: " + std::to_string(coins);
    }
}

void ServiceDemo::RequestRewarded() {
    AdsHelper* ads = AdsHelper::Instance();
    if (!ads) {
        SetStatus("no AdsHelper in the scene");
        return;
    }
    // The callback can run after this component is gone, so it holds a Ref and checks it instead
    // of capturing `this`.
    eng::Ref<ServiceDemo> self(this);
    bool shown = ads->showGiftForReward("demo_reward_button", [self] {
        // Coins are paid here and not on `shown`, which says only that the video started.
        if (ServiceDemo* demo = self.get()) {
            demo->coins += 100;
            ++demo->rewardsPaid;
            CloudHelper::logEvent("demo_reward_paid");
            demo->SetStatus("reward earned: +100 coins (" + std::to_string(demo->coins) + ")");
        }
    });
    SetStatus(shown ? "rewarded video showing" : "no rewarded video ready yet; one is loading");
}

void ServiceDemo::RequestInterstitial() {
    AdsHelper* ads = AdsHelper::Instance();
    if (!ads) {
        SetStatus("no AdsHelper in the scene");
        return;
    }
    eng::Ref<ServiceDemo> self(this);
    bool shown = ads->showFull(false, level, false, [self](AD_State state) {
        // Other ad states leave the status as it is.
        if (ServiceDemo* demo = self.get(); demo && state == AD_State::AD_CLOSE) {
            demo->SetStatus("interstitial closed");
        }
    });
    SetStatus(shown ? "interstitial showing" : "no interstitial now (loading, or too soon)");
}

void ServiceDemo::SetStatus(std::string text) {
    status = std::move(text);
    // Logs the member, because `text` has been moved from.
    eng::Log::Info("service demo: {}", status);
}

}  // namespace tolvo::sdk

ENG_REGISTER_COMPONENT(tolvo::sdk::ServiceDemo, level, statusLabel)
