/*
 * Thin wrappers over the engine's clock and log, plus one ASCII lower-casing helper.
 */
#include "sdk/device/SdkUtil.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

namespace tolvo::sdk {

int64_t SdkUtil::systemCurrentMiliseconds() {
    return eng::Clock::Current().NowMs();
}

void SdkUtil::logd(const std::string& text) {
    // The text goes in as an argument, so braces inside it are not read as placeholders.
    eng::Log::Debug("{}", text);
}

void SdkUtil::logW(const std::string& text) {
    eng::Log::Warn("{}", text);
}

void SdkUtil::logE(const std::string& text) {
    eng::Log::Error("{}", text);
}

std::string SdkUtil::toLowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace tolvo::sdk
