#pragma once
// BotSight: what the bot sees of the track, read from the scene without
// touching it: the crowd's soldiers, the neutral soldiers still standing, the
// obstacles' deadly parts, speed and jump pads and the pickups, turned into
// a BotRunView for the policy.
//
// Scan collects the things of a built track (after each build); Observe, once
// a frame during a run, follows the obstacles near the crowd: where their
// deadly parts are, how fast they move and how much of the time each lane is
// covered (the player's sense of an obstacle's rhythm). Everything is held
// by Ref, so things destroyed meanwhile simply drop out.

#include <vector>

#include "app/bot/BotPolicy.h"
#include "platform/core/Engine.h"

class AlliesController;
class AlliesMovement;
class ItemPickUp;

class BotSight {
  public:
    // Collects what lies under `levelRoot` (the level controller's object).
    void Scan(eng::GameObject& levelRoot);
    // Follows the obstacles within sight of the crowd; `dt` is this frame's time.
    void Observe(const AlliesController& crowd, float dt);
    // The view of the track for the policy, for a crowd moved by `movement`.
    BotRunView View(const AlliesController& crowd, const AlliesMovement* movement) const;

    size_t neutralCount() const { return neutrals_.size(); }
    size_t obstacleCount() const { return obstacles_.size(); }
    // World bounds of a collider (axis-aligned around its oriented shape).
    static BotBox WorldBox(const eng::Collider& collider);

  private:
    struct Tracked {
        eng::Ref<eng::Collider> collider;
        bool fragile = false;
        BotBox box;
        BotBox swept;
        eng::Vec3 velocity{0.0f};
        bool seen = false;
        std::array<int, kBotLanes> covered{};
        int samples = 0;
        float seenSeconds = 0.0f;
    };
    struct Thing {
        eng::Ref<eng::Collider> collider;
        bool speed = false;
    };
    struct Neutral {
        eng::Ref<eng::Transform> root;
        eng::Ref<eng::GameObject> joinTrigger;
    };
    struct Pickup {
        eng::Ref<ItemPickUp> item;
    };

    // The z range ahead of and behind the crowd that the bot keeps an eye on.
    static constexpr float kSightAhead = 70.0f;
    // Obstacles are watched from further off, so that a slow one's whole cycle
    // (a roller's is over 7 s) has been seen by the time the crowd gets there.
    static constexpr float kWatchAhead = 120.0f;
    static constexpr float kSightBehind = 6.0f;

    std::vector<Tracked> obstacles_;
    std::vector<Thing> pads_;
    std::vector<Neutral> neutrals_;
    std::vector<Pickup> pickups_;
    float rear_ = 0.0f, front_ = 0.0f;
};
