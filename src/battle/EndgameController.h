#pragma once
// EndgameController: holds the end-of-level state and forwards the two
// end-of-track triggers to the current castle's BattleController (or, on a
// bonus map, to the final bonus). On the game master's object.

#include "battle/EndgameStates.h"
#include "platform/core/Engine.h"

class BattleController;

class EndgameController : public eng::Component {
    ENG_COMPONENT(EndgameController)

  public:
    static inline eng::Ref<EndgameController> Instance;

    eng::Ref<BattleController> battleController;
    EndgameStates currentState = EndgameStates::None;

    EndgameStates CurrentState() const { return currentState; }
    void SetCurrentState(EndgameStates state) { currentState = state; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnPreBattle();
    void OnBattleStart(eng::Transform& allyCrowdAnchor);
};
