/*
 * Fills the empty slots of a Services object with the desktop implementations and registers a
 * system that does so when an engine installs its systems. The HTTP client is the hub: remote
 * config, both analytics services and attribution are built around it, so it has to be in place
 * before them.
 */
#include "platform/services/DesktopServices.h"

#include "platform/core/SystemRegistry.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/services/DesktopDevicePlugin.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/JsonLinesAppAnalytics.h"
#include "platform/services/JsonLinesAttribution.h"
#include "platform/services/JsonLinesEngineAnalytics.h"
#include "platform/services/LocalPushMessaging.h"

namespace eng {

void InstallDesktopServices(Services& s, Engine& engine, bool headless) {
    // Declaration order in Services tears http down last, so the others can
    // still hand it their last posts.
    if (!s.http) {
        // Comes first because later constructors dereference or take the raw pointer from s.http;
        // they do not own it, so it must outlive them. A client set beforehand is shared in the
        // same way.
        s.http = std::make_unique<CurlHttpClient>(engine.mainQueue());
    }
    if (!s.ads) {
        s.ads = std::make_unique<HouseAdNetwork>(&engine);
    }
    if (!s.remoteConfig) {
        s.remoteConfig = std::make_unique<HttpRemoteConfig>(*s.http, engine.mainQueue());
    }
    if (!s.appAnalytics) {
        s.appAnalytics = std::make_unique<JsonLinesAppAnalytics>(s.http.get());
    }
    if (!s.engineAnalytics) {
        s.engineAnalytics = std::make_unique<JsonLinesEngineAnalytics>(s.http.get());
    }
    if (!s.push) {
        s.push = std::make_unique<LocalPushMessaging>(DataFiles(engine.dataDir()));
    }
    if (!s.attribution) {
        s.attribution = std::make_unique<JsonLinesAttribution>(s.http.get());
    }
    if (!s.device) {
        s.device = std::make_unique<DesktopDevicePlugin>(headless, DataFiles(engine.dataDir()));
    }
}

}  // namespace eng

// If the engine already has a Services, it is completed in place and nullptr is returned, as there
// is no new system to hand over. Otherwise a new one is filled before ownership passes to the
// caller.
ENG_REGISTER_SYSTEM("services.desktop",
                    [](eng::Engine& engine,
                       const eng::SystemFlags& flags) -> std::unique_ptr<eng::EngineSystem> {
                        if (auto* existing = engine.GetSystem<eng::Services>()) {
                            eng::InstallDesktopServices(*existing, engine, flags.headless);
                            return nullptr;
                        }
                        auto services = std::make_unique<eng::Services>();
                        eng::InstallDesktopServices(*services, engine, flags.headless);
                        return services;
                    })
