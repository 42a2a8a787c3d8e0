/*
 * Gathers the firing steps that weapons share: layers, muzzle effects, bullets, rockets and
 * sounds. Shoot turns a muzzle point into a level shot and prefers the bullet pool over making a
 * new object. Launch picks a random crowd member and sends a rocket to where it stands now.
 * Missing points, pools, templates or audio are tolerated: the step is skipped or null is
 * returned.
 */
#include "battle/WeaponFire.h"

#include "battle/BattleController.h"
#include "battle/BulletController.h"
#include "battle/PoolingBullet.h"
#include "battle/RocketController.h"
#include "crowd/AlliesController.h"
#include "game/AudioManager.h"
#include "game/GameLayers.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/render/particles/ParticleSystem.h"

int WeaponFire::BulletLayer(const char* name) {
    const int layer = eng::Layers::NameToLayer(name);
    if (layer >= 0) {
        return layer;
    }
    // Without a registered layer of that name the built-in numbers apply, and a name other than
    // ENEMY_BULLET_LAYER gets the ally layer.
    return std::string_view(name) == ENEMY_BULLET_LAYER ? GameLayers::ENEMY_BULLET
                                                        : GameLayers::ALLY_BULLET;
}

// Null stands for both a missing root and an index past the last child, so callers need just one
// check.
eng::GameObject* WeaponFire::Child(const eng::GameObject* root, size_t index) {
    if (!root || root->transform().childCount() <= index) {
        return nullptr;
    }
    return &root->transform().GetChild(index)->gameObject();
}

void WeaponFire::PlayEffectOf(const eng::GameObject* point) {
    const eng::GameObject* fx = Child(point, 0);
    if (!fx) {
        return;
    }
    if (auto* ps = fx->GetComponentInChildren<eng::ParticleSystem>()) {
        ps->Play();
    }
}

eng::GameObject* WeaponFire::Shoot(const eng::GameObject* point, int layer,
                                   const eng::GameObject* bulletTemplate) {
    if (!point) {
        return nullptr;
    }
    const eng::Vec3 from = point->transform().position();
    // Shots fly level along the barrel's heading: the gun's pitch in the
    // shooting clips (recoil) is for the eye and would send every bullet over
    // the heads of a far row.
    eng::Vec3 dir = point->transform().forward();
    const eng::Vec3 level(dir.x, 0.0f, dir.z);
    // A forward of (0, 0.6, 0.8) leaves a level part 0.8 long and becomes (0, 0, 1). A barrel
    // pointing almost straight up or down has too little level part to give a heading, so it keeps
    // its full direction.
    if (glm::length(level) > 0.1f) {
        dir = glm::normalize(level);
    }
    // When a pool exists its answer is final: a null from it is returned, and bulletTemplate is
    // not tried.
    if (PoolingBullet* pool = PoolingBullet::Instance.get()) {
        return pool->spawnEnemy(from, nullptr, layer, dir);
    }
    if (!bulletTemplate) {
        return nullptr;
    }
    eng::GameObject* bullet = eng::Instantiate(*bulletTemplate, from, eng::LookRotation(dir));
    bullet->SetLayer(layer);
    if (auto* flight = bullet->GetComponent<BulletController>()) {
        flight->Move(dir);
    }
    return bullet;
}

eng::GameObject* WeaponFire::Launch(const eng::GameObject* point,
                                    const eng::GameObject* rocketTemplate) {
    const BattleController* battle = BattleController::Instance.get();
    // Both crowd lists are checked before anything plays, so a launcher with nobody to aim at
    // stays silent. The second check also guards the indexing below, which needs at least one
    // member.
    if (!battle || battle->allyCrowd.empty() || !point) {
        return nullptr;
    }
    const AlliesController* crowd = battle->Crowd();
    if (!crowd || crowd->alliesCrowd.empty()) {
        return nullptr;
    }
    const auto& members = crowd->alliesCrowd;
    const auto pick =
        static_cast<size_t>(eng::Random::Cosmetic().Range(0, static_cast<int>(members.size())));
    const eng::Transform* target = members[pick].get();
    if (!target) {
        return nullptr;
    }
    // Flash and sound come before the template check, so a launcher without a rocket template
    // still appears to fire and returns null.
    PlayEffectOf(point);
    Sound("MissileLaunch", 0.7f);
    if (!rocketTemplate) {
        return nullptr;
    }
    // This starting rotation holds until the rocket's LateUpdate sees movement and turns it along
    // its path.
    eng::GameObject* rocket = eng::Instantiate(*rocketTemplate, point->transform().position(),
                                               eng::Euler(180.0f, 0.0f, 0.0f));
    if (auto* flight = rocket->GetComponent<RocketController>()) {
        flight->Move(target->position());
    }
    return rocket;
}

void WeaponFire::Sound(const char* name, float volume) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->PlayOneShot(name, volume);
    }
}

// True only if an AudioManager exists and its PlayPistolShot reports true.
bool WeaponFire::PistolSound() {
    AudioManager* audio = AudioManager::Instance.get();
    return audio && audio->PlayPistolShot();
}
