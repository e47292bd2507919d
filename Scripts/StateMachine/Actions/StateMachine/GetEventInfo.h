/*
 * Declares an action that reports the last event through optional result variables. One macro list
 * names the fields, and both the class body and the registration in the source file expand it. The
 * work is done in Enter, which also finishes the action, so no Tick is overridden.
 */
#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
// Each entry gives access, type, name, default and attributes, with the default left blank here. A
// new result needs an entry in this list, a reset in RestoreDefaults and a store call in Enter;
// without the last two it would be declared and registered but neither cleared nor filled.
#define GET_EVENT_INFO_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmGameObject>, sentByGameObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)) \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))              \
    FIELD(public, scripting::Ref<FsmBool>, getBoolData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))            \
    FIELD(public, scripting::Ref<FsmInteger>, getIntData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))          \
    FIELD(public, scripting::Ref<FsmFloat>, getFloatData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))          \
    FIELD(public, scripting::Ref<FsmVector2>, getVector2Data, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))      \
    FIELD(public, scripting::Ref<FsmVector3>, getVector3Data, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))      \
    FIELD(public, scripting::Ref<FsmString>, getStringData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))        \
    FIELD(public, scripting::Ref<FsmGameObject>, getGameObjectData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)) \
    FIELD(public, scripting::Ref<FsmRect>, getRectData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))            \
    FIELD(public, scripting::Ref<FsmQuaternion>, getQuaternionData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)) \
    FIELD(public, scripting::Ref<FsmMaterialObject>, getMaterialData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)) \
    FIELD(public, scripting::Ref<FsmTextureObject>, getTextureData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)) \
    FIELD(public, scripting::Ref<FsmColor>, getColorData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))          \
    FIELD(public, scripting::Ref<FsmObject>, getObjectData, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))

// Reads the shared event data of the last event: who raised it (the sending machine's object and
// name) and the thirteen values; then finishes.
class GetEventInfo final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetEventInfo, GET_EVENT_INFO_FIELDS);
    GetEventInfo() = default;
    ~GetEventInfo() override;
    // Sets the results to null, which Enter takes to mean that the value is not wanted.
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
