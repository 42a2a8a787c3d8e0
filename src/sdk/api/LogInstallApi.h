#pragma once
// LogInstallApi: reports the installation once to the install-tracking
// endpoint (GET <install_tracking_host>/api/trackinginstall?package_name=..&
// idfa=..&country=..). "key_is_check_install" holds 10 once accepted, else the
// number of refused answers; after three refusals the install is not reported
// again. A transport error stops this run only. Without the setting
// "install_tracking_host" nothing is sent. Main thread only.

#include "sdk/api/LogInstallOb.h"
#include "sdk/api/SingleTonApi.h"

namespace Myapi {

class LogInstallApi : public SingleTonApi<LogInstallApi, LogInstallOb> {
  public:
    static constexpr const char* kCheckKey = "key_is_check_install";

    bool isRequesting = false;

    // Sends the report when it is due and the advertising identifier is known.
    void check();

    void OnError(const std::string& error) override;
    void Process(const LogInstallOb& data) override;

    // The request URL for these values, or "" when no host is set.
    static std::string BuildUrl(const std::string& packageName, const std::string& idfa,
                                const std::string& country);

  private:
    friend class SingleTonApi<LogInstallApi, LogInstallOb>;
    LogInstallApi() = default;
};

}  // namespace Myapi
