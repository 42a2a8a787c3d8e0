/*
 * Runs the defence round from the first button press to the end panel. Start sets the counters and
 * binds SpawnAlly to the button; the first press that passes its checks sends a defender and also
 * starts EnemyStream, which keeps calling SpawnEnemy. Update ticks the cooldown and watches
 * enemyDeathCount and listAllies, both of which other components change, for a result. Once there
 * is one, it sets ended_ and the shared ENDGAME state, which stops both kinds of spawning, and
 * leaves the rest to Ending.
 */
#include "bonus/BonusLevelController.h"

#include <algorithm>

#include "battle/EnemyController.h"
#include "battle/HeroEquipment.h"
#include "bonus/ButtonSpawnAlly.h"
#include "bonus/NeutralController.h"
#include "crowd/AlliesController.h"
#include "game/AudioManager.h"
#include "game/CameraController.h"
#include "game/GameMaster.h"
#include "game/UIController.h"
#include "game/Utilities.h"
#include "level/LevelController.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"

ENG_REGISTER_COMPONENT(BonusLevelController, enemyCount, allyCount, posX, posY, isStart, row,
                       currentEnemy, canSpawn, allySpawner, enemySpawner, attackZone, allyPosition,
                       barrier, gate, castle, enemyTemplate, allyTemplate, castleDust)

namespace {

eng::Animator* ModelAnimator(eng::GameObject& soldier) {
    if (soldier.transform().childCount() == 0) {
        return nullptr;
    }
    return soldier.transform().GetChild(0)->gameObject().GetComponent<eng::Animator>();
}

// The enemy in its own colours (what EnemyController::SetColorEnemyMaterial does)
// and marching.
void DressEnemy(eng::GameObject& enemy) {
    eng::Animator* anim = nullptr;
    if (EnemyController* ec = enemy.GetComponent<EnemyController>()) {
        if (eng::MeshRenderer* mesh = ec->skinnedMesh.get(); mesh && ec->enemyMAT) {
            mesh->SetSharedMaterial(ec->enemyMAT);
        }
        anim = ec->anim.get();
    }
    if (!anim) {
        anim = ModelAnimator(enemy);
    }
    if (anim) {
        anim->Play(Utilities::RUN_ANIMATION_NAME);
    }
}

// Prefers the animator wired on EnemyController and falls back to the one on the first child. An
// enemy destroyed since it was listed is passed over, so callers can walk a list without checking
// it first.
void PlayOnEnemy(const eng::Ref<eng::GameObject>& enemy, const char* state) {
    eng::GameObject* go = enemy.get();
    if (!go) {
        return;
    }
    eng::Animator* anim = nullptr;
    if (EnemyController* ec = go->GetComponent<EnemyController>()) {
        anim = ec->anim.get();
    }
    if (!anim) {
        anim = ModelAnimator(*go);
    }
    if (anim) {
        anim->Play(state);
    }
}

void OneShot(const char* name, float volume) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->PlayOneShot(name, volume);
    }
}

CameraController* Camera() {
    GameMaster* gm = GameMaster::Instance.get();
    return gm ? gm->cameraController.get() : nullptr;
}

}  // namespace

// The first one stays, unless it is already on its way out: a rebuilt track
// makes the new copy before the old one is torn down at the end of the frame.
void BonusLevelController::Awake() {
    if (!Instance || Instance->gameObject().pendingDestroy) {
        Instance = this;
    }
}

// Has to run before the first SpawnAlly, because row must begin at marker 0. Values set beforehand
// on the fields assigned here are lost, while allyCount keeps what it had. The cast drops the
// fraction of the marker's x, so 7.5 becomes 7.
void BonusLevelController::Start() {
    enemyDeathCount = enemyCount;
    canSpawn = true;
    BindSpawnButton();
    SetLevelText();
    TakeHero();
    currentEnemy = 0;
    posX = 0.0f;
    posY = 0.0f;
    row = static_cast<int>(MarkerLocalX(0));
    isStart = false;
}

void BonusLevelController::BindSpawnButton() {
    UIController* ui = UIController::Instance.get();
    eng::GameObject* button = ui ? ui->btnSpawnAlly.get() : nullptr;
    ButtonSpawnAlly* spawn = button ? button->GetComponent<ButtonSpawnAlly>() : nullptr;
    if (!spawn) {
        eng::Log::Warn(
            "BonusLevelController: no ButtonSpawnAlly on UIController.btnSpawnAlly; defenders "
            "can only be sent from code");
        return;
    }
    // The button can outlive this level, so the callback holds a Ref and not a bare this. Once the
    // level is gone, a press does nothing.
    eng::Ref<BonusLevelController> self(this);
    spawn->callFunc = [self] {
        if (BonusLevelController* bonus = self.get()) {
            bonus->SpawnAlly();
        }
    };
}

