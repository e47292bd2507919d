#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
// The engine's animation curve class, found by name; null while the program has none.
const scripting::ScriptClass* FsmAnimationCurveClass();

// The curve is the engine's QuarnEngine.AnimationCurve, held by its script-object base until the
// state machines may name that class directly.
#define FSM_CURVE_HOLDER_FIELDS(FIELD) FIELD(public, scripting::Ref<scripting::ScriptObject>, curve, )

// An animation curve as an action parameter.
class FsmCurveHolder final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmCurveHolder, FSM_CURVE_HOLDER_FIELDS);
    // A new empty curve. Without the curve class an error is logged and the curve stays null.
    FsmCurveHolder();
    ~FsmCurveHolder() override;
};
} // namespace Quarn::StateMachine
