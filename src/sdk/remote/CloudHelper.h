#pragma once
// CloudHelper: starts the remote-configuration, app-analytics and
// push-messaging services, fetches the remote values once per start, turns
// them into saved settings and the ads region rules, and relays analytics
// events.
//
// Start-up: on the first frame it asks for the service check (Initialize);
// once the services are "available" (status 0) events also reach the app
// analytics, the push token is listened for and a fresh fetch starts. A
// successful fetch is activated and parsed on the main thread; anything else
// leaves the stored values in force. Service callbacks from other threads
// only log and post to MainThreadDispatcher. The waiting list of Initialize
// is guarded by its own lock; everything else is main thread only.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tolvo::sdk {

class CloudHelper : public eng::Component {
    ENG_COMPONENT(CloudHelper)

  public:
    static constexpr const char* kGcmKey = "get_gcm_id";
    static constexpr const char* kVerappKey = "mem_verapp";
    static constexpr const char* kPostDataKey = "mem_post_data";
    static constexpr int kStatusAvailable = 0;
    static constexpr int kStatusUnknown = 7;

    static inline CloudHelper* Instance = nullptr;

    int statusInitCloud = 0;  // 1 once the services are ready
    int verapp = 100;
    int isPostData = 0;
    std::string gcm_id;
    std::string playerName;       // spare
    int countRewardAd4heart = 0;  // spare

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- event relay (callable before the services are ready) ---
    static void logEvent(const std::string& title);
    static void logEvent(const std::string& name, const std::string& parameter, int value);
    static void logEvent(const std::string& name, const std::string& parameter,
                         const std::string& value);
    static void setUserProperty(const std::string& name, const std::string& property);

    // --- service check ---
    using ReadyCallback = std::function<void(int status)>;
    // Calls `callback` with the check's status: at once when the check has
    // finished, else when it does (on the main thread).
    static void Initialize(ReadyCallback callback);
    static bool initialized();
    static int dependencyStatus();

    // --- remote values (main thread) ---
    void parserConfig();
    void parserOtherConfig();
    // The integer reading of a remote value; nullopt (logged when malformed) for
    // an absent, empty or non-integer text.
    static std::optional<int> RemoteInt(const std::string& key);

  private:
    void OnServicesReady(int status);
    void OnFetched(int fetchStatus);
    static void CallInitializedMethods(int status);
    static void ResetClassState();

    static inline std::mutex listLock_;
    static inline std::vector<ReadyCallback> initializedMethods_;
    static inline int dependencyStatus_ = kStatusUnknown;
    static inline bool initialized_ = false;
    static inline bool checkRunning_ = false;
};

}  // namespace tolvo::sdk
