/*
 * Actions that set canvas raycasting, a group's alpha or several group properties, and one that
 * forces a canvas update. The three setters share a pattern: Enter caches the component, saves
 * what it holds, applies the new value and finishes at once unless everyFrame is set; Tick applies
 * it again; Leave writes the saved values back if resetOnExit asks for it. Saving has to come
 * before the first write, or Leave would restore the action's own value. Without a live component,
 * writing and restoring are skipped.
 */
#include "Scripts/StateMachine/Actions/UI/UiCanvasActions.h"

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::CanvasGroup;

void UiCanvasEnableRaycast::RestoreDefaults()
{
    gameObject = nullptr;
    // A real false, not an empty value: with its defaults the action turns raycasting off. Tick
    // falls back to false as well.
    enableRaycasting = FsmBool::FromBool(false);
    resetOnExit = nullptr;
    everyFrame = false;
}

void UiCanvasEnableRaycast::Enter()
{
    // Saved only from a component this entry found: one kept from an earlier entry keeps its saved flag.
    if (CacheComponentOf(*this, gameObject.Get(), filterComponent))
        savedValue = filterComponent->raycastingEnabled;
    // Called directly so the value is applied on entry, even when the action finishes right after.
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiCanvasEnableRaycast::Tick()
{
    if (IsLiveObject(filterComponent))
        filterComponent->raycastingEnabled = ValueOr(enableRaycasting, false);
}

void UiCanvasEnableRaycast::Leave()
{
    // The reset option is read on leaving, not remembered from entry. If raycasting was true when
    // the component was found and the action set it to false, true is written back here.
    if (IsLiveObject(filterComponent) && ResetsOnExit(resetOnExit))
        filterComponent->raycastingEnabled = savedValue;
}

void UiCanvasForceUpdate::Enter()
{
    // The action's notes call the canvas pass ForceUpdateAll; the canvas class, which defines it, names
    // it UpdateCanvasesNow, and that name holds.
    QuarnEngine::Canvas::UpdateCanvasesNow();
    MarkFinished();
}

void UiCanvasGroupSetAlpha::RestoreDefaults()
{
    gameObject = nullptr;
    alpha = nullptr;
    resetOnExit = nullptr;
    everyFrame = false;
}

void UiCanvasGroupSetAlpha::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), canvasGroup);
    // Alpha is saved on every entry that has the reset option on, not just when the component is
    // newly found. With a group at 0.8 and an alpha of 0.25, Tick writes 0.25 and Leave puts back
    // 0.8.
    if (IsLiveObject(canvasGroup) && ResetsOnExit(resetOnExit))
        savedAlpha = canvasGroup->get_alpha();
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiCanvasGroupSetAlpha::Tick()
{
    // Read afresh on each call, so with everyFrame the group follows a changing variable. With no
    // value given, alpha becomes 0.
    if (IsLiveObject(canvasGroup))
        canvasGroup->set_alpha(ValueOr(alpha, 0.0f));
}

void UiCanvasGroupSetAlpha::Leave()
{
    if (IsLiveObject(canvasGroup) && ResetsOnExit(resetOnExit))
        canvasGroup->set_alpha(savedAlpha);
}

void UiCanvasGroupSetProperties::RestoreDefaults()
{
    gameObject = nullptr;
    // These defaults mean "not given", and Apply skips such properties, so an action left at its
    // defaults changes nothing.
    alpha = NoneOf<FsmFloat>();
    interactable = NoneOf<FsmBool>();
    blocksRaycasts = NoneOf<FsmBool>();
    ignoreParentGroups = NoneOf<FsmBool>();
    resetOnExit = nullptr;
    everyFrame = false;
}

void UiCanvasGroupSetProperties::Enter()
{
    // Captured only from a group this entry found: one kept from an earlier entry keeps its saved values.
    if (CacheComponentOf(*this, gameObject.Get(), canvasGroup))
    {
        // All four are saved, whichever are given, so a property that is given only later can
        // still be restored.
        savedAlpha = canvasGroup->get_alpha();
        savedInteractable = canvasGroup->get_interactable();
        savedBlocksRaycasts = canvasGroup->get_blocksRaycasts();
        savedIgnoreParentGroups = canvasGroup->get_ignoreParentGroups();
    }
    Apply();
    if (!everyFrame)
        MarkFinished();
}

void UiCanvasGroupSetProperties::Tick()
{
    Apply();
}

// Each property is independent: with only alpha given, as 0.5, the group's alpha becomes 0.5 and
// its other three settings stay as they are.
void UiCanvasGroupSetProperties::Apply()
{
    if (!IsLiveObject(canvasGroup))
        return;
    if (IsGiven(alpha.Get()))
        canvasGroup->set_alpha(alpha->ReadValue());
    if (IsGiven(interactable.Get()))
        canvasGroup->set_interactable(interactable->ReadValue());
    if (IsGiven(blocksRaycasts.Get()))
        canvasGroup->set_blocksRaycasts(blocksRaycasts->ReadValue());
    if (IsGiven(ignoreParentGroups.Get()))
        canvasGroup->set_ignoreParentGroups(ignoreParentGroups->ReadValue());
}

void UiCanvasGroupSetProperties::Leave()
{
    if (!IsLiveObject(canvasGroup) || !ResetsOnExit(resetOnExit))
        return;
    // Tests the same conditions as Apply, so a property this action did not set is not overwritten
    // with an old saved value.
    if (IsGiven(alpha.Get()))
        canvasGroup->set_alpha(savedAlpha);
    if (IsGiven(interactable.Get()))
        canvasGroup->set_interactable(savedInteractable);
    if (IsGiven(blocksRaycasts.Get()))
        canvasGroup->set_blocksRaycasts(savedBlocksRaycasts);
    if (IsGiven(ignoreParentGroups.Get()))
        canvasGroup->set_ignoreParentGroups(savedIgnoreParentGroups);
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiCanvasCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiCanvasEnableRaycast, UI_CANVAS_ENABLE_RAYCAST_FIELDS, FsmAction, kUiCanvasCategory,
                           "Enable or disable Canvas Raycasting. Does not affect sub-canvases.")
FSM_REGISTER_ADD_ON_ACTION(UiCanvasForceUpdate, UI_CANVAS_FORCE_UPDATE_FIELDS, FsmAction, kUiCanvasCategory,
                           "Force all canvases to update their content. Code that relies on up-to-date layout or content can call this.")
FSM_REGISTER_ADD_ON_ACTION(UiCanvasGroupSetAlpha, UI_CANVAS_GROUP_SET_ALPHA_FIELDS, FsmAction, kUiCanvasCategory,
                           "Set Group Alpha.")
FSM_REGISTER_ADD_ON_ACTION(UiCanvasGroupSetProperties, UI_CANVAS_GROUP_SET_PROPERTIES_FIELDS, FsmAction, kUiCanvasCategory,
                           "Set Group Properties.")
