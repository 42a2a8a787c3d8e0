#pragma once
// The real ads orchestrator (tolvo::sdk::AdsHelper) with one scripted network
// adapter under the mediation key 3, on a manual clock, plus a recorder of
// the analytics events the game logs (CloudHelper and the ads layer both end
// in the engine analytics). For the UI tests: the test says whether an
// interstitial or a rewarded video is ready and plays the ad's outcome.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/services/Services.h"
#include "sdk/SdkFakes.h"
#include "sdk/SdkWiring.h"
#include "sdk/ads/AdsAnalyticsSink.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsTestKit.h"

namespace uitest {

class AdsRig {
  public:
    eng::ManualClock clock{eng::UtcMs(2026, 3, 10, 12)};
    tolvo::sdk::AdsHelper* ads = nullptr;
    adstest::ScriptedAds* network = nullptr;
    sdktest::FakeEngineAnalytics* analytics = nullptr;

    AdsRig() {
        eng::Clock::SetCurrent(&clock);
        auto recorder = std::make_unique<sdktest::FakeEngineAnalytics>();
        analytics = recorder.get();
        eng::Services::Current().engineAnalytics = std::move(recorder);
        tolvo::sdk::WireServiceLayer();
        eng::GameObject* object = eng::GameObject::Create("Ads");
        object->SetActive(false);
        ads = object->AddComponent<tolvo::sdk::AdsHelper>();
        ads->isFullLoadStart = ads->isGiftLoadStart = false;
        ads->isFullLoadWhenClose = ads->isGiftLoadWhenClose = false;
        network = object->AddComponent<adstest::ScriptedAds>();
        network->adsType = 3;
        network->advhelper = ads;
        ads->ads3 = network;
        object->SetActive(true);
    }
    ~AdsRig() {
        tolvo::sdk::AdsAnalyticsSink::Instance() = {};
        tolvo::sdk::SdkHooks::Clear();
        eng::Clock::SetCurrent(nullptr);
    }
    AdsRig(const AdsRig&) = delete;
    AdsRig& operator=(const AdsRig&) = delete;

    // Event names logged so far, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const auto& [name, params] : analytics->events) {
            names.push_back(name);
        }
        return names;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& [name, params] : analytics->events) {
            n += name == event ? 1 : 0;
        }
        return n;
    }
    // Plays the outcome of the rewarded video being shown.
    void Rewarded(tolvo::sdk::AD_State state) {
        ASSERT_TRUE(network->lastGiftShow) << "no rewarded video is being shown";
        network->lastGiftShow(state);
    }
    void Interstitial(tolvo::sdk::AD_State state) {
        ASSERT_TRUE(network->lastFullShow) << "no interstitial is being shown";
        network->lastFullShow(state);
    }
};

}  // namespace uitest
