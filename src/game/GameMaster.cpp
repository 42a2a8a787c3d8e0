/*
 * Drives a game from the menu through a run to the game over panel, passing each step on to the
 * crowd, camera, background and UI. `Start` hooks the start panel to `ClickToStartGame`, which
 * measures the road and starts the camera rise; `Update` then fills the progress bar from that
 * length. `Reset` puts the pieces back and poses the camera for the next wait. The timed camera
 * routines share `cameraRoutine_`, so that starting one can stop the one before, and both poses
 * rely on `camZ` or `camAngle` having been fitted to the screen.
 */
#include "game/GameMaster.h"

#include <algorithm>
#include <cstdio>

#include "battle/EndgameController.h"
#include "battle/HeroEquipment.h"
#include "bonus/BonusLevelController.h"
#include "crowd/AlliesController.h"
#include "crowd/ButtonController.h"
#include "game/AudioManager.h"
#include "game/BackgroundMover.h"
#include "game/CameraController.h"
#include "game/SavedRange.h"
#include "game/UIController.h"
#include "level/ItemMapModel.h"
#include "level/LevelController.h"
#include "platform/core/Time.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "sdk/remote/CloudHelper.h"
#include "ui/ThemesController.h"

ENG_REGISTER_COMPONENT(GameMaster, uiController, alliesController, cameraController,
                       backgroundMover, isPlayNewGame, isBonusLevel, roadLength, camZ, camAngle,
                       isTurnOnAudio)

using tolvo::sdk::PrefsUtil;

namespace {

constexpr float kWaitFieldOfView = 60.0f;
constexpr float kWaitPitch = 10.0f;
constexpr float kWaitHeight = 5.0f;
constexpr float kRunHeight = 14.0f;
// Where the bonus level's camera settles: 6 back from the level's own pose
// (z 10), so that the hero's post (z 3) stands above the spawn button and the
// bottom banner on a 16:9 screen, with the castle still in view at the top.
const eng::Vec3 kBonusLevelLook{0.0f, 5.5f, 4.0f};
constexpr float kRiseSeconds = 1.0f;

// Accepts a null controller, so callers need only test the rig they get back.
eng::CameraFollow* Rig(CameraController* cam) {
    return cam ? cam->virtualCamera.get() : nullptr;
}

}  // namespace

void GameMaster::Awake() {
    // A second GameMaster leaves here, before it can put the running game's state back to the
    // menu.
    if (Instance) {
        return;
    }
    Instance = this;
    // A new game scene starts in the menu, whatever a previous scene left.
    gameStates = GameStates::MENU;
    SavedRange::Read(PrefsUtil::Level, 1);
}

