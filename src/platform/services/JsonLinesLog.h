#pragma once
// An append-only log of JSON lines in the data folder, optionally posted in
// batches to a collector. Shared by the analytics and attribution services.
//
// Each Append writes one line at once (so a crash loses at most the line being
// written) under a lock per file path, so several logs, or threads, writing
// the same file never interleave. With a collector URL, lines are also
// gathered and posted as one JSON array (POST, application/json) every
// `batchSize` lines and when the log is destroyed; a failed post is logged and
// the lines stay only in the file. Thread-safe.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class HttpClient;

class JsonLinesLog {
  public:
    // `path`: full file path (empty: nothing is written). `http` (may be null)
    // must outlive the log; `url` empty: nothing is posted.
    JsonLinesLog(std::string path, HttpClient* http, std::string url, int batchSize);
    ~JsonLinesLog();
    JsonLinesLog(const JsonLinesLog&) = delete;
    JsonLinesLog& operator=(const JsonLinesLog&) = delete;

    void Append(const nlohmann::json& line);
    // Posts what is gathered now (no-op without a collector).
    void Flush();
    const std::string& path() const { return path_; }

  private:
    void PostLocked(std::vector<nlohmann::json>& batch);

    std::string path_;
    HttpClient* http_;
    std::string url_;
    size_t batchSize_;
    std::mutex batchMutex_;
    std::vector<nlohmann::json> batch_;
};

// The lock that guards writes to `path` (one per distinct path, never freed).
std::mutex& FileLock(const std::string& path);

}  // namespace eng
