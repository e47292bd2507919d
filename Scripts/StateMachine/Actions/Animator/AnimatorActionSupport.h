#pragma once
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Animator/PlovanAnimatorProxies.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// What the animator actions share: the target field, the animator and proxy they keep from Enter,
// and the step patterns. An action whose target or animator is missing finishes at Enter without a
// word; the work of every step returns at once once the animator has been destroyed.
//
// Proxy-driven actions subscribe to the proxy on the animator's object at Enter and stay subscribed
// until Leave, finished or not: with a proxy their work follows the animator's evaluation, without one
// it runs in Tick. A proxy destroyed meanwhile counts as absent, so Tick takes the work over.
namespace Quarn::StateMachine::Actions
{
#define ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                    \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Animator>())              \
              FSM_TIP("The GameObject with an Animator Component."))
#define ANIMATOR_CACHE_FIELD(FIELD) FIELD(private, scripting::Ref<QuarnEngine::Animator>, animator, )
#define ANIMATOR_MOVE_PROXY_FIELD(FIELD) FIELD(private, scripting::Ref<PlovanAnimatorMoveProxy>, moveProxy, )
#define ANIMATOR_IK_PROXY_FIELD(FIELD) FIELD(private, scripting::Ref<PlovanAnimatorIKProxy>, ikProxy, )

// The object the selector names and its animator; false (the animator cleared) when either is missing.
bool FindAnimator(const FsmAction& action, const FsmOwnerOrObject* selector, scripting::Ref<QuarnEngine::GameObject>& holder,
                  scripting::Ref<QuarnEngine::Animator>& animator);
// The transform of the object a game-object parameter holds, when that object is live; none otherwise.
scripting::Ref<QuarnEngine::Transform> LiveTransformIn(const FsmGameObject* variable);
// World position and rotation of a transform kept at Enter.
void PlaceAt(const scripting::Ref<QuarnEngine::Transform>& transform, const QuarnEngine::Vector3& position, const QuarnEngine::Quaternion& rotation);
// Raises one of two events by a flag.
void RaiseEither(FsmAction& action, bool flag, FsmNamedEvent* whenTrue, FsmNamedEvent* whenFalse);

// Operations of an action that works at Enter and repeats in Tick while everyFrame.
#define ANIMATOR_EVERY_FRAME_OPS     \
    void RestoreDefaults() override; \
    void Enter() override;           \
    void Tick() override;            \
                                     \
private:                             \
    void Work();                     \
                                     \
public:

// Operations of an action that works once at Enter and finishes.
#define ANIMATOR_ONCE_OPS            \
    void RestoreDefaults() override; \
    void Enter() override;           \
                                     \
private:                             \
    void Work();                     \
                                     \
public:

// Operations of a move-proxy action.
#define ANIMATOR_MOVE_PROXY_OPS      \
    void RestoreDefaults() override; \
    void Enter() override;           \
    void Tick() override;            \
    void Leave() override;           \
    void OnAnimatorMoved();          \
                                     \
private:                             \
    void Work();                     \
                                     \
public:

// Operations of an IK-proxy action.
#define ANIMATOR_IK_PROXY_OPS              \
    void RestoreDefaults() override;       \
    void Enter() override;                 \
    void Tick() override;                  \
    void Leave() override;                 \
    void OnAnimatorIKPass(int32_t layer);  \
                                           \
private:                                   \
    void Work();                           \
                                           \
public:

// Enter and Tick of an ANIMATOR_EVERY_FRAME_OPS action; the statements after the name run once the
// animator is found, before the first work (`holder` is the target object).
#define ANIMATOR_DEFINE_EVERY_FRAME_STEPS(Action, ...)                               \
    void Action::Enter()                                                             \
    {                                                                                \
        scripting::Ref<QuarnEngine::GameObject> holder;                              \
        if (!FindAnimator(*this, gameObject.Get(), holder, animator))                \
        {                                                                            \
            MarkFinished();                                                          \
            return;                                                                  \
        }                                                                            \
        __VA_ARGS__                                                                  \
        Work();                                                                      \
        if (!everyFrame)                                                             \
            MarkFinished();                                                          \
    }                                                                                \
    void Action::Tick()                                                              \
    {                                                                                \
        Work();                                                                      \
    }

