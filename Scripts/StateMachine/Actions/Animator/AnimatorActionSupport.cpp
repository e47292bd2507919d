/*
 * Resolves an action's target into a live object and animator, and gives the pose and event
 * helpers that the step macros and Work methods call. Lookups report a missing object by their
 * return value instead of an error, so callers decide whether to finish or skip.
 */
#include "Scripts/StateMachine/Actions/Animator/AnimatorActionSupport.h"

namespace Quarn::StateMachine::Actions
{
bool FindAnimator(const FsmAction& action, const FsmOwnerOrObject* selector, scripting::Ref<QuarnEngine::GameObject>& holder,
                  scripting::Ref<QuarnEngine::Animator>& animator)
{
    // Cleared first so that a failed lookup can't leave an animator from an earlier Enter in the
    // caller's field.
    animator = nullptr;
    holder = ResolveTarget(action, selector);
    if (!IsLiveObject(holder))
        return false;
    animator = holder->GetComponent<QuarnEngine::Animator>();
    if (IsLiveObject(animator))
        return true;
    // GetComponent's result failed the live check, so that reference is dropped too.
    animator = nullptr;
    return false;
}

scripting::Ref<QuarnEngine::Transform> LiveTransformIn(const FsmGameObject* variable)
{
    const scripting::Ref<QuarnEngine::GameObject> object = GameObjectIn(variable);
    if (!IsLiveObject(object))
        return nullptr;
    return object->get_transform();
}

void PlaceAt(const scripting::Ref<QuarnEngine::Transform>& transform, const QuarnEngine::Vector3& position, const QuarnEngine::Quaternion& rotation)
{
    if (!IsLiveObject(transform))
        return;
    transform->set_position(position);
    transform->set_rotation(rotation);
}

void RaiseEither(FsmAction& action, bool flag, FsmNamedEvent* whenTrue, FsmNamedEvent* whenFalse)
{
    RaiseInMachine(action, flag ? whenTrue : whenFalse);
}
} // namespace Quarn::StateMachine::Actions
