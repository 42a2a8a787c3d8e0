// The ads layer with the device services around it: the house banner button
// and the region rules that follow the device's country.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/api/LogInstallApi.h"
#include "sdk/device/GameHelper.h"
#include "sdk/device/SDKManager.h"

using namespace tolvo::sdk;

namespace {

constexpr const char* kImageUrl = "https://cdn.test/house/banner.png";
constexpr const char* kLink = "https://shop.test/offer?from=banner";

// Each test calls Start itself, because the stored banner value has to be in place before the
// service objects run their first frame. The pointers are replaced on a repeated set-up, so a copy
// kept from an earlier round is stale.
class AdsWithDevice : public sdktest::SdkTest {
  protected:
    sdktest::FakeHttp* http = nullptr;
    sdktest::FakeDevice* device = nullptr;
    AdsHelper* ads = nullptr;
    eng::Button* button = nullptr;

    AdsWithDevice() { InstallFakes(); }
    ~AdsWithDevice() override { Myapi::LogInstallApi::DestroyInstance(); }

    // The outside services of a new run.
    void InstallFakes() {
        // The table test calls this once per case, so the old log instance is dropped before new
        // fakes take over; no instance carries over from one case to the next.
        Myapi::LogInstallApi::DestroyInstance();
        http = Install(services().http, std::make_unique<sdktest::FakeHttp>());
        device = Install(services().device, std::make_unique<sdktest::FakeDevice>());
        // Known country and identifier: the device plugin is not asked.
        PrefsUtil::Instance().setString("mem_countryId", "vn");
        PrefsUtil::Instance().setString("key_ads_identify", "3c1d9e77-5a5a-4b4b-8c8c-0d0d0d0d0d0d");
    }

    // The service objects and a banner button, after their first frame.
    void Start(const std::string& myBanner) {
        PrefsUtil::Instance().setString("key_my_banner", myBanner);
        eng::GameObject* go = eng::GameObject::Create("Services");
        go->AddComponent<GameHelper>();
        go->AddComponent<SDKManager>();
        ads = go->AddComponent<AdsHelper>();
        // Both start-up preloads are switched off before the first frame runs, so the helper does
        // not begin loading other ads while the banner is tested.
        ads->isFullLoadStart = ads->isGiftLoadStart = false;
        eng::GameObject* b = eng::GameObject::Create("MyBanner");
        b->AddComponent<eng::UiImage>();
        button = b->AddComponent<eng::Button>();
        Frames(1);
    }
    // Looks the image up through the button, so it is valid only after Start and while the
    // button's object is alive.
    eng::UiImage& image() { return *button->gameObject().GetComponent<eng::UiImage>(); }
    static std::string Png(int w, int h) { return *eng::Image(w, h, eng::Colors::Red).EncodePng(); }
};

TEST_F(AdsWithDevice, HouseBannerOpensItsLinkOnceItsPictureArrives) {
    Start(std::string(kImageUrl) + ";" + kLink);
    int oldClicks = 0;
    // Added before showMyBanner so that the click further down can show whether this handler
    // survived.
    button->onClick.AddListener([&] { ++oldClicks; });
    ads->showMyBanner(button);
    EXPECT_FALSE(button->interactable) << "not before the picture is shown";
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].url, kImageUrl);

    http->Answer(0, 200, Png(32, 5));
    Frames(1);
    EXPECT_TRUE(button->interactable);
    ASSERT_TRUE(image().sprite);
    // The 32 by 5 download comes out 20 times larger in both directions: 32 * 20 = 640 and 5 * 20
    // = 100. Source and result share the ratio 6.4, so nothing is stretched.
    EXPECT_EQ(image().sprite->image->width, 640);
    EXPECT_EQ(image().sprite->image->height, 100);
    EXPECT_TRUE(SDKManager::checkTextureInLocal(SDKManager::createIdImgFromUrl(kImageUrl)));

    button->onClick.Invoke();
    EXPECT_EQ(oldClicks, 0) << "the earlier click handlers are replaced";
    EXPECT_EQ(device->opened, std::vector<std::string>{kLink});

    // Shown again later: from the cache, at once.
    image().sprite = nullptr;
    // No answer is given and no frame runs after this call, so the picture must be set inside it.
    // The sprite was cleared first, so the old one cannot satisfy the check.
    ads->showMyBanner(button);
    EXPECT_EQ(http->requests.size(), 1u);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(image().sprite);
}

