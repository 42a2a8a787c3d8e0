#pragma once
// PrefStore: the persistent preference store of integers, floats and strings.
//
// Backed by one SQLite file; every Set is written through at once (one UPSERT
// per call, WAL journal, synchronous=FULL) so a value survives a crash or a
// power loss right after the call returns. Reads come from an in-memory copy.
// A key holds one type: reading it as another type yields the default.
//
// Opening checks the file (quick_check). A corrupt or unreadable file is moved
// aside as "<file>.corrupt-<ms>" with a logged error and a fresh store starts;
// if even that fails the store runs in memory and says so in the log.
// Thread-safe.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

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

    const std::string& path() const { return path_; }
    bool persistent() const { return db_ != nullptr && !path_.empty(); }
    // Where a corrupt file was moved at open; empty when none was.
    const std::string& quarantinedFile() const { return quarantined_; }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    bool Open(const std::string& path);
    void Close();
    void Write(const std::string& key, const Value& v);
    void LoadAll();

    std::string path_;
    std::string quarantined_;
    ::sqlite3* db_ = nullptr;
    ::sqlite3_stmt* upsert_ = nullptr;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Value> values_;
};

}  // namespace eng
