/*
 * Writes each JSON line to a file and, with a collector, also gathers it for a batched post.
 * Append does the file part first under the path's shared lock, releases it, then takes the log's
 * own batch lock, so the two are never held together. PostLocked expects the batch lock to be
 * held.
 */
#include "platform/services/JsonLinesLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace eng {

// The registry lock covers only the lookup; the caller locks the returned mutex. Entries are keyed
// by the text of the path, so writers of one file must spell its path the same way.
std::mutex& FileLock(const std::string& path) {
    static std::mutex registryMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard lock(registryMutex);
    auto& slot = locks[path];
    if (!slot) {
        slot = std::make_unique<std::mutex>();
    }
    return *slot;
}

JsonLinesLog::JsonLinesLog(std::string path, HttpClient* http, std::string url, int batchSize)
    : path_(std::move(path)),
      http_(http),
      url_(std::move(url)),
      batchSize_(static_cast<size_t>(std::max(1, batchSize))) {
    if (!url_.empty() && !http_) {
        Log::Warn("analytics: no HTTP client, so nothing is posted to {}", UrlForLog(url_));
        // From here on a non-empty url_ implies a client, which lets PostLocked use http_
        // unchecked.
        url_.clear();
    }
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
        if (ec) {
            Log::Error("analytics: cannot create the folder of {}: {}", path_, ec.message());
        }
    }
}

JsonLinesLog::~JsonLinesLog() {
    Flush();
}

void JsonLinesLog::Append(const nlohmann::json& line) {
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!path_.empty()) {
        std::lock_guard lock(FileLock(path_));
        std::ofstream out(path_, std::ios::binary | std::ios::app);
        out << text << '\n';
        out.flush();
        // Tested after the flush, because a failed write may only show once the buffer is written
        // out.
        if (!out) {
            Log::Error("analytics: cannot append to {}; the line is lost: {}", path_, text);
        }
    }
    if (url_.empty()) {
        return;
    }
    std::lock_guard lock(batchMutex_);
    batch_.push_back(line);
    // With a batch size of 3, two lines wait and the third posts all three.
    if (batch_.size() >= batchSize_) {
        PostLocked(batch_);
    }
}

void JsonLinesLog::Flush() {
    if (url_.empty()) {
        return;
    }
    std::lock_guard lock(batchMutex_);
    if (!batch_.empty()) {
        PostLocked(batch_);
    }
}

void JsonLinesLog::PostLocked(std::vector<nlohmann::json>& batch) {
    nlohmann::json array = nlohmann::json::array();
    for (auto& line : batch) {
        array.push_back(std::move(line));
    }
    batch.clear();
    size_t count = array.size();
    std::string url = UrlForLog(url_);
    // The callback captures copies and not `this`, so it can run after the log is destroyed.
    http_->PostRaw(url_, array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                   "application/json", [count, url](const HttpResponse& r) {
                       if (!r.ok()) {
                           Log::Warn(
                               "analytics: posting {} lines to {} failed (status {}{}{}); they "
                               "are kept in the file only",
                               count, url, r.status, r.error.empty() ? "" : ", ", r.error);
                       }
                   });
}

}  // namespace eng
