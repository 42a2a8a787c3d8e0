#include "platform/storage/PrefStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace eng {
namespace {

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error) {
            *error = msg ? msg : sqlite3_errstr(rc);
        }
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// "ok" from quick_check, or the first problem it reports.
std::string QuickCheck(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    std::string result = "no answer";
    if (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        result = text ? reinterpret_cast<const char*>(text) : "null";
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return result;
}

}  // namespace

PrefStore::PrefStore(const std::string& path) : path_(path) {
    if (path.empty()) {
        Open(":memory:");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (Open(path)) {
        return;
    }
    // Keep the bad file for inspection; never delete a player's save.
    quarantined_ = path + ".corrupt-" + std::to_string(Clock::Current().NowMs());
    std::filesystem::rename(path, quarantined_, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::rename(path + suffix, quarantined_ + suffix, ec);
    }
    Log::Error("preference store {} was unreadable; moved to {} and started afresh", path,
               quarantined_);
    if (!Open(path)) {
        Log::Error("preference store {} cannot be created; progress is kept in memory only", path);
        Open(":memory:");
    }
}

PrefStore::~PrefStore() {
    Close();
}

void PrefStore::Close() {
    if (upsert_) {
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool PrefStore::Open(const std::string& path) {
    Close();
    values_.clear();
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("preference store {}: open failed: {}", path,
                   db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    std::string error;
    std::string check = QuickCheck(db_);
    if (check != "ok") {
        Log::Error("preference store {}: integrity check failed: {}", path, check);
        Close();
        return false;
    }
    if (!Exec(db_, "PRAGMA journal_mode=WAL", &error) ||
        !Exec(db_, "PRAGMA synchronous=FULL", &error) ||
        !Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs ("
              " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
              &error)) {
        Log::Error("preference store {}: {}", path, error);
        Close();
        return false;
    }
    rc = sqlite3_prepare_v2(
        db_,
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("preference store {}: {}", path, sqlite3_errmsg(db_));
        Close();
        return false;
    }
    LoadAll();
    return db_ != nullptr;
}

void PrefStore::LoadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) !=
        SQLITE_OK) {
        Log::Error("preference store: {}", sqlite3_errmsg(db_));
        Close();
        return;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) {
            continue;
        }
        std::string key(reinterpret_cast<const char*>(k));
        switch (sqlite3_column_int(st, 1)) {
            case kInt:
                values_[key] = static_cast<int32_t>(sqlite3_column_int(st, 2));
                break;
            case kFloat:
                values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
                break;
            case kString: {
                const unsigned char* v = sqlite3_column_text(st, 2);
                int n = sqlite3_column_bytes(st, 2);
                values_[key] =
                    v ? std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(n))
                      : std::string();
                break;
            }
            default:
                Log::Warn("preference store: key '{}' has an unknown kind; ignored", key);
        }
    }
    if (rc != SQLITE_DONE) {
        Log::Error("preference store: reading failed: {}", sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        Close();
        return;
    }
    sqlite3_finalize(st);
}

void PrefStore::Write(const std::string& key, const Value& v) {
    std::lock_guard lock(mutex_);
    values_[key] = v;
    if (!db_ || !upsert_) {
        return;
    }
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int32_t>(&v)) {
        sqlite3_bind_int(upsert_, 2, kInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(upsert_, 2, kFloat);
        sqlite3_bind_double(upsert_, 3, *f);
    } else {
        const auto& s = std::get<std::string>(v);
        sqlite3_bind_int(upsert_, 2, kString);
        sqlite3_bind_text(upsert_, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
        Log::Error("preference store: writing '{}' failed: {} (kept in memory)", key,
                   sqlite3_errmsg(db_));
    }
    sqlite3_reset(upsert_);
}

int PrefStore::GetInt(const std::string& key, int def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

bool PrefStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) > 0;
}

void PrefStore::SetInt(const std::string& key, int value) {
    Write(key, static_cast<int32_t>(value));
}

void PrefStore::SetFloat(const std::string& key, float value) {
    Write(key, value);
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    Write(key, value);
}

}  // namespace eng
