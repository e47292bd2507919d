/*
 * Copies the record of the current state machine event into whichever result variables the action
 * was given, then finishes in the same Enter call. Enter first works out the sender's game object
 * and machine name, then passes these and the event's values one by one through GetEventInfoStore.
 * That helper makes each result optional, so RestoreDefaults can clear them all to null and leave
 * an action that writes nothing.
 */
#include "Scripts/StateMachine/Actions/StateMachine/GetEventInfo.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Results left out of the state data are skipped.
template<class V, class T>
void GetEventInfoStore(const scripting::Ref<V>& result, T&& value)
{
    if (result)
        result->WriteValue(std::forward<T>(value));
}
} // namespace

GetEventInfo::~GetEventInfo() = default;

void GetEventInfo::RestoreDefaults()
{
    sentByGameObject = nullptr;
    fsmName = nullptr;
    getBoolData = nullptr;
    getIntData = nullptr;
    getFloatData = nullptr;
    getVector2Data = nullptr;
    getVector3Data = nullptr;
    getStringData = nullptr;
    getGameObjectData = nullptr;
    getRectData = nullptr;
    getQuaternionData = nullptr;
    getMaterialData = nullptr;
    getTextureData = nullptr;
    getColorData = nullptr;
    getObjectData = nullptr;
}

void GetEventInfo::Enter()
{
    // Bound as a reference, so the values below are read straight from the current event record.
    const FsmEventData& data = *FsmInstance::GetCurrentEventData();
    // These stay null and empty when the event has no sending machine, and are still stored below,
    // so results from an earlier event do not linger.
    scripting::Ref<QuarnEngine::GameObject> sender;
    std::string senderName;
    if (const FsmInstance* machine = data.senderMachine.Get())
    {
        PlovanFSM* component = machine->GetOwner();
        // The owner must pass the engine's own object test before it is asked for its game object.
        // The name comes from the machine itself, so it is reported even when that test fails.
        if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(component)))
            sender = component->get_gameObject();
        senderName = machine->GetName();
    }
    GetEventInfoStore(sentByGameObject, sender);
    GetEventInfoStore(fsmName, senderName);
    GetEventInfoStore(getBoolData, data.boolValue);
    GetEventInfoStore(getIntData, data.intValue);
    GetEventInfoStore(getFloatData, data.floatValue);
    GetEventInfoStore(getVector2Data, data.vector2Value);
    GetEventInfoStore(getVector3Data, data.vector3Value);
    GetEventInfoStore(getStringData, data.textValue);
    GetEventInfoStore(getGameObjectData, data.gameObjectValue);
    GetEventInfoStore(getRectData, data.rectValue);
    GetEventInfoStore(getQuaternionData, data.quaternionValue);
    GetEventInfoStore(getMaterialData, data.materialValue);
    GetEventInfoStore(getTextureData, data.textureValue);
    GetEventInfoStore(getColorData, data.colourValue);
    GetEventInfoStore(getObjectData, data.objectValue);
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetEventInfo, FsmStoredNames::kStandardActionsLibrary, "GetEventInfo",
                               GET_EVENT_INFO_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Gets info on the last event that caused a state change. See also Set Event Data action.");
}
