#pragma once
// Whole-file read, write, exists and delete inside the app's data folder.
// Names are relative to the folder ("cache/ab12.png"); absolute names and ".."
// are refused, so outside input cannot reach other files. Writes go to a
// temporary file that is synced to the disk, renamed into place and then its
// folder synced, so neither a crash nor a power cut leaves half or no file.
// Thread-safe (each call touches one file).

#include <functional>
#include <optional>
#include <string>

#include "platform/core/FolderPath.h"

namespace eng {

class DataFiles {
  public:
    explicit DataFiles(std::string root) : root_(std::move(root)) {}

    bool Write(const std::string& name, const std::string& bytes) const;
    std::optional<std::string> Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    bool Delete(const std::string& name) const;
    // Full path of `name`, or empty when the name is refused.
    std::string PathOf(const std::string& name) const;
    const std::string& root() const { return root_; }

    // The current engine's data folder.
    static DataFiles Current();

  private:
    std::string root_;
};

// True for a relative path with no "..", no empty root and no NUL.
bool IsSafeRelativePath(const std::string& name);
// Whole-file helpers for any path (asset reading, tests).
std::optional<std::string> ReadWholeFile(const std::string& path);
bool WriteWholeFileAtomic(const std::string& path, const std::string& bytes);

// Test seam: WriteWholeFileAtomic syncs through this, first the temporary file
// (before the rename), then the folder (after it). The hook returns 0 or an
// errno; an empty hook restores fsync(2). Any thread.
using SyncHook = std::function<int(int fd, const std::string& path)>;
void SetSyncHookForTests(SyncHook hook);

}  // namespace eng
