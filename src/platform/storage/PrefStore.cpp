/*
 * Keeps preferences in a map in memory that answers all reads, and copies each change to a SQLite
 * file. A change enters values_ and its key enters pending_; WritePending stores the pending keys
 * and clears the set once SQLite has accepted them. Attach gains the connection: it opens, checks
 * and loads the file through TryOpen, moves a corrupt one aside, then writes what is pending. If
 * the file stays unusable, RunFromMemory sets a time after which a later write tries again. One
 * mutex guards all this; Write and the public calls take it, the other helpers expect it held.
 */
#include "platform/storage/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DiskFaults.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// These numbers are stored in the kind column, so changing one would make existing files read
// wrongly.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// Opening waits this long in all for a lock held elsewhere; a write waits kWriteBusyMs.
constexpr int kOpenBusyBudgetMs = 2000;
// This wait happens with mutex_ held, so readers on other threads wait as well.
constexpr int kWriteBusyMs = 500;
// The delay doubles after each failure up to the maximum: 1, 2, 4, 8, 16 and then 30 s, as 32 is
// capped.
constexpr int64_t kRetryFirstMs = 1000;
constexpr int64_t kRetryMaxMs = 30000;

}  // namespace

// An empty path makes a store that lives in memory only and never opens a file.
PrefStore::PrefStore(const std::string& path) : path_(path) {
    if (path.empty()) {
        return;
    }
    std::lock_guard lock(mutex_);
    retryDelayMs_ = kRetryFirstMs;
    // May block for about kOpenBusyBudgetMs while the file is locked. The result is not needed,
    // since the store also works from memory.
    Attach(true);
}

PrefStore::~PrefStore() {
    std::lock_guard lock(mutex_);
    // Tries once, without waiting for a lock and without regard to nextRetryMs_. retry_ is false
    // after a corrupt file could not be moved aside, and then the file is left alone.
    if (!db_ && !pending_.empty() && retry_) {
        Attach(false);  // a last chance for this run's changes
    }
    // The set holds keys, so a key changed five times counts once.
    if (!pending_.empty()) {
        Log::Error("preference store {}: {} changes of this run could not be saved", path_,
                   pending_.size());
    }
    Close();
}

bool PrefStore::persistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr && !path_.empty();
}

// May be called twice, as null members are skipped. The statement goes first because sqlite3_close
// refuses to close while a prepared statement is alive.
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

// Closes the connection and sorts the error by what Attach can do about it: move the file aside,
// wait, or run from memory. `what` must be a finished string by then, because the text of
// sqlite3_errmsg belongs to the connection closed here.
PrefStore::Outcome PrefStore::Fail(int rc, const std::string& what) {
    Close();
    Outcome out;
    // The low byte is the primary code; extended codes carry detail above it. SQLITE_BUSY_SNAPSHOT
    // is 517, and 517 & 0xff = 5, which is SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            out.trouble = Trouble::Corrupt;
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            out.trouble = Trouble::Busy;
            break;
        default:  // full, I/O error, read-only, cannot open, permission, out of memory
            out.trouble = Trouble::Unavailable;
    }
    out.what = what;
    return out;
}

