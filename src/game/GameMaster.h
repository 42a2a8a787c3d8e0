#pragma once
// GameMaster: the game's global state and the life of a run (menu, start,
// reset, camera poses, progress bar, game over). One per scene, on the object
// that also carries ThemesController, EndgameController and BloodFXDelayer.
//
// Lifecycle: Awake registers Instance (the first one stays), puts the state
// back to MENU and repairs a saved level below 1 (the engine's input follows
// one pointer only, so there is no multi-touch to switch off); Start is the first-frame
// work (sound setting, camera fit, start button binding, ad preload, the
// hero's gun); Update shows the tutorial hint in the menu and fills the
// progress bar during a run. Main thread only.
//
// Camera poses go to the follow rig of `cameraController` (its
// virtualCamera and followingTarget): waiting pose fov 60, pitch 10, offset
// (0, 5, camZ); running pose pitch camAngle, offset (0, 14, camZ), reached
// by followCameraPlay over one second.

#include <string>
#include <string_view>
#include <vector>

#include "game/GameStates.h"
#include "platform/core/Engine.h"

class UIController;
class AlliesController;
class CameraController;
class BackgroundMover;
class ItemMapModel;
class EndgameController;
class LevelController;

class GameMaster : public eng::Component {
    ENG_COMPONENT(GameMaster)

  public:
    static inline eng::Ref<GameMaster> Instance;
    static inline GameStates gameStates = GameStates::MENU;

    // Screen ratios (height / width) between which the camera fit slides.
    static constexpr float kWideRatio = 1.778f;
    static constexpr float kTallRatio = 2.1643f;
    static constexpr float kStartGuardSeconds = 0.2f;

    eng::Ref<UIController> uiController;
    eng::Ref<AlliesController> alliesController;
    eng::Ref<CameraController> cameraController;
    eng::Ref<BackgroundMover> backgroundMover;

    bool isPlayNewGame = true;
    bool isBonusLevel = false;
    float roadLength = 0.0f;
    float camZ = -16.0f;
    float camAngle = 26.0f;
    bool isTurnOnAudio = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ClickToStartGame();
    void Reset();
    void setCameraWaitPlay();
    eng::Routine followCameraPlay();
    eng::Routine CameraBonusLevel();
    void OnAlliesMoving();
    void OnAlliesDataUpdated();
    void OnGameOver();
    eng::Routine OpenGameOverPanel();

    // "level_" + the level with at least three digits + "_" + what:
    // (7, "play") -> "level_007_play", (1234, "win") -> "level_1234_win".
    static std::string LevelEventName(int level, std::string_view what);
    // Track length along the running axis of a module list, `box` world
    // units per box: on a bonus map (lenght / 2) * 2 box of its last module,
    // else box * (posStart + lenght) of the first plus box * lenght of the rest.
    static float RoadLength(const std::vector<eng::Ref<ItemMapModel>>& modules, bool bonusMap,
                            float box);
    // camZ and camAngle for a screen of `width` x `height` pixels.
    static void CameraFit(int width, int height, float& outCamZ, float& outCamAngle);

  private:
    void FitCameraToScreen();
    void ResetHeroEquipment();
    EndgameController* Endgame() const;
    static LevelController* Levels();

    bool cameraFitted_ = false;
    eng::RoutineHandle cameraRoutine_;  // followCameraPlay or CameraBonusLevel
};
