#pragma once
// App analytics on the desktop: every event and user property becomes one
// JSON line in <data>/analytics/app.jsonl
//   {"ts": ms, "type": "event", "name": ..., "params": {...}}
//   {"ts": ms, "type": "user_property", "name": ..., "value": ...}
// and, with the setting `analytics_url`, is posted there in batches of
// `analytics_batch_size` (default 20) lines. Timestamps come from
// Clock::Current(). Thread-safe.

#include "platform/services/JsonLinesLog.h"
#include "platform/services/RemoteConfig.h"

namespace eng {

class JsonLinesAppAnalytics : public AppAnalytics {
  public:
    // Writes into the current engine's data folder; `http` may be null.
    explicit JsonLinesAppAnalytics(HttpClient* http);

    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& param,
                  const std::string& value) override;
    void LogEvent(const std::string& name, const std::string& param, double value) override;
    void LogLogin() override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    JsonLinesLog& log() { return log_; }

  private:
    void Event(const std::string& name, nlohmann::json params);

    JsonLinesLog log_;
};

// Where an analytics file of the current engine goes ("" without a data folder).
std::string AnalyticsPath(const std::string& fileName);

}  // namespace eng
