/*
 * Carries named values from one state machine to another through a single process-wide table.
 * SetEventProperties replaces the table with values read from its own machine, and
 * GetEventProperties later copies the wanted ones into variables of its own. Setting must
 * therefore run before getting, and a second set discards what the first one left. Errors raise
 * out of the setter, while the getter logs them and still finishes.
 */
#include "Scripts/StateMachine/Actions/Events/EventPropertiesActions.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Owned here and never freed at exit: values in it may outlive the engine objects' teardown.
EventPropertyTable* s_EventProperties = nullptr;

// One slot of each array, each written by RestoreDefaults as an empty slot.
template<class V>
scripting::Ref<scripting::Array<scripting::Ref<V>>> OneEmptySlot()
{
    return scripting::Array<scripting::Ref<V>>::New(1);
}

const std::string& EventPropertyKey(const scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>& keys, int32_t i)
{
    const scripting::Ref<FsmString>& slot = (*keys)[i];
    if (!slot)
        throw System::NullReferenceException("An event property has no key.");
    return slot->ReadValue();
}
} // namespace

void SetEventProperties::RestoreDefaults()
{
    // Enter pairs the two arrays by index, so both start with the same length.
    keys = OneEmptySlot<FsmString>();
    data = OneEmptySlot<FsmAnyValue>();
}

void SetEventProperties::Enter()
{
    // The old table goes first, so keys of an earlier run cannot linger: after a run with a and b,
    // a run with only a leaves b unknown to the getter. Pointers handed out by Properties end here
    // too.
    delete s_EventProperties;
    s_EventProperties = new EventPropertyTable();
    // No key array counts as zero pairs. The table is then empty but not null, so the getter
    // copies nothing and does not report a missing table.
    const int32_t count = keys ? keys->Length() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const std::string& key = EventPropertyKey(keys, i);
        if (!data)
            throw System::NullReferenceException("The event properties have no data.");
        (*s_EventProperties)[key] = PlovanUtils::ReadAnyValue(GetInstance(), (*data)[i].Get());
    }
    MarkFinished();
}

const EventPropertyTable* SetEventProperties::Properties()
{
    return s_EventProperties;
}

void SetEventProperties::ForgetProperties()
{
    // Clearing the pointer matters as much as the delete: Properties must answer null afterwards,
    // and the next Enter deletes whatever the pointer holds.
    delete s_EventProperties;
    s_EventProperties = nullptr;
}

void GetEventProperties::RestoreDefaults()
{
    keys = OneEmptySlot<FsmString>();
    data = OneEmptySlot<FsmAnyValue>();
}

void GetEventProperties::Enter()
{
    try
    {
        const EventPropertyTable* table = SetEventProperties::Properties();
        if (table == nullptr)
            throw System::ArgumentException(kNoTableText);
        const int32_t count = keys ? keys->Length() : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            // The key is looked up before data is touched, so a missing data array raises only
            // once a listed key is found. With keys a and b and a table holding only b, index 0 is
            // skipped and b goes to data 1.
            const auto found = table->find(EventPropertyKey(keys, i));
            if (found == table->end())
                continue;
            if (!data)
                throw System::NullReferenceException("The event properties have no data.");
            // An empty data slot receives nothing (the write answers false) and the loop goes on.
            PlovanUtils::ApplyValueToVariable(GetInstance(), (*data)[i].Get(), found->second);
        }
    }
    catch (const System::Exception& error)
    {
        QuarnEngine::Debug::Internal_Log(0, kFailedText + error.ToString(), nullptr);
    }
    // Reached after a logged error as well, so a failed read does not keep the action running.
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

FSM_REGISTER_ADD_ON_ACTION(SetEventProperties, SET_EVENT_PROPERTIES_FIELDS, FsmAction, FsmActionCategory::StateMachine,
                           "Sets named event data before an event is sent, for the receiving state to read with Get Event Properties.")
FSM_REGISTER_ADD_ON_ACTION(GetEventProperties, GET_EVENT_PROPERTIES_FIELDS, FsmAction, FsmActionCategory::StateMachine,
                           "Gets the properties of the last event that caused a state change, set with Set Event Properties.")
