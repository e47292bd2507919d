#pragma once

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/PointerEventInfo.h"

// The UI event system's pointers read into variables: the last pointer record a UI event proxy
// passed on, and whether a pointer is over a UI object.
namespace Quarn::StateMachine::Actions
{
#define UI_GET_LAST_POINTER_DATA_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmInteger>, storeClickCount, , FSM_RESULT)                                           \
    FIELD(public, scripting::Ref<FsmFloat>, storeClickTime, , FSM_RESULT)                                              \
    FIELD(public, scripting::Ref<FsmVector2>, storeDelta, , FSM_RESULT)                                                \
    FIELD(public, scripting::Ref<FsmBool>, storeDragging, , FSM_RESULT)                                                \
    FIELD(public, scripting::Ref<FsmBool>, storeEligibleForClick, , FSM_RESULT)                                        \
    FIELD(public, scripting::Ref<FsmGameObject>, storeEnterCameraObject, , FSM_RESULT)                                 \
    FIELD(public, scripting::Ref<FsmGameObject>, storePressCameraObject, , FSM_RESULT)                                 \
    FIELD(public, scripting::Ref<FsmBool>, storeIsMoving, , FSM_RESULT)                                                \
    FIELD(public, scripting::Ref<FsmBool>, storeIsScrolling, , FSM_RESULT)                                             \
    FIELD(public, scripting::Ref<FsmGameObject>, storeLastPressObject, , FSM_RESULT)                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, storeDragObject, , FSM_RESULT)                                        \
    FIELD(public, scripting::Ref<FsmGameObject>, storeEnterObject, , FSM_RESULT)                                       \
    FIELD(public, scripting::Ref<FsmInteger>, storePointerId, , FSM_RESULT)                                            \
    FIELD(public, scripting::Ref<FsmGameObject>, storePressObject, , FSM_RESULT)                                       \
    FIELD(public, scripting::Ref<FsmVector2>, storePosition, , FSM_RESULT)                                             \
    FIELD(public, scripting::Ref<FsmVector2>, storePressPosition, , FSM_RESULT)                                        \
    FIELD(public, scripting::Ref<FsmGameObject>, storeRawPressObject, , FSM_RESULT)                                    \
    FIELD(public, scripting::Ref<FsmVector2>, storeScrollDelta, , FSM_RESULT)                                          \
    FIELD(public, scripting::Ref<FsmBool>, storeUsed, , FSM_RESULT)                                                    \
    FIELD(public, scripting::Ref<FsmBool>, storeUseDragThreshold, , FSM_RESULT)                                        \
    FIELD(public, scripting::Ref<FsmVector3>, storeWorldNormal, , FSM_RESULT)                                          \
    FIELD(public, scripting::Ref<FsmVector3>, storeWorldPosition, , FSM_RESULT)

// Copies the members of the last pointer record a UI pointer, drag or drop proxy received into the
// given variables, and finishes. Before the first such record it touches nothing.
class UiGetLastPointerData : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiGetLastPointerData, UI_GET_LAST_POINTER_DATA_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;

    // Written by every proxy notification; the event system's own record, kept by reference.
    static scripting::Ref<QuarnEngine::UI::PointerEventInfo> lastPointerEventData;
};

#define UI_IS_POINTER_OVER_OBJECT_FIELDS(FIELD)                                                                        \
    FIELD(public, scripting::Ref<FsmInteger>, pointerId, , FSM_TIP("Optional id of the pointer (touch id, -1 for the left mouse button)")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, pointerOverEvent, , FSM_TIP("Event to send when the pointer is over a UI object")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, pointerNotOverEvent, , FSM_TIP("Event to send when the pointer is not over a UI object")) \
    FIELD(public, scripting::Ref<FsmBool>, isPointerOverUI, , FSM_RESULT FSM_TIP("Store the result"))                   \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame"))

// Whether a pointer is over a UI object: the default pointer through the event system when no id is
// given, else the id through the current pointer input module. No event system, or an id the module
// never saw, counts as not over.
class UiIsPointerOverObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiIsPointerOverObject, UI_IS_POINTER_OVER_OBJECT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Test();
};
} // namespace Quarn::StateMachine::Actions
