/*
 * Downloads settings as one JSON object and serves them as strings in two stages. Fetch parks the
 * converted members in the shared state's `fetched`; Activate moves them to `active`, the map that
 * GetString and Keys read. Readers therefore see no change until Activate follows a successful
 * fetch.
 */
#include "platform/services/HttpRemoteConfig.h"

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace eng {

HttpRemoteConfig::HttpRemoteConfig(HttpClient& http, MainThreadQueue& queue)
    : http_(http), queue_(queue), state_(std::make_shared<State>()) {}

HttpRemoteConfig::HttpRemoteConfig(HttpClient& http)
    : HttpRemoteConfig(http, Engine::Current().mainQueue()) {}

void HttpRemoteConfig::CheckDependencies(std::function<void(int status)> done) {
    // Nothing to install or repair on the desktop: always available.
    if (done) {
        queue_.Enqueue([done = std::move(done)] { done(0); });
    }
}

std::string HttpRemoteConfig::ValueText(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return "";
    }
    // Compact text, so [1, 2] gives "[1,2]" and true gives "true". With the replace handler,
    // invalid UTF-8 becomes U+FFFD; the default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void HttpRemoteConfig::Fetch(std::function<void(FetchStatus)> done) {
    auto report = [done](FetchStatus status) {
        if (done) {
            done(status);
        }
    };
    std::string url = Settings::Current().GetString("remote_config_url");
    if (url.empty()) {
        Log::Info("remote config: no remote_config_url setting; running on the stored values");
        queue_.Enqueue([report] { report(FetchStatus::Failure); });
        return;
    }
    // The callback holds only a weak reference and never touches `this`. If the object is gone
    // when the answer comes, the callback stops there and `done` is not called.
    std::weak_ptr<State> weak = state_;
    http_.Get(url, [weak, report, url = UrlForLog(url)](const HttpResponse& r) {
        auto state = weak.lock();
        if (!state) {
            return;
        }
        if (!r.ok()) {
            Log::Warn("remote config: fetching {} failed (status {}{}{}); the stored values stay",
                      url, r.status, r.error.empty() ? "" : ", ", r.error);
            report(FetchStatus::Failure);
            return;
        }
        std::string error;
        nlohmann::json doc = ParseJson(r.body, &error);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Warn(
                "remote config: the answer of {} is not a JSON object ({}); the stored values stay",
                url, doc.is_discarded() ? error : "starts " + TextPreview(r.body, 40));
            report(FetchStatus::Failure);
            return;
        }
        std::map<std::string, std::string> values;
        for (auto& [key, value] : doc.items()) {
            values[key] = ValueText(value);
        }
        Log::Info("remote config: {} values fetched", values.size());
        // Replaces an earlier fetch that was never activated; the two are not merged. It is stored
        // before the report, so `done` may call Activate at once.
        state->fetched = std::move(values);
        report(FetchStatus::Success);
    });
}

void HttpRemoteConfig::Activate() {
    if (!state_->fetched) {
        Log::Debug("remote config: nothing fetched to activate");
        return;
    }
    state_->active = std::move(*state_->fetched);
    // A moved-from optional still counts as filled. Without the reset, a second Activate would
    // overwrite the active values with whatever the move left.
    state_->fetched.reset();
}

// A member that was null in the document gives "", while a key that was absent gives nullopt.
std::optional<std::string> HttpRemoteConfig::GetString(const std::string& key) const {
    auto it = state_->active.find(key);
    if (it == state_->active.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> HttpRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : state_->active) {
        keys.push_back(key);
    }
    return keys;
}

}  // namespace eng
