/*
 * Runs the actions that read or change a selectable widget's interactable flag, transition,
 * colours and animation triggers. Enter finds the widget on the target and caches it, and later
 * calls use that reference after checking that it is still live. Getters store what they read in
 * variables, and those for the flag and the transition also raise a matching event. Setters save
 * before they write, so that Leave can restore. Only the two colour block actions can repeat on
 * each Tick; the others are marked finished at the end of Enter.
 */
#include "Scripts/StateMachine/Actions/UI/UiSelectableActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;

namespace
{
// Gives the text that UiSelectableGetTransition stores. A value outside the four named ones takes
// the default branch, so the result is never null and a std::string can be built from it.
const char* TransitionName(ui::Transition transition)
{
    switch (transition)
    {
        case ui::Transition::None: return "None";
        case ui::Transition::ColorTint: return "ColorTint";
        case ui::Transition::SpriteSwap: return "SpriteSwap";
        case ui::Transition::Animation: return "Animation";
        default: return "";
    }
}

// Shared by Enter and Leave of UiSelectableSetAnimationTriggers. The pointers are borrowed for the
// call, and a name that is not given stays as it is: with only pressed given as "Push", the other
// three triggers keep their names.
void WriteTriggers(ui::Selectable& selectable, const FsmString* normal, const FsmString* highlighted, const FsmString* pressed,
                   const FsmString* disabled)
{
    const scripting::Ref<ui::AnimationTriggers> triggers = selectable.GetAnimationTriggers();
    // Without a trigger object there is nothing to write to, so the call does nothing.
    if (!triggers)
        return;
    if (IsGiven(normal))
        triggers->SetNormalTrigger(normal->ReadValue());
    if (IsGiven(highlighted))
        triggers->SetHighlightedTrigger(highlighted->ReadValue());
    if (IsGiven(pressed))
        triggers->SetPressedTrigger(pressed->ReadValue());
    if (IsGiven(disabled))
        triggers->SetDisabledTrigger(disabled->ReadValue());
    // Assigning the edited object back means the change does not depend on the getter having
    // handed out the widget's own instance.
    selectable.SetAnimationTriggers(triggers);
}
} // namespace

void UiSelectableGetInteractable::RestoreDefaults()
{
    gameObject = nullptr;
    isInteractable = nullptr;
    isInteractableEvent = nullptr;
    isNotInteractableEvent = nullptr;
}

void UiSelectableGetInteractable::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        // Read once into a local, so the stored value and the event always agree.
        const bool interactable = selectable->IsInteractable();
        // Stored first, so that whatever answers the event can already read the new value.
        Store(isInteractable, interactable);
        RaiseInMachine(*this, interactable ? isInteractableEvent.Get() : isNotInteractableEvent.Get());
    }
    // Reached without a widget too; then nothing is stored and no event is raised, but the action
    // still finishes.
    MarkFinished();
}

void UiSelectableSetInteractable::RestoreDefaults()
{
    gameObject = nullptr;
    isInteractable = nullptr;
    // A real variable holding false rather than an empty field, so restoring is off until it is
    // turned on.
    resetOnExit = FsmBool::FromBool(false);
}

void UiSelectableSetInteractable::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        // Has to be read before SetInteractable below, which would otherwise replace the state to
        // be saved.
        if (ResetsOnExit(resetOnExit))
            savedState = selectable->IsInteractable();
        // False is the fallback for a field with no value to give, so such a field switches
        // interaction off rather than leaving the widget as it was.
        selectable->SetInteractable(ValueOr(isInteractable, false));
    }
    MarkFinished();
}

void UiSelectableSetInteractable::Leave()
{
    // Works from the widget cached by Enter, which may have been destroyed in the meantime, hence
    // the new check.
    if (IsLiveObject(selectable) && ResetsOnExit(resetOnExit))
        selectable->SetInteractable(savedState);
}

void UiSelectableGetTransition::RestoreDefaults()
{
    gameObject = nullptr;
    transition = nullptr;
    colorTintEvent = nullptr;
    spriteSwapEvent = nullptr;
    animationEvent = nullptr;
    noTransitionEvent = nullptr;
}

