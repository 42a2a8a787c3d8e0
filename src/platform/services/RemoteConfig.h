#pragma once
// Remote configuration, app analytics, engine analytics, push messaging and
// attribution: the outside services of the service layer. Completions named
// "on the main thread" arrive through the main-thread queue; others may come
// from any thread.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class FetchStatus { Success, Failure, Throttled, Pending };

class RemoteConfig {
  public:
    virtual ~RemoteConfig() = default;
    // The platform's asynchronous dependency check; `done(status)` on the main thread,
    // status 0 = available.
    virtual void CheckDependencies(std::function<void(int status)> done) = 0;
    // Fetches fresh values (no cache) and reports on the main thread.
    virtual void Fetch(std::function<void(FetchStatus)> done) = 0;
    // Makes the last fetched values the active ones.
    virtual void Activate() = 0;
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual std::vector<std::string> Keys() const = 0;
};

class AppAnalytics {
  public:
    virtual ~AppAnalytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::string& param,
                          const std::string& value) = 0;
    virtual void LogEvent(const std::string& name, const std::string& param, double value) = 0;
    virtual void LogLogin() = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// The engine's own analytics: custom events with a parameter map.
class EngineAnalytics {
  public:
    virtual ~EngineAnalytics() = default;
    virtual void CustomEvent(const std::string& name,
                             const std::map<std::string, std::string>& params) = 0;
};

struct PushMessage {
    std::string from;
    std::string rawData;
    std::map<std::string, std::string> data;
};

class PushMessaging {
  public:
    virtual ~PushMessaging() = default;
    // `onToken`/`onMessage` may be called from any thread.
    virtual void Start(std::function<void(const std::string& token)> onToken,
                       std::function<void(const PushMessage&)> onMessage) = 0;
    virtual void Stop() = 0;
};

class Attribution {
  public:
    virtual ~Attribution() = default;
    // `token`: the event's 6-character token; partner parameters in order.
    virtual void TrackEvent(
        const std::string& token,
        const std::vector<std::pair<std::string, std::string>>& partnerParams) = 0;
};

}  // namespace eng
