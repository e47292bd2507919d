/*
 * Holds the setup, copying and script registration of an event's target; choosing the receiving
 * machines happens elsewhere. A target starts in the reset state or as a copy of another, and the
 * registrations at the end describe the kind codes and the fields to the script runtime.
 */
#include "Scripts/StateMachine/FsmSendTarget.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
FsmSendTarget::FsmSendTarget()
{
    // The reset leaves the kind alone, so Self comes from the field's declared default.
    ResetDefaults();
}

FsmSendTarget::FsmSendTarget(const FsmSendTarget* source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    kind = source->kind;
    // Fresh wrapper objects, so that changing a flag or name on one target leaves the other as it
    // was. This constructor skips the reset: a field added to the list must be copied here too.
    excludeSelf = scripting::MakeRef<FsmBool>(source->excludeSelf.Get());
    targetObject = scripting::MakeRef<FsmOwnerOrObject>(source->targetObject.Get());
    machineName = scripting::MakeRef<FsmString>(source->machineName.Get());
    includeChildren = scripting::MakeRef<FsmBool>(source->includeChildren.Get());
    machineComponent = source->machineComponent;
}

FsmSendTarget::~FsmSendTarget() = default;

void FsmSendTarget::ResetDefaults()
{
    excludeSelf = FsmBool::FromBool(false);
    // No selector: the machine resolves a null one to no object.
    targetObject = nullptr;
    machineName = FsmString::FromString(std::string());
    includeChildren = FsmBool::FromBool(false);
    machineComponent = nullptr;
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmSendTargetKind, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmSendTargetKind")
{
    using Quarn::StateMachine::FsmSendTargetKind;
    c.Item("Self", FsmSendTargetKind::Self);
    c.Item("GameObject", FsmSendTargetKind::GameObject);
    c.Item("GameObjectFsm", FsmSendTargetKind::GameObjectFsm);
    c.Item("FsmComponent", FsmSendTargetKind::FsmComponent);
    c.Item("BroadcastAll", FsmSendTargetKind::BroadcastAll);
    c.Item("HostFsm", FsmSendTargetKind::HostFsm);
    c.Item("SubFsms", FsmSendTargetKind::SubFsms);
}

// The same field list declares the members in the class.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmSendTarget, FsmStoredNames::kStateMachineLibrary, "FsmSendTarget",
                               FSM_SEND_TARGET_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
