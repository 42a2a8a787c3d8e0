#pragma once
// A small stand for the service layer, used by assets/scenes/services.json:
// R asks for a rewarded video (and pays demo coins only when it was watched to
// the end), I asks for an interstitial, B toggles the banner. What happened is
// kept in `status` and logged, and every request goes through AdsHelper with
// its pacing rules, so the analytics and attribution lines are the real ones.

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace tolvo::sdk {

class ServiceDemo : public eng::Component {
    ENG_COMPONENT(ServiceDemo)

  public:
    // The level number the interstitial pacing is asked about.
    int level = 10;
    int coins = 0;
    int rewardsPaid = 0;
    std::string status = "R: rewarded video   I: interstitial";
    // Optional label that shows `status` and the coins.
    eng::Ref<eng::Text> statusLabel;

    // Seconds after start to ask for a rewarded video by itself (setting
    // "service_demo_autoplay"; 0 = only on the key). For unattended runs.
    float autoplayAfter = 0.0f;

    void Start() override;
    void Update() override;
    void RequestRewarded();
    void RequestInterstitial();

  private:
    void SetStatus(std::string text);
    float elapsed_ = 0.0f;
    bool autoplayed_ = false;
};

}  // namespace tolvo::sdk
