/*
 * Links a request kind to the shared ApiManager: the request methods pass on a completion that
 * captures `this`, and Done turns its success flag into onLoadOk or onLoadErr.
 */
#include "sdk/api/BaseApi.h"

#include "sdk/api/ApiManager.h"
#include "sdk/device/SdkUtil.h"

namespace Myapi {

using tolvo::sdk::SdkUtil;

void BaseApi::Done(bool success, const std::string& text) {
    if (isLogContent) {
        SdkUtil::logd("mysdk: apicontent=" + text);
    }
    if (success) {
        onLoadOk(text);
    } else {
        onLoadErr(text);
    }
}

void BaseApi::GetRequest(const std::string& url) {
    // Without a manager the error handler runs before this call returns, so callers must have
    // their own state ready first.
    if (!ApiManager::Instance) {
        onLoadErr("no ApiManager in the scene");
        return;
    }
    ApiManager::Instance->getRequest(url,
                                     [this](bool ok, const std::string& text) { Done(ok, text); });
}

void BaseApi::PostRequest(const std::string& url) {
    if (!ApiManager::Instance) {
        onLoadErr("no ApiManager in the scene");
        return;
    }
    ApiManager::Instance->postRequest(url,
                                      [this](bool ok, const std::string& text) { Done(ok, text); });
}

void BaseApi::PostRequest(const std::string& url, const std::string& bytes) {
    if (!ApiManager::Instance) {
        onLoadErr("no ApiManager in the scene");
        return;
    }
    ApiManager::Instance->postRequest(url, bytes,
                                      [this](bool ok, const std::string& text) { Done(ok, text); });
}

// Works on bytes, so a UTF-8 "é" (C3 A9) becomes "%C3%A9". "/" and "%" are escaped too: pass
// single values, not a whole URL, and encode them once, since "%20" would become "%2520".
std::string BaseApi::EscapeURL(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned keeps c >> 4 within 0..15; a negative char would index outside kHex.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace Myapi