// Enter of an ANIMATOR_ONCE_OPS action.
#define ANIMATOR_DEFINE_ONCE_STEPS(Action)                              \
    void Action::Enter()                                                \
    {                                                                   \
        scripting::Ref<QuarnEngine::GameObject> holder;                 \
        if (FindAnimator(*this, gameObject.Get(), holder, animator))    \
            Work();                                                     \
        MarkFinished();                                                 \
    }

// The steps of a move-proxy action: subscribe at Enter, work in Tick only without a live proxy and
// in the proxy's callback while it is live, unsubscribe at Leave.
#define ANIMATOR_DEFINE_MOVE_PROXY_STEPS(Action, ...)                                                    \
    void Action::Enter()                                                                                 \
    {                                                                                                    \
        scripting::Ref<QuarnEngine::GameObject> holder;                                                  \
        if (!FindAnimator(*this, gameObject.Get(), holder, animator))                                    \
        {                                                                                                \
            MarkFinished();                                                                              \
            return;                                                                                      \
        }                                                                                                \
        moveProxy = holder->GetComponent<PlovanAnimatorMoveProxy>();                                    \
        if (IsLiveObject(moveProxy))                                                                     \
            moveProxy->add_MoveListeners(AnimatorMoveCallback::Bind<&Action::OnAnimatorMoved>(this));   \
        __VA_ARGS__                                                                                      \
        Work();                                                                                          \
        if (!everyFrame)                                                                                 \
            MarkFinished();                                                                              \
    }                                                                                                    \
    void Action::Tick()                                                                                  \
    {                                                                                                    \
        if (!IsLiveObject(moveProxy))                                                                    \
            Work();                                                                                      \
    }                                                                                                    \
    void Action::OnAnimatorMoved()                                                                       \
    {                                                                                                    \
        if (IsLiveObject(moveProxy))                                                                     \
            Work();                                                                                      \
    }                                                                                                    \
    void Action::Leave()                                                                                 \
    {                                                                                                    \
        if (IsLiveObject(moveProxy))                                                                     \
            moveProxy->remove_MoveListeners(AnimatorMoveCallback::Bind<&Action::OnAnimatorMoved>(this)); \
        moveProxy = nullptr;                                                                             \
    }

// The same with the IK proxy; the layer index of the pass is not used.
#define ANIMATOR_DEFINE_IK_PROXY_STEPS(Action, ...)                                                    \
    void Action::Enter()                                                                               \
    {                                                                                                  \
        scripting::Ref<QuarnEngine::GameObject> holder;                                                \
        if (!FindAnimator(*this, gameObject.Get(), holder, animator))                                  \
        {                                                                                              \
            MarkFinished();                                                                            \
            return;                                                                                    \
        }                                                                                              \
        ikProxy = holder->GetComponent<PlovanAnimatorIKProxy>();                                      \
        if (IsLiveObject(ikProxy))                                                                     \
            ikProxy->add_IKListeners(AnimatorIKCallback::Bind<&Action::OnAnimatorIKPass>(this));       \
        __VA_ARGS__                                                                                    \
        Work();                                                                                        \
        if (!everyFrame)                                                                               \
            MarkFinished();                                                                            \
    }                                                                                                  \
    void Action::OnAnimatorIKPass(int32_t)                                                             \
    {                                                                                                  \
        if (IsLiveObject(ikProxy))                                                                     \
            Work();                                                                                    \
    }                                                                                                  \
    void Action::Leave()                                                                               \
    {                                                                                                  \
        if (IsLiveObject(ikProxy))                                                                     \
            ikProxy->remove_IKListeners(AnimatorIKCallback::Bind<&Action::OnAnimatorIKPass>(this));    \
        ikProxy = nullptr;                                                                             \
    }

// Registers an animator action in the add-on library under the animator's own category, beside the
// standard library's animation category.
#define ANIMATOR_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, FsmAction, "Animator", tooltip)
} // namespace Quarn::StateMachine::Actions