// True means an open connection with nothing left pending; false means the store runs from memory.
// Only the constructor asks to wait; attempts from Write and the destructor try once.
bool PrefStore::Attach(bool waitWhenBusy) {
    Outcome out = TryOpen();
    // A lock held elsewhere (a backup tool, another copy of the game) is usually
    // short: wait a little before giving up the file for this run.
    auto start = std::chrono::steady_clock::now();
    int delayMs = 50;
    while (out.trouble == Trouble::Busy && waitWhenBusy) {
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
        if (waited >= kOpenBusyBudgetMs) {
            break;
        }
        // If opening took no time, the sleeps would be 50, 100, 200 and four times 400 ms, 1950 in
        // all; the next is cut to the remaining 50 and followed by a last try.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min<int64_t>(delayMs, kOpenBusyBudgetMs - waited)));
        delayMs = std::min(delayMs * 2, 400);
        out = TryOpen();
    }
    if (out.trouble == Trouble::Corrupt) {
        // On failure Quarantine has already set the memory-only state. Going through RunFromMemory
        // would wrongly announce a later retry.
        if (!Quarantine(out.what)) {
            return false;
        }
        // Everything this run holds goes into the fresh file.
        for (const auto& [key, value] : values_) {
            pending_.insert(key);
        }
        out = TryOpen();
        if (out.trouble == Trouble::Corrupt) {
            out.trouble = Trouble::Unavailable;  // a fresh file that is corrupt: do not loop
        }
    }
    if (out.trouble == Trouble::None) {
        // Taken now because WritePending empties the set.
        size_t written = pending_.size();
        out = WritePending();
        if (out.trouble == Trouble::None) {
            if (fromMemory_) {
                Log::Info("preference store {} works again; {} values kept in memory written to it",
                          path_, written);
            }
            fromMemory_ = false;
            // After a success the next outage starts again with the shortest delay.
            retryDelayMs_ = kRetryFirstMs;
            return true;
        }
    }
    RunFromMemory(out);
    return false;
}

void PrefStore::RunFromMemory(const Outcome& why) {
    Close();
    const char* kind = why.trouble == Trouble::Busy      ? "is locked by another process"
                       : why.trouble == Trouble::Corrupt ? "is corrupt"
                                                         : "cannot be used";
    // The first failure is logged as an error, repeated ones as warnings, so a long outage does
    // not fill the log with errors.
    if (!fromMemory_) {
        Log::Error(
            "preference store {} {} ({}); running from memory, the file is left as it is and "
            "this run's changes are written to it once it works again",
            path_, kind, why.what);
    } else {
        Log::Warn("preference store {} still {} ({}); trying again in {} s", path_, kind, why.what,
                  retryDelayMs_ / 1000);
    }
    fromMemory_ = true;
    // No timer watches this time: the first Write at or after it makes the next attempt. The delay
    // used is the one just logged, and it doubles afterwards.
    nextRetryMs_ = Clock::Current().NowMs() + retryDelayMs_;
    retryDelayMs_ = std::min(retryDelayMs_ * 2, kRetryMaxMs);
}

// Renames the file and deletes nothing, so its contents can still be examined. When it cannot be
// moved, retry_ is cleared and this run makes no further attempt to open it.
bool PrefStore::Quarantine(const std::string& why) {
    // An open connection would go on using the file under its new name, so it is closed before the
    // rename.
    Close();
    std::string target = path_ + ".corrupt-" + std::to_string(Clock::Current().NowMs());
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        Log::Error(
            "preference store {} is corrupt ({}) and could not be moved aside: {}; it is left in "
            "place and this run keeps its progress in memory only",
            path_, why, ec.message());
        retry_ = false;
        fromMemory_ = true;
        return false;
    }
    // The journal files belong to the bad file: a fresh file must never replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(path_ + suffix, ec)) {
            continue;
        }
        fs::rename(path_ + suffix, target + suffix, ec);
        if (ec) {
            Log::Error(
                "preference store {} is corrupt ({}) but its {} file could not be moved aside: "
                "{}; it is left in place and this run keeps its progress in memory only",
                path_, why, suffix, ec.message());
            std::error_code back;
            fs::rename(target, path_, back);
            retry_ = false;
            fromMemory_ = true;
            return false;
        }
    }
    quarantined_ = target;
    Log::Error("preference store {} is corrupt ({}); moved to {} and started afresh", path_, why,
               quarantined_);
    return true;
}

