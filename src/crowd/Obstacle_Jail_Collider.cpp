/*
 * Passes bullet entries on to the jail, which keeps the count. A jail already set is kept; if none
 * is found either, hits do nothing.
 */
#include "crowd/Obstacle_Jail_Collider.h"

#include "crowd/Obstacle_Jail.h"
#include "game/Utilities.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(Obstacle_Jail_Collider, jail)

void Obstacle_Jail_Collider::Start() {
    if (!jail) {
        jail = GetComponentInParent<Obstacle_Jail>();
    }
}

void Obstacle_Jail_Collider::OnTriggerEnter(eng::Collider& other) {
    if (jail && other.gameObject().CompareTag(Utilities::BULLET_TAG)) {
        jail->OnBeingShooted();
    }
}
