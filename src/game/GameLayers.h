#pragma once
// The game's named layers: each side's bullets fly on a layer of their own,
// so a hit handler can tell whose bullet it is and the scene's
// PhysicsSettings can keep bullets to the other side. The names are
// registered with the engine's layer names at program start (static
// initialisation of this library), before any prefab loads, so prefabs and
// scene files may write "layer": "AllyBullet".

class GameLayers {
  public:
    static constexpr int ALLY_BULLET = 14;  // the player's side's bullets
    static constexpr int ENEMY_BULLET = 15;
    static constexpr const char* ALLY_BULLET_NAME = "AllyBullet";
    static constexpr const char* ENEMY_BULLET_NAME = "EnemyBullet";
    // The standard colliders of the player's side (crowd members and neutrals),
    // and the neutrals' join triggers, which only need to meet those colliders.
    static constexpr int SOLDIER = 8;
    static constexpr int SOLDIER_JOIN = 10;
    static constexpr const char* SOLDIER_NAME = "Soldier";
    static constexpr const char* SOLDIER_JOIN_NAME = "SoldierJoin";

    // Names the layers; true when every name took. Safe to call again.
    static bool Register();
};
