/*
 * Takes the crowd from the end of the track to the opened chest. DeployAlly, which works once,
 * copies the crowd into alliesCrowd, has GenAllyPositions lay out one place per soldier, sends
 * each to its place and starts ChestSequence. That routine is the clock for the rest: aim, burst,
 * dance, then the end panel, with MoneyCount paying coins alongside. alliesCrowd is filled before
 * the first wait, so the later steps go through ForEachSoldier, which skips soldiers destroyed
 * since.
 */
#include "bonus/FinalBonusCtr.h"

#include <cmath>

#include "battle/CharacterAnimator.h"
#include "battle/EndgameController.h"
#include "bonus/ChestBonusController.h"
#include "crowd/AlliesController.h"
#include "game/AudioManager.h"
#include "game/CameraController.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "game/UIController.h"
#include "game/Utilities.h"
#include "level/BaseEnemyObj.h"
#include "level/LevelController.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

ENG_REGISTER_COMPONENT(FinalBonusCtr, chest, deployingAnchorAlly, rowSizeAlly, alliesCrowd)

namespace {

CameraController* Camera() {
    GameMaster* gm = GameMaster::Instance.get();
    return gm ? gm->cameraController.get() : nullptr;
}

AlliesController* Crowd() {
    GameMaster* gm = GameMaster::Instance.get();
    if (AlliesController* crowd = gm ? gm->alliesController.get() : nullptr) {
        return crowd;
    }
    return eng::FindObjectOfType<AlliesController>();
}

void OneShot(const char* name, float volume) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->PlayOneShot(name, volume);
    }
}

// `at` at the height of `t`, so a soldier turning to it stays upright.
eng::Vec3 Level(eng::Vec3 at, const eng::Transform& t) {
    at.y = t.position().y;
    return at;
}

}  // namespace

// The first one stays, unless it is already on its way out: a rebuilt track
// makes the new copy before the old one is torn down at the end of the frame.
void FinalBonusCtr::Awake() {
    if (!Instance || Instance->gameObject().pendingDestroy) {
        Instance = this;
    }
}

void FinalBonusCtr::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

std::vector<eng::Vec3> FinalBonusCtr::AllyPositions(const eng::Vec3& anchor, float rowSize,
                                                    size_t count) {
    std::vector<eng::Vec3> places;
    places.reserve(count);
    int c = 0;
    int s = 1;
    int r = 0;
    bool rowJustStarted = false;
    // c is the step sideways and s the side. In the first row c runs 0, -1, 1, -2, 2 and so on,
    // growing evenly from the anchor. The limit is measured from world x 0 and not from the
    // anchor: with rowSize 5, an x of 6 closes the row.
    while (places.size() < count) {
        const float x = anchor.x + static_cast<float>(c) * kPlaceStep;
        if (std::fabs(x) <= rowSize) {
            places.emplace_back(x, 0.0f, anchor.z - static_cast<float>(r) * kPlaceStep);
            if (s == 1) {
                c = std::abs(c + 1);
            }
            s = -s;
            c = -c;
            rowJustStarted = false;
        } else if (rowJustStarted) {
            // Not even the centre of a row fits: the anchor lies beyond the row size.
            eng::Log::Error(
                "FinalBonusCtr: the anchor x {} lies beyond rowSizeAlly {}; the rest of the crowd "
                "stands at the anchor",
                anchor.x, rowSize);
            while (places.size() < count) {
                places.emplace_back(anchor.x, 0.0f, anchor.z - static_cast<float>(r) * kPlaceStep);
            }
        } else {
            ++r;
            c = 0;
            // Marks that the next try is the centre of a new row. Should that fail, no further row
            // can succeed, as each starts at the same x; without the mark the loop would never
            // end.
            rowJustStarted = true;
        }
    }
    return places;
}

// A run of 0.2 s or less comes out as zero or negative, which DeployAlly takes as the cue to place
// the soldier directly. At a speed of 5, 10 units take 1.8 s and half a unit gives -0.1.
float FinalBonusCtr::MoveSeconds(float distance) {
    return distance / Utilities::CROWDS_STANDARD_MOVING_SPEED - 0.2f;
}

void FinalBonusCtr::GenAllyPositions() {
    const eng::Vec3 anchor =
        deployingAnchorAlly ? deployingAnchorAlly->transform().position() : transform().position();
    deployingPositionsAlly = AllyPositions(anchor, rowSizeAlly, alliesCrowd.size());
}

eng::Vec3 FinalBonusCtr::ChestPosition() const {
    return chest ? chest->transform().position() : transform().position();
}

template <class F>
void FinalBonusCtr::ForEachSoldier(F&& f) {
    for (const auto& record : alliesCrowd) {
        if (BaseEnemyObj* r = record.get()) {
            f(r->gameObject());
        }
    }
}

