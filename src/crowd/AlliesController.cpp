/*
 * Keeps the crowd's derived data in step with the children of this object. The work runs in a
 * fixed order: UpdateCrowdMembers rebuilds the lists, UpdateCrowdAnchors finds the edges from
 * them, and UpdateCrowdCommander picks the member nearest the middle of those edges. Reset, growth
 * and deaths each change the parenting first and then run the part of that chain they need.
 * GameMaster hears of changes from Reset, UpdateAllCrowdData and KillAnAlly.
 */
#include "crowd/AlliesController.h"

#include <algorithm>

#include "battle/CharacterAnimator.h"
#include "crowd/AlliesMovement.h"
#include "crowd/AllyStatus.h"
#include "game/GameMaster.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFields.h"

ENG_REGISTER_COMPONENT(AlliesController, gameMaster, deadCharsContainer, heroTemplate, alliesCrowd,
                       leftChar, rightChar, topChar, bottomAnchor, centerChar, allyMaterial)

GameMaster* AlliesController::Master() const {
    // An assigned gameMaster wins over the shared instance. The result can be null when neither
    // exists, so callers test it.
    if (GameMaster* gm = gameMaster.get()) {
        return gm;
    }
    return GameMaster::Instance.get();
}

void AlliesController::Start() {
    if (transform().childCount() > 0) {
        UpdateCrowdMembers();
        UpdateCrowdAnchors();
        UpdateCrowdCommander();
    }
}

void AlliesController::Reset() {
    GameMaster* gm = Master();
    eng::Transform* graveyard = gm ? &gm->transform() : nullptr;
    // Out from under the crowd first, so the children count no more even
    // though their destruction waits for the end of the frame.
    for (size_t i = transform().childCount(); i-- > 0;) {
        // Walks from the last child down, since SetParent takes the child out of this list and a
        // forward walk would skip some.
        eng::Transform* child = transform().children()[i];
        child->SetParent(graveyard);
        eng::Destroy(&child->gameObject());
    }
    alliesCrowd.clear();
    crowdAnimators_.clear();
    if (!heroTemplate) {
        eng::Log::Error("AlliesController on '{}': no hero template; the crowd stays empty",
                        gameObject().name);
    } else {
        eng::GameObject* hero =
            eng::Instantiate(*heroTemplate, eng::Vec3(0.0f), eng::Quat(1, 0, 0, 0), &transform());
        // Both lists get their entry together, so index 0 names the same soldier in each. This
        // path does not go through UpdateCrowdMembers, so allyMaterial is not applied here.
        alliesCrowd.emplace_back(hero->transform());
        crowdAnimators_.emplace_back(hero->GetComponent<CharacterAnimator>());
    }
    UpdateCrowdAnchors();
    UpdateCrowdCommander();
    if (gm) {
        gm->OnAlliesDataUpdated();
    }
}

void AlliesController::UpdateAllCrowdData() {
    UpdateCrowdMembers();
    UpdateCrowdAnchors();
    UpdateCrowdCommander();
    if (GameMaster* gm = Master()) {
        gm->OnAlliesDataUpdated();
    }
}

// Every child adds one entry to both lists, a null animator included, so an index means the same
// soldier in each. During a boost each member is made invulnerable, which covers those who joined
// after it began. The flag is only ever set here; UpdateCrowdImmortalityStatus is what can clear
// it.
void AlliesController::UpdateCrowdMembers() {
    const AlliesMovement* movement = GetComponent<AlliesMovement>();
    const bool boosting = movement && movement->Boosting();
    alliesCrowd.clear();
    crowdAnimators_.clear();
    for (eng::Transform* child : transform().children()) {
        eng::GameObject& soldier = child->gameObject();
        alliesCrowd.emplace_back(*child);
        crowdAnimators_.emplace_back(soldier.GetComponent<CharacterAnimator>());
        if (allyMaterial) {
            WearSideMaterial(soldier, allyMaterial);
        }
        if (boosting) {
            if (AllyStatus* status = soldier.GetComponent<AllyStatus>()) {
                status->invulnerable = true;
            }
        }
    }
}

void AlliesController::UpdateCrowdAnchors() {
    if (alliesCrowd.empty()) {
        return;
    }
    eng::Transform* first = alliesCrowd[0].get();
    // A lone member is all three edges. bottomAnchor keeps its old value, which the commander
    // choice does not read for a crowd of one.
    if (alliesCrowd.size() == 1) {
        leftChar = rightChar = topChar = first;
        return;
    }
    eng::Transform* left = first;
    eng::Transform* right = first;
    eng::Transform* top = first;
    eng::Vec3 l = first->position(), r = l, t = l, b = l;
    // Strict comparisons let the earlier child keep an edge on a tie. With x values 0, -2, 3, -2
    // the left edge is the second member and the right edge the third.
    for (size_t i = 1; i < alliesCrowd.size(); ++i) {
        eng::Transform* m = alliesCrowd[i].get();
        if (!m) {
            continue;
        }
        const eng::Vec3 p = m->position();
        if (p.x < l.x) {
            left = m;
            l = p;
        }
        if (p.x > r.x) {
            right = m;
            r = p;
        }
        if (p.z > t.z) {
            top = m;
            t = p;
        }
        if (p.z < b.z) {
            b = p;
        }
    }
    leftChar = left;
    rightChar = right;
    topChar = top;
    bottomAnchor = b;
}

