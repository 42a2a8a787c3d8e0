/*
 * Turns a soldier's trigger contacts into deaths, blood, button presses and smashed obstacles.
 * OnTriggerEnter handles fragile parts and bullets, which act once on contact; OnTriggerStay
 * handles buttons and solid obstacles, whose outcome depends on flags that can change during the
 * contact. Both deaths go through Die, which finds the crowd by walking up from the soldier's
 * root. Blood passes through a BloodFXDelayer that soldiers share, so the number of effects is
 * limited for the crowd as a whole.
 */
#include "crowd/AllyCollidingHandler.h"

#include "battle/PoolingBullet.h"
#include "crowd/AlliesController.h"
#include "crowd/AlliesMovement.h"
#include "crowd/AllyStatus.h"
#include "crowd/BloodFXDelayer.h"
#include "crowd/CharactersDeathFX.h"
#include "crowd/TriggerButton.h"
#include "game/AudioManager.h"
#include "game/GameLayers.h"
#include "game/GameMaster.h"
#include "game/Utilities.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/render/particles/ParticleSystem.h"
#include "sdk/device/GameHelper.h"

ENG_REGISTER_COMPONENT(AllyCollidingHandler, destructionFX, bloodFx, bloodMaterial,
                       alliesController, bloodFXDelayer)

namespace {

using tolvo::sdk::GameHelper;
using tolvo::sdk::Type_vibreate;

void Vibrate(Type_vibreate type) {
    if (GameHelper* helper = GameHelper::Instance) {
        helper->Vibrate(type);
    }
}

void PlayOneShot(const char* name, float volume) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->PlayOneShot(name, volume);
    }
}

// The object's own particle system is preferred; a child's is used only when it has none. An
// object with neither plays nothing.
void PlayEffect(eng::GameObject& fx) {
    if (auto* ps = fx.GetComponent<eng::ParticleSystem>()) {
        ps->Play();
    } else if (auto* child = fx.GetComponentInChildren<eng::ParticleSystem>()) {
        child->Play();
    }
}

// The scene's one delayer, shared by every soldier, so that a hit costs no
// scene search. A scene without one is searched again only after
// kDelayerRetry seconds (one may be added later) and reported once per engine.
constexpr double kDelayerRetry = 1.0;

// Returns the cached delayer, or searches for it, and gives null when there is none. After a miss
// at 10.0 s, a hit at 10.4 s returns null without a search and one at 11.0 s searches again.
BloodFXDelayer* SceneDelayer() {
    struct Cache {
        eng::Ref<BloodFXDelayer> delayer;
        const eng::Engine* engine = nullptr;
        double missedAt = -1.0;  // engine time of the last fruitless search; < 0 none
        bool warned = false;
    };
    static Cache cache;
    eng::Engine& engine = eng::Engine::Current();
    // The static cache outlives an engine, so a new one starts with an empty reference, no
    // recorded miss and a fresh warning.
    if (cache.engine != &engine) {
        cache = Cache{};
        cache.engine = &engine;
    }
    if (BloodFXDelayer* found = cache.delayer.get()) {
        return found;
    }
    const double now = engine.time();
    // The middle test covers a clock that reads earlier than the recorded miss; without it the
    // difference would be negative and searches would stay blocked until the clock caught up.
    if (cache.missedAt >= 0.0 && now >= cache.missedAt && now - cache.missedAt < kDelayerRetry) {
        return nullptr;
    }
    cache.delayer = eng::FindObjectOfType<BloodFXDelayer>();
    if (BloodFXDelayer* found = cache.delayer.get()) {
        cache.missedAt = -1.0;
        return found;
    }
    cache.missedAt = now;
    if (!cache.warned) {
        cache.warned = true;
        eng::Log::Warn(
            "AllyCollidingHandler: no BloodFXDelayer in the scene; bullet hits play no blood");
    }
    return nullptr;
}

}  // namespace

eng::Transform& AllyCollidingHandler::SoldierRoot() const {
    eng::Transform* parent = transform().parent();
    return parent ? *parent : transform();
}

// An unset reference is left empty when there is no game master, and Bleed then fills it at the
// first hit.
void AllyCollidingHandler::Start() {
    if (!bloodFXDelayer) {
        if (GameMaster* gm = GameMaster::Instance.get()) {
            bloodFXDelayer = gm->GetComponent<BloodFXDelayer>();
        }
    }
}

void AllyCollidingHandler::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Utilities::FRAGILE_OBSTACLE_STANDARD_COLLIDER)) {
        Die(true);
    }
    // Tested apart from the tag above, not as an alternative to it. A bullet hit does not kill
    // here: it bleeds, and the bullet is taken out of play, by the pool if there is one and
    // otherwise by switching it off.
    if (other.gameObject().layer() == GameLayers::ENEMY_BULLET) {
        // The bonus level's soldiers count these hits; that soldier is not in this game yet.
        Bleed();
        if (PoolingBullet* pool = PoolingBullet::Instance.get()) {
            pool->deSpawnEnemy(other.gameObject());
        } else {
            other.gameObject().SetActive(false);
        }
    }
}

