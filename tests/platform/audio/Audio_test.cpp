/*
 * Plays music and effects through an engine and reads back what the audio system reports: the
 * current music clip, the voices still sounding and the log of requests. Time is simulated, since
 * RunSeconds steps the engine in frames of 1/60 s and clips end by their own length, so long clips
 * need no real waiting. voices() shows what sounds now, while played() keeps what was asked for,
 * missing and silent clips included. The AudioTest cases share one fixture without a sound device;
 * the tests for registration, clip files, the mixer and the log set up their own objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SystemRegistry.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AudioTest : public ::testing::Test {
  protected:
    // Declared before audio, whose initializer uses it. The engine owns the system, and audio only
    // points to it.
    Engine engine;
    // No device and four effect channels; the mixer limit test counts on the four.
    AudioSystem* audio =
        engine.AddSystem(std::make_unique<AudioSystem>(engine, AudioOptions{false, 4}));

    void RunSeconds(float seconds) {
        // Rounded to whole frames: 0.1 s becomes 6 steps.
        engine.Run(static_cast<int>(std::lround(seconds * 60)), kFrame);
    }
    double Length(const std::string& clip, AudioKind kind) {
        const AudioClip* c = audio->clips().Find(clip, kind);
        // -1 for a missing clip fails the "longer than" checks, so a missing file shows up as a
        // failure there and not as a crash.
        return c ? c->length : -1.0;
    }
    std::vector<std::string> VoiceClips() {
        std::vector<std::string> names;
        // The voices come oldest first, and the tests compare that order as well.
        for (const auto& v : audio->effects().voices()) {
            names.push_back(v.clip);
        }
        return names;
    }
};

// The test adds no audio system itself; the registry has to supply it. PlayOneShot returns true
// although no device is open, so its result tells that the clip was found, not that it was heard.
TEST(AudioRegistry, EveryHeadlessEngineGetsASilentRecordingSystem) {
    Engine engine;
    InstallRegisteredSystems(engine, SystemFlags{true});
    AudioSystem* audio = AudioSystem::Current();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->deviceOpen());
    EXPECT_TRUE(audio->effects().PlayOneShot("CoinUP", 0.5f));
    ASSERT_EQ(audio->played().size(), 1u);
    EXPECT_EQ(audio->played()[0].clip, "CoinUP");
}

// Every clip the game asks for ships as a file that decodes.
TEST_F(AudioTest, EveryGameClipIsInTheAssets) {
    const char* music[] = {"Running", "BeforeTheFight", "FinishWinApplause", "FireworksApplause",
                           "FillProgress"};
    const char* effects[] = {
        "Upgrade",       "Death",         "Explosion",       "ExplosionWood", "ConnectAllies",
        "Boost",         "Jump",          "ButtonTrigger",   "KeyUP",         "CoinUP",
        "SurpriseBoxUP", "LoseWithLaugh", "winning",         "WinningBonus",  "PistolSound1",
        "PistolSound2",  "PistolSound3",  "RifleBurst",      "RifleBurst1",   "MachineGunSound",
        "ShotGunSound",  "MissileLaunch", "RocketExplosion", "OpenChest",     "Star Collect",
        "SkinSelect",    "UnlockSkin"};
    // Music and effects are looked up by kind, so a clip filed under the wrong kind counts as
    // missing.
    for (const char* name : music) {
        EXPECT_GT(Length(name, AudioKind::Music), 1.0) << name;
    }
    for (const char* name : effects) {
        double length = Length(name, AudioKind::Effect);
        EXPECT_GT(length, 0.05) << name;
        EXPECT_LT(length, 3.0) << name << ": a one-shot stays short";
    }
}

TEST_F(AudioTest, MusicReplacesLoopsAndStops) {
    MusicPlayer& music = audio->music();
    EXPECT_FALSE(music.playing());

    ASSERT_TRUE(music.Play("Running", true));
    EXPECT_EQ(music.clip(), "Running");
    EXPECT_TRUE(music.loop());
    RunSeconds(10.0f);
    EXPECT_EQ(music.clip(), "Running") << "a looping clip goes on past its end";

    ASSERT_TRUE(music.Play("BeforeTheFight"));
    EXPECT_EQ(music.clip(), "BeforeTheFight");
    EXPECT_FALSE(music.loop());

    EXPECT_FALSE(music.Play("NoSuchMusic", true));
    EXPECT_EQ(music.clip(), "BeforeTheFight") << "a missing clip leaves the music alone";

    double length = Length("BeforeTheFight", AudioKind::Music);
    // Stops half a second short of the end; the further second then runs half a second past it.
    RunSeconds(static_cast<float>(length) - 0.5f);
    EXPECT_TRUE(music.playing());
    RunSeconds(1.0f);
    EXPECT_FALSE(music.playing()) << "a clip that does not loop ends by itself";
    // A clip that has ended leaves the name empty, the same state as before anything was played.
    EXPECT_EQ(music.clip(), "");

    music.Play("FireworksApplause", true);
    music.Stop();
    EXPECT_FALSE(music.playing());
    music.Stop();  // stopping silence is harmless
    EXPECT_FALSE(music.playing());
}

TEST_F(AudioTest, MusicVolumeAndMute) {
    MusicPlayer& music = audio->music();
    music.Play("Running", true);
    // Volumes are held to 0 to 1. NaN needs its own case because comparisons with it are false, so
    // an ordinary clamp would let it through; it has to become 0.
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f}, {-2.0f, 0.0f}, {7.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (auto [asked, expected] : cases) {
        music.SetVolume(asked);
        EXPECT_FLOAT_EQ(music.volume(), expected) << asked;
    }
    music.SetMuted(true);
    EXPECT_TRUE(music.playing()) << "mute silences without stopping";
    music.SetMuted(false);
    EXPECT_EQ(music.clip(), "Running");
}

// Explosion starts 0.1 s before CoinUP and outlasts it, so the voices go from two to one to none.
// The music runs alongside and must not appear among them.
TEST_F(AudioTest, EffectsOverlapUntilTheyEnd) {
    EffectsPlayer& fx = audio->effects();
    ASSERT_TRUE(fx.PlayOneShot("Explosion", 0.5f));
    RunSeconds(0.1f);
    ASSERT_TRUE(fx.PlayOneShot("CoinUP", 0.5f));
    audio->music().Play("Running", true);
    EXPECT_EQ(VoiceClips(), (std::vector<std::string>{"Explosion", "CoinUP"}));

    double coin = Length("CoinUP", AudioKind::Effect);
    double explosion = Length("Explosion", AudioKind::Effect);
    // A condition on the sound files themselves: the next check means something only if the
    // explosion is still sounding when the coin clip has ended.
    ASSERT_LT(coin + 0.1, explosion);
    RunSeconds(static_cast<float>(coin) + 0.05f);
    EXPECT_EQ(VoiceClips(), (std::vector<std::string>{"Explosion"}));
    RunSeconds(static_cast<float>(explosion));
    EXPECT_TRUE(VoiceClips().empty());
    EXPECT_EQ(audio->music().clip(), "Running") << "effects never touch the music";
}

TEST_F(AudioTest, EffectVolumesAreClampedAndSilentOnesTakeNoChannel) {
    EffectsPlayer& fx = audio->effects();
    const std::pair<float, float> cases[] = {{0.4f, 0.4f},
                                             {1.7f, 1.0f},
                                             {-0.3f, 0.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {std::numeric_limits<float>::infinity(), 1.0f}};
    for (auto [asked, expected] : cases) {
        // Each round starts with an empty log and no voices, so the counts below belong to this
        // one request.
        audio->ClearPlayed();
        fx.StopAll();
        EXPECT_TRUE(fx.PlayOneShot("Death", asked));
        ASSERT_EQ(audio->played().size(), 1u);
        EXPECT_FLOAT_EQ(audio->played()[0].volume, expected) << asked;
        // A silent effect still succeeds and is recorded, but it takes no voice and so cannot push
        // out an audible one.
        EXPECT_EQ(fx.voices().size(), expected > 0.0f ? 1u : 0u) << asked;
    }
}

TEST_F(AudioTest, AFullMixerCutsTheOldestOneShot) {
    EffectsPlayer& fx = audio->effects();
    ASSERT_EQ(fx.channels(), 4);
    // Six requests for four channels with no time passing between them: the first two are cut, and
    // the last four remain in the order they were asked.
    for (const char* clip : {"Explosion", "RocketExplosion", "MissileLaunch", "ShotGunSound",
                             "PistolSound1", "PistolSound2"}) {
        fx.PlayOneShot(clip, 1.0f);
    }
    EXPECT_EQ(VoiceClips(), (std::vector<std::string>{"MissileLaunch", "ShotGunSound",
                                                      "PistolSound1", "PistolSound2"}));
}

// A missing name is asked for three times, twice as an effect and once as music, but complained
// about once. Failed requests take no voice and start no music, yet they are still recorded, with
// clipFound false.
TEST_F(AudioTest, MissingClipsAreSilentAndLoggedOnce) {
    Log::BeginCapture();
    EXPECT_FALSE(audio->effects().PlayOneShot("NoSuchSound", 1.0f));
    EXPECT_FALSE(audio->effects().PlayOneShot("NoSuchSound", 1.0f));
    EXPECT_FALSE(audio->music().Play("NoSuchSound"));
    // None of these is a plain clip name: two contain a slash, one is empty and one starts with a
    // dot. They are refused, although sounds/CoinUP leads to a clip that exists.
    for (const char* unsafe : {"../CMakeLists", "sounds/CoinUP", "", ".hidden"}) {
        EXPECT_FALSE(audio->effects().PlayOneShot(unsafe)) << unsafe;
    }
    std::string log = Log::EndCapture();

    size_t first = log.find("'NoSuchSound'");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("'NoSuchSound'", first + 1), std::string::npos) << "logged once: " << log;
    EXPECT_NE(log.find("'../CMakeLists' is not a plain clip name"), std::string::npos) << log;
    EXPECT_TRUE(audio->effects().voices().empty());
    EXPECT_FALSE(audio->music().playing());
    for (const auto& r : audio->played()) {
        EXPECT_FALSE(r.clipFound) << r.clip;
    }
}

TEST_F(AudioTest, HeadlessRecordsEveryRequest) {
    audio->music().SetVolume(0.8f);
    audio->music().Play("Running", true);
    audio->effects().PlayOneShot("PistolSound1", 0.4f);
    audio->music().Play("NoSuchMusic");
    audio->effects().PlayOneShot("Star Collect");

    struct Expected {
        const char* clip;
        AudioKind kind;
        float volume;
        bool loop;
        bool found;
    };
    // The missing track is recorded with the music volume in force, 0.8, and with loop false. The
    // last effect is asked for without a volume and is recorded at 1.
    const Expected expected[] = {{"Running", AudioKind::Music, 0.8f, true, true},
                                 {"PistolSound1", AudioKind::Effect, 0.4f, false, true},
                                 {"NoSuchMusic", AudioKind::Music, 0.8f, false, false},
                                 {"Star Collect", AudioKind::Effect, 1.0f, false, true}};
    // Must stop the test on failure, as the loop indexes played() by the expected count.
    ASSERT_EQ(audio->played().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const PlayRecord& r = audio->played()[i];
        EXPECT_EQ(r.clip, expected[i].clip);
        EXPECT_EQ(r.kind, expected[i].kind) << r.clip;
        EXPECT_FLOAT_EQ(r.volume, expected[i].volume) << r.clip;
        EXPECT_EQ(r.loop, expected[i].loop) << r.clip;
        EXPECT_EQ(r.clipFound, expected[i].found) << r.clip;
    }
}

TEST_F(AudioTest, AppPauseHoldsMusicAndEffectsInPlace) {
    audio->music().Play("FillProgress");
    audio->effects().PlayOneShot("Explosion");
    double music = Length("FillProgress", AudioKind::Music);
    RunSeconds(0.5f);
    engine.SetApplicationPaused(true);
    EXPECT_TRUE(audio->music().paused());
    // Longer than the whole clip, so the music would be over by now if paused time counted.
    RunSeconds(static_cast<float>(music) + 5.0f);
    engine.SetApplicationPaused(false);
    engine.Step(kFrame);
    EXPECT_TRUE(audio->music().playing()) << "paused time does not count";
    EXPECT_EQ(VoiceClips(), std::vector<std::string>{"Explosion"});
    // Half a second was already played before the pause, so one full length more is sure to pass
    // the end.
    RunSeconds(static_cast<float>(music));
    EXPECT_FALSE(audio->music().playing());
    EXPECT_TRUE(VoiceClips().empty());
}

// A clip folder of our own: broken files are refused, good ones are cached on first use.
TEST(AudioClipFiles, BrokenClipsAreSilentAndLoadedClipsAreKept) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("siegerun_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    fs::copy_file(fs::path(SIEGERUN_SOURCE_ASSETS) / "sounds" / "CoinUP.wav",
                  dir / "sounds" / "Coin.wav", fs::copy_options::overwrite_existing);
    // Starts like a wave file but holds none, so the file is found and it is the decoding that
    // fails.
    std::ofstream(dir / "sounds" / "Broken.wav") << "RIFF this is not a wave file";
    {
        // The block ends the engine and the audio system before the folder is removed.
        EngineConfig config;
        config.assetsDir = dir.string();
        Engine engine(config);
        AudioSystem audio(engine);

        Log::BeginCapture();
        EXPECT_FALSE(audio.effects().PlayOneShot("Broken"));
        std::string log = Log::EndCapture();
        EXPECT_NE(log.find("'Broken' cannot be decoded"), std::string::npos) << log;

        EXPECT_TRUE(audio.effects().PlayOneShot("Coin"));
        // With the file gone, the second play can succeed only from memory.
        fs::remove(dir / "sounds" / "Coin.wav");
        EXPECT_TRUE(audio.effects().PlayOneShot("Coin")) << "kept after the first use";
        // Only Coin counts; the clip that failed to decode is not kept as loaded.
        EXPECT_EQ(audio.clips().loadedCount(), 1u);
    }
    fs::remove_all(dir);
}

// The window path through SDL_mixer, on SDL's dummy output so it runs anywhere.
TEST(AudioDevice, PlaysThroughTheMixerOrFallsBackToRecording) {
    // Set before the audio system is made, because SDL reads the variable when it starts its
    // audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    AudioSystem* audio =
        engine.AddSystem(std::make_unique<AudioSystem>(engine, AudioOptions{true, 2}));
    EXPECT_TRUE(audio->music().Play("Running", true));
    EXPECT_TRUE(audio->music().Play("BeforeTheFight"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(audio->effects().PlayOneShot("PistolSound1", 0.4f));
    }
    // Five requests on two channels. Only an upper bound is checked, which holds both with the
    // mixer and with the fallback.
    EXPECT_LE(audio->effects().voices().size(), 2u);
    audio->effects().SetVolume(0.5f);
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    engine.Run(3, kFrame);
    // Two music and five effect requests: all are logged, whether or not they were cut short or
    // the device opened.
    EXPECT_EQ(audio->played().size(), 7u);
    audio->music().Stop();
    EXPECT_FALSE(audio->music().playing());
    // The mixer may be unavailable, so a handle is expected only when the device did open.
    if (audio->deviceOpen()) {
        EXPECT_GT(audio->clips().Find("Running", AudioKind::Music)->handle, -1);
    }
    // The environment belongs to the whole process, so later tests would inherit the setting.
    unsetenv("SDL_AUDIODRIVER");
}

// The log holds three entries, so adding five pushes out a and b. The oldest left is at the front
// and the newest at the back.
TEST(AudioPlayLog, KeepsOnlyTheLatestRequests) {
    PlayLog log(3);
    for (const char* clip : {"a", "b", "c", "d", "e"}) {
        log.Add(PlayRecord{clip});
    }
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries().front().clip, "c");
    EXPECT_EQ(log.entries().back().clip, "e");
}

}  // namespace
