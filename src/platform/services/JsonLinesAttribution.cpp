/*
 * Writes each attribution event as one line through a JsonLinesLog whose batch size of 1 makes
 * every Append post at once when a collector is set.
 */
#include "platform/services/JsonLinesAttribution.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/JsonLinesAppAnalytics.h"

namespace eng {

JsonLinesAttribution::JsonLinesAttribution(HttpClient* http)
    : log_(AnalyticsPath("attribution.jsonl"), http,
           Settings::Current().GetString("attribution_url"), 1) {}

bool JsonLinesAttribution::IsValidToken(const std::string& token) {
    return token.size() == 6 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

void JsonLinesAttribution::TrackEvent(
    const std::string& token,
    const std::vector<std::pair<std::string, std::string>>& partnerParams) {
    if (!IsValidToken(token)) {
        Log::Warn(
            "attribution: event token '{}' is not 6 lower-case letters or digits; recorded "
            "anyway, check the token settings",
            token);
    }
    // Starts as an array so that an event without parameters is written as [] and not null.
    nlohmann::json params = nlohmann::json::array();
    for (const auto& [key, value] : partnerParams) {
        // Appends a two-element array such as ["key","value"]. Pairs in an array keep their order
        // and any repeated keys, which a JSON object would not.
        params.push_back({key, value});
    }
    log_.Append({{"ts", Clock::Current().NowMs()}, {"token", token}, {"partner_params", params}});
}

}  // namespace eng