// Leaves either a connection that is checked, loaded and ready for writing, or none at all. A lock
// makes it return Busy at once, which lets Attach do the waiting.
PrefStore::Outcome PrefStore::TryOpen() {
    Close();
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);  // a failure shows at open
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             FaultVfsName());
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // Fail does that. Without a handle only the code can be explained.
        return Fail(
            rc, std::string("open failed: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    }
    sqlite3_extended_result_codes(db_, 1);
    // The busy back-off of opening is Attach's; writes wait a little on their own.
    sqlite3_busy_timeout(db_, 0);
    // SQLite may fall back to opening a write-protected file read-only and report success, so this
    // has to be asked for.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return Fail(SQLITE_READONLY, "the file is read-only");
    }

    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(rc, std::string("integrity check: ") + sqlite3_errmsg(db_));
    }
    // quick_check answers with a single row "ok" or with rows that describe problems, so the first
    // row decides. A file that is no database gives an error instead, which Fail turns into
    // Corrupt.
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        // Copied before the finalize below, since the column text dies with the statement.
        std::string finding = text ? reinterpret_cast<const char*>(text) : "no answer";
        sqlite3_finalize(st);
        if (finding != "ok") {
            Close();
            // Built by hand because the query itself succeeded: rc is SQLITE_ROW, and Fail would
            // class that as Unavailable.
            return {Trouble::Corrupt, "integrity check: " + finding.substr(0, 200)};
        }
    } else {
        std::string what = std::string("integrity check: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return Fail(rc, what);
    }

    // WAL with synchronous=FULL syncs the log at each commit. The value column has no declared
    // type, so SQLite keeps numbers and text as they were bound.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS prefs ("
                            " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"}) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc, sqlite3_errmsg(db_));
        }
    }
    // Needs the table to exist, so it follows the CREATE. The statement is kept for the life of
    // the connection and reused by Upsert.
    rc = sqlite3_prepare_v2(
        db_,
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(rc, sqlite3_errmsg(db_));
    }
    Outcome read = ReadAll();
    if (read.trouble != Trouble::None) {
        return read;
    }
    // From here a locked file makes SQLite wait by itself, also in the WritePending that Attach
    // runs next.
    sqlite3_busy_timeout(db_, kWriteBusyMs);
    return {};
}

PrefStore::Outcome PrefStore::ReadAll() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(rc, std::string("reading failed: ") + sqlite3_errmsg(db_));
    }
    // Rows are gathered here first, so a read that breaks off midway leaves values_ untouched.
    std::unordered_map<std::string, Value> stored;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) {
            continue;
        }
        std::string key(reinterpret_cast<const char*>(k));
        // The kind column decides, not the type SQLite holds: text "12" under kInt is converted
        // and read as 12.
        switch (sqlite3_column_int(st, 1)) {
            case kInt:
                stored[key] = static_cast<int32_t>(sqlite3_column_int(st, 2));
                break;
            case kFloat:
                stored[key] = static_cast<float>(sqlite3_column_double(st, 2));
                break;
            case kString: {
                const unsigned char* v = sqlite3_column_text(st, 2);
                // Asked for after the text, because fetching the text may convert the value and
                // change its length. Using the length keeps NULs inside a string.
                int n = sqlite3_column_bytes(st, 2);
                stored[key] =
                    v ? std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(n))
                      : std::string();
                break;
            }
            default:
                Log::Warn("preference store: key '{}' has an unknown kind; ignored", key);
        }
    }
    // Any result but a row ends the loop; only SQLITE_DONE means the whole table was read.
    if (rc != SQLITE_DONE) {
        std::string what = std::string("reading failed: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return Fail(rc, what);
    }
    sqlite3_finalize(st);
    // What this run set while the file was away is newer than the file.
    for (auto& [key, value] : stored) {
        // If a key is pending with 5 and the file holds 3, memory keeps 5 and WritePending then
        // overwrites the 3. For other keys the file's value replaces the one in memory.
        if (!pending_.count(key)) {
            values_[key] = std::move(value);
        }
    }
    return {};
}

