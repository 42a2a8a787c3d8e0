/*
 * Sends the install report and keeps its progress in one stored counter. check() decides whether a
 * report is due, builds the URL and starts the request. The decoded answer comes back to Process,
 * which stores the outcome and may call check() again at once.
 */
#include "sdk/api/LogInstallApi.h"

#include "platform/core/Settings.h"
#include "sdk/PrefsUtil.h"
#include "sdk/device/GameHelper.h"
#include "sdk/device/GameHelperAndroid.h"
#include "sdk/device/SdkUtil.h"

namespace Myapi {

using tolvo::sdk::GameHelper;
using tolvo::sdk::PrefsUtil;
using tolvo::sdk::SdkUtil;

std::string LogInstallApi::BuildUrl(const std::string& packageName, const std::string& idfa,
                                    const std::string& country) {
    std::string host = eng::Settings::Current().GetString("install_tracking_host", "");
    if (host.empty()) {
        return {};
    }
    if (host.find("://") == std::string::npos) {
        host = "https://" + host;
    }
    // The path appended below begins with a slash, so trailing ones are removed to avoid doubling
    // it.
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    return host + "/api/trackinginstall?package_name=" + EscapeURL(packageName) +
           "&idfa=" + EscapeURL(idfa) + "&country=" + EscapeURL(SdkUtil::toLowerAscii(country));
}

void LogInstallApi::check() {
    // Values above 2 cover both final states: 3 after the third refusal and 10 after acceptance.
    if (PrefsUtil::Instance().getInt(kCheckKey, 0) > 2 || isRequesting ||
        !tolvo::plugin::Android::GameHelperAndroid::IsNetworkReachable()) {
        return;
    }
    GameHelper* helper = GameHelper::Instance;
    if (!helper || helper->AdsIdentify.size() <= 3) {
        return;  // the identifier arrives later and that call retries
    }
    std::string url = BuildUrl(GameHelper::PackageId(), helper->AdsIdentify, helper->countryId);
    if (url.empty()) {
        SdkUtil::logd("mysdk: install_tracking_host not set; install report skipped");
        return;
    }
    isRequesting = true;
    GetRequest(url);
}

void LogInstallApi::Process(const LogInstallOb& data) {
    if (data.status == 1) {
        SdkUtil::logd("mysdk: check install ok");
        PrefsUtil::Instance().setInt(kCheckKey, 10);
        return;
    }
    SdkUtil::logd("mysdk: check install status err");
    // An answer without `status` also counts as refused, since the field defaults to 0. The count
    // is stored and isRequesting cleared before check() tests both: refusals 1 and 2 send again at
    // once, while refusal 3 stores 3 and ends the tries.
    int n = PrefsUtil::Instance().getInt(kCheckKey, 0) + 1;
    PrefsUtil::Instance().setInt(kCheckKey, n);
    if (n <= 2) {
        SdkUtil::logd("mysdk: check install re check ischeck=" + std::to_string(n));
        isRequesting = false;
        check();
    }
}

// The stored count is untouched, so a failed transfer or an undecodable answer uses up none of the
// three tries.
void LogInstallApi::OnError(const std::string& error) {
    // isRequesting stays set: no more tries this run; the next start tries again.
    SdkUtil::logW("mysdk: check install err=" + error);
}

}  // namespace Myapi
