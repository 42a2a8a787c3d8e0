/*
 * Exercises the SQLite-backed preference store on healthy, corrupt and unusable files. A corrupt
 * file is moved aside and replaced, while a file that merely cannot be used for now is left alone
 * and the store runs from memory. Changes made in memory reach the file on a write after the
 * back-off has passed, or when the store closes. The outage tests run the same two scenarios over
 * several ways of breaking and repairing the file, with a manual clock controlling the back-off.
 * The last test covers plain data files and the paths they refuse.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "TempDir.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFiles.h"
#include "platform/storage/DiskFaults.h"
#include "platform/storage/PrefStore.h"

using namespace eng;

namespace {

TEST(PrefStore, ValuesSurviveCloseAndReopen) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    {
        // The scope closes the store, so the values below come from the file and not from memory.
        PrefStore store(path);
        store.SetInt("play_level", 12);
        store.SetFloat("volume", 0.25f);
        store.SetString("mem_map_genlv", "3,1,4;1,5");
        store.SetString("unicode", "王者 ü");
        store.SetInt("play_level", 13);  // overwrite keeps one row
    }
    PrefStore again(path);
    EXPECT_TRUE(again.persistent());
    EXPECT_EQ(again.GetInt("play_level", 1), 13);
    EXPECT_FLOAT_EQ(again.GetFloat("volume", 1.0f), 0.25f);
    EXPECT_EQ(again.GetString("mem_map_genlv", ""), "3,1,4;1,5");
    EXPECT_EQ(again.GetString("unicode", ""), "王者 ü");
}

// Values are not converted between types: the text "12" read as an int gives the default 7, and
// the int 5 read as a float gives 0.5. HasKey, in contrast, ignores the type.
TEST(PrefStore, MissingKeyOrOtherTypeYieldsTheDefault) {
    PrefStore store("");
    EXPECT_EQ(store.GetInt("absent", -2), -2);
    store.SetString("s", "12");
    EXPECT_EQ(store.GetInt("s", 7), 7);
    store.SetInt("i", 5);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_FLOAT_EQ(store.GetFloat("i", 0.5f), 0.5f);
    EXPECT_TRUE(store.HasKey("i"));
}

// Files in `dir` whose name contains `part`.
int CountFiles(const std::string& dir, const std::string& part) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        // The comparison adds 1 for a match and 0 otherwise; subfolders are not searched.
        n += e.path().filename().string().find(part) != std::string::npos;
    }
    return n;
}

void WriteGarbage(const std::string& path) {
    std::ofstream bad(path, std::ios::binary);
    // The text stands where SQLite expects its own file header, so opening the file reports that
    // it is not a database.
    bad << "this is not a database file, just garbage bytes" << std::string(5000, '\x7f');
}

// Clock and disk fault are global state, so the destructor resets both even when an assertion ends
// a test early.
class PrefStoreFile : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    ManualClock clock;
    PrefStoreFile() { Clock::SetCurrent(&clock); }
    ~PrefStoreFile() override {
        SetDiskFault(DiskFault::None);
        Clock::SetCurrent(nullptr);
    }
};

TEST_F(PrefStoreFile, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    WriteGarbage(path);
    Log::BeginCapture();
    PrefStore store(path);
    std::string log = Log::EndCapture();
    EXPECT_NE(log.find("moved to"), std::string::npos) << log;
    ASSERT_FALSE(store.quarantinedFile().empty());
    EXPECT_TRUE(std::filesystem::exists(store.quarantinedFile())) << "the bad file is kept";
    EXPECT_TRUE(store.persistent());
    // The default comes back because the new store starts empty; nothing is salvaged from the
    // moved file.
    EXPECT_EQ(store.GetInt("play_level", 1), 1);
    store.SetInt("play_level", 4);
    PrefStore reopened(path);
    EXPECT_EQ(reopened.GetInt("play_level", 1), 4);
    // The replacement is a valid database, so opening it again does not move anything aside.
    EXPECT_TRUE(reopened.quarantinedFile().empty());
}

TEST_F(PrefStoreFile, ACorruptFileThatCannotBeMovedStaysInPlace) {
    WriteGarbage(path);
    // The quarantine name is taken by a folder with content, so the rename fails.
    std::string blocker = path + ".corrupt-" + std::to_string(clock.NowMs());
    // The manual clock stands still, so the name worked out above is the one the store will try to
    // use.
    std::filesystem::create_directories(blocker + "/inside");
    Log::BeginCapture();
    {
        PrefStore store(path);
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(store.quarantinedFile().empty());
        store.SetInt("play_level", 4);
        EXPECT_EQ(store.GetInt("play_level", 1), 4) << "progress is kept in memory";
    }
    std::string log = Log::EndCapture();
    EXPECT_NE(log.find("could not be moved aside"), std::string::npos) << log;
    // Read after the store has closed, so a write made while closing would be noticed too.
    auto bytes = ReadWholeFile(path);
    ASSERT_TRUE(bytes.has_value());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(bytes->rfind("this is not a database file", 0), 0u) << "no fresh file over it";
}

// A connection that holds the store's file locked (exclusive locking mode, an open
// write transaction), as a backup tool or another process can.
class LockHolder {
  public:
    // The file must already contain the prefs table, because the insert below fails without it;
    // the outage fixture creates it with a healthy store first.
    explicit LockHolder(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        Exec("PRAGMA locking_mode=EXCLUSIVE");
        Exec("BEGIN EXCLUSIVE");
        // A real write inside the open transaction. It is never committed, so the "held" key does
        // not appear in the store later.
        Exec(
            "INSERT INTO prefs(key, kind, value) VALUES('held', 0, 1)"
            " ON CONFLICT(key) DO NOTHING");
    }
    ~LockHolder() { Release(); }
    // May be called more than once: the repair calls it, the destructor calls it again, and the
    // null pointer makes the second call do nothing.
    void Release() {
        if (db_) {
            Exec("ROLLBACK");
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

  private:
    void Exec(const char* sql) {
        char* msg = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &msg), SQLITE_OK)
            << sql << ": " << (msg ? msg : "");
        // SQLite allocates the message, so it is released with SQLite's own function, which
        // accepts null when there was no error.
        sqlite3_free(msg);
    }
    sqlite3* db_ = nullptr;
};

// One way the file becomes unusable and how it is made usable again.
struct Outage {
    const char* name;
    bool needsNonRoot;  // root writes through file permissions
    std::function<std::function<void()>(const std::string& path)> start;  // returns the repair
};

// GoogleTest finds this overload by its name and prints the outage's name in messages instead of
// the raw bytes of the struct.
void PrintTo(const Outage& o, std::ostream* os) {
    *os << o.name;
}
// The name becomes part of the test's name, where GoogleTest accepts no spaces or punctuation, so
// outage names are single words.
std::string OutageName(const ::testing::TestParamInfo<Outage>& info) {
    return info.param.name;
}

class PrefStoreOutage : public PrefStoreFile, public ::testing::WithParamInterface<Outage> {
  protected:
    // A healthy file with one value, then the outage; returns the repair.
    std::function<void()> HealthyFileThenOutage() {
        {
            // Closed before the outage starts, so its connection neither blocks the lock holder
            // nor keeps the file open.
            PrefStore healthy(path);
            EXPECT_TRUE(healthy.persistent());
            healthy.SetInt("coins", 7);
        }
        return GetParam().start(path);
    }
    // Root ignores the permission bits, so the read-only outage would not be an outage for it.
    bool Skipped() const { return GetParam().needsNonRoot && ::geteuid() == 0; }
};

TEST_P(PrefStoreOutage, RunsFromMemoryKeepsTheFileAndWritesThroughOnceItWorks) {
    if (Skipped()) {
        GTEST_SKIP() << "running as root, which writes through file permissions";
    }
    std::function<void()> repair = HealthyFileThenOutage();

    Log::BeginCapture();
    // Held by pointer so that the test can close it with reset before the file is opened again.
    auto store = std::make_unique<PrefStore>(path);
    store->SetInt("play_level", 3);
    std::string log = Log::EndCapture();
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->GetInt("play_level", 1), 3) << "this run's progress is kept in memory";
    EXPECT_TRUE(store->quarantinedFile().empty());
    EXPECT_NE(log.find("running from memory"), std::string::npos) << log;

    repair();
    store->SetInt("skin", 2);  // too soon: the retry waits for its back-off
    EXPECT_FALSE(store->persistent());
    // One minute on the manual clock is beyond the back-off, so the next write may try the file
    // again.
    clock.Advance(60'000);
    Log::BeginCapture();
    // The retry happens as part of a write: this call reopens the file, stores its own key and
    // carries over the changes held in memory.
    store->SetInt("keys", 1);
    log = Log::EndCapture();
    EXPECT_TRUE(store->persistent());
    EXPECT_NE(log.find("works again"), std::string::npos) << log;
    EXPECT_EQ(store->GetInt("coins", 0), 7) << "the file's values are back";
    store.reset();

    PrefStore reopened(path);
    EXPECT_TRUE(reopened.persistent());
    // The four values come from different moments: coins from before the outage, play_level from
    // during it, skin from after the repair but within the back-off, and keys from the write that
    // reconnected.
    EXPECT_EQ(reopened.GetInt("coins", 0), 7);
    EXPECT_EQ(reopened.GetInt("play_level", 0), 3);
    EXPECT_EQ(reopened.GetInt("skin", 0), 2);
    EXPECT_EQ(reopened.GetInt("keys", 0), 1);
    EXPECT_EQ(CountFiles(dir.str(), ".corrupt-"), 0) << "a healthy file is never moved aside";
}

TEST_P(PrefStoreOutage, ChangesMadeMeanwhileAreSavedAtCloseOnceTheFileWorks) {
    if (Skipped()) {
        GTEST_SKIP() << "running as root, which writes through file permissions";
    }
    std::function<void()> repair = HealthyFileThenOutage();
    Log::BeginCapture();
    {
        PrefStore store(path);
        store.SetInt("play_level", 3);
        // The clock does not move, so the back-off never ends while the store is open; closing it
        // is the only chance to save play_level.
        repair();  // space freed, lock released... and the game quits before the next retry
    }
    Log::EndCapture();
    // coins must still be 7: saving at close adds to the file's content and does not replace it.
    PrefStore reopened(path);
    EXPECT_EQ(reopened.GetInt("coins", 0), 7);
    EXPECT_EQ(reopened.GetInt("play_level", 0), 3);
}

// Each outage is run through both tests above, and each start function must leave the file as
// healthy after the repair as it was before.
INSTANTIATE_TEST_SUITE_P(
    PrefStore, PrefStoreOutage,
    ::testing::Values(Outage{"DiskFull", false,
                             [](const std::string&) -> std::function<void()> {
                                 // The fault is injected below the store, so no real disk has to
                                 // be filled; it stays on until the repair or the fixture's
                                 // destructor clears it.
                                 SetDiskFault(DiskFault::Full);
                                 return [] { SetDiskFault(DiskFault::None); };
                             }},
                      Outage{"FailingDisk", false,
                             [](const std::string&) -> std::function<void()> {
                                 SetDiskFault(DiskFault::IoError);
                                 return [] { SetDiskFault(DiskFault::None); };
                             }},
                      Outage{"LockedByAnotherConnection", false,
                             [](const std::string& path) -> std::function<void()> {
                                 // Shared because std::function needs a copyable callable; the
                                 // lock lasts until the repair runs or the last copy is gone.
                                 auto holder = std::make_shared<LockHolder>(path);
                                 return [holder] { holder->Release(); };
                             }},
                      Outage{"ReadOnlyFile", true,
                             [](const std::string& path) -> std::function<void()> {
                                 namespace fs = std::filesystem;
                                 // Replaces all permission bits, leaving the file readable but not
                                 // writable for everyone.
                                 fs::permissions(path, fs::perms::owner_read |
                                                           fs::perms::group_read |
                                                           fs::perms::others_read);
                                 return [path] {
                                     // The add option keeps the read bits; the default would
                                     // replace them and leave a file that can only be written.
                                     fs::permissions(path, fs::perms::owner_write,
                                                     fs::perm_options::add);
                                 };
                             }},
                      Outage{"FolderIsAFile", false,
                             [](const std::string& path) -> std::function<void()> {
                                 // The store's folder is replaced by a file; this works as root
                                 // too.
                                 namespace fs = std::filesystem;
                                 fs::path original = fs::path(path).parent_path();
                                 fs::path aside = original.string() + "-aside";
                                 // Moves the whole folder, database included, so the store's path
                                 // now leads through a regular file and cannot be opened.
                                 fs::rename(original, aside);
                                 std::ofstream(original) << "a file where the folder was";
                                 return [original, aside] {
                                     fs::remove(original);
                                     fs::rename(aside, original);
                                 };
                             }}),
    OutageName);

TEST(DataFiles, ReadWriteExistsDeleteAndPathSafety) {
    test::TempDir dir;
    DataFiles files(dir.str());
    // The length is passed explicitly because the data contains a zero byte; without it the string
    // would end after 4 of the 9 bytes. The cache folder does not exist yet, so Write has to
    // create it.
    EXPECT_TRUE(files.Write("cache/image_abc.dat", std::string("\x89PNG\0data", 9)));
    EXPECT_TRUE(files.Exists("cache/image_abc.dat"));
    EXPECT_EQ(files.Read("cache/image_abc.dat")->size(), 9u);
    EXPECT_TRUE(files.Delete("cache/image_abc.dat"));
    EXPECT_FALSE(files.Exists("cache/image_abc.dat"));
    EXPECT_FALSE(files.Read("missing").has_value());

    Log::BeginCapture();
    // Refused are paths that climb out of the folder, absolute paths and the empty path.
    // "a/../../b" enters one folder and leaves two, so it ends above the data folder although it
    // does not start with "..".
    for (const char* bad : {"../escape.txt", "/etc/passwd", "a/../../b", ""}) {
        EXPECT_FALSE(files.Write(bad, "x")) << bad;
        EXPECT_FALSE(files.Read(bad).has_value()) << bad;
    }
    Log::EndCapture();
    // Looks in the parent folder itself, since a false return alone would not prove that nothing
    // was written there.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(dir.str()).parent_path() / "escape.txt"));
}

}  // namespace
