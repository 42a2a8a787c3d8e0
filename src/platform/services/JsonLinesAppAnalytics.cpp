/*
 * Shapes app events and user properties into JSON objects and hands them to one JsonLinesLog,
 * which writes, batches and posts them. The LogEvent overloads and LogLogin go through Event and
 * so share one line shape, while SetUserProperty builds its own. The timestamp is taken at the
 * call, not when a batch is posted.
 */
#include "platform/services/JsonLinesAppAnalytics.h"

#include "platform/core/Clock.h"
#include "platform/core/NumberSettings.h"
#include "platform/core/Settings.h"
#include "platform/storage/DataFiles.h"

namespace eng {

std::string AnalyticsPath(const std::string& fileName) {
    return DataFiles::Current().PathOf("analytics/" + fileName);
}

JsonLinesAppAnalytics::JsonLinesAppAnalytics(HttpClient* http)
    : log_(AnalyticsPath("app.jsonl"), http, Settings::Current().GetString("analytics_url"),
           Settings::Current().GetInt(kAnalyticsBatchSize)) {}

void JsonLinesAppAnalytics::Event(const std::string& name, nlohmann::json params) {
    log_.Append({{"ts", Clock::Current().NowMs()},
                 {"type", "event"},
                 {"name", name},
                 {"params", std::move(params)}});
}

void JsonLinesAppAnalytics::LogEvent(const std::string& name) {
    Event(name, nlohmann::json::object());
}

void JsonLinesAppAnalytics::LogEvent(const std::string& name, const std::string& param,
                                     const std::string& value) {
    // The nested braces build an object, not an array: "mode" and "hard" give {"mode":"hard"}.
    Event(name, {{param, value}});
}

void JsonLinesAppAnalytics::LogEvent(const std::string& name, const std::string& param,
                                     double value) {
    // The value stays a JSON number: "score" and 2.5 give {"score":2.5}, without quotes.
    Event(name, {{param, value}});
}

void JsonLinesAppAnalytics::LogLogin() {
    Event("login", nlohmann::json::object());
}

void JsonLinesAppAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    log_.Append({{"ts", Clock::Current().NowMs()},
                 {"type", "user_property"},
                 {"name", name},
                 {"value", value}});
}

}  // namespace eng
