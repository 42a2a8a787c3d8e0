/*
 * Resolves names to paths under one root folder and moves whole files in and out as strings. Each
 * DataFiles member first sends its name through PathOf, where an empty result means refusal, and
 * touches the disk only after that. Writing fills a sibling temporary file, syncs it, renames it
 * over the target and then syncs the folder. A failure on that way ends in a log line and false,
 * except a failed folder sync, which only warns. The one piece of shared state is the sync hook,
 * guarded by its own mutex.
 */
#include "platform/storage/DataFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

// Judges the text alone, without touching the disk. The test goes by path component, so "a..b/c"
// passes while "a/../b" is refused, although it would stay inside the folder.
bool IsSafeRelativePath(const std::string& name) {
    // A NUL would cut the path short at c_str(), and the system would open another name than the
    // one checked.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets failbit on ss, not on the input, so it comes back as an empty string and
    // not as nullopt.
    if (in.bad()) {
        return std::nullopt;
    }
    return ss.str();
}

namespace {

std::mutex g_syncMutex;
SyncHook g_syncHook;

int Sync(int fd, const std::string& path) {
    SyncHook hook;
    {
        // Copied under the lock but called outside it, so a slow sync blocks nobody and a hook may
        // itself call SetSyncHookForTests.
        std::lock_guard lock(g_syncMutex);
        hook = g_syncHook;
    }
    if (hook) {
        return hook(fd, path);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Writes all of `bytes` to `fd`; 0 or an errno.
int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so each round goes on from the count reached so
        // far.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

void SetSyncHookForTests(SyncHook hook) {
    std::lock_guard lock(g_syncMutex);
    g_syncHook = std::move(hook);
}

bool WriteWholeFileAtomic(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        // The error is not looked at: if the folder is still missing, the open below fails and
        // reports it.
        fs::create_directories(target.parent_path(), ec);
    }
    // Beside the target; a name at the 255-byte limit gives up its tail for ".tmp".
    std::string tmp =
        (target.parent_path() / (target.filename().string().substr(0, 251) + ".tmp")).string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        Log::Error("cannot write {}: {}", tmp, ErrorText(errno));
        return false;
    }
    // The data must be on the disk before the rename makes it the file.
    int err = WriteAll(fd, bytes);
    if (err == 0) {
        err = Sync(fd, tmp);
    }
    // close can be the first to report a write error, so it counts, but an earlier error is kept
    // as the cause.
    if (::close(fd) != 0 && err == 0) {
        err = errno;
    }
    if (err != 0) {
        Log::Error("writing {} failed: {}; {} is left as it was", tmp, ErrorText(err), path);
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        Log::Error("cannot move {} into place: {}", tmp, ec.message());
        // Comes after the log line because remove overwrites ec.
        fs::remove(tmp, ec);
        return false;
    }
    // The rename itself lasts through a power cut only once the folder is synced.
    std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    err = dir < 0 ? errno : Sync(dir, folder);
    if (dir >= 0) {
        ::close(dir);
    }
    if (err != 0) {
        Log::Warn("{} is written but its folder could not be synced ({}); a power cut may undo it",
                  path, ErrorText(err));
    }
    // True even when the folder sync failed, since the new contents already stand under the final
    // name.
    return true;
}

DataFiles DataFiles::Current() {
    return DataFiles(Engine::Current().dataDir());
}

std::string DataFiles::PathOf(const std::string& name) const {
    if (root_.empty()) {
        return {};
    }
    if (!IsSafeRelativePath(name)) {
        Log::Warn("data file name '{}' refused (absolute or contains '..')", name);
        return {};
    }
    return (fs::path(root_) / name).string();
}

bool DataFiles::Write(const std::string& name, const std::string& bytes) const {
    std::string p = PathOf(name);
    return !p.empty() && WriteWholeFileAtomic(p, bytes);
}

std::optional<std::string> DataFiles::Read(const std::string& name) const {
    std::string p = PathOf(name);
    if (p.empty()) {
        return std::nullopt;
    }
    return ReadWholeFile(p);
}

bool DataFiles::Exists(const std::string& name) const {
    std::string p = PathOf(name);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

bool DataFiles::Delete(const std::string& name) const {
    std::string p = PathOf(name);
    std::error_code ec;
    // remove returns false when nothing was there, so false alone does not mean an error.
    return !p.empty() && fs::remove(p, ec);
}

}  // namespace eng
