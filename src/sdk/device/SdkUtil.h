#pragma once
// Wall-clock time and the service layer's debug log. Callable from any thread.

#include <cstdint>
#include <string>

namespace tolvo::sdk {

class SdkUtil {
  public:
    // Milliseconds since 1970-01-01 00:00 UTC, from the engine's clock (tests inject one).
    static int64_t systemCurrentMiliseconds();

    static void logd(const std::string& text);
    static void logW(const std::string& text);
    static void logE(const std::string& text);

    // ASCII lower case; other bytes (UTF-8 sequences) are kept.
    static std::string toLowerAscii(std::string text);
};

}  // namespace tolvo::sdk
