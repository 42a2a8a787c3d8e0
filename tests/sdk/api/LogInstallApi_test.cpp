/*
 * Checks when the install report is sent, how its address is built and what each kind of answer
 * does to the stored counter, then tests the ApiManager requests on their own. A test starts the
 * services, which may place a request in the fake client; it then answers that request and steps
 * frames until the callback has run. NewRun plays an app restart, replacing the report singleton
 * and the fakes while the preferences stay. The counter under key_is_check_install carries the
 * outcome from one run to the next.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/api/ApiManager.h"
#include "sdk/api/LogInstallApi.h"
#include "sdk/device/GameHelper.h"
#include "sdk/device/MainThreadDispatcher.h"

using namespace tolvo::sdk;
using Myapi::LogInstallApi;
using sdktest::LogCapture;

namespace {

// The HTTP client here is a recording fake: the engine has no real client in
// this tree yet, and the report's logic is what is under test.
class InstallReportTest : public sdktest::SdkTest {
  protected:
    // Borrowed pointers: the service table owns both fakes, and NewRun replaces them, so do not
    // keep a copy across it.
    sdktest::FakeHttp* http = nullptr;
    sdktest::FakeDevice* device = nullptr;

    InstallReportTest() { NewRun(); }
    ~InstallReportTest() override { LogInstallApi::DestroyInstance(); }

    // A new start of the app on the same data folder.
    void NewRun() {
        // The report remembers within a run that it has failed, so it must be dropped for the next
        // start to try again.
        LogInstallApi::DestroyInstance();
        StartEngine();
        auto h = std::make_unique<sdktest::FakeHttp>();
        // Taken before the move, which leaves h null.
        http = h.get();
        services().http = std::move(h);
        auto d = std::make_unique<sdktest::FakeDevice>();
        device = d.get();
        services().device = std::move(d);
        engine->settings().Set("install_tracking_host", "https://track.test");
        engine->settings().Set("package_id", "com.tolvo.siegerun");
        PrefsUtil::Instance().setString("mem_countryId", "vn");
    }
    // The scene's service objects with a known advertising identifier.
    void StartServices(const std::string& adsId = "4f6b2c1e-aaaa", int frames = 2) {
        // Stored before GameHelper is added, so the identifier is already there when it starts. An
        // empty adsId makes it ask the device instead.
        PrefsUtil::Instance().setString("key_ads_identify", adsId);
        eng::GameObject* go = eng::GameObject::Create("Services");
        go->AddComponent<MainThreadDispatcher>();
        go->AddComponent<Myapi::ApiManager>();
        go->AddComponent<GameHelper>();
        Frames(frames);
    }
    // Answers the last request and lets the answer arrive.
    void AnswerLast(int status, const std::string& body, const std::string& error = "") {
        // With no request, size() - 1 would wrap round. The ASSERT leaves only this helper, not
        // the test that called it.
        ASSERT_FALSE(http->requests.empty());
        http->Answer(http->requests.size() - 1, status, body, error);
        Frames(2);
    }
    // 0 means that nothing has been stored yet.
    int Stored() { return PrefsUtil::Instance().getInt("key_is_check_install", 0); }
};

// Status 1 stores 10, and that value alone keeps the second run silent, since the singleton and
// the fakes are new by then.
TEST_F(InstallReportTest, AcceptedInstallIsStoredAndNeverAskedAgain) {
    StartServices();
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].method, "GET");
    EXPECT_EQ(http->requests[0].url,
              "https://track.test/api/trackinginstall?package_name=com.tolvo.siegerun"
              "&idfa=4f6b2c1e-aaaa&country=vn");
    AnswerLast(200, R"({"message":"ok","status":1})");
    EXPECT_EQ(Stored(), 10);
    NewRun();
    StartServices();
    EXPECT_TRUE(http->requests.empty());
}

// A refusal is a proper JSON answer whose status is 0. Each one raises the counter and sends the
// next request without any help from the test, until the counter reaches 3.
TEST_F(InstallReportTest, ThreeRefusedAnswersStoreOneTwoThreeAndStop) {
    StartServices();
    std::vector<int> stored;
    for (int i = 0; i < 3; ++i) {
        // Exactly i + 1 requests before answer i shows that a retry waits for the previous answer
        // and that none is sent twice.
        ASSERT_EQ(http->requests.size(), static_cast<size_t>(i + 1));
        AnswerLast(200, R"({"message":"no","status":0})");
        stored.push_back(Stored());
    }
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(http->requests.size(), 3u) << "no fourth try";
    NewRun();
    StartServices();
    EXPECT_TRUE(http->requests.empty()) << "a later start does not ask again";
}

// Only a JSON object with a numeric status counts as an answer. {"status":"1"} carries a string,
// so it is logged as an error and neither accepted nor counted as a refusal.
TEST_F(InstallReportTest, FailuresThatAreNotAnswersKeepTheCountAndStopThisRun) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* error;
        const char* logged;
    };
    const Case cases[] = {
        {"transport error", 0, "", "Couldn't connect to server",
         "check install err=Couldn't connect"},
        {"HTTP error", 503, "busy", "", "check install err=HTTP 503"},
        {"not JSON", 200, "<html>", "", "check install err=answer is not JSON: line 1, column 1: "},
        {"wrong member type", 200, R"({"status":"1"})", "",
         "check install err=[json.exception.type_error"},
        {"not an object", 200, "[1]", "", "check install err=answer is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        // Starts at 1 so that a counter that was raised and one that was reset to 0 would both be
        // noticed.
        PrefsUtil::Instance().setInt("key_is_check_install", 1);
        StartServices();
        LogCapture log;
        AnswerLast(c.status, c.body, c.error);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos);
        EXPECT_EQ(Stored(), 1);
        // Asked for directly, to show that the run itself is marked as finished and not merely
        // idle.
        LogInstallApi::Instance().check();
        EXPECT_EQ(http->requests.size(), 1u) << "no second try in this run";
        NewRun();
        StartServices();
        // One and not two, because NewRun put in a new fake client with an empty request list.
        EXPECT_EQ(http->requests.size(), 1u) << "the next start tries again";
    }
}

// Space becomes %20, '&' becomes %26 and '=' becomes %3D, so the text after '&' stays part of idfa
// and does not become a parameter of its own. The country is also put in lower case: "U&S" is sent
// as "u%26s".
TEST_F(InstallReportTest, ValuesAreEscapedInTheQuery) {
    engine->settings().Set("package_id", "com.tolvo siegerun");
    PrefsUtil::Instance().setString("mem_countryId", "U&S");
    StartServices("id with space&more=1");
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].url,
              "https://track.test/api/trackinginstall?package_name=com.tolvo%20siegerun"
              "&idfa=id%20with%20space%26more%3D1&country=u%26s");
}

// Each case takes away one condition and leaves the other two in place, so the silence can have
// only that cause.
TEST_F(InstallReportTest, NothingIsSentWithoutHostIdentifierOrNetwork) {
    struct Case {
        const char* name;
        std::string host;
        std::string adsId;
        bool reachable;
    };
    const Case cases[] = {
        {"no host set", "", "4f6b2c1e-aaaa", true},
        {"short identifier", "track.test", "abc", true},
        {"no network", "track.test", "4f6b2c1e-aaaa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        engine->settings().Set("install_tracking_host", c.host);
        device->reachable = c.reachable;
        device->adsId = "";  // the plugin's answer brings nothing either
        StartServices(c.adsId);
        // Waits for the device's answer and then lets frames handle it; otherwise the list might
        // be empty only because the answer was still on its way.
        device->Join();
        Frames(2);
        EXPECT_TRUE(http->requests.empty());
    }
}

// "track.test/" gains the scheme and loses its last slash, so the path does not begin with
// "//api".
TEST_F(InstallReportTest, HostWithoutSchemeGetsHttps) {
    engine->settings().Set("install_tracking_host", "track.test/");
    EXPECT_EQ(LogInstallApi::BuildUrl("p", "i", "c"),
              "https://track.test/api/trackinginstall?package_name=p&idfa=i&country=c");
}

// The empty stored identifier makes GameHelper ask the device. One frame is enough to ask; the
// report goes out only after the answer has been joined and a later frame has handled it.
TEST_F(InstallReportTest, ReportWaitsForTheAdvertisingIdentifier) {
    device->adsId = "9a8b7c6d-1111";
    StartServices("", 1);  // plugin answers wait for the next frame's drain
    EXPECT_EQ(device->adsRequests, 1);
    EXPECT_TRUE(http->requests.empty()) << "no identifier yet";
    device->Join();
    Frames(2);
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_NE(http->requests[0].url.find("&idfa=9a8b7c6d-1111&"), std::string::npos);
}

// isLoading is true from the call until a frame has delivered the answer. 201 counts as success
// just as 200 does, and a 404 with an empty body is reported with the text "HTTP 404". The second
// call uses the form without a body.
TEST(ApiManagerStandalone, PostSendsJsonBodyAndReportsTheAnswer) {
    eng::Engine engine;
    auto h = std::make_unique<sdktest::FakeHttp>();
    sdktest::FakeHttp* http = h.get();
    eng::Services::Current().http = std::move(h);
    auto* api = eng::GameObject::Create("Api")->AddComponent<Myapi::ApiManager>();
    std::vector<std::string> got;
    api->postRequest(
        "https://x.test/a", std::string(R"({"k":1})"),
        [&](bool ok, const std::string& text) { got.push_back((ok ? "ok:" : "err:") + text); });
    EXPECT_TRUE(api->isLoading);
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].contentType, "application/json");
    EXPECT_EQ(http->requests[0].body, R"({"k":1})");
    http->Answer(0, 201, "made");
    engine.Run(2);
    EXPECT_FALSE(api->isLoading);
    api->postRequest("https://x.test/b", [&](bool ok, const std::string& text) {
        got.push_back((ok ? "ok:" : "err:") + text);
    });
    http->Answer(1, 404, "");
    engine.Run(2);
    EXPECT_EQ(got, (std::vector<std::string>{"ok:made", "err:HTTP 404"}));
}

// Both requests are open when the older one is answered. That answer must vanish without ending
// the wait for the newer one, which still reaches its own callback.
TEST(ApiManagerStandalone, AReplacedRequestsAnswerIsDropped) {
    eng::Engine engine;
    auto h = std::make_unique<sdktest::FakeHttp>();
    sdktest::FakeHttp* http = h.get();
    eng::Services::Current().http = std::move(h);
    auto* api = eng::GameObject::Create("Api")->AddComponent<Myapi::ApiManager>();
    std::vector<std::string> got;
    api->getRequest("https://x.test/1",
                    [&](bool, const std::string& t) { got.push_back("first:" + t); });
    api->getRequest("https://x.test/2",
                    [&](bool, const std::string& t) { got.push_back("second:" + t); });
    http->Answer(0, 200, "one");
    engine.Run(2);
    EXPECT_TRUE(got.empty()) << "the first answer must not reach the second caller";
    http->Answer(1, 200, "two");
    engine.Run(2);
    EXPECT_EQ(got, (std::vector<std::string>{"second:two"}));
}

}  // namespace
