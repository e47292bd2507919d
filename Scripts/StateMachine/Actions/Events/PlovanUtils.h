#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmEventData.h"

namespace QuarnEngine
{
class GameObject;
}

namespace Quarn::StateMachine
{
class FsmInstance;
class FsmNamedEvent;
class FsmSendTarget;
class PlovanFSM;
} // namespace Quarn::StateMachine

// Helpers of the add-on library for components and actions around state machines: values of any kind
// read and written through the variables entries name, events raised towards the machines of objects,
// questions whether machines know an event, global events and machines found by name. Messages go to
// the engine log (0 message, 1 warning, 2 error).
namespace Quarn::StateMachine::Actions
{
class PlovanUtils
{
public:
    // Values of any kind (the entry's kind names the variable kind).

    // The entry's value boxed: the variable it names (found in the machine's variables, then the
    // globals) when it uses one, else its own inline value. Null for a null machine or entry or a kind
    // outside the thirteen.
    static scripting::Value ReadAnyValue(FsmInstance* machine, FsmAnyValue* entry);
    // Writes the value into the variable the entry names. A null value resets the entry kind's
    // variable to its empty value. The value's exact type must be the kind's type, or the kind is
    // Object, or the value is a double, a 64-bit integer or a byte; otherwise an error is logged and
    // nothing changes (false). The variable written is the one of the value's own kind.
    static bool ApplyValueToVariable(FsmInstance* machine, FsmAnyValue* entry, const scripting::Value& value);

    // Events.

    // Raises the named event from the sender's machine towards every machine on the object (and its
    // descendants with includeChildren). The data, when given, becomes the current event data first,
    // also without a sender, which then raises nothing.
    static void SendEventToGameObject(PlovanFSM* sender, const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& eventName,
                                      bool includeChildren = false, const scripting::Ref<FsmEventData>& eventData = nullptr);
    static bool TargetKnowsEvent(const FsmSendTarget* target, const std::string& eventName);
    // Whether a global or state transition of the machine is on an event of that name.
    static bool FsmKnowsEvent(PlovanFSM* fsm, const std::string& eventName);
    static bool GameObjectKnowsEvent(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& eventName);
    static bool NamedFsmKnowsEvent(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName,
                                   const std::string& eventName);
    // Makes the name a global event, creating and registering the event when needed.
    static void EnsureGlobalEvent(const std::string& eventName);
    static scripting::Ref<FsmNamedEvent> GetOrCreateGlobalEvent(const std::string& eventName, bool& existed);
    static scripting::Ref<FsmNamedEvent> GetOrCreateGlobalEvent(const std::string& eventName);
    // The first machine component on the object with that machine name; none for an empty name.
    static scripting::Ref<PlovanFSM> FindFsmByName(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName);
};
} // namespace Quarn::StateMachine::Actions
