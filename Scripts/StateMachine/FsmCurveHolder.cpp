/*
 * Looks up the engine's curve class by name and fills each new holder with an object of it when
 * the class exists, then registers the holder with the script runtime as a serializable class.
 */
#include "Scripts/StateMachine/FsmCurveHolder.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Runtime/Core/Log.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
const scripting::ScriptClass* FsmAnimationCurveClass()
{
    // Only a successful lookup is kept. After a miss the pointer is still null, so the next call
    // searches again.
    static const scripting::ScriptClass* s_Curve = nullptr;
    if (s_Curve == nullptr)
        s_Curve = scripting::ScriptRegistry::Get().FindType("QuarnEngine.AnimationCurve, QuarnEngine");
    return s_Curve;
}

FsmCurveHolder::FsmCurveHolder()
{
    if (const scripting::ScriptClass* curveClass = FsmAnimationCurveClass())
        curve = curveClass->CreateObject();
    else
        ReportMessageOnce("A curve parameter has no curve: the program has no QuarnEngine.AnimationCurve class.", kLogModeError, 0);
}

FsmCurveHolder::~FsmCurveHolder() = default;
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmCurveHolder, FsmStoredNames::kStateMachineLibrary, "FsmCurveHolder",
                               FSM_CURVE_HOLDER_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
