#pragma once
// ChestController: one chest of the chest panel (a child of the
// ChestPanelController); child 0 is the chest model (2D art), child 1 the
// effect shown when it opens.
//
// Shown (OnEnable): it takes no tap, hides `item` and the effect, then pops:
// the model turned (0, 180, 0) at its rest scale, bounced to local height
// `distance` - 80 and back (out-circ, scaleTime / 2.5 each way), and after
// scaleTime x 0.3 spun a full turn about the vertical axis over rotateTime
// (in-out-quint) while the animator plays "Rotate"; from then on it takes a
// tap. Hidden (OnDisable): the model shows again, `reward` hides, no tap.
// A tap (OnPointerClick) with a key left in the panel opens it: the panel's
// keys and closed chests drop by one and its displays refresh; "Open" plays,
// the effect shows, the panel pays (TotalReward: the item, or the coins) and
// "OpenChest" sounds at 0.7. A tap while it spins in, on an open chest or
// with no key left does nothing.
// OpenReward (the "Open" animation's event "OpenReward", or a direct call)
// hides the model and shows the content: the item's icon from
// "Images/IconOutfit/<item>" on `item`'s child 0, or for coins three coin
// bursts (clones of `coinFX` under the chest, 0.25 s apart, each removed
// after 2 s) and the amount on `reward`'s child 1.

#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"
#include "platform/ui/EventSystem.h"

class ChestPanelController;

class ChestController : public eng::Component,
                        public eng::IPointerClickHandler,
                        public eng::AnimationEventReceiver {
    ENG_COMPONENT(ChestController)

  public:
    static constexpr const char* kIconPath = "Images/IconOutfit/";
    static constexpr const char* kOpenSound = "OpenChest";
    static constexpr float kOpenVolume = 0.7f;
    static constexpr float kCoinBurstLife = 2.0f;

    bool canOpen = false;
    float scaleTime = 0.4f;
    float rotateTime = 1.0f;
    float distance = 10.0f;
    eng::Ref<eng::GameObject> OpenEffect;
    eng::Ref<eng::Transform> chest;
    eng::Ref<eng::Animator> anim;
    // Child 1 is the coin label.
    eng::Ref<eng::GameObject> reward;
    // Child 0 is the item's image.
    eng::Ref<eng::GameObject> item;
    int coinReward = 0;
    std::string itemName;
    eng::Ref<eng::GameObject> coinFX;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(eng::PointerEventData& e) override;
    void OnAnimationEvent(std::string_view functionName) override;
    void OpenReward();

    // Whether it has been opened since it was shown.
    bool opened() const { return opened_; }

  private:
    eng::Routine Spin();
    eng::Routine CoinBurst(float delay);
    ChestPanelController* Panel() const;
    eng::Vec3 restScale_{1.0f};
    bool restTaken_ = false;
    bool opened_ = false;
    bool revealed_ = false;
};