// Turns the transition into both a name and an event: for SpriteSwap it stores "SpriteSwap" and
// raises spriteSwapEvent. Both come from one read of the widget, so they cannot disagree.
void UiSelectableGetTransition::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        const ui::Transition kind = selectable->GetTransition();
        Store(transition, std::string(TransitionName(kind)));
        switch (kind)
        {
            case ui::Transition::ColorTint: RaiseInMachine(*this, colorTintEvent.Get()); break;
            case ui::Transition::SpriteSwap: RaiseInMachine(*this, spriteSwapEvent.Get()); break;
            case ui::Transition::Animation: RaiseInMachine(*this, animationEvent.Get()); break;
            case ui::Transition::None: RaiseInMachine(*this, noTransitionEvent.Get()); break;
            // A value outside the four kinds raises no event; the variable has already been stored
            // by then.
            default: break;
        }
    }
    MarkFinished();
}

void UiSelectableSetTransition::RestoreDefaults()
{
    gameObject = nullptr;
    // The same default as in the field list in the header; the two have to be changed together.
    transition = ui::Transition::ColorTint;
    resetOnExit = FsmBool::FromBool(false);
}

void UiSelectableSetTransition::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        // The old kind is read only when it is to be restored, and before SetTransition replaces
        // it.
        if (ResetsOnExit(resetOnExit))
            savedTransition = selectable->GetTransition();
        selectable->SetTransition(transition);
    }
    MarkFinished();
}

void UiSelectableSetTransition::Leave()
{
    if (IsLiveObject(selectable) && ResetsOnExit(resetOnExit))
        selectable->SetTransition(savedTransition);
}

void UiSelectableGetColorBlock::RestoreDefaults()
{
    gameObject = nullptr;
    fadeDuration = nullptr;
    colorMultiplier = nullptr;
    normalColor = nullptr;
    pressedColor = nullptr;
    highlightedColor = nullptr;
    disabledColor = nullptr;
    everyFrame = false;
}

void UiSelectableGetColorBlock::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    // Called directly so that the first read falls on entering, which is why the lookup has to
    // come before it.
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiSelectableGetColorBlock::Tick()
{
    if (!IsLiveObject(selectable))
        return;
    // A copy of the whole block, so the six values stored below belong to the same moment.
    const ui::ColorBlock block = selectable->GetColors();
    Store(colorMultiplier, block.GetColorMultiplier());
    Store(fadeDuration, block.GetFadeDuration());
    Store(normalColor, block.GetNormalColor());
    Store(pressedColor, block.GetPressedColor());
    Store(highlightedColor, block.GetHighlightedColor());
    Store(disabledColor, block.GetDisabledColor());
}

void UiSelectableSetColorBlock::RestoreDefaults()
{
    gameObject = nullptr;
    // The value fields start as None rather than null, so by default no part of the block changes
    // until a field is filled in.
    fadeDuration = NoneOf<FsmFloat>();
    colorMultiplier = NoneOf<FsmFloat>();
    normalColor = NoneOf<FsmColor>();
    pressedColor = NoneOf<FsmColor>();
    highlightedColor = NoneOf<FsmColor>();
    disabledColor = NoneOf<FsmColor>();
    resetOnExit = nullptr;
    everyFrame = false;
}

void UiSelectableSetColorBlock::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    // Has to come before Tick, which writes the new colours. It is saved once per entering, so
    // later Ticks cannot replace it with colours the action itself has set.
    if (IsLiveObject(selectable) && ResetsOnExit(resetOnExit))
        savedColors = selectable->GetColors();
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiSelectableSetColorBlock::Tick()
{
    if (!IsLiveObject(selectable))
        return;
    // Starts from the widget's present block each time, so members without a given value keep what
    // they have. With a fade duration of 0.1 and only normalColor given, the block written back
    // has the new colour and still 0.1.
    colorBlock = selectable->GetColors();
    if (IsGiven(colorMultiplier.Get()))
        colorBlock.SetColorMultiplier(colorMultiplier->ReadValue());
    if (IsGiven(fadeDuration.Get()))
        colorBlock.SetFadeDuration(fadeDuration->ReadValue());
    if (IsGiven(normalColor.Get()))
        colorBlock.SetNormalColor(normalColor->ReadValue());
    if (IsGiven(pressedColor.Get()))
        colorBlock.SetPressedColor(pressedColor->ReadValue());
    if (IsGiven(highlightedColor.Get()))
        colorBlock.SetHighlightedColor(highlightedColor->ReadValue());
    if (IsGiven(disabledColor.Get()))
        colorBlock.SetDisabledColor(disabledColor->ReadValue());
    // The changes so far are in the action's own copy; the widget gets them only through this
    // call.
    selectable->SetColors(colorBlock);
}

