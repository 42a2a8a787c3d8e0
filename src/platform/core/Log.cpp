/*
 * Sets up one shared spdlog logger on first use and controls its level, optional file and
 * in-memory capture. The level and the capture sink live in a function-local static that Logger
 * reads when it builds itself, so a level stored earlier takes effect from the first line. A line
 * passes the logger's level first, then goes to stderr, the capture sink and any file added by
 * Init.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

namespace eng::Log {
namespace {

// Installed once and never removed: changing a logger's sinks while another
// thread logs is a race, so capture is switched on and off instead.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    // Takes the same mutex that base_sink holds while it calls sink_it_, so switching capture
    // never meets a half-written line. Text left by an earlier capture is dropped.
    void Begin() {
        std::lock_guard lock(mutex_);
        buffer_.clear();
        active_ = true;
    }
    std::string End() {
        std::lock_guard lock(mutex_);
        active_ = false;
        // The moved-from buffer has no guaranteed content; Begin clears it before the next
        // capture.
        return std::move(buffer_);
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (!active_) {
            return;
        }
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        buffer_.append(formatted.data(), formatted.size());
    }
    void flush_() override {}

  private:
    bool active_ = false;
    std::string buffer_;
};

struct State {
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Level level = Level::Info;
};

State& S() {
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(Level l) {
    switch (l) {
        case Level::Trace:
            return spdlog::level::trace;
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
        case Level::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

}  // namespace

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        S().capture->set_pattern("[%l] %v");
        auto l = std::make_shared<spdlog::logger>("siegerun",
                                                  spdlog::sinks_init_list{console, S().capture});
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(ToSpd(S().level));
        // Warnings and errors are flushed at once; lower levels may wait in a file buffer.
        l->flush_on(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

// The match is exact and case-sensitive, so "WARN" fails; out is then left as it was.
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
    // The level is stored first, because Logger() reads it if this call is what builds the logger.
    S().level = level;
    Logger().set_level(ToSpd(level));
}

Level GetLevel() {
    return S().level;
}

void Init(Level level, const std::string& logFile) {
    SetLevel(level);
    if (logFile.empty()) {
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(logFile).parent_path(), ec);
    try {
        // Passing true empties an existing file. If opening fails this throws before the sink list
        // is touched, so logging goes on as before.
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile, true);
        file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        Logger().sinks().push_back(file);
    } catch (const std::exception& e) {
        Logger().warn("log file {} could not be opened ({}); logging to stderr only", logFile,
                      e.what());
    }
}

void BeginCapture() {
    // Builds the logger, and so attaches the capture sink, before capture starts.
    Logger();
    S().capture->Begin();
}

std::string EndCapture() {
    return S().capture->End();
}

}  // namespace eng::Log
