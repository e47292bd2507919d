/*
 * Lets a state machine set up a radial layout. Enter finds the component and runs Tick once, and
 * Tick writes the given values and rearranges the children; with everyFrame set the action stays
 * active so that Tick can repeat.
 */
#include "Scripts/Game/UiRadialLayoutActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
void UiRadialLayoutSetValues::RestoreDefaults()
{
    gameObject = nullptr;
    // None, unlike a stored zero, makes Tick leave the layout's own value alone.
    distance = NoneOf<FsmFloat>();
    minAngle = NoneOf<FsmFloat>();
    maxAngle = NoneOf<FsmFloat>();
    startAngle = NoneOf<FsmFloat>();
}

void UiRadialLayoutSetValues::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> resolved = ResolveTarget(*this, gameObject.Get());
    if (IsLiveObject(resolved))
        radialLayout = resolved->GetComponent<Quarn::Game::RadialLayout>();
    // Run before the finish test, so a one-shot action still applies its values once.
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiRadialLayoutSetValues::Tick()
{
    if (!IsLiveObject(radialLayout))
        return;
    // Each value is tested by itself: with only minAngle given as 30, distance, maxAngle and
    // startAngle keep what the layout holds.
    if (IsGiven(distance.Get()))
        radialLayout->fDistance = distance->ReadValue();
    if (IsGiven(minAngle.Get()))
        radialLayout->minAngle = minAngle->ReadValue();
    if (IsGiven(maxAngle.Get()))
        radialLayout->maxAngle = maxAngle->ReadValue();
    if (IsGiven(startAngle.Get()))
        radialLayout->startAngle = startAngle->ReadValue();
    radialLayout->CalculateWidths();
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiRadialLayoutCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiRadialLayoutSetValues, UI_RADIAL_LAYOUT_SET_VALUES_FIELDS, FsmAction, kUiRadialLayoutCategory,
                           "Sets the distance and angles of a RadialLayout component and arranges its children.")
