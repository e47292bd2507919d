#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
// Which immediate-mode GUI layout option the record makes; the first six take the float value, the
// last two the bool value.
enum class FsmLayoutOptionKind : int32_t
{
    Width = 0,
    Height = 1,
    MinWidth = 2,
    MaxWidth = 3,
    MinHeight = 4,
    MaxHeight = 5,
    ExpandWidth = 6,
    ExpandHeight = 7,
};

#define FSM_LAYOUT_ARG_FIELDS(FIELD)                                     \
    FIELD(public, FsmLayoutOptionKind, kind, FsmLayoutOptionKind::Width) \
    FIELD(public, scripting::Ref<FsmFloat>, floatValue, )                \
    FIELD(public, scripting::Ref<FsmBool>, boolValue, )

// One layout option of the immediate-mode GUI, its value in a variable.
class FsmLayoutArg final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmLayoutArg, FSM_LAYOUT_ARG_FIELDS);
    FsmLayoutArg();
    // The kind and copies of both variables. Null raises System.NullReferenceException.
    explicit FsmLayoutArg(const FsmLayoutArg* source);
    ~FsmLayoutArg() override;

    // New unbound variables at 0 and false; the kind stays.
    void ResetValues();
    const scripting::Ref<FsmFloat>& GetFloatVariable() const { return floatValue; }
    void SetFloatVariable(scripting::Ref<FsmFloat> variable) { floatValue = std::move(variable); }

    // A new option from QuarnEngine.GUILayout for the kind, its value read now; null for a kind
    // outside 0 to 7. A null variable of the kind raises System.NullReferenceException; a program
    // without the GUI's layout class raises System.MissingMethodException.
    scripting::Ref<scripting::ScriptObject> GetLayoutOption() const;
};
} // namespace Quarn::StateMachine
