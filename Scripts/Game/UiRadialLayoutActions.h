#pragma once

#include "Scripts/Game/RadialLayout.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
// The actions' notes call the component RadialChildLayout; the game's own class, which defines it, is
// RadialLayout, and that name holds.
#define UI_RADIAL_LAYOUT_SET_VALUES_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<Quarn::Game::RadialLayout>())             \
              FSM_TIP("The GameObject with the RadialLayout component."))                                               \
    FIELD(public, scripting::Ref<FsmFloat>, distance, , FSM_TIP("The distance of the children from the centre. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, minAngle, , FSM_TIP("The minimum angle, in degrees. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, maxAngle, , FSM_TIP("The maximum angle, in degrees. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, startAngle, , FSM_TIP("The angle of the first child, in degrees. Leave as None for no effect")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    FIELD(private, scripting::Ref<Quarn::Game::RadialLayout>, radialLayout, )

// The state action over the game's radial layout, kept beside it (the state actions stand below the game).
// Writes the given distance and angles to the radial layout and arranges its children again, also
// when nothing was given. Without the component every step does nothing.
class UiRadialLayoutSetValues : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiRadialLayoutSetValues, UI_RADIAL_LAYOUT_SET_VALUES_FIELDS);
    // Leaves everyFrame as it was.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
