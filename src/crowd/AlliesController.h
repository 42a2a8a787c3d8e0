#pragma once
// AlliesController: the player's crowd. Members are the children of this
// object, in child order; the edge members bound the steering, the commander
// (the member nearest the crowd's centre) is what the camera follows.
//
// Contract:
// - Membership is decided only by parenting: a soldier root that is a child of
//   this object is a member. The object itself stays at the world origin with
//   no rotation (members' local poses are their world poses), and nothing else
//   may be parented under it: the dead container and effects live elsewhere.
// - alliesCrowd (and the animator list beside it) are rebuilt from the
//   children by UpdateCrowdMembers only; read them, do not edit them.
// - The anchors are recomputed by UpdateCrowdAnchors, the commander by
//   UpdateCrowdCommander. Killing a member recomputes the commander only when
//   the commander died; the last member's death ends the run once and leaves
//   every anchor as it was.
// - gameMaster may be left unset; GameMaster::Instance is used then.
// - Start takes the soldiers already under the crowd (a hero placed in the
//   scene) as the members, so the crowd is whole before the first Reset.

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class GameMaster;
class CharacterAnimator;

class AlliesController : public eng::Component {
    ENG_COMPONENT(AlliesController)

  public:
    eng::Ref<GameMaster> gameMaster;
    eng::Ref<eng::GameObject> deadCharsContainer;
    eng::Ref<eng::GameObject> heroTemplate;
    std::vector<eng::Ref<eng::Transform>> alliesCrowd;
    eng::Ref<eng::Transform> leftChar;
    eng::Ref<eng::Transform> rightChar;
    eng::Ref<eng::Transform> topChar;
    eng::Vec3 bottomAnchor{0.0f, 0.0f, 0.0f};
    eng::Ref<eng::Transform> centerChar;
    std::shared_ptr<eng::Material> allyMaterial;

    const std::vector<eng::Ref<eng::Transform>>& AlliesCrowd() const { return alliesCrowd; }
    eng::Transform* LeftChar() const { return leftChar.get(); }
    eng::Transform* RightChar() const { return rightChar.get(); }
    eng::Transform* TopChar() const { return topChar.get(); }
    eng::Transform* CenterChar() const { return centerChar.get(); }
    // The character animator of member `index` of alliesCrowd (null when it
    // has none), kept beside the list by UpdateCrowdMembers so the per-frame
    // triggers skip the component lookup; looked up when alliesCrowd was
    // changed from outside.
    CharacterAnimator* AnimatorOf(size_t index) const;

    void Start() override;
    void Reset();
    void UpdateAllCrowdData();
    void UpdateCrowdMembers();
    void UpdateCrowdAnchors();
    void UpdateCrowdCommander();
    void OnCrowdGrowth();
    void KillAnAlly(eng::Transform& deadAlly);
    void UpdateCrowdImmortalityStatus(bool invulnerable);
    bool IsMember(const eng::Transform& soldier) const;

    // Dresses a soldier in `material`: every renderer of the soldier that wears
    // the material of its first renderer (the side's colour: body and limbs,
    // not skin or gun) gets `material`. Returns false when the first renderer
    // already showed the material's colour (nothing changed).
    static bool WearSideMaterial(eng::GameObject& soldier,
                                 const std::shared_ptr<eng::Material>& material);

  private:
    GameMaster* Master() const;

    std::vector<eng::Ref<CharacterAnimator>> crowdAnimators_;
};
