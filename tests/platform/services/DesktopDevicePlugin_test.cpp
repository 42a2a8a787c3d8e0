/*
 * Tests the desktop device plugin: the country code, the stored identifiers, the URL filter and
 * what a headless device records instead of doing it. The fixture gives each test an empty data
 * folder, an engine on top of it and a process without locale variables, so results do not depend
 * on the machine. Requests with a callback are answered on another thread. Ask bridges that by
 * queueing the value for the main thread and stepping the engine until it has been handled there.
 */
#include "platform/services/DesktopDevicePlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/net/TestSupport.h"
#include "platform/services/GeneratedIds.h"

using namespace eng;

namespace {

// Sets locale variables for one test and puts the old values back.
class LocaleEnv {
  public:
    // Saves and clears the variables, so a test starts with none of them set. The values are
    // copied because the pointer from getenv may become invalid once the environment changes.
    LocaleEnv() {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            // An empty optional means the variable was not set, which is different from being set
            // to an empty text. The destructor needs this to choose between setenv and unsetenv.
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
    }
    ~LocaleEnv() {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kVars[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVars[i]);
            }
        }
    }
    // Only the variables in kVars are restored, so a test should set no others through this.
    void Set(const char* var, const char* value) { setenv(var, value, 1); }

  private:
    // saved_ runs parallel to this array: entry i holds the old value of kVars[i].
    static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// Members are destroyed in reverse order: the environment is restored first, then the engine goes,
// and the temporary folder it writes to goes last.
class DevicePluginTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    Engine engine{test::ConfigWithDataDir(dir.path())};
    LocaleEnv env;

    void SetUp() override { engine.settings().Set("device_answer_delay_ms", 5); }

    // Asks through `request`, handing the answer to the main thread as the
    // game does; returns the answer and the thread it arrived on.
    std::pair<std::string, std::thread::id> Ask(
        const std::function<void(std::function<void(const std::string&)>)>& request) {
        std::atomic<bool> answered{false};
        std::thread::id answerThread;
        std::optional<std::string> handled;
        request([&](const std::string& value) {
            // The thread id is stored before the value is queued, so it is already there when the
            // main thread sets handled.
            answerThread = std::this_thread::get_id();
            // The value is captured by copy because the reference is only good during the
            // callback, while the queued task runs in a later step.
            engine.mainQueue().Enqueue([&handled, value] { handled = value; });
            answered = true;
        });
        // Stepping the engine is what runs the queued task, so a plain wait here would not end. If
        // the answer does not come in time the check fails and Ask returns an empty text.
        EXPECT_TRUE(test::StepUntil(engine, [&] { return handled.has_value(); }));
        EXPECT_TRUE(answered);
        return {handled.value_or(""), answerThread};
    }
};

TEST(CountryFromLocale, TakesTheTerritoryInLowerCase) {
    struct Case {
        const char* locale;
        const char* country;
    };
    // The territory is the part after the underscore and before any dot or at sign, so
    // "pt_BR.utf8@euro" gives "br". It must be two letters: "419" and "Y1" both end up as
    // "default", as does a locale without a territory.
    const Case cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"en_US", "us"},         {"pt_BR.utf8@euro", "br"},
        {"de_AT@euro", "at"},  {"zh_CN.GB18030", "cn"}, {"C", "default"},
        {"POSIX", "default"},  {"C.UTF-8", "default"},  {"", "default"},
        {"en", "default"},     {"es_419", "default"},   {"x_Y1", "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopDevicePlugin::CountryFromLocale(c.locale), c.country) << c.locale;
    }
}

