/*
 * Resolves a stored reference to a machine component at most once during play and keeps the result
 * in fsmComponent, which GetFsm returns.
 */
#include "Scripts/StateMachine/Actions/Events/PlovanFsmReference.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace qe = QuarnEngine;

PlovanFsmReference::~PlovanFsmReference() = default;

PlovanFSM* PlovanFsmReference::GetFsm()
{
    Resolve();
    return fsmComponent.Get();
}

void PlovanFsmReference::SetFsm(PlovanFSM* fsm)
{
    // Set before the first resolve in play, this component can still be overwritten by the lookup
    // by name, unless kind is kGivenComponent.
    fsmComponent = scripting::Ref<PlovanFSM>(fsm);
}

void PlovanFsmReference::Resolve()
{
    if (!qe::Application::get_isPlaying() || resolved)
        return;
    // Marked before the lookup, so a failed one is neither repeated nor logged again.
    resolved = true;
    if (kind == kGivenComponent)
        return;
    if (qe::Object::OperatorBool(gameObject))
        fsmComponent = PlovanUtils::FindFsmByName(gameObject, fsmName);
    // A live component stored earlier also passes when gameObject is missing.
    if (!qe::Object::OperatorBool(fsmComponent))
        qe::Debug::Internal_Log(2, kNotFoundText, nullptr);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanFsmReference, FsmStoredNames::kAddOnActionsLibrary, "PlovanFsmReference",
                               PLOVAN_FSM_REFERENCE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