PrefStore::Outcome PrefStore::Upsert(const std::string& key, const Value& v) {
    // A statement that has run must be reset before it can be bound again. All three parameters
    // are bound anew below, so nothing remains from the key before.
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int32_t>(&v)) {
        sqlite3_bind_int(upsert_, 2, kInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(upsert_, 2, kFloat);
        // A finite float widens to double without loss, so reading it back gives the same value.
        sqlite3_bind_double(upsert_, 3, *f);
    } else {
        const auto& s = std::get<std::string>(v);
        sqlite3_bind_int(upsert_, 2, kString);
        sqlite3_bind_text(upsert_, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(upsert_);
    // After a failed step, reset reports the same error again, so sqlite3_errmsg below still
    // describes it.
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) {
        return Fail(rc, "writing '" + key + "' failed: " + sqlite3_errmsg(db_));
    }
    return {};
}

// Needs an open connection. pending_ is cleared only at the very end, so a failure at any point
// keeps each key for the next attempt.
PrefStore::Outcome PrefStore::WritePending() {
    if (pending_.empty()) {
        return {};
    }
    // Several values (after running from memory) go in one transaction: all or none.
    bool batch = pending_.size() > 1;
    // A single upsert is a transaction of its own. IMMEDIATE takes the write lock at the start, so
    // a locked file shows before any row is written.
    if (batch) {
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc, std::string("writing failed: ") + sqlite3_errmsg(db_));
        }
    }
    for (const auto& key : pending_) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            continue;
        }
        Outcome out = Upsert(key, it->second);
        if (out.trouble != Trouble::None) {
            return out;  // closing the connection rolls the transaction back
        }
    }
    if (batch) {
        int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc, std::string("writing failed: ") + sqlite3_errmsg(db_));
        }
    }
    pending_.clear();
    return {};
}

void PrefStore::Write(const std::string& key, const Value& v) {
    std::lock_guard lock(mutex_);
    // Memory is updated first, so getters see the new value whatever becomes of the file.
    values_[key] = v;
    if (path_.empty()) {
        return;
    }
    pending_.insert(key);
    // While connected, pending_ was empty before this call, so exactly one key is written.
    if (db_) {
        Outcome out = WritePending();
        if (out.trouble != Trouble::None) {
            RunFromMemory(out);
        }
        return;
    }
    // Before that time the change just waits in pending_ and costs no disk access. A successful
    // Attach writes it together with the others.
    if (retry_ && Clock::Current().NowMs() >= nextRetryMs_) {
        Attach(false);
    }
}

// A value of another type counts as absent: after SetFloat on a key, GetInt returns def and
// converts nothing.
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

// Returns a copy made under the lock, so a later SetString on another thread cannot change it.
std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

std::vector<PrefStore::Entry> PrefStore::Entries() const {
    std::vector<Entry> out;
    {
        std::lock_guard lock(mutex_);
        out.reserve(values_.size());
        for (const auto& [key, v] : values_) {
            Entry e;
            e.key = key;
            if (const auto* i = std::get_if<int32_t>(&v)) {
                e.kind = 'i';
                e.value = std::to_string(*i);
            } else if (const auto* f = std::get_if<float>(&v)) {
                char buf[32];
                // Nine significant digits are enough to get the same float back: 0.1f prints as
                // 0.100000001.
                std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
                e.kind = 'f';
                e.value = buf;
            } else {
                e.kind = 's';
                e.value = std::get<std::string>(v);
            }
            out.push_back(std::move(e));
        }
    }
    // The hash map has no fixed order; sorting by its unique keys gives the same list each time.
    // It runs on the copy, after the lock is released.
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

// Ignores the type, so this can be true while a getter of another type returns its default.
bool PrefStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) > 0;
}

void PrefStore::SetInt(const std::string& key, int value) {
    // The cast picks the int32_t alternative of Value, the one that Upsert and GetInt look for.
    Write(key, static_cast<int32_t>(value));
}

void PrefStore::SetFloat(const std::string& key, float value) {
    Write(key, value);
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    Write(key, value);
}

}  // namespace eng
