#pragma once
#include <map>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
// The process-wide table of named values one machine hands to another along with an event: keys
// compare exactly, a later value of a key replaces an earlier one.
using EventPropertyTable = std::map<std::string, scripting::Value>;

#define SET_EVENT_PROPERTIES_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, keys, ,                                            \
          .Attr<FsmCompoundArrayAttribute>("Event Properties", "Key", "Data"))                                                    \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmAnyValue>>>, data, )

// Replaces the table with the pairs it lists (key i with data i), read from its own machine. Placed
// before the action that raises the event.
class SetEventProperties : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetEventProperties, SET_EVENT_PROPERTIES_FIELDS);
    void RestoreDefaults() override;
    // An empty key slot, a key without text or fewer data than keys raises out of Enter; the pairs
    // before it stay in the new table and the action does not finish.
    void Enter() override;

    // The table the last Enter made; null before the first.
    static const EventPropertyTable* Properties();
    // Drops the table, as before the first Enter.
    static void ForgetProperties();
};

#define GET_EVENT_PROPERTIES_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, keys, ,                                            \
          .Attr<FsmCompoundArrayAttribute>("Event Properties", "Key", "Data"))                                                    \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmAnyValue>>>, data, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))

// Copies the table's value of each key it lists into the variable data i names, in its own machine.
// Keys the table lacks leave their variables alone. Any error (no table yet, an empty slot, too few
// data) ends the copying with a plain log message; the pairs copied before it stay copied.
class GetEventProperties : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetEventProperties, GET_EVENT_PROPERTIES_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;

    static constexpr const char* kNoTableText = "No event properties have been set.";
    static constexpr const char* kFailedText = "Getting event properties failed: ";
};
} // namespace Quarn::StateMachine::Actions
