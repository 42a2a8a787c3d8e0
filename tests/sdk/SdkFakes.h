/*
 * The fakes record what they are asked in public vectors and counters, and give back answers the
 * test has scripted. FakeHttp and FakeRemoteConfig post their answers to the current engine's main
 * queue, so a test must run a frame before a callback fires, while FakeDevice answers from threads
 * it owns. SdkTest owns the data folder, engine and clock; a test installs a fake, keeps the
 * returned pointer to script it, and calls Frames to let queued work run. LogCapture is
 * independent of the fixture.
 */
#pragma once
// Small stand-ins for the outside services, installed into
// eng::Services::Current() by the service-layer tests, and a fixture with a
// fresh engine on a temporary data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Services.h"
#include "sdk/device/SdkHooks.h"

namespace sdktest {

// Records requests; the test answers them. Answers reach the caller on the
// main thread in the next frame, as the real client's do.
class FakeHttp : public eng::HttpClient {
  public:
    struct Request {
        std::string method;
        std::string url;
        std::string body;
        std::string contentType;
        eng::HttpCallback done;
    };
    // In call order. Answered requests stay in the list, so an index keeps its meaning for the
    // whole test.
    std::vector<Request> requests;

    void Get(const std::string& url, eng::HttpCallback done) override {
        requests.push_back({"GET", url, "", "", std::move(done)});
    }
    void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>&,
                  eng::HttpCallback done) override {
        // The form fields are not recorded; a test sees only the address and the content type of a
        // form post.
        requests.push_back({"POST", url, "", "application/x-www-form-urlencoded", std::move(done)});
    }
    void PostRaw(const std::string& url, const std::string& body, const std::string& type,
                 eng::HttpCallback done) override {
        requests.push_back({"POST", url, body, type, std::move(done)});
    }
    // Text passes through unescaped, so tests can compare addresses with plain strings.
    std::string Escape(const std::string& text) const override { return text; }
    void SetTimeout(int) override {}

    // Answers request `i` (status 0 = transport error).
    void Answer(size_t i, int status, std::string body, std::string error = "") {
        // ASSERT_LT leaves only this function: a wrong index marks the test as failed and queues
        // nothing, but the calling test goes on.
        ASSERT_LT(i, requests.size());
        eng::HttpResponse res{status, std::move(body), std::move(error)};
        // Copied, not moved, so the recorded request stays whole, and the queued call does not
        // depend on the vector, which may grow before the next frame.
        auto done = requests[i].done;
        eng::Engine::Current().mainQueue().Enqueue([done, res] { done(res); });
    }
};

class FakeRemoteConfig : public eng::RemoteConfig {
  public:
    int dependencyStatus = 0;
    eng::FetchStatus fetchResult = eng::FetchStatus::Success;
    std::map<std::string, std::string> fetched;  // what the next fetch brings
    // What GetString and Keys read. A fetch does not change it; only Activate copies the fetched
    // values over.
    std::map<std::string, std::string> active;
    int checks = 0;
    int fetches = 0;
    std::function<void(int)> pendingCheck;  // when holdCheck is set
    bool holdCheck = false;

    void CheckDependencies(std::function<void(int)> done) override {
        ++checks;
        // A held check is answered only when the test calls pendingCheck itself. A second held
        // check replaces the first callback.
        if (holdCheck) {
            pendingCheck = std::move(done);
            return;
        }
        // The status is taken at the time of the call, so changing dependencyStatus before the
        // next frame does not alter this answer.
        int s = dependencyStatus;
        eng::Engine::Current().mainQueue().Enqueue([done, s] { done(s); });
    }
    void Fetch(std::function<void(eng::FetchStatus)> done) override {
        ++fetches;
        auto r = fetchResult;
        eng::Engine::Current().mainQueue().Enqueue([done, r] { done(r); });
    }
    // Replaces the whole map: a key that is absent from the fetched values is gone afterwards, not
    // kept from before.
    void Activate() override { active = fetched; }
    std::optional<std::string> GetString(const std::string& key) const override {
        auto it = active.find(key);
        // A key stored with an empty text still counts as present; only a missing key gives
        // nullopt.
        return it == active.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> k;
        for (const auto& [key, v] : active) {
            k.push_back(key);
        }
        return k;
    }
};

// Flattens each event into one string, so a test can compare a plain list: "name",
// "name:param=value" or "prop:name=value". Logins are only counted.
class FakeAppAnalytics : public eng::AppAnalytics {
  public:
    std::vector<std::string> events;
    int logins = 0;
    void LogEvent(const std::string& name) override { events.push_back(name); }
    void LogEvent(const std::string& name, const std::string& p, const std::string& v) override {
        events.push_back(name + ":" + p + "=" + v);
    }
    void LogEvent(const std::string& name, const std::string& p, double v) override {
        // The fraction is cut off, so 2.9 is recorded as "2".
        events.push_back(name + ":" + p + "=" + std::to_string(static_cast<int>(v)));
    }
    void LogLogin() override { ++logins; }
    void SetUserProperty(const std::string& n, const std::string& v) override {
        events.push_back("prop:" + n + "=" + v);
    }
};

class FakeEngineAnalytics : public eng::EngineAnalytics {
  public:
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    void CustomEvent(const std::string& name,
                     const std::map<std::string, std::string>& p) override {
        events.emplace_back(name, p);
    }
};

