#pragma once
// AlliesController: the player's crowd. Members are the children of this
// object, in child order; the edge members bound the steering, the commander
// (the member nearest the crowd's centre) is what the camera follows.

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class GameMaster;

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

    void Reset();
    void UpdateAllCrowdData();
    void UpdateCrowdMembers();
    void UpdateCrowdAnchors();
    void UpdateCrowdCommander();
    void OnCrowdGrowth();
    void KillAnAlly(eng::Transform& deadAlly);
    void UpdateCrowdImmortalityStatus(bool invulnerable);
};
