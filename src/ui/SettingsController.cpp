/*
 * Keeps two on/off switches in step across the saved preference, the member flag and the button's
 * look. OnEnable loads the preferences into the flags; after that each press handler saves, flips
 * and redraws its own switch. Sound changes also pass through ApplySound, which carries the flag
 * to the game master and the audio manager. The rating panel is looked up again on each use, so
 * opening and pressing share one rule for which panel is meant.
 */
#include "ui/SettingsController.h"

#include "game/AudioManager.h"
#include "game/GameMaster.h"
#include "game/UIController.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/ui/UiImage.h"
#include "sdk/PrefsUtil.h"
#include "sdk/device/GameHelper.h"
#include "ui/PanelKit.h"

ENG_REGISTER_COMPONENT(SettingsController, onSprite, offSprite, audioButton, vibrationButton,
                       rattingButton, ratingPanel, isTurnMusicOn, isTurnVibrationOn)

using tolvo::sdk::PrefsUtil;

namespace {

// Wraps a method as a button callback that holds an eng::Ref instead of a bare pointer. The
// reference is resolved at press time, and a press does nothing when it yields null.
template <class F>
std::function<void()> Call(SettingsController* self, F action) {
    return [ref = eng::Ref<SettingsController>(self), action] {
        if (SettingsController* s = ref.get()) {
            (s->*action)();
        }
    };
}

}  // namespace

void SettingsController::OnEnable() {
    panelkit::Bind(audioButton, Call(this, &SettingsController::SettingMusic));
    panelkit::Bind(vibrationButton, Call(this, &SettingsController::SettingVibration));
    panelkit::Bind(rattingButton, Call(this, &SettingsController::Ratting));
    if (eng::GameObject* rating = RatingPanel()) {
        rating->SetActive(false);
    }
    isTurnMusicOn = PrefsUtil::MusicSetting == 0;
    Show(audioButton, isTurnMusicOn);
    isTurnVibrationOn = PrefsUtil::Instance().getInt(kVibrateKey, 0) == 0;
    Show(vibrationButton, isTurnVibrationOn);
    // Must follow the load of isTurnMusicOn, because it pushes that flag on to the game.
    ApplySound();
}

void SettingsController::Show(const eng::Ref<eng::GameObject>& button, bool on) {
    eng::GameObject* g = button.get();
    if (!g) {
        return;
    }
    // The label is set before the image is looked up, so a button without a UiImage still changes
    // its text. An unset sprite leaves the current picture in place.
    panelkit::SetText(panelkit::ChildText(g, 1), on ? kOn : kOff);
    if (auto* image = g->GetComponent<eng::UiImage>()) {
        if (const auto& sprite = on ? onSprite : offSprite) {
            image->sprite = sprite;
        }
    }
}

void SettingsController::ApplySound() {
    if (GameMaster* gm = GameMaster::Instance.get()) {
        gm->isTurnOnAudio = isTurnMusicOn;
    }
    if (!isTurnMusicOn) {
        if (AudioManager* audio = AudioManager::Instance.get()) {
            audio->Stop("");
        }
    }
}

void SettingsController::SettingMusic() {
    // Saves from the flag before it flips: a flag of true stores 1, which loads back as off and so
    // matches the flag after the next line. Swapping the two lines would save the opposite state.
    PrefsUtil::MusicSetting = isTurnMusicOn ? 1 : 0;
    isTurnMusicOn = !isTurnMusicOn;
    Show(audioButton, isTurnMusicOn);
    ApplySound();
}

void SettingsController::SettingVibration() {
    PrefsUtil::Instance().setInt(kVibrateKey, isTurnVibrationOn ? 1 : 0);
    isTurnVibrationOn = !isTurnVibrationOn;
    Show(vibrationButton, isTurnVibrationOn);
    // The flag has already flipped, so this tests the new state.
    if (isTurnVibrationOn) {
        if (tolvo::sdk::GameHelper* device = tolvo::sdk::GameHelper::Instance) {
            device->Vibrate(tolvo::sdk::Type_vibreate::Vib_Light);
        }
    }
}

eng::GameObject* SettingsController::RatingPanel() const {
    if (eng::GameObject* g = ratingPanel.get()) {
        return g;
    }
    UIController* ui = UIController::Instance.get();
    return ui ? ui->ratingPanel.get() : nullptr;
}

void SettingsController::Ratting() {
    if (eng::GameObject* rating = RatingPanel()) {
        rating->SetActive(true);
    }
    if (eng::Transform* parent = transform().parent()) {
        parent->gameObject().SetActive(false);
    }
}