TEST_F(AdsWithDevice, HouseBannerStaysOffWithoutAPictureToShow) {
    struct Case {
        const char* name;
        std::string stored;
        // The row with -1 stores a complete picture and link, so this state alone must stop the
        // request.
        int stateMybanner;
        const char* answer;  // the download's body; null: no answer
    };
    const Case cases[] = {
        {"nothing stored", "", 0, nullptr},
        {"no link part", std::string(kImageUrl) + ";", 0, nullptr},
        {"a network banner is up", std::string(kImageUrl) + ";" + kLink, -1, nullptr},
        {"the download is no picture", std::string(kImageUrl) + ";" + kLink, 0, "<html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is engine, fakes, objects: the components of each case must start against that
        // case's own fakes.
        StartEngine();
        InstallFakes();
        Start(c.stored);
        ads->stateMybanner = c.stateMybanner;
        ads->showMyBanner(button);
        if (c.answer) {
            ASSERT_EQ(http->requests.size(), 1u);
            // The status is 200, so the body itself has to be rejected as a picture.
            http->Answer(0, 200, c.answer);
        } else {
            EXPECT_TRUE(http->requests.empty());
        }
        Frames(1);
        EXPECT_FALSE(button->interactable);
        EXPECT_FALSE(image().sprite);
        // This test adds no listener of its own; one is expected in all four rows, whether or not
        // a download was started.
        EXPECT_EQ(button->onClick.listenerCount(), 1u);
    }
    ads->showMyBanner(nullptr);  // no button: nothing happens
}

TEST_F(AdsWithDevice, ButtonGoneBeforeThePictureArrives) {
    Start(std::string(kImageUrl) + ";" + kLink);
    ads->showMyBanner(button);
    // The frame after this lets the destruction take effect before the answer comes. From here on
    // neither button nor image() may be used.
    eng::Destroy(&button->gameObject());
    Frames(1);
    ASSERT_EQ(http->requests.size(), 1u);
    http->Answer(0, 200, Png(8, 8));
    Frames(1);  // the picture is cached, and nothing is touched
    EXPECT_TRUE(SDKManager::checkTextureInLocal(SDKManager::createIdImgFromUrl(kImageUrl)));
}

// The rules follow GameHelper's country as it is when they are chosen, not
// a country given earlier.
TEST_F(AdsWithDevice, RegionRulesFollowTheDevicesCountryAtCallTime) {
    Start("");
    auto region = [](int levelStart) {
        auto cf = std::make_shared<ObjectAdsCf>();
        cf->fullLevelStart = levelStart;
        return cf;
    };
    // A reference to the helper's own table, so clearing and filling it here changes what
    // configWithRegion finds.
    auto& table = ads->adsConfigAllRegion();
    table.clear();
    table["vn"] = region(7);
    table["br"] = region(9);
    table["default"] = region(5);
    // In the row "br", "vn", 9 the explicit call picks vn first, then the call without a code must
    // read br and give 9. A country missing from the table, such as "us", and an empty one both
    // fall back to "default", which gives 5.
    const struct {
        const char* deviceCountry;
        const char* given;  // an explicit code before the call; null: none
        int levelStart;
    } cases[] = {
        {"vn", nullptr, 7}, {"vn", "br", 7}, {"br", "vn", 9}, {"us", nullptr, 5}, {"", "vn", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deviceCountry) + " / " + (c.given ? c.given : "-"));
        if (c.given) {
            ads->configWithRegion(c.given);
        }
        GameHelper::Instance->countryId = c.deviceCountry;
        ads->configWithRegion();
        EXPECT_EQ(ads->currConfig->fullLevelStart, c.levelStart);
    }
}

}  // namespace
