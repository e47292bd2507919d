/*
 * Carries the data of one raised event: a copy constructor that duplicates a record field by
 * field, and a printout of who sent it. Copying reads straight through the source pointer, so a
 * null source is refused before the first field. The registration at the end passes the runtime
 * the same field list macro that the class declaration uses.
 */
#include "Scripts/StateMachine/FsmEventData.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmLabels.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

namespace Quarn::StateMachine
{
namespace
{
constexpr const char* kEventDataMachineLabel = "Sender machine: ";
constexpr const char* kEventDataStateLabel = "Sender state: ";
constexpr const char* kEventDataActionLabel = "Sender action: ";
constexpr const char* kEventDataNoneText = "[none]";
} // namespace

FsmEventData::FsmEventData() = default;

FsmEventData::FsmEventData(const FsmEventData* source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    senderMachine = source->senderMachine;
    senderState = source->senderState;
    senderAction = source->senderAction;
    boolValue = source->boolValue;
    intValue = source->intValue;
    floatValue = source->floatValue;
    vector2Value = source->vector2Value;
    vector3Value = source->vector3Value;
    textValue = source->textValue;
    quaternionValue = source->quaternionValue;
    rectValue = source->rectValue;
    colourValue = source->colourValue;
    objectValue = source->objectValue;
    gameObjectValue = source->gameObjectValue;
    materialValue = source->materialValue;
    textureValue = source->textureValue;
    networkPlayer = source->networkPlayer;
    disconnectionCode = source->disconnectionCode;
    connectionErrorCode = source->connectionErrorCode;
    // This member stands outside the field list macro and has its own declaration in the class.
    // The copy is written out by hand, so a field added to the macro also needs a line here.
    networkMessageInfo = source->networkMessageInfo;
    masterServerEventCode = source->masterServerEventCode;
}

FsmEventData::~FsmEventData() = default;

void FsmEventData::LogToConsole() const
{
    // The explicit std::string gives both arms of the conditional a string type. Without a sender
    // machine the line reads "Sender machine: [none]".
    FsmEngineLog(0, kEventDataMachineLabel + (senderMachine ? senderMachine->GetName() : std::string(kEventDataNoneText)));
    FsmEngineLog(0, kEventDataStateLabel + (senderState ? senderState->GetName() : std::string(kEventDataNoneText)));
    FsmEngineLog(0, kEventDataActionLabel +
                        (senderAction ? senderAction->GetClass()->GetName() : std::string(kEventDataNoneText)));
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmEventData, FsmStoredNames::kStateMachineLibrary, "FsmEventData",
                               FSM_EVENT_DATA_FIELDS)
{
}
