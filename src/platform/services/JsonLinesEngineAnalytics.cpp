/*
 * Records custom engine events through a JsonLinesLog of its own, so they fill a separate batch
 * from the app analytics even though both read the same URL and batch size settings.
 */
#include "platform/services/JsonLinesEngineAnalytics.h"

#include "platform/core/Clock.h"
#include "platform/core/NumberSettings.h"
#include "platform/core/Settings.h"
#include "platform/services/JsonLinesAppAnalytics.h"

namespace eng {

JsonLinesEngineAnalytics::JsonLinesEngineAnalytics(HttpClient* http)
    : log_(AnalyticsPath("engine.jsonl"), http, Settings::Current().GetString("analytics_url"),
           Settings::Current().GetInt(kAnalyticsBatchSize)) {}

void JsonLinesEngineAnalytics::CustomEvent(const std::string& name,
                                           const std::map<std::string, std::string>& params) {
    // The map becomes a JSON object, {} when empty.
    log_.Append(
        {{"ts", Clock::Current().NowMs()}, {"type", "event"}, {"name", name}, {"params", params}});
}

}  // namespace eng
