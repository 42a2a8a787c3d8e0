/*
 * Checks AudioManager against a real AudioSystem by reading the play records that system keeps.
 * The fixture fills the manager's two name lists from one table; the tests then ask for sounds and
 * look at the records, the current music clip or the log. Records pile up from call to call, so
 * they are cleared where a count has to start from zero. The pistol test also steps the engine,
 * because those shots are limited by elapsed time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AudioManager.h"
#include "game/GameMaster.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "sdk/SdkFakes.h"

using namespace eng;

namespace {

// At 80 frames a second a tenth of a second is 8 frames and a quarter second is 20, which the
// pistol test counts on.
constexpr float kDt = 1.0f / 80.0f;

// Every name the game asks for, on its player, at its volume.
struct Sound {
    const char* name;
    bool music;
    float volume;  // one-shots
    bool loop;     // music
};
// A name may appear twice with different volumes, as Explosion does at 0.5 and 1.0. The manager's
// list then holds it twice too, and one request must still give one record.
const Sound kSounds[] = {
    {"Running", true, 1.0f, true},
    {"BeforeTheFight", true, 1.0f, false},
    {"FinishWinApplause", true, 1.0f, false},
    {"FireworksApplause", true, 1.0f, true},
    {"FillProgress", true, 1.0f, false},
    {"Upgrade", false, 1.0f, false},
    {"Death", false, 0.7f, false},
    {"Explosion", false, 0.5f, false},
    {"Explosion", false, 1.0f, false},
    {"ExplosionWood", false, 0.5f, false},
    {"ConnectAllies", false, 0.7f, false},
    {"Boost", false, 1.0f, false},
    {"Jump", false, 0.7f, false},
    {"ButtonTrigger", false, 1.0f, false},
    {"KeyUP", false, 0.5f, false},
    {"CoinUP", false, 0.5f, false},
    {"SurpriseBoxUP", false, 0.5f, false},
    {"LoseWithLaugh", false, 1.0f, false},
    {"LoseWithLaugh", false, 0.7f, false},
    {"winning", false, 0.7f, false},
    {"WinningBonus", false, 1.0f, false},
    {"PistolSound1", false, 0.4f, false},
    {"PistolSound2", false, 0.4f, false},
    {"PistolSound3", false, 1.0f, false},
    {"RifleBurst", false, 0.6f, false},
    {"RifleBurst1", false, 0.7f, false},
    {"MachineGunSound", false, 0.7f, false},
    {"ShotGunSound", false, 0.7f, false},
    {"MissileLaunch", false, 0.7f, false},
    {"RocketExplosion", false, 0.5f, false},
    {"OpenChest", false, 0.7f, false},
    {"Star Collect", false, 1.0f, false},
    {"SkinSelect", false, 0.7f, false},
    {"UnlockSkin", false, 0.7f, false},
};

class AudioManagerTest : public ::testing::Test {
  protected:
    // Declared first because members are built in declaration order and the initialiser of audio
    // uses the engine.
    Engine engine;
    AudioSystem* audio =
        engine.AddSystem(std::make_unique<AudioSystem>(engine, AudioOptions{false, 16}));
    AudioManager* manager = nullptr;

    // The object stays off while the component is added and its lists are filled, so the manager
    // wakes with both lists complete.
    AudioManagerTest() {
        GameObject* go = GameObject::Create("Audio");
        go->SetActive(false);
        manager = go->AddComponent<AudioManager>();
        for (const Sound& s : kSounds) {
            (s.music ? manager->musics : manager->soundsFX).push_back(s.name);
        }
        go->SetActive(true);
    }
    size_t Played() const { return audio->played().size(); }
};

}  // namespace

TEST_F(AudioManagerTest, EveryGameSoundPlaysItsClipOnItsPlayerAtItsVolume) {
    EXPECT_EQ(AudioManager::Instance.get(), manager);
    for (const Sound& s : kSounds) {
        SCOPED_TRACE(s.name);
        // Leaves just this sound's record for the count and for back() below.
        audio->ClearPlayed();
        if (s.music) {
            manager->Play(s.name, s.loop);
        } else {
            manager->PlayOneShot(s.name, s.volume);
        }
        // An ASSERT, because back() on an empty record list would be undefined.
        ASSERT_EQ(Played(), 1u);
        const PlayRecord& r = audio->played().back();
        EXPECT_EQ(r.clip, s.name);
        EXPECT_EQ(r.kind, s.music ? AudioKind::Music : AudioKind::Effect);
        EXPECT_TRUE(r.clipFound) << "the clip ships in assets/sounds";
        if (s.music) {
            EXPECT_EQ(r.loop, s.loop);
            EXPECT_EQ(audio->music().clip(), s.name);
        } else {
            EXPECT_FLOAT_EQ(r.volume, s.volume);
        }
    }
}

TEST_F(AudioManagerTest, ANameOffItsListPlaysNothingAndANewMusicReplacesTheOldOne) {
    manager->Play("Upgrade");            // an effect asked of the music player
    manager->PlayOneShot("Running", 1);  // and the other way round
    manager->PlayOneShot("upgrade", 1);  // the case matters
    manager->Play("NoSuchSound", true);
    EXPECT_EQ(Played(), 0u);

    manager->Play("Running", true);
    manager->Play("BeforeTheFight");
    EXPECT_EQ(audio->music().clip(), "BeforeTheFight");
    EXPECT_FALSE(audio->music().loop());
    // The name is not matched against the current clip: Stop ends whatever music is playing.
    manager->Stop("anything");
    EXPECT_FALSE(audio->music().playing());
}

TEST_F(AudioManagerTest, SoundOffPlaysNothingButStillStops) {
    manager->Play("Running", true);
    // The music above started with no game master in the scene, so a missing master counts as
    // sound on.
    GameObject* go = GameObject::Create("GameMaster");
    auto* master = go->AddComponent<GameMaster>();
    master->isTurnOnAudio = false;
    audio->ClearPlayed();
    manager->Play("FireworksApplause", true);
    manager->PlayOneShot("Upgrade", 1.0f);
    manager->PlayPistolShot();
    EXPECT_EQ(Played(), 0u);
    // The refused request leaves the earlier music in place instead of stopping or replacing it.
    EXPECT_EQ(audio->music().clip(), "Running");
    manager->Stop("Running");
    EXPECT_FALSE(audio->music().playing());
}

TEST_F(AudioManagerTest, AListedClipWithoutItsFileIsLoggedOnceAndSilent) {
    // Added after the manager woke, so this relies on the list being consulted at the time of the
    // call.
    manager->soundsFX.push_back("NoSuchClipFile");
    sdktest::LogCapture log;
    manager->PlayOneShot("NoSuchClipFile", 1.0f);
    manager->PlayOneShot("NoSuchClipFile", 1.0f);
    const std::string text = log.Text();
    EXPECT_TRUE(audio->effects().voices().empty());
    const std::string line = "sound 'NoSuchClipFile'";
    size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "logged once: " << text;
}

// Twenty shots in a quarter second: at most one heard per 0.1 s, never more
// than twenty counted, and the count drains 0.25 s after each heard shot.
TEST_F(AudioManagerTest, PistolShotsAreThinnedToOnePerTenthOfASecond) {
    // Shots are heard at about frames 0, 8 and 16. Even if each wait runs one frame over, 0, 9 and
    // 18 still fit into the 20 frames, so the count is three either way.
    std::vector<float> heardAt;
    for (int shot = 0; shot < 20; ++shot) {
        const float now = static_cast<float>(engine.time());
        if (manager->PlayPistolShot()) {
            heardAt.push_back(now);
        }
        EXPECT_LE(manager->count4PlayFireEndgame, AudioManager::kMaxPistolShots);
        engine.Step(kDt);  // 20 frames of 1/80 s = 0.25 s
    }
    ASSERT_EQ(heardAt.size(), 3u);
    for (size_t i = 1; i < heardAt.size(); ++i) {
        // The small allowance absorbs rounding in the float times.
        EXPECT_GE(heardAt[i] - heardAt[i - 1], 0.1f - 1e-4f);
    }
    int pistols = 0;
    for (const PlayRecord& r : audio->played()) {
        // Either clip is accepted, as the test does not fix which one a shot picks.
        EXPECT_TRUE(r.clip == "PistolSound1" || r.clip == "PistolSound2") << r.clip;
        EXPECT_FLOAT_EQ(r.volume, 0.4f);
        ++pistols;
    }
    EXPECT_EQ(pistols, 3);
    // 40 frames are half a second, longer than the 0.25 s the last heard shot needs to drain.
    engine.Run(40, kDt);
    EXPECT_EQ(manager->count4PlayFireEndgame, 0);
    EXPECT_TRUE(manager->canPlaymanyFx);

    // The 21st while twenty are counted is silent.
    manager->count4PlayFireEndgame = AudioManager::kMaxPistolShots;
    audio->ClearPlayed();
    // The cap alone refuses this shot: canPlaymanyFx was just seen true, so the 0.1 s spacing is
    // not what holds it back.
    EXPECT_FALSE(manager->PlayPistolShot());
    EXPECT_EQ(Played(), 0u);
    EXPECT_EQ(manager->count4PlayFireEndgame, AudioManager::kMaxPistolShots);
}
