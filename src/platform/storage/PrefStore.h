#pragma once
// PrefStore: the persistent preference store of integers, floats and strings.
//
// Backed by one SQLite file; every Set is written through at once (one UPSERT
// per call, WAL journal, synchronous=FULL) so a value survives a crash or a
// power loss right after the call returns. Reads come from an in-memory copy.
// A key holds one type: reading it as another type yields the default.
//
// Opening checks the file (quick_check). What happens when the file is not usable:
//  - corrupt (SQLite says so, or quick_check finds a fault): it is moved aside as
//    "<file>.corrupt-<ms>" (with its -wal and -shm) and a fresh file starts. If the
//    move fails the file is left in place and the store runs from memory.
//  - locked by another process: opening is retried with a back-off for about two
//    seconds, then the store runs from memory and leaves the file alone.
//  - full disk, I/O error, read-only or missing permission, at open or at a write:
//    the store runs from memory.
// Running from memory (logged), every Set is kept and remembered; on a later Set,
// with a growing back-off (1 s up to 30 s), and once more when the store closes,
// the file is opened again and every value set meanwhile is written through
// (never over a corrupt file that could not be moved aside).
// persistent() is false while the store runs from memory. A healthy file is never
// moved or deleted. Thread-safe.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class PrefStore {
  public:
    // An empty path keeps the store in memory (nothing survives the process).
    explicit PrefStore(const std::string& path);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // One held value as text (dumps, checks of a saved game).
    struct Entry {
        std::string key;
        char kind = 'i';  // 'i' integer, 'f' float, 's' string
        std::string value;  // decimal; a float with 9 significant digits; a string as is
    };
    // Every value held, sorted by key.
    std::vector<Entry> Entries() const;

    const std::string& path() const { return path_; }
    // True while values reach the file; false without a path or while running from memory.
    bool persistent() const;
    // Where a corrupt file was moved at open; empty when none was.
    const std::string& quarantinedFile() const { return quarantined_; }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    enum class Trouble { None, Corrupt, Busy, Unavailable };
    struct Outcome {
        Trouble trouble = Trouble::None;
        std::string what;
    };

    // Opens the file with a busy back-off (`waitWhenBusy`), moves a corrupt one aside
    // and writes the pending values through; false when running from memory after it.
    bool Attach(bool waitWhenBusy);
    Outcome TryOpen();
    Outcome Fail(int rc, const std::string& what);
    Outcome ReadAll();
    Outcome WritePending();
    Outcome Upsert(const std::string& key, const Value& v);
    bool Quarantine(const std::string& why);
    void RunFromMemory(const Outcome& why);
    void Close();
    void Write(const std::string& key, const Value& v);

    std::string path_;
    std::string quarantined_;
    ::sqlite3* db_ = nullptr;
    ::sqlite3_stmt* upsert_ = nullptr;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Value> values_;
    // Keys set while the file could not take them, written at the next Attach.
    std::unordered_set<std::string> pending_;
    bool fromMemory_ = false;  // the file failed this run and is not attached now
    bool retry_ = true;        // false once a corrupt file could not be moved aside
    int64_t nextRetryMs_ = 0;
    int64_t retryDelayMs_ = 0;
};

}  // namespace eng
