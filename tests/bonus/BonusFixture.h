#pragma once
// The bonus maps on the small game scene of tests/game (game master, crowd and
// hero, camera rig, level controller, stats, audio, UI canvas), with physics
// and a spawn button wired as the scene wires it: ButtonSpawnAlly on
// UIController.btnSpawnAlly, its second child the Filled cooldown image.
//
// The bonus content is the real one: a defence level (modules/bonus/...) or
// the final bonus (prefabs/FinalBonus) is built as the level generator builds
// it, and a bonus map is due: level 4, bonus-map state 0, game state INGAME.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/EnemyController.h"
#include "bonus/BonusLevelController.h"
#include "bonus/ButtonSpawnAlly.h"
#include "bonus/FinalBonusCtr.h"
#include "bonus/NeutralController.h"
#include "game/GameFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace bonustest {

using tolvo::sdk::PrefsUtil;

inline gametest::FixtureOptions BonusMapDue() {
    return gametest::WithSaved([] {
        PrefsUtil::Level = 4;
        PrefsUtil::memIdxbonusMap = 0;
        PrefsUtil::MemMapgen = std::string("saved-track");
        PrefsUtil::memCastleCurr = 2;
    });
}

class BonusScene : public gametest::GameScene {
  public:
    eng::UiImage* cooldown = nullptr;
    ButtonSpawnAlly* spawnButton = nullptr;

    BonusScene() : GameScene(BonusMapDue()) {
        engine->AddSystem(std::make_unique<eng::PhysicsWorld>());
        GameMaster::gameStates = GameStates::INGAME;
        for (const char* clip : {"LoseWithLaugh", "Explosion", "WinningBonus"}) {
            audioManager->soundsFX.emplace_back(clip);
        }
        eng::GameObject* button = ui->btnSpawnAlly.get();
        button->AddComponent<eng::UiImage>();
        spawnButton = button->AddComponent<ButtonSpawnAlly>();
        eng::CreateUiObject("Icon", &button->transform())
            ->AddComponent<eng::UiImage>()
            ->raycastTarget = false;
        eng::GameObject* shade = eng::CreateUiObject("Cooldown", &button->transform());
        auto* rt = shade->GetComponent<eng::RectTransform>();
        rt->anchorMin = eng::Vec2(0.0f);
        rt->anchorMax = eng::Vec2(1.0f);
        cooldown = shade->AddComponent<eng::UiImage>();
        cooldown->type = eng::ImageType::Filled;
        cooldown->fillAmount = 0.0f;
        cooldown->raycastTarget = false;
        button->SetActive(true);
    }
    ~BonusScene() {
        GameMaster::gameStates = GameStates::MENU;
        BonusLevelController::Instance = nullptr;
        FinalBonusCtr::Instance = nullptr;
    }

    // Builds a bonus module as the level generator does: at its own pose under the level root.
    BonusLevelController* BuildDefence(const std::string& module = "modules/bonus/BonusDefence") {
        eng::GameObject* tmpl = eng::Prefabs::Get(module);
        EXPECT_NE(tmpl, nullptr) << module;
        if (!tmpl) {
            return nullptr;
        }
        eng::GameObject* built = eng::Instantiate(*tmpl, &levels->transform());
        master->isBonusLevel = true;  // as the level generator marks it
        Frames(1);                    // its Start
        return built->GetComponent<BonusLevelController>();
    }

    FinalBonusCtr* BuildFinalBonus(float zEnd) {
        eng::GameObject* tmpl = eng::Prefabs::Get("prefabs/FinalBonus");
        EXPECT_NE(tmpl, nullptr);
        if (!tmpl) {
            return nullptr;
        }
        eng::GameObject* built = eng::Instantiate(*tmpl, eng::Vec3(0.0f, 0.0f, zEnd),
                                                  eng::Quat(1, 0, 0, 0), &levels->transform());
        Frames(1);
        return built->GetComponent<FinalBonusCtr>();
    }

    // A point of the spawn button (the fixture's box at 220,100 size 100x60) clear of the
    // upgrade cards drawn over its lower part, top-left pixels.
    eng::Vec2 SpawnButtonAt() const { return {270.0f, 960.0f - 150.0f}; }

    // Presses and waits out the cooldown.
    void Spawn(BonusLevelController& bonus, int times = 1) {
        for (int i = 0; i < times; ++i) {
            bonus.SpawnAlly();
            Seconds(BonusLevelController::kSpawnCooldown + 0.05f);
        }
    }

    // An enemy's death as EnemyController reports it: out of both lists, one fewer to kill.
    static void EnemyDies(BonusLevelController& bonus, eng::GameObject* enemy) {
        auto forget = [enemy](std::vector<eng::Ref<eng::GameObject>>& list) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [enemy](const eng::Ref<eng::GameObject>& r) {
                                          return r.get() == enemy;
                                      }),
                       list.end());
        };
        forget(bonus.listEnemies);
        forget(bonus.listAllEnemies);
        bonus.enemyDeathCount -= 1;
        eng::Destroy(enemy);
    }

    // The clips asked for so far, oldest first.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> names;
        for (const eng::PlayRecord& r : audio->played()) {
            names.push_back(r.clip);
        }
        return names;
    }
    bool Played(const std::string& clip) const {
        std::vector<std::string> names = Sounds();
        return std::find(names.begin(), names.end(), clip) != names.end();
    }
    bool Logged(const std::string& event) const {
        std::vector<std::string> names = EventNames();
        return std::find(names.begin(), names.end(), event) != names.end();
    }
};

}  // namespace bonustest
