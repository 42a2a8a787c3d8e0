#pragma once
// Attribution on the desktop: each tracked event is a JSON line in
// <data>/analytics/attribution.jsonl
//   {"ts": ms, "token": "abc123", "partner_params": [["key", "value"], ...]}
// with the partner parameters in the order given, and, with the setting
// `attribution_url`, is posted there at once (a JSON array of one line).
// A token that is not 6 lower-case letters or digits is logged and still
// recorded, so no event is lost to a mistyped setting. Thread-safe.

#include "platform/services/JsonLinesLog.h"
#include "platform/services/RemoteConfig.h"

namespace eng {

class JsonLinesAttribution : public Attribution {
  public:
    explicit JsonLinesAttribution(HttpClient* http);
    void TrackEvent(const std::string& token,
                    const std::vector<std::pair<std::string, std::string>>& partnerParams) override;
    JsonLinesLog& log() { return log_; }

    static bool IsValidToken(const std::string& token);

  private:
    JsonLinesLog log_;
};

}  // namespace eng
