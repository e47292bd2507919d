/*
 * Queues callbacks on a clock that only Update advances, and sends a named engine message to a
 * receiver. Add keeps the entries sorted by due time, so Update needs to look at the first one
 * alone. The queue is a plain script object rather than a behaviour, so its owner has to call
 * Update with the elapsed time.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelDelayedActions.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"

namespace PelLevelManager
{
using scripting::Ref;

PelMessageTarget::PelMessageTarget() = default;
PelMessageTarget::~PelMessageTarget() = default;

void PelMessageTarget::Send()
{
    if (!QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(receiver)) || methodName.empty())
        return;
    receiver->SendMessage(methodName, scripting::Value(), QuarnEngine::SendMessageOptions::RequireReceiver);
}

PelDelayedAction::PelDelayedAction(float due, const Ref<PelDelayedCallback>& action) : dueTime(due), callback(action) {}
PelDelayedAction::~PelDelayedAction() = default;

PelDelayedActions::PelDelayedActions() : m_Entries(scripting::List<Ref<PelDelayedAction>>::New()) {}
PelDelayedActions::~PelDelayedActions() = default;

void PelDelayedActions::Add(const Ref<PelDelayedCallback>& callback, float delay)
{
    // With the clock still at 0, delays of 2 and then 3 come due at 2 and 5.
    m_Entries->Add(scripting::MakeRef<PelDelayedAction>(m_Clock + m_ScheduledTotal + delay, callback));
    std::vector<Ref<PelDelayedAction>> sorted;
    for (int32_t i = 0; i < m_Entries->Count(); ++i)
        sorted.push_back((*m_Entries)[i]);
    // Stable, so entries with equal due times, such as one added with delay 0, run in the order
    // they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<PelDelayedAction>& a, const Ref<PelDelayedAction>& b) { return a->dueTime < b->dueTime; });
    m_Entries->Clear();
    for (const Ref<PelDelayedAction>& entry : sorted)
        m_Entries->Add(entry);
    m_ScheduledTotal += delay;
}

void PelDelayedActions::Update(float elapsed)
{
    m_Clock += elapsed;
    if (m_Entries->Count() == 0 || (*m_Entries)[0]->dueTime > m_Clock)
        return;
    // Taken out before it is invoked, so a callback that calls Add can reorder the list without
    // the wrong entry being removed. An entry with a null callback still uses up this update's one
    // run.
    const Ref<PelDelayedAction> due = (*m_Entries)[0];
    m_Entries->RemoveAt(0);
    if (due->callback)
        due->callback->Invoke();
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelMessageTarget, PelLevelManager::kPelLevelFlowLibrary, "PelMessageTarget", PEL_MESSAGE_TARGET_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Method<&PelLevelManager::PelMessageTarget::Send>("Send");
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelDelayedAction, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelDelayedAction")
{
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelDelayedActions, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelDelayedActions")
{
    using D = PelLevelManager::PelDelayedActions;
    c.Method<&D::Add>("Add").Method<&D::Update>("Update");
}