TEST_F(DevicePluginTest, CountryComesFromSettingThenLocaleVariablesInOrder) {
    EXPECT_EQ(DesktopDevicePlugin::CurrentCountry(), "default") << "no variable set";
    // Each step adds a stronger source and leaves the weaker ones set, so every new result shows
    // precedence: LANG, then LC_MESSAGES, then LC_ALL, then the setting.
    env.Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(DesktopDevicePlugin::CurrentCountry(), "de");
    env.Set("LC_MESSAGES", "es_ES.UTF-8");
    EXPECT_EQ(DesktopDevicePlugin::CurrentCountry(), "es");
    env.Set("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(DesktopDevicePlugin::CurrentCountry(), "fr");
    engine.settings().Set("country", "VN");
    EXPECT_EQ(DesktopDevicePlugin::CurrentCountry(), "vn");
    engine.settings().Set("country", "not a country");
    // LC_ALL is still set at this point, so the fallback gives "fr" and not "default".
    EXPECT_EQ(DesktopDevicePlugin::CurrentCountry(), "fr") << "a bad setting falls back";
}

TEST_F(DevicePluginTest, AnswersArriveOnTheWorkerAndAreHandledOnTheMainThread) {
    env.Set("LANG", "fr_FR.UTF-8");
    DesktopDevicePlugin device(true);
    auto [country, countryThread] =
        Ask([&](auto answer) { device.RequestCountryCode(std::move(answer)); });
    EXPECT_EQ(country, "fr");
    EXPECT_NE(countryThread, std::this_thread::get_id());

    auto [id, idThread] = Ask([&](auto answer) { device.RequestAdsIdentify(std::move(answer)); });
    EXPECT_TRUE(IsUuid(id)) << id;
    // In the 8-4-4-4-12 layout the third group starts at index 14, after 8 + 1 + 4 + 1 characters,
    // and its first digit is the version.
    EXPECT_EQ(id[14], '4') << "a version 4 UUID";
    EXPECT_NE(idThread, std::this_thread::get_id());
}

TEST_F(DevicePluginTest, IdentifiersAreGeneratedOnceAndKept) {
    std::string adsId, deviceId;
    {
        // The first plugin is gone before the second one is made, so equal identifiers must have
        // come from the data folder and not from memory.
        DesktopDevicePlugin first(true);
        adsId = Ask([&](auto answer) { first.RequestAdsIdentify(std::move(answer)); }).first;
        deviceId = first.DeviceId();
    }
    DesktopDevicePlugin again(true);
    EXPECT_EQ(again.DeviceId(), deviceId);
    EXPECT_EQ(Ask([&](auto answer) { again.RequestAdsIdentify(std::move(answer)); }).first, adsId);
    EXPECT_TRUE(IsHex(deviceId, 32)) << deviceId;

    // A damaged file gets a fresh id; a player's all-zero id is respected.
    std::ofstream(dir.path() + "/ads_identify") << "garbage";
    // The same plugin has already answered once, so a changed result also shows that the file is
    // read again at each request.
    std::string fresh =
        Ask([&](auto answer) { again.RequestAdsIdentify(std::move(answer)); }).first;
    EXPECT_TRUE(IsUuid(fresh));
    EXPECT_NE(fresh, adsId);
    std::ofstream(dir.path() + "/ads_identify") << "00000000-0000-0000-0000-000000000000\n";
    EXPECT_EQ(Ask([&](auto answer) { again.RequestAdsIdentify(std::move(answer)); }).first,
              "00000000-0000-0000-0000-000000000000");
}

TEST(DevicePluginUrls, OnlyWebAndStoreSchemesPass) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is compared without regard to case and must be followed by "//" and at least one
    // more character. Spaces and line breaks anywhere in the URL refuse it.
    const Case cases[] = {
        {"https://example.com/app", true},
        {"http://example.com", true},
        {"HTTPS://example.com", true},
        {"market://details?id=com.tolvo.siegerun", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"steam://run/1", false},
        {"https:example.com", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"market:", false},
        {"", false},
        {"no scheme", false},
        {"/usr/bin/xterm", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopDevicePlugin::IsAllowedUrl(c.url, "market"), c.allowed) << c.url;
    }
    // The store scheme is the one passed in, not a fixed one: with "appmarket" given, "market" is
    // refused.
    EXPECT_TRUE(DesktopDevicePlugin::IsAllowedUrl("appmarket://x", "appmarket"));
    EXPECT_FALSE(DesktopDevicePlugin::IsAllowedUrl("market://x", "appmarket"));
}

TEST_F(DevicePluginTest, HeadlessRecordsWhatItWouldDo) {
    engine.settings().Set("store_scheme", "appmarket");
    DesktopDevicePlugin device(true);
    EXPECT_TRUE(device.OpenUrl("https://example.com"));
    EXPECT_TRUE(device.OpenUrl("appmarket://details?id=x"));
    EXPECT_FALSE(device.OpenUrl("market://details?id=x"));
    EXPECT_FALSE(device.OpenUrl("file:///etc/passwd"));
    // Refused URLs are not recorded, so the list holds two of the four.
    EXPECT_EQ(device.openedUrls(),
              (std::vector<std::string>{"https://example.com", "appmarket://details?id=x"}));

    device.Vibrate(100, 200);
    device.Vibrate(-1, 60);
    device.Vibrate(999, 999999);  // out of range: clamped, not passed on
    ASSERT_EQ(device.vibrations().size(), 3u);
    // An amplitude of -1 passes through unchanged, although it lies below the usual range. Too
    // large values are cut to 255 and 5000 ms.
    EXPECT_EQ(device.vibrations()[1].amplitude, -1);
    EXPECT_EQ(device.vibrations()[2].amplitude, 255);
    EXPECT_EQ(device.vibrations()[2].durationMs, 5000);
    EXPECT_FALSE(device.vibrations()[0].played);

    EXPECT_TRUE(device.Share("Siegerun", "Play with me"));
    EXPECT_TRUE(device.Share("", "body only"));
    // Title and body are joined by a line break, which is left out when there is no title.
    EXPECT_EQ(device.shared(), (std::vector<std::string>{"Siegerun\nPlay with me", "body only"}));

    EXPECT_TRUE(device.IsNetworkReachable());
    // The setting is read at each call, so the existing device changes its answer at once.
    engine.settings().Set("offline", true);
    EXPECT_FALSE(device.IsNetworkReachable());
}

}  // namespace
