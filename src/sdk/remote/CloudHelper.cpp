/*
 * Brings up the cloud services, copies remote configuration into stored preferences and relays
 * events. Awake claims the single instance and loads saved values; Start asks for the dependency
 * check, whose result reaches OnServicesReady. That starts push and a fetch, and a successful
 * fetch leads to parserConfig. The check's state and its list of waiting callbacks are static and
 * shared under listLock_. Asynchronous results look up Instance again instead of capturing a
 * pointer, so the helper is skipped if it is gone by then.
 */
#include "sdk/remote/CloudHelper.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/services/Services.h"
#include "sdk/PrefsUtil.h"
#include "sdk/device/MainThreadDispatcher.h"
#include "sdk/device/SdkHooks.h"
#include "sdk/device/SdkUtil.h"

ENG_REGISTER_COMPONENT(tolvo::sdk::CloudHelper)

namespace tolvo::sdk {
namespace {

// Pairs a remote key with the stored preference it overwrites. The preference is left alone when
// the key has no usable value.
struct RemoteIntKey {
    const char* remoteKey;
    IntPref* pref;
};

// Read in this order after every successful fetch.
const RemoteIntKey kRemoteInts[] = {
    {"per_get_key_gift", &PrefsUtil::PerGetKeyAndGift},
    {"per_get_only_key_or_gift", &PrefsUtil::PerGetOnlyKeyOrGift},
    {"IsShowBtnCloseRatePn", &PrefsUtil::isShowBtnCloseRatePn},
    {"LvShowRate1", &PrefsUtil::levelShowRating1},
    {"LvShowRate2", &PrefsUtil::levelShowRating2},
    {"cf_sensitivity_Android", &PrefsUtil::sensitivity},
    {"cf_min_velocity_hoz_Android", &PrefsUtil::minVelocityHoz},
    {"cf_max_velocity_hoz_Android", &PrefsUtil::maxVelocityHoz},
};

void ClampStored(IntPref& pref, int lo, int hi) {
    int v = pref;
    int c = std::clamp(v, lo, hi);
    // Written back only when out of range: with limits 30 and 80, a stored 95 becomes 80 and a
    // stored 50 causes no write.
    if (c != v) {
        pref = c;
    }
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

void CloudHelper::Awake() {
    // A duplicate removes its whole game object. Start and OnDestroy compare Instance as well, so
    // the duplicate neither starts the services nor resets the shared state on its way out.
    if (Instance && Instance != this) {
        eng::Destroy(&gameObject());
        return;
    }
    Instance = this;
    // Loaded before any service answers, so the values of the last run are available meanwhile.
    verapp = PrefsUtil::Instance().getInt(kVerappKey, 100);
    isPostData = PrefsUtil::Instance().getInt(kPostDataKey, 0);
    gcm_id = PrefsUtil::Instance().getString(kGcmKey, "");
    if (auto* engineAnalytics = eng::Services::Current().engineAnalytics.get()) {
        engineAnalytics->CustomEvent("Login", {{"Login", "1"}});
    }
}

void CloudHelper::Start() {
    if (Instance != this) {
        return;
    }
    // Stays 0 until the check succeeds; events logged before that go to engine analytics only.
    statusInitCloud = 0;
    Initialize([](int status) {
        if (Instance) {
            Instance->OnServicesReady(status);
        }
    });
}

void CloudHelper::OnDestroy() {
    if (Instance != this) {
        return;
    }
    if (auto* push = eng::Services::Current().push.get()) {
        push->Stop();
    }
    Instance = nullptr;
    // The helper lives for the whole run, so its end is the end of the run.
    ResetClassState();
}

// --- service check ---

void CloudHelper::Initialize(ReadyCallback callback) {
    // The decision is made under the lock and carried out after it, so neither the callback nor
    // the service call runs with the lock held.
    bool finished = false;
    bool startCheck = false;
    int status = kStatusUnknown;
    {
        std::lock_guard lock(listLock_);
        if (initialized_) {
            finished = true;
            status = dependencyStatus_;
        } else {
            // `callback` is moved-from after this; what it holds now is unspecified.
            initializedMethods_.push_back(std::move(callback));
            // Only the caller that finds no check running starts one; the others just wait in the
            // list.
            startCheck = !checkRunning_;
            checkRunning_ = true;
        }
    }
    // After a finished check the callback runs at once, inside this call, with the remembered
    // status.
    if (finished) {
        if (callback) {
            callback(status);
        }
        return;
    }
    if (!startCheck) {
        return;
    }
    eng::RemoteConfig* remote = eng::Services::Current().remoteConfig.get();
    if (!remote) {
        SdkUtil::logW("mysdk: no remote configuration service; services stay off");
        // Finishing with the unknown status calls the waiting callbacks instead of leaving them
        // pending. It also marks the check as done, so later callers get the same status until
        // ResetClassState.
        CallInitializedMethods(kStatusUnknown);
        return;
    }
    remote->CheckDependencies([](int result) { CallInitializedMethods(result); });
}

void CloudHelper::CallInitializedMethods(int status) {
    std::vector<ReadyCallback> waiting;
    {
        std::lock_guard lock(listLock_);
        dependencyStatus_ = status;
        initialized_ = true;
        checkRunning_ = false;
        // Emptying the list in the same locked step that sets initialized_ means no callback is
        // lost or called twice: one added earlier is taken here, and one that comes later sees the
        // finished state.
        waiting.swap(initializedMethods_);
    }
    // Called outside the lock: a callback may call Initialize again.
    for (auto& cb : waiting) {
        if (cb) {
            cb(status);
        }
    }
}

// True once a check has ended, even with a bad result; dependencyStatus tells whether the services
// are available.
bool CloudHelper::initialized() {
    std::lock_guard lock(listLock_);
    return initialized_;
}

int CloudHelper::dependencyStatus() {
    std::lock_guard lock(listLock_);
    return dependencyStatus_;
}

// Waiting callbacks are dropped without being called, and the next Initialize starts a new check.
void CloudHelper::ResetClassState() {
    std::lock_guard lock(listLock_);
    initializedMethods_.clear();
    dependencyStatus_ = kStatusUnknown;
    initialized_ = false;
    checkRunning_ = false;
}

void CloudHelper::OnServicesReady(int status) {
    if (status != kStatusAvailable) {
        SdkUtil::logW("mysdk: cloud services not available status=" + std::to_string(status));
        return;
    }
    // Opens the gate tested by AppAnalyticsReady, so from here on events reach app analytics too.
    statusInitCloud = 1;
    eng::Services& services = eng::Services::Current();
    if (services.appAnalytics) {
        services.appAnalytics->LogLogin();
    }
    if (services.push) {
        // Either callback may come on a service thread: log there, act on the main thread.
        services.push->Start(
            [](const std::string& token) {
                SdkUtil::logd("mysdk: push token=" + token);
                if (token.empty()) {
                    return;
                }
                MainThreadDispatcher::Post([token] {
                    if (Instance) {
                        Instance->gcm_id = token;
                    }
                    PrefsUtil::Instance().setString(kGcmKey, token);
                });
            },
            [](const eng::PushMessage& message) {
                SdkUtil::logd("mysdk: push message from=" + message.from +
                              " data=" + message.rawData);
                for (const auto& [k, v] : message.data) {
                    SdkUtil::logd("mysdk: push message " + k + "=" + v);
                }
            });
    }
    if (services.remoteConfig) {
        services.remoteConfig->Fetch([](eng::FetchStatus result) {
            if (Instance) {
                Instance->OnFetched(static_cast<int>(result));
            }
        });
    }
}

void CloudHelper::OnFetched(int fetchStatus) {
    auto result = static_cast<eng::FetchStatus>(fetchStatus);
    if (result != eng::FetchStatus::Success) {
        const char* why = result == eng::FetchStatus::Throttled ? "throttled"
                          : result == eng::FetchStatus::Pending ? "still pending"
                                                                : "failed";
        SdkUtil::logW(std::string("mysdk: remote fetch ") + why + "; stored values kept");
        return;
    }
    // Activation comes before the parse, which is meant to read the newly fetched values.
    eng::Services::Current().remoteConfig->Activate();
    bool posted = MainThreadDispatcher::Post([] {
        if (Instance) {
            Instance->parserConfig();
        }
    });
    if (!posted) {
        parserConfig();  // already on the main thread
    }
}

// --- remote values ---

std::optional<int> CloudHelper::RemoteInt(const std::string& key) {
    eng::RemoteConfig* remote = eng::Services::Current().remoteConfig.get();
    if (!remote) {
        return std::nullopt;
    }
    std::optional<std::string> raw = remote->GetString(key);
    // A missing or empty value counts as not configured and is passed over without a log line,
    // unlike a malformed one.
    if (!raw || raw->empty()) {
        return std::nullopt;
    }
    std::string text = Trim(*raw);
    int64_t value = 0;
    // Parsed in 64 bits so that the range check below can work: "3000000000" parses but exceeds
    // int and is refused. " 42 " gives 42 after trimming, while "42.5" stops at the dot and fails
    // the test that the whole text was used.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        SdkUtil::logW("mysdk: remote " + key + "='" + eng::TextPreview(*raw, 40) +
                      "' is not an integer; stored value kept");
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Handles the region table first, then the integer settings. A bad table is only logged, so it
// does not hold back the integers.
void CloudHelper::parserConfig() {
    eng::RemoteConfig* remote = eng::Services::Current().remoteConfig.get();
    std::optional<std::string> region = remote ? remote->GetString("ads_region") : std::nullopt;
    if (region && !region->empty()) {
        std::string error;
        // The ordered variant keeps the members in document order for the hook.
        nlohmann::ordered_json table = eng::ParseOrderedJson(*region, &error);
        if (table.is_discarded() || !table.is_object()) {
            error = "ads_region is not a JSON object" +
                    (table.is_discarded() ? " (" + error + ")" : std::string());
        } else if (!SdkHooks::onRegionTable) {
            error = "no ads layer hooked for the region table";
        } else {
            // An exception from the hook becomes a log message; otherwise it would skip
            // parserOtherConfig.
            try {
                error = SdkHooks::onRegionTable(table);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        // An empty error means the table was accepted; only then is the region configuration
        // applied.
        if (!error.empty()) {
            SdkUtil::logW("mysdk: ex=" + error);
        } else if (SdkHooks::configWithRegion) {
            SdkHooks::configWithRegion();
        }
    }
    parserOtherConfig();
}

void CloudHelper::parserOtherConfig() {
    for (const RemoteIntKey& entry : kRemoteInts) {
        if (std::optional<int> v = RemoteInt(entry.remoteKey)) {
            *entry.pref = *v;
        }
    }
    // The limits are applied even if no remote value arrived, so an out-of-range stored value is
    // corrected too. The two velocity ranges meet at 12, so the minimum cannot end up above the
    // maximum.
    ClampStored(PrefsUtil::sensitivity, 30, 80);
    ClampStored(PrefsUtil::minVelocityHoz, 5, 12);
    ClampStored(PrefsUtil::maxVelocityHoz, 12, 20);
}

// --- event relay ---

namespace {
bool AppAnalyticsReady() {
    return CloudHelper::Instance && CloudHelper::Instance->statusInitCloud == 1;
}

// Has no readiness gate: it needs only the service itself, so events sent before the dependency
// check ends still arrive here.
void EngineEvent(const std::string& name, std::map<std::string, std::string> params) {
    if (auto* engineAnalytics = eng::Services::Current().engineAnalytics.get()) {
        engineAnalytics->CustomEvent(name, params);
    }
}
}  // namespace

// The two destinations are independent; an event skipped by one is still offered to the other.
void CloudHelper::logEvent(const std::string& title) {
    auto* app = eng::Services::Current().appAnalytics.get();
    if (AppAnalyticsReady() && app) {
        app->LogEvent(title);
    }
    EngineEvent(title, {});
}

void CloudHelper::logEvent(const std::string& name, const std::string& parameter, int value) {
    auto* app = eng::Services::Current().appAnalytics.get();
    if (AppAnalyticsReady() && app) {
        // App analytics gets the number as a double, engine analytics gets it as text.
        app->LogEvent(name, parameter, static_cast<double>(value));
    }
    EngineEvent(name, {{parameter, std::to_string(value)}});
}

void CloudHelper::logEvent(const std::string& name, const std::string& parameter,
                           const std::string& value) {
    auto* app = eng::Services::Current().appAnalytics.get();
    if (AppAnalyticsReady() && app) {
        app->LogEvent(name, parameter, value);
    }
    EngineEvent(name, {{parameter, value}});
}

void CloudHelper::setUserProperty(const std::string& name, const std::string& property) {
    auto* app = eng::Services::Current().appAnalytics.get();
    // Nothing is queued and engine analytics has no counterpart here, so a property set before the
    // services are ready is dropped and has to be set again.
    if (AppAnalyticsReady() && app) {
        app->SetUserProperty(name, property);
    }
}

}  // namespace tolvo::sdk
