#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define SET_EVENT_DATA_FIELDS(FIELD)                                          \
    FIELD(public, scripting::Ref<FsmGameObject>, setGameObjectData, )       \
    FIELD(public, scripting::Ref<FsmInteger>, setIntData, )                 \
    FIELD(public, scripting::Ref<FsmFloat>, setFloatData, )                 \
    FIELD(public, scripting::Ref<FsmString>, setStringData, )               \
    FIELD(public, scripting::Ref<FsmBool>, setBoolData, )                   \
    FIELD(public, scripting::Ref<FsmVector2>, setVector2Data, )             \
    FIELD(public, scripting::Ref<FsmVector3>, setVector3Data, )             \
    FIELD(public, scripting::Ref<FsmRect>, setRectData, )                   \
    FIELD(public, scripting::Ref<FsmQuaternion>, setQuaternionData, )       \
    FIELD(public, scripting::Ref<FsmColor>, setColorData, )                 \
    FIELD(public, scripting::Ref<FsmMaterialObject>, setMaterialData, )     \
    FIELD(public, scripting::Ref<FsmTextureObject>, setTextureData, )       \
    FIELD(public, scripting::Ref<FsmObject>, setObjectData, )

// Writes the thirteen values into the shared event data that the next raised event carries; a
// parameter set to none writes its type's zero value. The sender is left to the next raise.
class SetEventData final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetEventData, SET_EVENT_DATA_FIELDS);
    SetEventData() = default;
    ~SetEventData() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
