/*
 * Fills the event data shared through FsmInstance from the action's parameters, once on entry, and
 * then finishes. Each parameter passes through SetEventDataValue, which reads it or falls back to
 * a zero value, so no value from an earlier event survives in the fields written here. The action
 * has to run before the raise that is to carry the data.
 */
#include "Scripts/StateMachine/Actions/StateMachine/SetEventData.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Makes a new variable switched to variable mode with no variable chosen for it, the none state
// that SetEventDataValue turns into a zero value. A plain constant would count as a set value
// instead.
template<class V>
scripting::Ref<V> SetEventDataNone()
{
    scripting::Ref<V> variable = scripting::MakeRef<V>();
    variable->SetUseVariable(true);
    return variable;
}

// The parameter's value, or the type's zero value when the parameter is absent or set to none.
template<class V, class Read>
auto SetEventDataValue(const scripting::Ref<V>& variable, Read read) -> decltype(read(*variable))
{
    using Result = decltype(read(*variable));
    // The null test has to come first, as IsUnset is called through the reference. With setIntData
    // absent or none, an intValue of 7 left by an earlier event becomes 0 rather than staying 7.
    if (!variable || variable->IsUnset())
        return Result{};
    return read(*variable);
}
} // namespace

SetEventData::~SetEventData() = default;

void SetEventData::RestoreDefaults()
{
    // Each parameter gets its own new variable object, so editing one later cannot change another.
    setGameObjectData = SetEventDataNone<FsmGameObject>();
    setIntData = SetEventDataNone<FsmInteger>();
    setFloatData = SetEventDataNone<FsmFloat>();
    setStringData = SetEventDataNone<FsmString>();
    setBoolData = SetEventDataNone<FsmBool>();
    setVector2Data = SetEventDataNone<FsmVector2>();
    setVector3Data = SetEventDataNone<FsmVector3>();
    setRectData = SetEventDataNone<FsmRect>();
    setQuaternionData = SetEventDataNone<FsmQuaternion>();
    setColorData = SetEventDataNone<FsmColor>();
    setMaterialData = SetEventDataNone<FsmMaterialObject>();
    setTextureData = SetEventDataNone<FsmTextureObject>();
    setObjectData = SetEventDataNone<FsmObject>();
}

void SetEventData::Enter()
{
    // Bound by reference so that the assignments below land in the shared object and not in a
    // local copy.
    FsmEventData& data = *FsmInstance::GetCurrentEventData();
    // One generic reader serves all the variable types. It returns a plain value, never a
    // reference, which lets SetEventDataValue build Result{} for an unset parameter.
    auto plain = [](const auto& variable) { return std::decay_t<decltype(variable.ReadValue())>(variable.ReadValue()); };
    data.boolValue = SetEventDataValue(setBoolData, plain);
    data.intValue = SetEventDataValue(setIntData, plain);
    data.floatValue = SetEventDataValue(setFloatData, plain);
    data.vector2Value = SetEventDataValue(setVector2Data, plain);
    data.vector3Value = SetEventDataValue(setVector3Data, plain);
    data.textValue = SetEventDataValue(setStringData, plain);
    data.gameObjectValue = SetEventDataValue(setGameObjectData, plain);
    data.rectValue = SetEventDataValue(setRectData, plain);
    data.quaternionValue = SetEventDataValue(setQuaternionData, plain);
    data.colourValue = SetEventDataValue(setColorData, plain);
    // Read through the filtered reads: another kind of object gives null.
    data.materialValue = SetEventDataValue(setMaterialData, plain);
    data.textureValue = SetEventDataValue(setTextureData, plain);
    data.objectValue = SetEventDataValue(setObjectData, plain);
    // The parameters are read once per entry; later changes to the variables behind them do not
    // reach the event data until the state is entered again.
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetEventData, FsmStoredNames::kStandardActionsLibrary, "SetEventData",
                               SET_EVENT_DATA_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>(
        "Sets Event Data before sending an event. Get the Event Data, along with sender information, using Get Event Info action.");
}
