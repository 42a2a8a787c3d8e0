/*
 * Checks which preference service the engine offers through Prefs(). With a data folder it is a
 * store in prefs.db that outlives the engine, without one it is kept in memory, and a service
 * installed by the caller takes the place of either.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PreferenceService.h"

using namespace eng;

namespace {

TEST(Preferences, TheDefaultIsTheStoreInTheDataFolder) {
    test::TempDir dir;
    EngineConfig config;
    config.dataDir = dir.str();
    {
        Engine engine(config);
        EXPECT_TRUE(Prefs().persistent());
        Prefs().SetInt("play_level", 3);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.file("prefs.db")));
    {
        Engine engine(config);
        EXPECT_EQ(Prefs().GetInt("play_level", 0), 3) << "kept across a restart";
    }
    Engine noFolder;
    EXPECT_FALSE(Prefs().persistent()) << "without a data folder it lives in memory";
}

TEST(Preferences, AnInstalledServiceReplacesTheDefault) {
    test::TempDir dir;
    EngineConfig config;
    config.dataDir = dir.str();
    Engine engine(config);
    auto memory = std::make_unique<MemoryPreferences>();
    // Ownership moves to the engine on the next line; this pointer stays usable only while the
    // engine keeps the service.
    MemoryPreferences* raw = memory.get();
    engine.SetPreferences(std::move(memory));
    Prefs().SetString("mem_countryId", "vn");
    EXPECT_EQ(raw->GetString("mem_countryId", ""), "vn");
    EXPECT_EQ(Prefs().GetInt("mem_countryId", 7), 7) << "read as another type: the default";
    EXPECT_FALSE(Prefs().persistent());
    // The engine was given a data folder, so opening the default store during construction would
    // have left this file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("prefs.db"))) << "the default never opened";
}

}  // namespace
