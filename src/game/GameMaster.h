#pragma once
// GameMaster: the game's global state and the life of a run (menu, start,
// reset, camera poses, progress bar, game over). One per scene, on the object
// that also carries ThemesController, EndgameController and BloodFXDelayer.
//
// Lifecycle: Awake registers Instance (the first one stays); Start is the
// first-frame work (camera fit, start button binding, ad preload); Update shows
// the tutorial hint in the menu and fills the progress bar during a run.

#include "game/GameStates.h"
#include "platform/core/Engine.h"

class UIController;
class AlliesController;
class CameraController;
class BackgroundMover;

class GameMaster : public eng::Component {
    ENG_COMPONENT(GameMaster)

  public:
    static inline eng::Ref<GameMaster> Instance;
    static inline GameStates gameStates = GameStates::MENU;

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
};
