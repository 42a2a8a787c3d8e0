#pragma once
// The engine's analytics on the desktop: custom events as JSON lines in
// <data>/analytics/engine.jsonl
//   {"ts": ms, "type": "event", "name": ..., "params": {"key": "value", ...}}
// posted like the app analytics (settings `analytics_url`,
// `analytics_batch_size`). Thread-safe.

#include "platform/services/JsonLinesLog.h"
#include "platform/services/RemoteConfig.h"

namespace eng {

class JsonLinesEngineAnalytics : public EngineAnalytics {
  public:
    explicit JsonLinesEngineAnalytics(HttpClient* http);
    void CustomEvent(const std::string& name,
                     const std::map<std::string, std::string>& params) override;
    JsonLinesLog& log() { return log_; }

  private:
    JsonLinesLog log_;
};

}  // namespace eng