void UiSelectableSetColorBlock::Leave()
{
    // The whole block goes back, so a colour changed by other code during the state is undone too,
    // even if no field here set it.
    if (IsLiveObject(selectable) && ResetsOnExit(resetOnExit))
        selectable->SetColors(savedColors);
}

void UiSelectableSetAnimationTriggers::RestoreDefaults()
{
    gameObject = nullptr;
    normalTrigger = NoneOf<FsmString>();
    highlightedTrigger = NoneOf<FsmString>();
    pressedTrigger = NoneOf<FsmString>();
    disabledTrigger = NoneOf<FsmString>();
    resetOnExit = nullptr;
}

void UiSelectableSetAnimationTriggers::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        const scripting::Ref<ui::AnimationTriggers> triggers = selectable->GetAnimationTriggers();
        // Saving needs a trigger object to read from; WriteTriggers makes the same check for
        // itself.
        if (triggers && ResetsOnExit(resetOnExit))
        {
            // The names are kept as strings and not as a reference to the object, because
            // WriteTriggers changes the names inside that object and a kept reference could show
            // the new ones.
            savedNormalTrigger = triggers->GetNormalTrigger();
            savedHighlightedTrigger = triggers->GetHighlightedTrigger();
            savedPressedTrigger = triggers->GetPressedTrigger();
            savedDisabledTrigger = triggers->GetDisabledTrigger();
        }
        WriteTriggers(*selectable, normalTrigger.Get(), highlightedTrigger.Get(), pressedTrigger.Get(), disabledTrigger.Get());
    }
    MarkFinished();
}

void UiSelectableSetAnimationTriggers::Leave()
{
    if (!IsLiveObject(selectable) || !ResetsOnExit(resetOnExit))
        return;
    // WriteTriggers takes variables, so each saved name is wrapped in one. The four references are
    // held in locals because only raw pointers are passed on, and the variables have to live until
    // the call returns.
    const scripting::Ref<FsmString> normal = FsmString::FromString(savedNormalTrigger);
    const scripting::Ref<FsmString> highlighted = FsmString::FromString(savedHighlightedTrigger);
    const scripting::Ref<FsmString> pressed = FsmString::FromString(savedPressedTrigger);
    const scripting::Ref<FsmString> disabled = FsmString::FromString(savedDisabledTrigger);
    // All four names are passed, so a trigger that no field set is also put back to its old name.
    WriteTriggers(*selectable, normal.Get(), highlighted.Get(), pressed.Get(), disabled.Get());
}
} // namespace Quarn::StateMachine::Actions

namespace
{
// Kept in an unnamed namespace, so the name cannot clash with a constant in another source file.
constexpr const char* kUiSelectableCategory = "qGui";
}

// Each registration pairs a class with the field list its own body expands; with another class's
// list the registered fields would not match the members.
FSM_REGISTER_ADD_ON_ACTION(UiSelectableGetInteractable, UI_SELECTABLE_GET_INTERACTABLE_FIELDS, FsmAction, kUiSelectableCategory,
                           "Gets the interactable flag of a UI Selectable component.")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableSetInteractable, UI_SELECTABLE_SET_INTERACTABLE_FIELDS, FsmAction, kUiSelectableCategory,
                           "Sets the interactable flag of a UI Selectable component.")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableGetTransition, UI_SELECTABLE_GET_TRANSITION_FIELDS, FsmAction, kUiSelectableCategory,
                           "Gets the transition type of a UI Selectable component.")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableSetTransition, UI_SELECTABLE_SET_TRANSITION_FIELDS, FsmAction, kUiSelectableCategory,
                           "Sets the transition type of a UI Selectable component.")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableGetColorBlock, UI_SELECTABLE_GET_COLOR_BLOCK_FIELDS, FsmAction, kUiSelectableCategory,
                           "Gets the Color Block of a UI Selectable component.")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableSetColorBlock, UI_SELECTABLE_SET_COLOR_BLOCK_FIELDS, FsmAction, kUiSelectableCategory,
                           "Sets the Color Block of a UI Selectable component. Modifications will not be visible if transition is not ColorTint")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableSetAnimationTriggers, UI_SELECTABLE_SET_ANIMATION_TRIGGERS_FIELDS, FsmAction, kUiSelectableCategory,
                           "Sets the Animation Triggers of a UI Selectable component. Modifications will not be visible if transition is not Animation")
