/*
 * Reports a stored or newly generated device token from a delayed task on its own TaskThread.
 * worker_ doubles as the started flag: Start refuses while it is set, and Stop clears it, so Start
 * works again afterwards.
 */
#include "platform/services/LocalPushMessaging.h"

#include "platform/core/Log.h"
#include "platform/core/NumberSettings.h"
#include "platform/core/Settings.h"
#include "platform/services/GeneratedIds.h"

namespace eng {

LocalPushMessaging::LocalPushMessaging() : LocalPushMessaging(DataFiles::Current()) {}

LocalPushMessaging::LocalPushMessaging(DataFiles files) : files_(std::move(files)) {}

LocalPushMessaging::~LocalPushMessaging() {
    Stop();
}

void LocalPushMessaging::Start(std::function<void(const std::string& token)> onToken,
                               std::function<void(const PushMessage&)> /*onMessage*/) {
    if (worker_) {
        Log::Warn("push: Start called twice; the first listener stays");
        return;
    }
    worker_ = std::make_unique<TaskThread>("push");
    int delay = Settings::Current().GetInt(kDeviceAnswerDelayMs);
    // The task takes copies of the files and the callback, so it needs nothing from this object.
    worker_->Post(
        [files = files_, onToken = std::move(onToken)] {
            std::string token = KeptId(
                files, "push_token", [](const std::string& t) { return IsHex(t, 64); },
                [] { return RandomHex(32); });
            if (onToken) {
                onToken(token);
            }
        },
        delay);
}

void LocalPushMessaging::Stop() {
    // Destroying the worker drops a token task still waiting out its delay, and `onToken` is then
    // not called. A threaded worker is joined, so `onToken` must not call Stop itself.
    worker_.reset();
}

}  // namespace eng
