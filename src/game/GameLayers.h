#pragma once
// The game's named layers. The names are registered with the engine's layer
// names at program start (static initialisation of this library), before any
// prefab loads, so prefabs and scene files may write "layer": "AllyBullet".
//
//    8 Ally          soldiers' standard colliders (crowd members and neutrals)
//    9 Enemy         enemy soldiers' and defenders' hit colliders
//   10 Obstacle      deadly obstacle parts, fragile blocks, destroyable walls and
//                    the jail; must meet Ally, and AllyBullet for the jail
//   11 TrackTrigger  speed and jump pads, pickups, trap-button plates and the
//                    end-of-track triggers; must meet Ally only
//   12 SoldierJoin   the neutral soldiers' join triggers; must meet Ally only
//   14 AllyBullet    the player's side's bullets
//   15 EnemyBullet   the enemies' bullets
// Each side's bullets fly on a layer of their own, so a hit handler can tell
// whose bullet it is and the scene's PhysicsSettings can keep bullets to the
// other side. Obstacles and track triggers listen only to soldiers, so a
// scene may turn off their pairs with every other layer and among themselves.

class GameLayers {
  public:
    static constexpr int ALLY = 8;
    static constexpr int ENEMY = 9;
    static constexpr int OBSTACLE = 10;
    static constexpr int TRACK_TRIGGER = 11;
    static constexpr int SOLDIER_JOIN = 12;
    static constexpr int ALLY_BULLET = 14;
    static constexpr int ENEMY_BULLET = 15;
    static constexpr const char* ALLY_NAME = "Ally";
    static constexpr const char* ENEMY_NAME = "Enemy";
    static constexpr const char* OBSTACLE_NAME = "Obstacle";
    static constexpr const char* TRACK_TRIGGER_NAME = "TrackTrigger";
    static constexpr const char* SOLDIER_JOIN_NAME = "SoldierJoin";
    static constexpr const char* ALLY_BULLET_NAME = "AllyBullet";
    static constexpr const char* ENEMY_BULLET_NAME = "EnemyBullet";

    // Names the layers; true when every name took. Safe to call again.
    static bool Register();
};
