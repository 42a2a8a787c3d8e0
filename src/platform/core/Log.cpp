#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>

namespace eng::Log {
namespace {

struct State {
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> captureSink;
    std::ostringstream captureStream;
    std::mutex mutex;
    Level level = Level::Info;
};

State& S() {
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(Level l) {
    switch (l) {
        case Level::Trace: return spdlog::level::trace;
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warn: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
        case Level::Off: return spdlog::level::off;
    }
    return spdlog::level::info;
}

}  // namespace

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("siegerun", console);
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(ToSpd(S().level));
        l->flush_on(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

bool ParseLevel(std::string_view text, Level& out) {
    static const std::pair<std::string_view, Level> names[] = {
        {"trace", Level::Trace}, {"debug", Level::Debug}, {"info", Level::Info},
        {"warn", Level::Warn},   {"error", Level::Error}, {"off", Level::Off}};
    for (auto& [name, level] : names) {
        if (name == text) {
            out = level;
            return true;
        }
    }
    return false;
}

void SetLevel(Level level) {
    S().level = level;
    Logger().set_level(ToSpd(level));
}

Level GetLevel() { return S().level; }

void Init(Level level, const std::string& logFile) {
    SetLevel(level);
    if (logFile.empty()) {
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(logFile).parent_path(), ec);
    try {
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile, true);
        file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        Logger().sinks().push_back(file);
    } catch (const std::exception& e) {
        Logger().warn("log file {} could not be opened ({}); logging to stderr only", logFile,
                      e.what());
    }
}

void BeginCapture() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.captureSink) {
        return;
    }
    s.captureStream.str("");
    s.captureSink = std::make_shared<spdlog::sinks::ostream_sink_mt>(s.captureStream);
    s.captureSink->set_pattern("[%l] %v");
    Logger().sinks().push_back(s.captureSink);
}

std::string EndCapture() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.captureSink) {
        return {};
    }
    auto& sinks = Logger().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), s.captureSink), sinks.end());
    s.captureSink.reset();
    return s.captureStream.str();
}

}  // namespace eng::Log
