/*
 * Builds and copies the choice between a machine's owner and a given object, and registers the
 * class and its mode enum with the script runtime.
 */
#include "Scripts/StateMachine/FsmOwnerOrObject.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
FsmOwnerOrObject::FsmOwnerOrObject() : objectVariable(scripting::MakeRef<FsmGameObject>(FsmNameArg(std::string_view()))) {}

FsmOwnerOrObject::FsmOwnerOrObject(const FsmOwnerOrObject* source)
{
    // Leaves the field defaults in place, so the variable stays null here, although the default
    // constructor creates one.
    if (source == nullptr)
        return;
    mode = source->mode;
    // A new variable object, so giving the copy another variable or value does not go through the
    // source's slot.
    objectVariable = scripting::MakeRef<FsmGameObject>(source->objectVariable.Get());
}

FsmOwnerOrObject::~FsmOwnerOrObject() = default;
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmOwnerOrObjectMode, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmOwnerOrObjectMode")
{
    // The runtime gets the enum's names from these items, so a mode added to the enum needs one
    // here too.
    c.Item("UseOwner", Quarn::StateMachine::FsmOwnerOrObjectMode::UseOwner);
    c.Item("SpecifyGameObject", Quarn::StateMachine::FsmOwnerOrObjectMode::SpecifyGameObject);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmOwnerOrObject, FsmStoredNames::kStateMachineLibrary, "FsmOwnerOrObject",
                               FSM_OWNER_OR_OBJECT_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
