#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFiles.h"
#include "platform/storage/PrefStore.h"

using namespace eng;

namespace {

TEST(PrefStore, ValuesSurviveCloseAndReopen) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    {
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

TEST(PrefStore, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    {
        std::ofstream bad(path, std::ios::binary);
        bad << "this is not a database file, just garbage bytes" << std::string(5000, '\x7f');
    }
    Log::BeginCapture();
    PrefStore store(path);
    std::string log = Log::EndCapture();
    EXPECT_NE(log.find("moved to"), std::string::npos) << log;
    ASSERT_FALSE(store.quarantinedFile().empty());
    EXPECT_TRUE(std::filesystem::exists(store.quarantinedFile())) << "the bad file is kept";
    EXPECT_EQ(store.GetInt("play_level", 1), 1);
    store.SetInt("play_level", 4);
    PrefStore reopened(path);
    EXPECT_EQ(reopened.GetInt("play_level", 1), 4);
    EXPECT_TRUE(reopened.quarantinedFile().empty());
}

TEST(PrefStore, AnUnwritableLocationFallsBackToMemory) {
    Log::BeginCapture();
    PrefStore store("/proc/definitely/not/here/prefs.db");
    Log::EndCapture();
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetInt("k", 0), 3);
}

TEST(DataFiles, ReadWriteExistsDeleteAndPathSafety) {
    test::TempDir dir;
    DataFiles files(dir.str());
    EXPECT_TRUE(files.Write("cache/image_abc.dat", std::string("\x89PNG\0data", 9)));
    EXPECT_TRUE(files.Exists("cache/image_abc.dat"));
    EXPECT_EQ(files.Read("cache/image_abc.dat")->size(), 9u);
    EXPECT_TRUE(files.Delete("cache/image_abc.dat"));
    EXPECT_FALSE(files.Exists("cache/image_abc.dat"));
    EXPECT_FALSE(files.Read("missing").has_value());

    Log::BeginCapture();
    for (const char* bad : {"../escape.txt", "/etc/passwd", "a/../../b", ""}) {
        EXPECT_FALSE(files.Write(bad, "x")) << bad;
        EXPECT_FALSE(files.Read(bad).has_value()) << bad;
    }
    Log::EndCapture();
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(dir.str()).parent_path() / "escape.txt"));
}

}  // namespace
