#pragma once
// Push messaging on the desktop: there is no push server, so no message ever
// arrives. The device token is generated on first start (64 hex digits), kept
// in <data>/push_token and reported through `onToken` from a worker thread
// shortly after Start. Stop (or the destructor) waits for that thread, so no
// callback runs after it returns.

#include <memory>

#include "platform/services/RemoteConfig.h"
#include "platform/services/TaskThread.h"
#include "platform/storage/DataFiles.h"

namespace eng {

class LocalPushMessaging : public PushMessaging {
  public:
    // Keeps the token in the current engine's data folder.
    LocalPushMessaging();
    explicit LocalPushMessaging(DataFiles files);
    ~LocalPushMessaging() override;

    void Start(std::function<void(const std::string& token)> onToken,
               std::function<void(const PushMessage&)> onMessage) override;
    void Stop() override;

  private:
    DataFiles files_;
    std::unique_ptr<TaskThread> worker_;
};

}  // namespace eng