void BonusLevelController::SetLevelText() {
    UIController* ui = UIController::Instance.get();
    if (eng::Text* text = ui ? ui->levelDisplay.get() : nullptr) {
        text->text = kLevelText;
    }
}

void BonusLevelController::TakeHero() {
    HeroEquipment* equipment = eng::FindObjectOfType<HeroEquipment>();
    if (!equipment) {
        eng::Log::Warn(
            "BonusLevelController: no hero in the scene; the defence starts without one");
        return;
    }
    eng::GameObject& heroObject = equipment->gameObject();
    hero = &heroObject;
    eng::Transform& t = heroObject.transform();
    t.SetPosition(t.position() + eng::Vec3(0.0f, 0.0f, kHeroStep));
    NeutralController* soldier = heroObject.GetComponent<NeutralController>();
    if (!soldier) {
        soldier = heroObject.AddComponent<NeutralController>();
    }
    soldier->isMoving = false;
    // The hero goes into listAllies but not into allyCount, so it takes none of the kMaxAllies
    // slots. While it is in the list, Update declares no loss.
    listAllies.insert(listAllies.begin(), eng::Ref<eng::GameObject>(heroObject));
}

float BonusLevelController::MarkerLocalX(size_t index) const {
    if (index < allyPosition.size()) {
        if (const eng::GameObject* marker = allyPosition[index].get()) {
            return marker->transform().localPosition().x;
        }
    }
    return 0.0f;
}

eng::Vec3 BonusLevelController::MarkerPosition(size_t index) const {
    if (index < allyPosition.size()) {
        if (const eng::GameObject* marker = allyPosition[index].get()) {
            return marker->transform().position();
        }
    }
    return transform().position();
}

void BonusLevelController::SpawnAlly() {
    if (!canSpawn || GameMaster::gameStates == GameStates::ENDGAME) {
        return;
    }
    // Closed first and opened again on each early return below; after a real spawn TickCooldown
    // opens it. A new early return has to do the same, or with cooldown_ at 0 the button would
    // stay dead.
    canSpawn = false;
    // row counts down in the markers' local x while posX counts up, both by kRowStep. With markers
    // at 6 and -6, the row values 6, 4, 2, 0, -2, -4, -6 give seven places at posX 0 to 12; the
    // eighth press finds row at -8, below -6, and goes back to 6 with posX 0 and posY -1.5.
    if (MarkerLocalX(1) > static_cast<float>(row)) {
        row = static_cast<int>(MarkerLocalX(0));
        posX = 0.0f;
        posY -= kRowDepth;
    }
    if (allyCount >= kMaxAllies) {
        canSpawn = true;
        return;
    }
    const eng::GameObject* tmpl = allyTemplate.get();
    // Tested ahead of isStart, so with this wiring missing a press neither brings enemies nor
    // makes a loss possible. The flag keeps repeated presses from filling the log.
    if (!tmpl || allyPosition.size() < 2) {
        if (!wiringLogged_) {
            wiringLogged_ = true;
            eng::Log::Error("BonusLevelController on '{}': {}; no defender is sent",
                            gameObject().name,
                            tmpl ? "allyPosition needs two markers" : "no ally template");
        }
        canSpawn = true;
        return;
    }
    if (!isStart) {
        isStart = true;
        StartRoutine(EnemyStream());
    }

    const eng::Vec3 from =
        allySpawner ? allySpawner->transform().position() : transform().position();
    eng::GameObject* defender = eng::Instantiate(*tmpl, from, eng::Quat(1, 0, 0, 0), &transform());
    ++allyCount;
    listAllies.emplace_back(defender);
    NeutralController* soldier = defender->GetComponent<NeutralController>();
    if (!soldier) {
        soldier = defender->AddComponent<NeutralController>();
    }
    soldier->isMoving = true;
    // The crowd's colour, as its gathered soldiers wear it; else the template's.
    GameMaster* gm = GameMaster::Instance.get();
    if (AlliesController* crowd = gm ? gm->alliesController.get() : nullptr) {
        if (crowd->allyMaterial) {
            soldier->allyMAT = crowd->allyMaterial;
        }
    }
    soldier->SetColorAllyMaterial();
    soldier->Play(Utilities::RUN_ANIMATION_NAME);

    // NextPlace takes a freed place out of the queue, so it is called once, after the last early
    // return and before posX moves on.
    const eng::Vec3 place = NextPlace();
    eng::Ref<NeutralController> ref(soldier);
    eng::Transform& t = defender->transform();
    // The aim point takes the soldier's own height, which keeps LookAt from tipping it up or down.
    // Both callbacks go through the Ref because the defender can die during the run.
    eng::DOMove(t, place, kAllyRunSeconds)
        .OnStart([ref, place] {
            if (NeutralController* s = ref.get()) {
                eng::Vec3 at = place;
                at.y = s->transform().position().y;
                s->transform().LookAt(at);
            }
        })
        .OnComplete([ref] {
            if (NeutralController* s = ref.get()) {
                s->isMoving = false;
            }
        });

    row -= static_cast<int>(kRowStep);
    posX += kRowStep;
    StartCooldown();
}