void GameMaster::OnDestroy() {
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

void GameMaster::Start() {
    // The stored setting is inverted: 0 means sound is on.
    isTurnOnAudio = PrefsUtil::MusicSetting == 0;
    FitCameraToScreen();
    isPlayNewGame = true;
    UIController* ui = uiController.get();
    if (ButtonController* start = ui ? ui->panelStart.get() : nullptr) {
        // The button keeps this callback, so it holds a reference that can be tested, in case the
        // button outlives this object.
        eng::Ref<GameMaster> self(this);
        start->CallFunc = [self] {
            if (GameMaster* master = self.get()) {
                master->ClickToStartGame();
            }
        };
    }
    if (auto* ads = tolvo::sdk::AdsHelper::Instance()) {
        ads->loadGift4ThisTurn();
    }
    ResetHeroEquipment();
}

// Interpolates the camera's distance and pitch from the screen's height-to-width ratio. At
// `kWideRatio` the result is z = -16 and 26 degrees, at `kTallRatio` z = -20 and 28 degrees, and
// midway -18 and 27. Ratios beyond either end are clamped, and a width of 0 is treated as the wide
// end instead of dividing by zero.
void GameMaster::CameraFit(int width, int height, float& outCamZ, float& outCamAngle) {
    const float ratio = width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
    const float r = std::clamp(ratio, kWideRatio, kTallRatio);
    const float span = kTallRatio - kWideRatio;
    outCamZ = (r - kTallRatio) * -4.0f / span - 20.0f;
    outCamAngle = (r - kWideRatio) * 2.0f / span + 26.0f;
}

void GameMaster::FitCameraToScreen() {
    CameraFit(eng::Screen::width(), eng::Screen::height(), camZ, camAngle);
    cameraFitted_ = true;
}

void GameMaster::ResetHeroEquipment() {
    AlliesController* crowd = alliesController.get();
    // The hero is looked for only on the crowd's first child; an empty crowd has nothing to reset.
    if (!crowd || crowd->transform().childCount() == 0) {
        return;
    }
    if (auto* hero = crowd->transform().GetChild(0)->gameObject().GetComponent<HeroEquipment>()) {
        hero->ResetData();
    }
}

EndgameController* GameMaster::Endgame() const {
    // Prefers the registered instance and falls back to a component on this same object, so the
    // result can still be null.
    if (EndgameController* e = EndgameController::Instance.get()) {
        return e;
    }
    return GetComponent<EndgameController>();
}

LevelController* GameMaster::Levels() {
    if (LevelController* l = LevelController::Instance.get()) {
        return l;
    }
    // Falls back to a search of the scene when no instance is registered.
    return eng::FindObjectOfType<LevelController>();
}

void GameMaster::Update() {
    UIController* ui = uiController.get();
    if (!ui) {
        return;
    }
    if (eng::GameObject* hint = ui->tutorial.get()) {
        const bool inMenu = gameStates == GameStates::MENU;
        // Compared first so that `SetActive` is called only on a change and not every frame.
        if (hint->activeSelf() != inMenu) {
            hint->SetActive(inMenu);
        }
    }
    // A length of 0 means the road has not been measured; leaving here also keeps the division
    // below valid.
    if (gameStates != GameStates::INGAME || roadLength <= 0.0f) {
        return;
    }
    AlliesController* crowd = alliesController.get();
    if (!crowd || crowd->alliesCrowd.empty() || !crowd->alliesCrowd.front()) {
        return;
    }
    eng::GameObject* bar = ui->processLevelBar.get();
    if (!bar || bar->transform().childCount() == 0) {
        return;
    }
    if (auto* fill = bar->transform().GetChild(0)->gameObject().GetComponent<eng::UiImage>()) {
        // Progress is the first soldier's z over the road length: z = 50 on a road of 200 fills a
        // quarter. The clamp covers soldiers standing behind the start or past the end.
        const float z = crowd->alliesCrowd.front()->position().z;
        fill->fillAmount = std::clamp(z / roadLength, 0.0f, 1.0f);
    }
}

std::string GameMaster::LevelEventName(int level, std::string_view what) {
    char digits[16];
    // Pads to at least three digits, so level 7 with "play" becomes "level_007_play"; a level of
    // four digits is written in full.
    std::snprintf(digits, sizeof digits, "%03d", level);
    std::string name = "level_";
    name += digits;
    name += '_';
    name += what;
    return name;
}

// Adds up the length of the listed modules in world units. On a normal map the first module also
// counts its start offset: with a box of 2, a first module starting at 1 with length 10 and a
// second of length 5 give 22 + 10 = 32. On a bonus map the length is assigned and not added, so
// the last module present decides it.
float GameMaster::RoadLength(const std::vector<eng::Ref<ItemMapModel>>& modules, bool bonusMap,
                             float box) {
    float length = 0.0f;
    bool first = true;
    for (const auto& ref : modules) {
        const ItemMapModel* m = ref.get();
        // Empty entries are skipped without using up `first`, so the start offset goes to the
        // first module that exists.
        if (!m) {
            continue;
        }
        if (bonusMap) {
            length = static_cast<float>(m->lenght / 2) * 2.0f * box;
        } else if (first) {
            length = box * static_cast<float>(m->posStart + m->lenght);
        } else {
            length += box * static_cast<float>(m->lenght);
        }
        first = false;
    }
    return length;
}

void GameMaster::ClickToStartGame() {
    UIController* ui = uiController.get();
    // Ignores a tap while the UI is still waiting for a new game or when a run is already on, so
    // one run is not logged and started twice.
    if ((ui && ui->isWait4NewPlay) || gameStates == GameStates::INGAME) {
        return;
    }
    tolvo::sdk::CloudHelper::logEvent(LevelEventName(PrefsUtil::Level, "play"));
    tolvo::sdk::AnalyticCommonParam::countPlayCurrLevel =
        tolvo::sdk::AnalyticCommonParam::countPlayCurrLevel + 1;

    if (ButtonController* start = ui ? ui->panelStart.get() : nullptr) {
        start->gameObject().SetActive(false);
    }
    // Cleared before the new road is measured, so the progress bar cannot use the previous run's
    // length. Without a level controller it stays 0 and `Update` leaves the bar alone.
    roadLength = 0.0f;
    if (ui) {
        ui->OpenIngameUI();
    }
    if (AlliesController* crowd = alliesController.get()) {
        crowd->UpdateAllCrowdData();
    }
    if (EndgameController* endgame = Endgame()) {
        endgame->SetCurrentState(EndgameStates::Ready4Play);
    }

    if (LevelController* levels = Levels()) {
        roadLength =
            RoadLength(levels->listCurr, PrefsUtil::memIdxbonusMap > -2, levels->lenghtBox);
    }

    // A bonus level shows the spawn button and keeps its own camera; only a normal run gets the
    // rising follow camera.
    if (isBonusLevel) {
        if (eng::GameObject* spawn = ui ? ui->btnSpawnAlly.get() : nullptr) {
            spawn->SetActive(true);
        }
    } else {
        // Stops the earlier camera routine first, since two of them would write the rig in turn.
        StopRoutine(cameraRoutine_);
        cameraRoutine_ = StartRoutine(followCameraPlay());
    }

    if (auto* ads = tolvo::sdk::AdsHelper::Instance()) {
        ads->loadFull4ThisTurn(false, PrefsUtil::Level + 1, false, nullptr);
        ads->loadGift4ThisTurn(nullptr);
    }
}

void GameMaster::Reset() {
    if (PrefsUtil::IsSecondPlay == 0) {
        if (auto* themes = GetComponent<ThemesController>()) {
            themes->ResetColorPalette();
        }
    }
    // The camera controller goes first because it ends running moves and puts the target at the
    // origin; `setCameraWaitPlay` at the end may then move that target to the bonus pose. In the
    // opposite order the bonus pose would be lost.
    if (CameraController* cam = cameraController.get()) {
        cam->Reset();
    }
    if (BackgroundMover* background = backgroundMover.get()) {
        background->Reset();
    }
    if (AlliesController* crowd = alliesController.get()) {
        crowd->Reset();
    }
    ResetHeroEquipment();
    setCameraWaitPlay();
}

void GameMaster::setCameraWaitPlay() {
    // `camZ` is needed below, so the fit is made here if `Start` has not done it yet.
    if (!cameraFitted_) {
        FitCameraToScreen();
    }
    // A camera routine of the previous run must not pull against the new pose.
    StopRoutine(cameraRoutine_);
    CameraController* cam = cameraController.get();
    eng::CameraFollow* rig = Rig(cam);
    LevelController* levels = Levels();
    // The saved index alone is not enough: the first loaded module must also carry a
    // `BonusLevelController`. The checks run left to right, so an empty list or an empty first
    // entry is never dereferenced.
    const bool bonusLevel = PrefsUtil::memIdxbonusMap >= -1 && levels &&
                            !levels->listCurr.empty() && levels->listCurr.front() &&
                            levels->listCurr.front()->GetComponent<BonusLevelController>();
    if (bonusLevel) {
        if (eng::GameObject* target = cam ? cam->followingTarget.get() : nullptr) {
            target->transform().SetPosition({0.0f, 30.0f, -25.0f});
        }
        if (rig) {
            rig->SetLocalRotation({30.0f, 0.0f, 0.0f});
            rig->fieldOfView = 75.0f;
            // The running height, which the run before a bonus map leaves anyway:
            // the bonus level's shots (and a bonus map opened at start) are framed for it.
            rig->followOffset = {0.0f, kRunHeight, camZ};
        }
        // Kept in `cameraRoutine_` so that a later pose can cancel the move during its one-second
        // wait.
        cameraRoutine_ = StartRoutine(CameraBonusLevel());
        return;
    }
    if (rig) {
        rig->fieldOfView = kWaitFieldOfView;
        rig->SetLocalRotation({kWaitPitch, 0.0f, 0.0f});
        rig->followOffset = {0.0f, kWaitHeight, camZ};
    }
}

eng::Routine GameMaster::CameraBonusLevel() {
    co_await eng::Seconds(1.0f);
    CameraController* cam = cameraController.get();
    if (eng::GameObject* target = cam ? cam->followingTarget.get() : nullptr) {
        // The tween is on the target's transform, so once it runs the camera controller's
        // `StopMoves` can end it.
        eng::DOMove(target->transform(), kBonusLevelLook, 3.0f);
    }
}

// Raises the camera from the waiting pose to the running pose over about a second, one step per
// frame. With a `camAngle` of 27, at t = 0.5 the pitch is 10 + 0.5 * 17 = 18.5 degrees and the
// height is 5 + 0.5 * 9 = 9.5.
eng::Routine GameMaster::followCameraPlay() {
    float t = 0.0f;
    while (t < kRiseSeconds) {
        t += eng::Time::deltaTime();
        const float pitch = kWaitPitch + t * (camAngle - kWaitPitch) / kRiseSeconds;
        if (pitch > camAngle) {
            co_return;  // overshot: the previous frame's pose stays
        }
        // Looked up again on each pass because the rig may go away between frames. The offset's z
        // is carried over, so the fitted distance survives the rise.
        if (eng::CameraFollow* rig = Rig(cameraController.get())) {
            rig->SetLocalRotation({pitch, 0.0f, 0.0f});
            rig->followOffset = {0.0f, kWaitHeight + t * (kRunHeight - kWaitHeight) / kRiseSeconds,
                                 rig->followOffset.z};
        }
        co_await eng::NextFrame();
    }
    // Reached when the last step did not carry the pitch past `camAngle`, for instance when t
    // lands exactly on one second.
    if (eng::CameraFollow* rig = Rig(cameraController.get())) {
        rig->SetLocalRotation({camAngle, 0.0f, 0.0f});
        rig->followOffset = {0.0f, kRunHeight, rig->followOffset.z};
    }
}

void GameMaster::OnAlliesMoving() {
    if (BackgroundMover* background = backgroundMover.get()) {
        background->OnAlliesMoving();
    }
    if (CameraController* cam = cameraController.get()) {
        cam->OnAlliesMoving();
    }
}

void GameMaster::OnAlliesDataUpdated() {}

void GameMaster::OnGameOver() {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        // The name has no effect here: `Stop` ends whatever music is playing.
        audio->Stop("Running");
    }
    StartRoutine(OpenGameOverPanel());
    // Set at once while the panel waits a second, so `Update` stops moving the progress bar as
    // soon as the run is lost.
    gameStates = GameStates::ENDGAME;
}

eng::Routine GameMaster::OpenGameOverPanel() {
    co_await eng::Seconds(1.0f);
    // Fetched after the wait, because the UI may have gone during that second.
    if (UIController* ui = uiController.get()) {
        ui->OnGameOver();
    }
}
