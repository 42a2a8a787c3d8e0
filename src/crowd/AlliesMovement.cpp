#include "crowd/AlliesMovement.h"

#include "battle/AllyTroopAnimator.h"
#include "battle/AnimationStates.h"
#include "battle/BattleController.h"
#include "battle/BossHealthBar.h"
#include "battle/BulletController.h"
#include "battle/CharacterAnimator.h"
#include "battle/EndgameController.h"
#include "battle/EndgameStates.h"
#include "battle/EnemyController.h"
#include "battle/HeadHolderSlot.h"
#include "battle/HeroAnimator.h"
#include "battle/HeroEquipment.h"
#include "battle/HeroGuns.h"
#include "battle/PoolEnemy.h"
#include "battle/PoolingBullet.h"
#include "bonus/BonusLevelController.h"
#include "bonus/FinalBonusCtr.h"
#include "crowd/AlliesController.h"
#include "crowd/AlliesGathering.h"
#include "crowd/AlliesMovement.h"
#include "crowd/AllyCollidingHandler.h"
#include "crowd/AllyJumping.h"
#include "crowd/AllyStatus.h"
#include "crowd/BloodFXDelayer.h"
#include "crowd/BoostingTrigger.h"
#include "crowd/ButtonController.h"
#include "crowd/CharactersDeathFX.h"
#include "crowd/DeadZone.h"
#include "crowd/EndgameDetector.h"
#include "crowd/ItemPickUp.h"
#include "crowd/ItemToUI.h"
#include "crowd/JumperTrigger.h"
#include "crowd/KeyDisplay.h"
#include "crowd/Obstacle_Trigger_Interface.h"
#include "crowd/TriggerButton.h"
#include "game/AudioManager.h"
#include "game/BackgroundMover.h"
#include "game/CameraController.h"
#include "game/GameMaster.h"
#include "game/GameStates.h"
#include "game/PlayerStats.h"
#include "game/Stats.h"
#include "game/UIController.h"
#include "level/BaseEnemyObj.h"
#include "level/ItemMapModel.h"
#include "level/LevelController.h"
#include "level/Map_item_type.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "ui/CheckReward.h"
#include "ui/LosePanel.h"
#include "ui/ThemesController.h"

ENG_REGISTER_COMPONENT(AlliesMovement, gameMaster, endgameController, alliesController, boosting,
                       boostingTime, speedmoveHozi, maxSpeedHori, kIncreaseSpeedHori,
                       kConvertPxtoWorldUnit, kModeSpeed, kcheckzero, kcheckpx, kSpeedCurr,
                       XAxisInput, prePos, currRotaion, CurrRotationY, minksh, maxksh, minsh, maxsh,
                       mindxin, maxndxin, speedWarpFX)

void AlliesMovement::Start() {}

void AlliesMovement::Update() {}

void AlliesMovement::StartBoosting() {}
