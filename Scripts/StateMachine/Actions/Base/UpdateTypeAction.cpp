/*
 * Drives PerformUpdate from the three tick phases. Each phase method passes its own phase to
 * PhaseStep, which compares it with updateType, while EnterAndPerform runs the step at once,
 * whatever updateType is.
 */
#include "Scripts/StateMachine/Actions/Base/UpdateTypeAction.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
// A pure virtual destructor still needs this body, because derived destructors call it.
UpdateTypeAction::~UpdateTypeAction() = default;

void UpdateTypeAction::RestoreDefaults()
{
    everyFrame = false;
    updateType = UpdateType::InTick;
}

void UpdateTypeAction::AfterLoad()
{
    // The request is made just for InFixedTick, and skipped while there is no instance to take it.
    if (updateType == UpdateType::InFixedTick && GetInstance() != nullptr)
        GetInstance()->RequestFixedUpdate(true);
}

void UpdateTypeAction::FixedTick()
{
    PhaseStep(UpdateType::InFixedTick);
}

void UpdateTypeAction::Tick()
{
    PhaseStep(UpdateType::InTick);
}

void UpdateTypeAction::LateTick()
{
    PhaseStep(UpdateType::InLateTick);
}

void UpdateTypeAction::PhaseStep(UpdateType phase)
{
    if (updateType == phase)
        PerformUpdate();
    // Outside the phase test: with InLateTick and everyFrame false, Tick already finishes the
    // action without a step.
    if (!everyFrame)
        MarkFinished();
}

void UpdateTypeAction::EnterAndPerform()
{
    PerformUpdate();
    if (!everyFrame)
        MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::UpdateType, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "UpdateType")
{
    using Quarn::StateMachine::Actions::UpdateType;
    c.Item("InTick", UpdateType::InTick);
    c.Item("InLateTick", UpdateType::InLateTick);
    c.Item("InFixedTick", UpdateType::InFixedTick);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::UpdateTypeAction, FsmStoredNames::kAddOnActionsLibrary, "UpdateTypeAction",
                               UPDATE_TYPE_ACTION_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