// Checked for as long as the contact lasts, so a soldier who enters an obstacle while invulnerable
// dies there if the flag drops before he has left it.
void AllyCollidingHandler::OnTriggerStay(eng::Collider& other) {
    if (other.CompareTag(Utilities::TRIGGER_BUTTON_TAG)) {
        eng::Transform* plate = other.transform().parent();
        if (TriggerButton* button =
                plate ? plate->gameObject().GetComponent<TriggerButton>() : nullptr) {
            button->OnButtonTriggered();
        }
        return;
    }
    if (!other.CompareTag(Utilities::OBSTACLE_STANDARD_COLLIDER_TAG)) {
        return;
    }
    eng::Transform& root = SoldierRoot();
    const AllyStatus* status = root.gameObject().GetComponent<AllyStatus>();
    // A soldier without an AllyStatus counts as vulnerable.
    if (!status || !status->invulnerable) {
        Die(false);
        return;
    }
    // Relies on the nesting of collider, soldier, crowd: AlliesMovement is looked for on the
    // grandparent, and a soldier outside a crowd finds none and smashes nothing.
    eng::Transform* parent = transform().parent();
    eng::Transform* crowd = parent ? parent->parent() : nullptr;
    const AlliesMovement* movement =
        crowd ? crowd->gameObject().GetComponent<AlliesMovement>() : nullptr;
    eng::Transform* obstacle = other.transform().parent();
    // Invulnerability alone is not enough: a soldier who has it from a jump passes the obstacle
    // without breaking it unless the crowd is boosting. The destroyable tag is read from the
    // obstacle's parent object, not from the collider that was touched.
    if (movement && movement->Boosting() && obstacle &&
        obstacle->gameObject().CompareTag(Utilities::DESTROYABLE_OBSTACLE_TAG)) {
        Smash(other);
    }
}

// The collider goes first, so the dying soldier makes no further contacts. The search for the
// crowd starts at the root's parent, and its result decides the sound, the report to the crowd and
// the look of the death.
void AllyCollidingHandler::Die(bool fragile) {
    if (auto* body = GetComponent<eng::Collider>()) {
        body->SetEnabled(false);
    }
    eng::Transform& root = SoldierRoot();
    AlliesController* crowd =
        root.parent() ? root.parent()->gameObject().GetComponentInParent<AlliesController>()
                      : nullptr;
    alliesController = crowd;
    if (crowd) {
        crowd->KillAnAlly(root);
        PlayOneShot("Death", 0.7f);
    }
    const auto look =
        crowd ? CharactersDeathFX::CharType::Allied : CharactersDeathFX::CharType::Neutral;
    if (auto* death = root.gameObject().GetComponent<CharactersDeathFX>()) {
        death->DisplayDeathFX(look);
    }
    if (!fragile) {
        Vibrate(Type_vibreate::Vib_Light);
    }
    // A dead neutral must not gather anyone: its join trigger goes (the hero has none).
    if (root.childCount() > 2) {
        // The join trigger is found by position, as the third child of the root, so reordering the
        // soldier's children would switch off a different object.
        root.children()[2]->gameObject().SetActive(false);
    }
    SetEnabled(false);
    if (!fragile) {
        const eng::Vec3 at = root.position();
        eng::Log::Debug("{} died at ({:.1f}, {:.1f}, {:.1f})", root.gameObject().name, at.x, at.y,
                        at.z);
    }
}

void AllyCollidingHandler::Bleed() {
    if (!bloodFXDelayer) {
        // One per game; looked up only on a hit, never by every soldier at start.
        bloodFXDelayer = SceneDelayer();
    }
    BloodFXDelayer* limiter = bloodFXDelayer.get();
    // A true answer takes one of the limiter's places, so it is asked once per hit and only when a
    // delayer exists.
    if (!limiter || !limiter->IncreasePlayingAllyBloodFx()) {
        return;
    }
    eng::GameObject* fx = bloodFx.get();
    if (!fx) {
        return;
    }
    // A template is copied, and the copy is destroyed after its lifetime; an object that belongs
    // to the soldier is played where it is and kept for later hits. Either way the material is
    // applied before the effect starts.
    if (fx->isTemplate()) {
        eng::GameObject* copy =
            eng::Instantiate(*fx, transform().position(), eng::Quat(1, 0, 0, 0));
        CharactersDeathFX::Dress(*copy, bloodMaterial);
        PlayEffect(*copy);
        eng::Destroy(copy, kBloodLifetime);
    } else {
        CharactersDeathFX::Dress(*fx, bloodMaterial);
        PlayEffect(*fx);
    }
}

// The part must have a parent, which OnTriggerStay has checked. The position is taken before the
// obstacle is switched off, and the explosion is a separate object, so it outlives the obstacle.
void AllyCollidingHandler::Smash(eng::Collider& obstaclePart) {
    eng::GameObject& obstacle = obstaclePart.transform().parent()->gameObject();
    const eng::Vec3 at = obstaclePart.transform().position();
    PlayOneShot("Explosion", 0.5f);
    // Gone at once for every other soldier in this step, destroyed at the end of the frame.
    obstacle.SetActive(false);
    eng::Destroy(&obstacle);
    if (const eng::GameObject* tmpl = destructionFX.get()) {
        eng::GameObject* fx = eng::Instantiate(*tmpl, at, eng::Quat(1, 0, 0, 0));
        PlayEffect(*fx);
        eng::Destroy(fx, kDestructionLifetime);
    }
    Vibrate(Type_vibreate::Vib_Heavy);
}