// Keeps the two callbacks so that the test can play the server by calling onToken and onMessage.
// Both are empty until Start has run, and calling an empty std::function throws. Stop is only
// counted and leaves the callbacks in place.
class FakePush : public eng::PushMessaging {
  public:
    std::function<void(const std::string&)> onToken;
    std::function<void(const eng::PushMessage&)> onMessage;
    int stops = 0;
    void Start(std::function<void(const std::string&)> t,
               std::function<void(const eng::PushMessage&)> m) override {
        onToken = std::move(t);
        onMessage = std::move(m);
    }
    void Stop() override { ++stops; }
};

class FakeAttribution : public eng::Attribution {
  public:
    struct Event {
        std::string token;
        // A list of pairs keeps the order and any repeated names just as the caller passed them.
        std::vector<std::pair<std::string, std::string>> params;
    };
    std::vector<Event> events;
    void TrackEvent(const std::string& token,
                    const std::vector<std::pair<std::string, std::string>>& params) override {
        events.push_back({token, params});
    }
};

// Answers from a thread of its own, like the platform plugin.
class FakeDevice : public eng::DevicePlugin {
  public:
    std::string country = "FR";
    std::string adsId = "4f6b2c1e-aaaa-bbbb-cccc-0123456789ab";
    bool reachable = true;
    int countryRequests = 0;
    int adsRequests = 0;
    // Amplitude first, then duration in milliseconds.
    std::vector<std::pair<int, int>> vibrations;
    std::vector<std::string> opened;
    std::vector<std::thread> threads;

    // Destroying a std::thread that is still joinable ends the process, so the threads are joined
    // first.
    ~FakeDevice() override { Join(); }
    // After this returns, each answer callback started so far has finished on its thread. A test
    // can call it to wait for the answers before checking their effect.
    void Join() {
        for (auto& t : threads) {
            if (t.joinable()) {
                t.join();
            }
        }
        threads.clear();
    }
    void RequestCountryCode(std::function<void(const std::string&)> answer) override {
        ++countryRequests;
        // The thread gets its own copy of the value, so the test may change country at once
        // without racing it.
        threads.emplace_back([answer, v = country] { answer(v); });
    }
    void RequestAdsIdentify(std::function<void(const std::string&)> answer) override {
        ++adsRequests;
        threads.emplace_back([answer, v = adsId] { answer(v); });
    }
    std::string DeviceId() const override { return "device-1"; }
    void Vibrate(int amplitude, int durationMs) override {
        vibrations.emplace_back(amplitude, durationMs);
    }
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    bool Share(const std::string&, const std::string&) override { return true; }
    bool IsNetworkReachable() const override { return reachable; }
};

// A fresh engine on its own data folder, with a manual clock and no hooks.
class SdkTest : public ::testing::Test {
  protected:
    std::filesystem::path dataDir;
    std::optional<eng::Engine> engine;
    eng::ManualClock clock;

    SdkTest() {
        char tmpl[] = "/tmp/sdktest-XXXXXX";
        // mkdtemp replaces the X characters in place and creates the folder, so each test gets a
        // folder of its own.
        dataDir = mkdtemp(tmpl);
        StartEngine();
        eng::Clock::SetCurrent(&clock);
    }
    ~SdkTest() override {
        // The order matters: the engine goes first, while the clock it may read and its data
        // folder still exist. The clock is a member, so it must be unset before it dies.
        engine.reset();
        eng::Clock::SetCurrent(nullptr);
        tolvo::sdk::SdkHooks::Clear();
        // With an error code, remove_all reports a failed deletion through it and does not throw a
        // filesystem error out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // Starts (or restarts, keeping the data folder) the engine: a new run of the app.
    void StartEngine(const std::string& assetsDir = "") {
        // The old engine is destroyed before the new one is built on the same folder.
        engine.reset();
        eng::EngineConfig cfg;
        cfg.dataDir = dataDir.string();
        cfg.assetsDir = assetsDir;
        engine.emplace(cfg);
    }
    eng::Services& services() { return eng::Services::Current(); }
    // Puts `fake` into a service slot of the running engine; the fake, to script it.
    template <class Slot, class Fake>
    static Fake* Install(Slot& slot, std::unique_ptr<Fake> fake) {
        // Taken before the move empties the pointer. The slot owns the fake from then on, so the
        // result is valid only while the slot keeps it.
        Fake* raw = fake.get();
        slot = std::move(fake);
        return raw;
    }
    void Frames(int n = 1) { engine->Run(n, 1.0f / 60.0f); }
};

// Collects the log lines written while it lives.
class LogCapture {
  public:
    // The old level is saved before it is lowered to Debug, so that the destructor can put it
    // back.
    LogCapture() : previous_(eng::Log::GetLevel()) {
        eng::Log::SetLevel(eng::Log::Level::Debug);
        eng::Log::BeginCapture();
    }
    ~LogCapture() {
        if (!ended_) {
            eng::Log::EndCapture();
        }
        eng::Log::SetLevel(previous_);
    }
    // Ends the capture, so lines written later are not collected, and is meant to be called once.
    // The level stays at Debug until the object is destroyed.
    std::string Text() {
        ended_ = true;
        return eng::Log::EndCapture();
    }

  private:
    eng::Log::Level previous_;
    bool ended_ = false;
};

}  // namespace sdktest