// A freed place is removed as it is handed out, so the next call does not give it again. A fresh
// one is built from marker 0's world position: with the marker at x 10 and z 20, posX 4 and posY
// -1.5 give (14, 0, 18.5).
eng::Vec3 BonusLevelController::NextPlace() {
    if (!posAllies.empty()) {
        eng::Vec3 freed = posAllies.front();
        posAllies.erase(posAllies.begin());
        return freed;
    }
    const eng::Vec3 first = MarkerPosition(0);
    return {first.x + posX, 0.0f, first.z + posY};
}

eng::UiImage* BonusLevelController::CooldownImage() const {
    UIController* ui = UIController::Instance.get();
    eng::GameObject* button = ui ? ui->btnSpawnAlly.get() : nullptr;
    if (!button || button->transform().childCount() < 2) {
        return nullptr;
    }
    return button->transform().GetChild(1)->gameObject().GetComponent<eng::UiImage>();
}

void BonusLevelController::StartCooldown() {
    cooldown_ = kSpawnCooldown;
    if (eng::UiImage* image = CooldownImage()) {
        image->fillAmount = 1.0f;
    }
}

// Goes on during ENDGAME, since Update calls it before its own early return. cooldown_ is clamped
// before the fill is worked out, so the shade ends at exactly 0; with 0.25 s left the fill is
// 0.25.
void BonusLevelController::TickCooldown() {
    if (canSpawn || cooldown_ <= 0.0f) {
        return;
    }
    cooldown_ -= eng::Engine::Current().deltaTime();
    if (cooldown_ <= 0.0f) {
        cooldown_ = 0.0f;
        canSpawn = true;
    }
    if (eng::UiImage* image = CooldownImage()) {
        image->fillAmount = cooldown_ / kSpawnCooldown;
    }
}

// The loop has no end of its own: once enemyCount enemies are out or the game is in ENDGAME,
// SpawnEnemy returns at once and the routine merely keeps waiting.
eng::Routine BonusLevelController::EnemyStream() {
    for (;;) {
        co_await eng::Seconds(eng::Random::Range(0.5f, 1.0f));
        SpawnEnemy();
    }
}

void BonusLevelController::SpawnEnemy() {
    if (currentEnemy >= enemyCount || GameMaster::gameStates == GameStates::ENDGAME) {
        return;
    }
    const eng::GameObject* tmpl = enemyTemplate.get();
    if (!tmpl) {
        if (!wiringLogged_) {
            wiringLogged_ = true;
            eng::Log::Error("BonusLevelController on '{}': no enemy template; no enemy comes",
                            gameObject().name);
        }
        return;
    }
    const float z = enemySpawner ? enemySpawner->transform().position().z : 0.0f;
    // The upper bound of the integer range is exclusive, hence the + 1 that lets x = 5 come up.
    const int x = eng::Random::Range(kEnemyMinX, kEnemyMaxX + 1);
    eng::GameObject* enemy = eng::Instantiate(*tmpl, eng::Vec3(static_cast<float>(x), 0.0f, z),
                                              eng::Euler(0.0f, -180.0f, 0.0f), &transform());
    ++currentEnemy;
    listAllEnemies.emplace_back(enemy);
    DressEnemy(*enemy);
    const float goal = attackZone ? attackZone->transform().position().z : 0.0f;
    // The walk takes a fixed time, so speed follows from distance: 39 units in 13 s average 3
    // units a second.
    eng::DOMoveZ(enemy->transform(), goal, kEnemyWalkSeconds);
}

void BonusLevelController::ShakeCastle() {
    eng::GameObject* c = castle.get();
    if (!c) {
        return;
    }
    eng::Transform& t = c->transform();
    // A shake still running is dropped before the next begins. Each one that completes sets an
    // absolute 180 degrees about y, which clears any turn left by a shake that was cut short.
    eng::DOKill(t);
    eng::Ref<eng::Transform> ref(t);
    eng::DOShakeRotation(t, 0.3f, eng::Vec3(0.0f, -1.0f, 0.0f), 100, 90.0f, true).OnComplete([ref] {
        if (eng::Transform* castleT = ref.get()) {
            castleT->SetRotation(eng::Euler(0.0f, 180.0f, 0.0f));
        }
    });
    if (eng::GameObject* dust = castleDust.get()) {
        if (auto* fx = dust->GetComponent<eng::ParticleSystem>()) {
            fx->Play();
        }
    }
}

