#pragma once
// Debug log lines. Everything goes to stderr; once Log::Init names a file, to
// that file too. The level comes from the command line (--log-level).
// Safe to call from any thread.

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>

namespace eng::Log {

enum class Level { Trace, Debug, Info, Warn, Error, Off };

// Parses "trace", "debug", "info", "warn", "error" or "off"; false when unknown.
bool ParseLevel(std::string_view text, Level& out);
void SetLevel(Level level);
Level GetLevel();
// Adds a log file (directories are created); a failure is logged and ignored.
void Init(Level level, const std::string& logFile = "");
// Lines logged while a capture is active are also kept in memory (tests read them).
void BeginCapture();
std::string EndCapture();

spdlog::logger& Logger();

template <class... A>
void Trace(spdlog::format_string_t<A...> fmt, A&&... args) {
    Logger().trace(fmt, std::forward<A>(args)...);
}
template <class... A>
void Debug(spdlog::format_string_t<A...> fmt, A&&... args) {
    Logger().debug(fmt, std::forward<A>(args)...);
}
template <class... A>
void Info(spdlog::format_string_t<A...> fmt, A&&... args) {
    Logger().info(fmt, std::forward<A>(args)...);
}
template <class... A>
void Warn(spdlog::format_string_t<A...> fmt, A&&... args) {
    Logger().warn(fmt, std::forward<A>(args)...);
}
template <class... A>
void Error(spdlog::format_string_t<A...> fmt, A&&... args) {
    Logger().error(fmt, std::forward<A>(args)...);
}

}  // namespace eng::Log
