#pragma once
// SettingsController: the settings screen (on a child of the settings panel):
// sound on/off, vibration on/off and the button that opens the rating panel.
// Each button carries a ButtonController, its image shows `onSprite` or
// `offSprite`, and its child 1 label reads "开" (on) or "关" (off).
//
// Opening (OnEnable) binds the three buttons, hides the rating panel and shows
// the saved states: sound from "MusicSetting" (0 on, 1 off), vibration from
// "key_config_vibrate" (0 or absent on, 1 off); the game's sound switch
// (GameMaster.isTurnOnAudio) follows the saved sound state.
// SettingMusic / SettingVibration flip their switch and save it at once; sound
// off also stops the music, so the game is silent at once; vibration on gives
// a light buzz through the device service. Ratting shows the rating panel
// (the UI controller's when `ratingPanel` is unset) and hides the settings
// screen (this object's parent).

#include <memory>

#include "platform/core/Engine.h"
#include "platform/storage/Image.h"

class SettingsController : public eng::Component {
    ENG_COMPONENT(SettingsController)

  public:
    static constexpr const char* kOn = "开";
    static constexpr const char* kOff = "关";
    static constexpr const char* kVibrateKey = "key_config_vibrate";

    std::shared_ptr<eng::Sprite> onSprite;
    std::shared_ptr<eng::Sprite> offSprite;
    eng::Ref<eng::GameObject> audioButton;
    eng::Ref<eng::GameObject> vibrationButton;
    eng::Ref<eng::GameObject> rattingButton;
    eng::Ref<eng::GameObject> ratingPanel;
    bool isTurnMusicOn = true;
    bool isTurnVibrationOn = true;

    void OnEnable() override;
    void SettingMusic();
    void SettingVibration();
    void Ratting();

  private:
    void Show(const eng::Ref<eng::GameObject>& button, bool on);
    void ApplySound();
    eng::GameObject* RatingPanel() const;
};
