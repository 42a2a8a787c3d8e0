#pragma once
// Where the service layer finds the outside services. The runtime installs
// the desktop implementations; tests replace any of them with their own.
// Main thread only (the services themselves are thread-safe where they say so).

#include <memory>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AdMediation.h"
#include "platform/services/DevicePlugin.h"
#include "platform/services/RemoteConfig.h"

namespace eng {

class Services : public EngineSystem {
  public:
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<AdMediation> ads;
    std::unique_ptr<RemoteConfig> remoteConfig;
    std::unique_ptr<AppAnalytics> appAnalytics;
    std::unique_ptr<EngineAnalytics> engineAnalytics;
    std::unique_ptr<PushMessaging> push;
    std::unique_ptr<Attribution> attribution;
    std::unique_ptr<DevicePlugin> device;

    // The current engine's services; null members mean "not available here".
    static Services& Current();
};

}  // namespace eng
