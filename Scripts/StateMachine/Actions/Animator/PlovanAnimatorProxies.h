#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/ScriptBehaviour.h"

// Relays of the animator's own engine messages to state actions. Actions are plain objects, not
// components, so they never receive "OnAnimatorMove" or "OnAnimatorIK"; a proxy on the animator's
// object receives them and calls the actions that subscribed while their states are active.
namespace Quarn::StateMachine::Actions
{
using AnimatorMoveCallback = scripting::Delegate<void()>;
using AnimatorIKCallback = scripting::Delegate<void(int32_t)>;

#define PLOVAN_ANIMATOR_MOVE_PROXY_FIELDS(FIELD)

// Calls its listeners, in the order they were added, on every "OnAnimatorMove" of the animator.
class PlovanAnimatorMoveProxy final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanAnimatorMoveProxy, PLOVAN_ANIMATOR_MOVE_PROXY_FIELDS);
    PlovanAnimatorMoveProxy() = default;
    ~PlovanAnimatorMoveProxy() override;

    void add_MoveListeners(const scripting::Ref<AnimatorMoveCallback>& callback);
    // Takes an equal callback out; nothing when there is none.
    void remove_MoveListeners(const scripting::Ref<AnimatorMoveCallback>& callback);
    int32_t ListenerCount() const { return MoveListeners ? MoveListeners->GetInvocationCount() : 0; }

    void OnAnimatorMove();

private:
    scripting::Ref<AnimatorMoveCallback> MoveListeners;
};

#define PLOVAN_ANIMATOR_IK_PROXY_FIELDS(FIELD)

// Calls its listeners with the layer index on every "OnAnimatorIK" of the animator.
class PlovanAnimatorIKProxy final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanAnimatorIKProxy, PLOVAN_ANIMATOR_IK_PROXY_FIELDS);
    PlovanAnimatorIKProxy() = default;
    ~PlovanAnimatorIKProxy() override;

    void add_IKListeners(const scripting::Ref<AnimatorIKCallback>& callback);
    void remove_IKListeners(const scripting::Ref<AnimatorIKCallback>& callback);
    int32_t ListenerCount() const { return IKListeners ? IKListeners->GetInvocationCount() : 0; }

    void OnAnimatorIK(int32_t layerIndex);

private:
    scripting::Ref<AnimatorIKCallback> IKListeners;
};
} // namespace Quarn::StateMachine::Actions