void AlliesController::UpdateCrowdCommander() {
    if (alliesCrowd.empty()) {
        return;
    }
    if (alliesCrowd.size() == 1) {
        centerChar = alliesCrowd[0];
        return;
    }
    eng::Transform* left = leftChar.get();
    eng::Transform* right = rightChar.get();
    eng::Transform* top = topChar.get();
    // An edge reference can outlive its soldier, so the edges are found again before their
    // positions are read.
    if (!left || !right || !top) {
        UpdateCrowdAnchors();
        left = leftChar.get();
        right = rightChar.get();
        top = topChar.get();
    }
    const eng::Vec3 lp = left->position();
    // Middle of the bounding box on the ground, at the left member's height. Edges at x -2 and 4
    // with z from 10 to 16 give x 1 and z 13.
    const eng::Vec3 centre(lp.x + (right->position().x - lp.x) / 2.0f, lp.y,
                           bottomAnchor.z + (top->position().z - bottomAnchor.z) / 2.0f);
    eng::Transform* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& ref : alliesCrowd) {
        eng::Transform* m = ref.get();
        if (!m) {
            continue;
        }
        // Strictly nearer wins, so of two equally distant members the earlier child becomes
        // commander.
        float d = glm::distance(m->position(), centre);
        if (!best || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    centerChar = best;
}

// Leaves the commander as it was and does not notify GameMaster; use UpdateAllCrowdData when both
// are needed.
void AlliesController::OnCrowdGrowth() {
    UpdateCrowdMembers();
    UpdateCrowdAnchors();
}

CharacterAnimator* AlliesController::AnimatorOf(size_t index) const {
    if (index >= alliesCrowd.size()) {
        return nullptr;
    }
    eng::Transform* member = alliesCrowd[index].get();
    if (!member) {
        return nullptr;
    }
    if (index < crowdAnimators_.size()) {
        CharacterAnimator* cached = crowdAnimators_[index].get();
        // The cached animator counts only if it sits on this very member; a list edited or
        // reordered elsewhere falls through to the lookup.
        if (cached && &cached->transform() == member) {
            return cached;
        }
    }
    return member->gameObject().GetComponent<CharacterAnimator>();
}

bool AlliesController::IsMember(const eng::Transform& soldier) const {
    return std::any_of(alliesCrowd.begin(), alliesCrowd.end(),
                       [&](const eng::Ref<eng::Transform>& m) { return m.get() == &soldier; });
}

void AlliesController::KillAnAlly(eng::Transform& deadAlly) {
    const bool wasEmpty = alliesCrowd.empty();
    eng::Transform* container = deadCharsContainer ? &deadCharsContainer->transform() : nullptr;
    if (!container) {
        eng::Log::Warn("AlliesController on '{}': no dead container; '{}' goes to the scene root",
                       gameObject().name, deadAlly.gameObject().name);
    }
    // Must come before the rebuild, since membership is read from the children; otherwise the dead
    // soldier would be listed again.
    deadAlly.SetParent(container, true);
    UpdateCrowdMembers();
    GameMaster* gm = Master();
    if (alliesCrowd.empty()) {
        // The anchors keep naming the last soldiers, so the camera stays on the scene.
        if (!wasEmpty) {
            eng::Log::Debug("crowd: the last member died; game over");
            if (gm) {
                gm->OnGameOver();
            }
        }
    } else {
        UpdateCrowdAnchors();
        eng::Transform* commander = centerChar.get();
        // A dead commander may still exist under the container, so a non-null reference is not
        // enough; it must also be in the rebuilt list. The edges are refreshed above because the
        // new choice depends on them.
        if (!commander || !IsMember(*commander)) {
            UpdateCrowdCommander();
        }
    }
    if (gm) {
        gm->OnAlliesDataUpdated();
    }
}

// Reaches only the soldiers listed now; later joiners get the flag from UpdateCrowdMembers if a
// boost is running.
void AlliesController::UpdateCrowdImmortalityStatus(bool invulnerable) {
    for (const auto& ref : alliesCrowd) {
        if (eng::Transform* m = ref.get()) {
            if (AllyStatus* status = m->gameObject().GetComponent<AllyStatus>()) {
                status->invulnerable = invulnerable;
            }
        }
    }
}

bool AlliesController::WearSideMaterial(eng::GameObject& soldier,
                                        const std::shared_ptr<eng::Material>& material) {
    eng::MeshRenderer* first = soldier.GetComponentInChildren<eng::MeshRenderer>(true);
    if (!first || !material) {
        return false;
    }
    const eng::Material* side = first->sharedMaterial();
    // Compares colours, not material objects, so soldiers already dressed leave early. This
    // matters because UpdateCrowdMembers calls it for each child on every rebuild.
    if (side && side->color == material->color) {
        return false;
    }
    for (eng::MeshRenderer* r : soldier.GetComponentsInChildren<eng::MeshRenderer>(true)) {
        if (r->sharedMaterial() == side) {
            r->SetSharedMaterial(material);
        }
    }
    return true;
}
