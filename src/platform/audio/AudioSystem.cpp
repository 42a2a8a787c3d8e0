/*
 * Builds the clip cache and the two players around one optional mixer device and passes frame
 * updates and app pauses on to both players. Without a device the same objects exist with a null
 * device pointer, so callers use them the same way.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/MixerDevice.h"
#include "platform/core/Log.h"
#include "platform/core/SystemRegistry.h"

namespace eng {

AudioSystem::AudioSystem(Engine& engine, AudioOptions options) : engine_(engine) {
    if (options.openDevice) {
        device_ = MixerDevice::Open(options.effectChannels);
        if (!device_) {
            Log::Warn("audio: running silent; what the game plays is only recorded");
        }
    }
    // Both players get this clock, which captures `this`, so they must not outlive the system; it
    // owns them.
    auto clock = [this] { return engine_.unscaledTime(); };
    clips_ = std::make_unique<AudioClips>(device_.get());
    music_ = std::make_unique<MusicPlayer>(*clips_, device_.get(), log_, clock);
    // The channel count matches the one the device was opened with.
    effects_ = std::make_unique<EffectsPlayer>(*clips_, device_.get(), log_, clock,
                                               options.effectChannels);
}

AudioSystem::~AudioSystem() {
    // Silence before the clips go, so the mixer never reads freed sound.
    music_->Stop();
    effects_->StopAll();
}

void AudioSystem::BeginFrame() {
    music_->Update();
    effects_->Update();
}

void AudioSystem::OnApplicationPause(bool paused) {
    music_->SetPaused(paused);
    effects_->SetPaused(paused);
}

AudioSystem* AudioSystem::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<AudioSystem>() : nullptr;
}

ENG_REGISTER_SYSTEM("audio",
                    [](Engine& engine, const SystemFlags& flags) -> std::unique_ptr<EngineSystem> {
                        AudioOptions options;
                        // A headless run never opens a device, whatever the setting says.
                        options.openDevice =
                            !flags.headless && engine.settings().GetBool("audio.enabled", true);
                        return std::make_unique<AudioSystem>(engine, options);
                    })

}  // namespace eng
