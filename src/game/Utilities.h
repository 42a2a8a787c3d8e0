/*
 * Gathers compile-time text and number constants for game code to share. The class holds no state
 * and runs no code, so the members are read through the class name and no object is needed. The
 * text members are character pointers, so compare their contents, since == on two pointers
 * compares addresses.
 */
#pragma once
// Shared tags, animation names and tuning constants. The tags and names are
// literals the scene content must use exactly (case and blanks matter).

class Utilities {
  public:
    // --- tags ---
    static constexpr const char* NEUTRAL_STANDARD_COLLIDER_TAG = "NeutralStandardCollider";
    // Written with blanks between the words, unlike the tag above, which is one word.
    static constexpr const char* OBSTACLE_STANDARD_COLLIDER_TAG = "Obstacle Standard Collider";
    // Contains the whole text of the tag before it, so a substring search for that one would match
    // both; compare complete strings.
    static constexpr const char* FRAGILE_OBSTACLE_STANDARD_COLLIDER =
        "Fragile Obstacle Standard Collider";
    static constexpr const char* DESTROYABLE_OBSTACLE_TAG = "Destroyable Obstacle";
    static constexpr const char* TRIGGER_BUTTON_TAG = "TriggerButton";
    static constexpr const char* BULLET_TAG = "Bullet";
    static constexpr const char* TERRAIN_TAG = "Terrain";

    // --- animation triggers and states ---
    static constexpr const char* BUTTON_CLICKED_TRIGGER = "ButtonClicked";
    static constexpr const char* IDLE_ANIMATION_NAME = "Idle";
    static constexpr const char* RUN_ANIMATION_NAME = "Run";
    // This name and the next both begin with "Run", so a prefix test for the plain run state would
    // catch them too.
    static constexpr const char* RUN_NEW_STYLE_ANIMATION_NAME = "Run_New_Style";
    static constexpr const char* RUN_AND_SHOOT_STRAIGHT_ANIMATION_NAME = "Run_And_Shoot_Straight";
    static constexpr const char* FLIP_ANIMATION_NAME = "Flip";
    static constexpr const char* DANCE_ANIMATION_NAME = "Dance";
    static constexpr const char* SHOW_OFF_ANIMATION_NAME = "ShowOff";
    static constexpr const char* SHOOT1_ANIMATION_NAME = "Shoot1";
    static constexpr const char* SHOOT2_ANIMATION_NAME = "Shoot2";

    // --- movement and battle (world units, seconds) ---
    static constexpr float RUNNING_PATH_WIDTH = 16.0f;
    static constexpr float PATH_FENCE_WIDTH = 1.0f;
    static constexpr float NEUTRAL_ALLY_SCALE = 1.0f;
    static constexpr float CROWDS_STANDARD_MOVING_SPEED = 11.0f;
    // A factor, not a speed: applied to the crowd speed of 11 it gives 35.2 units a second, which
    // over the 4.2 seconds below covers about 148 units.
    static constexpr float BOOSTING_SPEED_MULTIPLIER = 3.2f;
    static constexpr float BOOSTING_DURATION = 4.2f;
    static constexpr float JUMPTING_GRAVITY_MAGNITUDE = 85.37f;
    static constexpr float LANDSCAPE_BACKGROUND_DISTANCE = 160.0f;
    static constexpr float ENDGAME_AIMING_TIME = 0.3f;

    // --- obstacles ---
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE = 12.0f;
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_MOVING_TIME = 3.0f;
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_STALL_TIME = 0.3f;
    static constexpr float OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE = 10.0f;
    static constexpr float OBS1_MOVING_PANEL_VERTICAL_STALL_TIME = 0.3f;
    static constexpr float OBS1_LONG_BOX_MOVEMENT_RANGE = 5.0f;
    static constexpr float OBS1_LONG_BOX_STALL_TIME = 0.5f;
    static constexpr float OBS2_MOBILE_SPHERE_JUMPING_HEIGHT = 12.0f;
    static constexpr float OBS2_MOBILE_SPHERE_JUMPING_TIME = 0.7f;
    // Below 1 on Y while the X factor below is above 1, so the shape gets flatter and wider
    // together; tune the two as a pair.
    static constexpr float OBS2_MOBILE_SPHERE_SHRINKING_Y_SCALE = 0.65f;
    static constexpr float OBS2_MOBILE_SPHERE_SHRINKING_X_SCALE = 1.15f;
    static constexpr float OBS3_IMMOBILE_SPHERE_SCALING_TIME = 1.5f;
    static constexpr float OBS4_SPRINGS_BOUNCING_TIME = 0.6f;
    static constexpr float OBS4_SPRINGS_SHRINKING_TIME = 1.25f;
    static constexpr float OBS4_SPRINGS_STALL_TIME = 0.1f;
    static constexpr float OBS5_SAW_MOVING_TIME = 2.5f;
    static constexpr float OBS5_SAW_STALL_TIME = 0.3f;
    static constexpr float OBS5_SAW_GO_AROUND_TIME = 5.0f;
    static constexpr float OBS5_SAW_MANUAL_MOVING_PHASE_TIME = 0.5f;
    // The three OBS8 times add up to 4 seconds, so a change to one also changes the sum.
    static constexpr float OBS8_SLAMMING_TIME = 1.5f;
    static constexpr float OBS8_RAISING_TIME = 2.0f;
    static constexpr float OBS8_STALL_TIME = 0.5f;
    static constexpr float OBS9_AXE_SLIDE_TIME = 1.5f;
    static constexpr float OBS11_STABBING_TIME = 0.5f;
    static constexpr float OBS11_SHRINKING_TIME = 1.0f;
    static constexpr float OBS11_STALL_TIME = 1.0f;
    // Separate from the OBS11 times, although both sets have the same three parts: these add up to
    // 3.1 seconds, those to 2.5.
    static constexpr float OBS12_STABBING_TIME = 0.6f;
    static constexpr float OBS12_SHRINKING_TIME = 1.0f;
    static constexpr float OBS12_STALL_TIME = 1.5f;
    static constexpr float OBS13_SPIKEPIT_MOVEMENT_RANGE = 7.5f;
    static constexpr float OBS13_SPIKEPIT_STALL_TIME = 0.5f;
    static constexpr float OBS15_SPIKEBARRIER_MOVING_TIME = 2.0f;
    static constexpr float OBS15_SPIKEBARRIER_STALL_TIME = 0.5f;
};
