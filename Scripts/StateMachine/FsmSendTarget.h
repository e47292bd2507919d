#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
// Where a raised event goes. Codes outside 0 to 6 reach no machine.
enum class FsmSendTargetKind : int32_t
{
    Self = 0,            // the sending machine
    GameObject = 1,      // every machine on the target object (include-children, exclude-self)
    GameObjectFsm = 2,   // the machine of the given name on the target object
    FsmComponent = 3,    // the machine of the given component
    BroadcastAll = 4,    // every machine (exclude-self)
    HostFsm = 5,         // the host machine of a sub-machine
    SubFsms = 6,         // every sub-machine of the sender
};

// The machine component is held as an engine component reference, as written machine data stores it
// (the stored layout of a send target names the field's type); the machine reads it as its own
// component class, so a component that is no machine reaches no machine, as with a machine-typed field.
#define FSM_SEND_TARGET_FIELDS(FIELD)                                         \
    FIELD(public, FsmSendTargetKind, kind, FsmSendTargetKind::Self)           \
    FIELD(public, scripting::Ref<FsmBool>, excludeSelf, )                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, targetObject, )           \
    FIELD(public, scripting::Ref<FsmString>, machineName, )                   \
    FIELD(public, scripting::Ref<FsmBool>, includeChildren, )                 \
    FIELD(public, scripting::Ref<QuarnEngine::Component>, machineComponent, )

// The target of an event an action raises; the machine interprets it.
class FsmSendTarget final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmSendTarget, FSM_SEND_TARGET_FIELDS);
    // The sending machine itself, in the reset state.
    FsmSendTarget();
    // New copies of the flags, the name and the selector (a null selector copies as the owner with
    // no variable); the same component. Null raises System.NullReferenceException.
    explicit FsmSendTarget(const FsmSendTarget* source);
    ~FsmSendTarget() override;

    // Both flags false, the name empty, no selector, no component; the kind stays.
    void ResetDefaults();
};
} // namespace Quarn::StateMachine