void BonusLevelController::Update() {
    TickCooldown();
    if (ended_ || GameMaster::gameStates == GameStates::ENDGAME) {
        return;
    }
    // The win is tested first, so it stands when the last enemy and the last defender fall in the
    // same frame. ended_ stays set even if the shared game state changes later, which keeps Ending
    // from starting twice.
    if (enemyDeathCount <= 0) {
        ended_ = true;
        GameMaster::gameStates = GameStates::ENDGAME;
        StartRoutine(Ending(true));
    } else if (listAllies.empty() && isStart) {
        ended_ = true;
        GameMaster::gameStates = GameStates::ENDGAME;
        if (eng::GameObject* zone = attackZone.get()) {
            zone->SetActive(false);
        }
        StartRoutine(Ending(false));
    }
}

// The waits add up to 6 s after a win (1 + 5) and 7 s after a loss (1 + 1 + 5). The lists can
// change during a wait, so each step walks its list afresh and checks every Ref; a co_await inside
// one of these loops could leave it with invalid iterators.
eng::Routine BonusLevelController::Ending(bool win) {
    if (LevelController* levels = LevelController::Instance.get()) {
        levels->FinishBonus();
    }
    if (win) {
        if (eng::GameObject* c = castle.get()) {
            c->SetActive(false);
        }
        for (const auto& ally : listAllies) {
            if (eng::GameObject* go = ally.get()) {
                eng::DORotate(go->transform(), eng::Vec3(0.0f, -180.0f, 0.0f), 0.5f);
            }
        }
        if (CameraController* cam = Camera()) {
            cam->BonusWinningScene();
        }
        co_await eng::Seconds(1.0f);
        for (const auto& ally : listAllies) {
            if (eng::GameObject* go = ally.get()) {
                if (auto* soldier = go->GetComponent<NeutralController>()) {
                    soldier->Play(Utilities::DANCE_ANIMATION_NAME);
                }
            }
        }
        co_await eng::Seconds(5.0f);
    } else {
        const eng::Vec3 target = barrier ? barrier->transform().position() : transform().position();
        for (const auto& enemy : listEnemies) {
            if (eng::GameObject* go = enemy.get()) {
                eng::Vec3 at = target;
                at.y = go->transform().position().y;
                eng::DOLookAt(go->transform(), at, 1.0f);
            }
        }
        co_await eng::Seconds(1.0f);
        for (const auto& enemy : listEnemies) {
            PlayOnEnemy(enemy, Utilities::SHOOT1_ANIMATION_NAME);
        }
        co_await eng::Seconds(1.0f);
        OneShot("LoseWithLaugh", 0.7f);
        if (eng::GameObject* b = barrier.get()) {
            b->SetActive(false);
        }
        if (CameraController* cam = Camera()) {
            cam->BonusLosingScene();
        }
        const float gateZ = gate ? gate->transform().position().z : transform().position().z;
        for (const auto& enemy : listAllEnemies) {
            eng::GameObject* go = enemy.get();
            if (!go) {
                continue;
            }
            PlayOnEnemy(enemy, Utilities::RUN_ANIMATION_NAME);
            eng::Transform& t = go->transform();
            // The walk to the attack zone may still be running and would compete with the new move
            // for z. The kill has to come before the two tweens below, or it would end them as
            // well. Runs last 5 to 7 s against a wait of 5, so some enemies may still be moving
            // when the panel opens.
            eng::DOKill(t);
            // They storm the gate behind the defenders' line, facing it.
            eng::DORotate(t, eng::Vec3(0.0f, 180.0f, 0.0f), 0.3f);
            eng::DOMoveZ(t, gateZ, eng::Random::Range(5.0f, 7.0f));
        }
        co_await eng::Seconds(5.0f);
    }
    if (UIController* ui = UIController::Instance.get()) {
        ui->OpenEndGamePanel(true);
    }
}

void BonusLevelController::OnDestroy() {
    for (const auto& ally : listAllies) {
        eng::GameObject* go = ally.get();
        if (!go) {
            continue;
        }
        if (go == hero.get()) {
            if (auto* soldier = go->GetComponent<NeutralController>()) {
                soldier->StandDown();
            }
            continue;
        }
        eng::Destroy(go);
    }
    for (const auto& enemy : listEnemies) {
        if (eng::GameObject* go = enemy.get()) {
            eng::Destroy(go);
        }
    }
    // A rebuilt track's new copy may have taken Instance over in its Awake by now; the comparison
    // keeps this teardown from clearing it.
    if (Instance == this) {
        Instance = nullptr;
    }
}
