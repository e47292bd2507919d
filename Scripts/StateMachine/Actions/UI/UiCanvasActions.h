#pragma once

#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/UI/PlovanQGuiCanvasRaycastFilterEventsProxy.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Actions on whole canvases: pointer hits switched through a raycast filter proxy, every canvas rebuilt
// now, and a canvas group's alpha and switches set, each optionally put back on leaving the state. A
// target that resolves to nothing keeps the component an earlier entry found.
namespace Quarn::StateMachine::Actions
{
#define UI_CANVAS_ENABLE_RAYCAST_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                           \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<PlovanQGuiCanvasRaycastFilterEventsProxy>()) FSM_TIP("The GameObject to enable or disable Canvas Raycasting on.")) \
    FIELD(public, scripting::Ref<FsmBool>, enableRaycasting, , FSM_TIP("Whether pointer hits reach the UI below the object."))   \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                         \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame, useful for animation"))                            \
    FIELD(private, scripting::Ref<PlovanQGuiCanvasRaycastFilterEventsProxy>, filterComponent, )                              \
    FIELD(private, bool, savedValue, false)

class UiCanvasEnableRaycast : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiCanvasEnableRaycast, UI_CANVAS_ENABLE_RAYCAST_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};

#define UI_CANVAS_FORCE_UPDATE_FIELDS(FIELD)

// Runs the canvas update pass now, through which the UI rebuilds its layout and graphics.
class UiCanvasForceUpdate : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiCanvasForceUpdate, UI_CANVAS_FORCE_UPDATE_FIELDS);
    void Enter() override;
};

#define UI_CANVAS_GROUP_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                           \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::CanvasGroup>()) FSM_TIP("The GameObject with a UI CanvasGroup component."))

#define UI_CANVAS_GROUP_SET_ALPHA_FIELDS(FIELD)                                                                             \
    UI_CANVAS_GROUP_TARGET_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, alpha, , FSM_REQUIRED FSM_TIP("The alpha of the UI component."))                 \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                         \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame, useful for animation"))                            \
    FIELD(private, scripting::Ref<QuarnEngine::CanvasGroup>, canvasGroup, )                                                 \
    FIELD(private, float, savedAlpha, 0.0f)

class UiCanvasGroupSetAlpha : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiCanvasGroupSetAlpha, UI_CANVAS_GROUP_SET_ALPHA_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};

#define UI_CANVAS_GROUP_SET_PROPERTIES_FIELDS(FIELD)                                                                        \
    UI_CANVAS_GROUP_TARGET_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, alpha, , FSM_TIP("Canvas group alpha. Ranges from 0.0 to 1.0."))                 \
    FIELD(public, scripting::Ref<FsmBool>, interactable, , FSM_TIP("Is the group interactable (are the elements beneath the group enabled). Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmBool>, blocksRaycasts, , FSM_TIP("Does this group block raycasting (allow collision). Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmBool>, ignoreParentGroups, , FSM_TIP("Should the group ignore parent groups? Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state. Leave as None for no effect")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame, useful for animation"))                            \
    FIELD(private, scripting::Ref<QuarnEngine::CanvasGroup>, canvasGroup, )                                                 \
    FIELD(private, float, savedAlpha, 0.0f)                                                                                  \
    FIELD(private, bool, savedInteractable, false)                                                                           \
    FIELD(private, bool, savedBlocksRaycasts, false)                                                                         \
    FIELD(private, bool, savedIgnoreParentGroups, false)

// Only the properties whose fields are not None are set, and only they are put back on leaving.
class UiCanvasGroupSetProperties : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiCanvasGroupSetProperties, UI_CANVAS_GROUP_SET_PROPERTIES_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

private:
    void Apply();
};
} // namespace Quarn::StateMachine::Actions