void FinalBonusCtr::DeployAlly() {
    if (deployed_) {
        return;
    }
    deployed_ = true;
    alliesCrowd.clear();
    if (AlliesController* crowd = Crowd()) {
        for (const auto& member : crowd->AlliesCrowd()) {
            eng::Transform* t = member.get();
            if (!t) {
                continue;
            }
            BaseEnemyObj* record = t->gameObject().GetComponent<BaseEnemyObj>();
            if (!record) {
                record = t->gameObject().AddComponent<BaseEnemyObj>();
            }
            alliesCrowd.emplace_back(record);
        }
    } else {
        eng::Log::Warn("FinalBonusCtr: no crowd; the chest is opened without soldiers");
    }
    GenAllyPositions();

    const eng::Vec3 chestAt = ChestPosition();
    // GenAllyPositions made exactly one place per record, so index i is valid in both lists;
    // nothing may be added to alliesCrowd between the two.
    for (size_t i = 0; i < alliesCrowd.size(); ++i) {
        eng::Transform& t = alliesCrowd[i]->transform();
        const eng::Vec3 place = deployingPositionsAlly[i];
        const float seconds = MoveSeconds(glm::length(place - t.position()));
        if (seconds <= 0.0f) {
            // Moved first and turned afterwards, since the direction to the chest depends on where
            // the soldier stands.
            t.SetPosition(place);
            t.LookAt(Level(chestAt, t));
            continue;
        }
        eng::Ref<eng::Transform> ref(t);
        eng::DOMove(t, place, seconds).OnStart([ref, chestAt] {
            if (eng::Transform* soldier = ref.get()) {
                soldier->LookAt(Level(chestAt, *soldier));
            }
        });
    }
    if (CameraController* cam = Camera()) {
        cam->ShottingGateScene();
    }
    if (EndgameController* endgame = EndgameController::Instance.get()) {
        endgame->SetCurrentState(EndgameStates::Fighting);
    }
    StartRoutine(ChestSequence());
}

// Counted from the deployment, soldiers aim at 2 s, the chest bursts at 4 s, the dance begins at
// 4.5 s and the panel opens at 7.5 s. Without a chest or a crowd the steps concerned are passed
// over and the panel step is still reached.
eng::Routine FinalBonusCtr::ChestSequence() {
    co_await eng::Seconds(2.0f);
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->Stop("Running");
    }
    const eng::Vec3 chestAt = ChestPosition();
    ForEachSoldier([&](eng::GameObject& soldier) {
        // Running soldiers were turned to the chest from where they started; from their places the
        // direction differs, so they are turned again.
        eng::DOLookAt(soldier.transform(), Level(chestAt, soldier.transform()), 0.2f);
        if (auto* animator = soldier.GetComponent<CharacterAnimator>()) {
            animator->OnShoot1Trigger(false);
        }
    });

    co_await eng::Seconds(2.0f);
    if (eng::GameObject* c = chest.get()) {
        if (auto* box = c->GetComponent<ChestBonusController>()) {
            box->ChestDestroy();
        } else {
            eng::Log::Warn("FinalBonusCtr: the chest '{}' has no ChestBonusController", c->name);
        }
    }
    OneShot("Explosion", 1.0f);
    StartRoutine(MoneyCount());
    ForEachSoldier([](eng::GameObject& soldier) {
        if (auto* animator = soldier.GetComponent<CharacterAnimator>()) {
            animator->OnIdleTrigger(false);
        }
        eng::DORotate(soldier.transform(), eng::Vec3(0.0f, 180.0f, 0.0f),
                      Utilities::ENDGAME_AIMING_TIME, eng::RotateMode::Fast);
    });
    if (CameraController* cam = Camera()) {
        cam->RecordWinningScene();
    }

    co_await eng::Seconds(0.5f);
    OneShot("WinningBonus", 1.0f);
    ForEachSoldier([](eng::GameObject& soldier) {
        if (auto* animator = soldier.GetComponent<CharacterAnimator>()) {
            animator->OnDanceTrigger(true);
        }
    });
    if (LevelController* levels = LevelController::Instance.get()) {
        levels->FinishBonus();
    }

    co_await eng::Seconds(3.0f);
    if (UIController* ui = UIController::Instance.get()) {
        ui->OpenEndGamePanel(true);
    }
}

// counted_ goes up even with no PlayerStats, so the loop ends in either case. The last step is not
// cut down to fit: from 0, a total of 95 in steps of 10 would pay 100 over ten frames. One step a
// frame makes the duration depend on the frame rate.
eng::Routine FinalBonusCtr::MoneyCount() {
    while (counted_ < kCoinsTotal) {
        if (PlayerStats* stats = PlayerStats::Instance.get()) {
            stats->AddCoins(kCoinsPerFrame);
        }
        counted_ += kCoinsPerFrame;
        co_await eng::NextFrame();
    }
}
