#pragma once
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::BehaviourTree
{
class TreeOwnerBehavior;

// The single component that runs every active tree. Only its instance and its creation are here;
// owners call it only when one exists, and outside play mode none is created.
class BehaviorManager : public QuarnEngine::ScriptBehaviour
{
public:
    BehaviorManager();
    ~BehaviorManager() override;

    // The running manager; null when there is none.
    static BehaviorManager* Instance();
    // A new manager on a new game object when none exists and the application is playing; else null.
    static scripting::Ref<BehaviorManager> CreateIfMissing();

    // Running trees is not part of this manager yet: both report that and change nothing.
    void ActivateTree(TreeOwnerBehavior* owner);
    void DeactivateTree(TreeOwnerBehavior* owner, bool pause);

    void Awake();
    void OnDestroy();
};
} // namespace Quarn::BehaviourTree
