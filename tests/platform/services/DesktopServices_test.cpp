/*
 * Installs the registered systems into an engine and checks that every service slot is filled,
 * that a service set beforehand is kept, and that a short run writes its files to the data folder.
 */
#include "platform/services/DesktopServices.h"

#include <gtest/gtest.h>

#include "platform/core/SystemRegistry.h"
#include "platform/net/TestSupport.h"
#include "platform/services/DesktopDevicePlugin.h"
#include "platform/services/HouseAdNetwork.h"

using namespace eng;

namespace {

// Does nothing with events; the test only cares whether this very object is still in place.
class NullAttribution : public Attribution {
  public:
    void TrackEvent(const std::string&,
                    const std::vector<std::pair<std::string, std::string>>&) override {}
};

TEST(DesktopServices, RegisteredSystemFillsEveryServiceAndKeepsTestDoubles) {
    test::TempDir dir;
    Engine engine(test::ConfigWithDataDir(dir.path()));
    // The slot takes ownership through reset. The raw pointer is kept only to compare identity and
    // must not be deleted here.
    auto* own = new NullAttribution;
    Services::Current().attribution.reset(own);  // set before the platform is installed
    InstallRegisteredSystems(engine, SystemFlags{true});

    Services& s = Services::Current();
    EXPECT_NE(s.http, nullptr);
    // The casts check the concrete type, as a non-null pointer alone would also accept some other
    // implementation.
    EXPECT_NE(dynamic_cast<HouseAdNetwork*>(s.ads.get()), nullptr);
    EXPECT_NE(s.remoteConfig, nullptr);
    EXPECT_NE(s.appAnalytics, nullptr);
    EXPECT_NE(s.engineAnalytics, nullptr);
    EXPECT_NE(s.push, nullptr);
    EXPECT_NE(dynamic_cast<DesktopDevicePlugin*>(s.device.get()), nullptr);
    EXPECT_EQ(s.attribution.get(), own);

    // A short headless run with the real services, then a clean shutdown.
    s.appAnalytics->LogEvent("smoke");
    s.ads->Init("", {}, {});
    engine.Run(10);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/analytics/app.jsonl"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/device_id"));
}

}  // namespace
