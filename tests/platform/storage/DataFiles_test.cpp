/*
 * Checks how data files reach the disk and how the data folder's path is normalized. A hook in
 * place of the real sync records what each synced descriptor holds and what the final file
 * contains at that moment, which reveals the order of write, sync and rename. The same hook can
 * answer with an error to show that a failed write keeps the old content. The path test then
 * follows a normalized folder through the engine, the preference store and the data files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFiles.h"
#include "platform/storage/PrefStoreService.h"
#include "platform/storage/PrefStore.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The hook is global and captures this fixture, so the destructor has to remove it before the
// members it uses go away.
class DataFilesSync : public ::testing::Test {
  protected:
    struct Call {
        std::string path;
        // It is -1 when the descriptor is not a regular file, which is how the tests recognize the
        // folder's sync.
        long long fdSize;                   // size of what the synced descriptor holds
        std::optional<std::string> target;  // the final file's content at that moment
    };
    test::TempDir dir;
    DataFiles files{dir.str()};
    std::vector<Call> calls;
    int failWith = 0;  // errno the hook answers with

    DataFilesSync() {
        SetSyncHookForTests([this](int fd, const std::string& path) {
            struct stat st {};
            ::fstat(fd, &st);
            // The final file is read inside the hook, while the write is still in progress: old
            // content means the rename has not happened yet, new content means it has.
            calls.push_back({path, S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : -1,
                             ReadWholeFile(files.PathOf("ids/device_id"))});
            return failWith;
        });
    }
    ~DataFilesSync() override { SetSyncHookForTests(nullptr); }
};

TEST_F(DataFilesSync, TheFileIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
    ASSERT_TRUE(files.Write("ids/device_id", "old-id\n"));
    // Drops the syncs of the first write, so the indexes below refer to the replacing write only.
    calls.clear();
    ASSERT_TRUE(files.Write("ids/device_id", "new-id\n"));

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, files.PathOf("ids/device_id") + ".tmp");
    // "new-id" and its newline make 7 bytes; a smaller size would mean the sync ran before all the
    // data was written.
    EXPECT_EQ(calls[0].fdSize, 7) << "the synced descriptor holds the new bytes";
    EXPECT_EQ(calls[0].target, "old-id\n") << "synced before it replaces the file";
    EXPECT_EQ(fs::path(calls[1].path), fs::path(dir.str()) / "ids");
    EXPECT_EQ(calls[1].fdSize, -1) << "the second sync is the folder's";
    EXPECT_EQ(calls[1].target, "new-id\n") << "synced after the rename";
    EXPECT_EQ(files.Read("ids/device_id"), "new-id\n");
    EXPECT_FALSE(files.Exists("ids/device_id.tmp"));
}

TEST_F(DataFilesSync, AFailedSyncLeavesTheOldFileInPlace) {
    ASSERT_TRUE(files.Write("ids/device_id", "old-id\n"));
    calls.clear();
    // Set only after the first write has succeeded, so there is an old file to preserve.
    failWith = EIO;
    Log::BeginCapture();
    EXPECT_FALSE(files.Write("ids/device_id", "new-id\n"));
    std::string log = Log::EndCapture();
    EXPECT_NE(log.find("device_id.tmp failed"), std::string::npos) << log;
    EXPECT_EQ(calls.size(), 1u) << "no rename, so no folder sync, after the failed one";
    EXPECT_EQ(files.Read("ids/device_id"), "old-id\n");
    // The temporary file is removed on failure as well, not only renamed away on success.
    EXPECT_FALSE(files.Exists("ids/device_id.tmp"));
}

TEST(DataFolder, IsAbsoluteNormalAndHasNoTrailingSlash) {
    std::string cwd = fs::current_path().string();
    struct Case {
        std::string given, normal;
    };
    const Case cases[] = {
        {"/x/", "/x"},     {"/x", "/x"}, {"/x//y/./z/../", "/x/y"},
        {"/x/y/..", "/x"}, {"/", "/"},   {"rel/dir/", cwd + "/rel/dir"},
        {"", ""},
    };
    // For example, "/x//y/./z/../" loses the doubled slash and the dot, ".." cancels z, and the
    // trailing slash is cut, leaving "/x/y". The root keeps its slash, and a relative path is
    // joined to the current folder.
    for (const Case& c : cases) {
        EXPECT_EQ(NormalFolderPath(c.given), c.normal) << c.given;
    }

    test::TempDir dir;
    EngineConfig config;
    // The extra slash must disappear inside the engine, otherwise the paths built below would
    // contain "//".
    config.dataDir = dir.str() + "/";
    Engine engine(config);
    EXPECT_EQ(engine.dataDir(), dir.str());
    // Only the file-backed service exposes its store's path; the cast also proves that it is the
    // default when a data folder is set.
    auto* prefs = dynamic_cast<PrefStoreService*>(&Prefs());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->store().path(), dir.str() + "/prefs.db");
    EXPECT_EQ(DataFiles::Current().PathOf("image_a.dat"), dir.str() + "/image_a.dat");
}

}  // namespace
