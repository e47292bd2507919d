#include "Scripts/StateMachine/FsmStateNode.h"

#include <cmath>
#include <utility>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmClock.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmActivePass.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/Internal/FsmLineAllocation.h"

namespace Quarn::StateMachine
{
namespace
{
constexpr const char* kStateNodeNoMachineText = "State has no machine: ";
constexpr const char* kStateNodeNullMachineWarning = "State given no machine: ";
constexpr const char* kStateNodeNullStateLabel = "[no state]";

[[noreturn]] void StateNodeThrowNull()
{
    throw System::NullReferenceException("Object reference not set to an instance of an object");
}

} // namespace

FsmStateNode::FsmStateNode(FsmInstance* machine) : fsm(machine), transitions(FsmStateLinkArray::New(0))
{
    actionStore = scripting::MakeRef<FsmActionStore>();
}

FsmStateNode::FsmStateNode(const FsmStateNode* source) : FsmStateNode(static_cast<FsmInstance*>(nullptr))
{
    if (source == nullptr)
        StateNodeThrowNull();
    fsm = source->GetFsm();
    name = source->name;
    description = source->description;
    colourIndex = source->colourIndex;
    position = source->position;
    extraFlag = source->extraFlag;
    isBreakpoint = source->isBreakpoint;
    isSequence = source->isSequence;
    if (!source->transitions)
        StateNodeThrowNull();
    transitions = FsmStateLinkArray::New(source->transitions->Length());
    for (int32_t i = 0; i < transitions->Length(); ++i)
        (*transitions)[i] = scripting::MakeRef<FsmStateLink>((*source->transitions)[i].Get());
    if (!source->actionStore)
        StateNodeThrowNull();
    actionStore = source->actionStore->Copy();
}

FsmStateNode::~FsmStateNode() = default;

void* FsmStateNode::operator new(size_t size, std::align_val_t alignment)
{
    return FsmAllocateLineAligned(size, alignment);
}

void FsmStateNode::operator delete(void* pointer, std::align_val_t)
{
    FsmFreeLineAligned(pointer);
}

void FsmStateNode::ReportNoFsm() const
{
    FsmEngineLog(2, kStateNodeNoMachineText + name);
}

void FsmStateNode::ReportNullFsmGiven() const
{
    FsmEngineLog(1, kStateNodeNullMachineWarning + name);
}

FsmInstance& FsmStateNode::RequireFsm() const
{
    if (fsm == nullptr)
        StateNodeThrowNull();
    return *fsm;
}

bool FsmStateNode::HasPendingSwitch() const
{
    return RequireFsm().HasPendingSwitch();
}

void FsmStateNode::LoadActions()
{
    if (!actionStore)
        StateNodeThrowNull();
    if (actions && actionStore->ActionCount() == 0)
        return;
    actions = actionStore->BuildActions(this);
}

void FsmStateNode::SaveActions()
{
    if (!actions)
        return;
    if (!actionStore)
        StateNodeThrowNull();
    actionStore->StoreActions(actions.Get());
}

void FsmStateNode::SetActionStore(scripting::Ref<FsmActionStore> store)
{
    actionStore = std::move(store);
}

void FsmStateNode::CopyActionStoreFrom(const FsmStateNode* source)
{
    if (source == nullptr || !source->actionStore)
        StateNodeThrowNull();
    actionStore = source->actionStore->Copy();
}

const scripting::Ref<FsmActionArray>& FsmStateNode::GetActionsSlow()
{
    if (fsm == nullptr)
        FsmEngineLog(2, kStateNodeNoMachineText + name);
    if (!actions)
        LoadActions();
    return actions;
}

void FsmStateNode::MakeActiveActions()
{
    activeActions = FsmActionList::New();
}

void FsmStateNode::CopyActiveActions(const FsmActionList& list)
{
    const std::vector<scripting::Ref<FsmAction>>& items = list.Items();
    const int32_t count = list.Count();
    activeCopyCount = count < kActiveCopySize ? count : kActiveCopySize;
    bool whole = count <= kActiveCopySize;
    actionsBoundAt = 0;
    for (int32_t i = 0; i < activeCopyCount; ++i)
    {
        FsmAction* const action = items[static_cast<size_t>(i)].Get();
        activeCopy[i] = action;
        whole = whole && action != nullptr;
    }
    activeCopyWhole = whole;
    activeCopyVersion = list.Version();
}

void FsmStateNode::Enter()
{
    const int32_t previous = loopCount++;
    NoteLoopCountsChanged();
    if (previous >= maxLoopCount)
        maxLoopCount = loopCount;
    active = true;
    finished = false;
    realStartTime = FsmClock::ElapsedRealtime();
    stateTime = 0.0f;
    ClearActiveActions();
    if (StartActionsFrom(0))
        FinishIfAllDone();
}

// Declared after the start pass's ActivePass, so that it ends first: the action it hands over is
// still on the active list or kept by the pass, also while a failure unwinds.
class FsmStateNode::StartingActionHandover
{
public:
    explicit StartingActionHandover(FsmStateNode& state) : m_State(state) {}
    // Inline: it ends every start pass.
    [[gnu::always_inline]] ~StartingActionHandover()
    {
        if (FsmAction* const action = m_State.startingAction)
            m_State.SetCurrentAction(action);
    }
    StartingActionHandover(const StartingActionHandover&) = delete;
    StartingActionHandover& operator=(const StartingActionHandover&) = delete;

private:
    FsmStateNode& m_State;
};

bool FsmStateNode::StartActionsFrom(int32_t firstIndex)
{
    // An action may switch the machine away at once (and even back into this state, which starts
    // a run of its own); the actions after it then belong to a state already left.
    const int32_t entry = loopCount;
    // The actions are borrowed from the array: once on the active list, the one being entered is
    // held by the list, and the pass keeps whatever leaves it or currentAction meanwhile.
    const ActivePass pass(*this);
    const StartingActionHandover handover(*this);
    // The array is read again at every step (an action may replace it), once.
    for (int32_t i = firstIndex;; ++i)
    {
        const FsmActionArray& array = *GetActions();
        if (i >= array.Length())
            break;
        activeActionIndex = i;
        // A first index below zero raises the index-out-of-range error.
        FsmAction* const action = array[i].Get();
        if (action == nullptr)
            StateNodeThrowNull();
        if (!action->GetEnabled())
        {
            action->SetActive(false);
            action->SetFinished(true);
            continue;
        }
        GetActiveActions()->Add(scripting::Ref<FsmAction>(action));
        startingAction = action;
        action->SetActive(true);
        action->SetFinished(false);
        // Attached as every call is; no call at all for a class that keeps the base's empty Enter.
        FsmAttachForCall(*this, *action);
        action->SetEntered(true);
        if (!action->KeepsBaseEnter())
            action->Enter();
        if (HasPendingSwitch() || !active || loopCount != entry)
            return false;
        if (isSequence && !action->GetFinished())
            return false;
    }
    return true;
}

void FsmStateNode::FinishIfAllDone()
{
    if (finished || !active)
        return;
    if (HasPendingSwitch())
        return;
    if (GetActiveActions()->Count() != 0)
        return;
    if (isSequence)
    {
        ++activeActionIndex;
        if (activeActionIndex < GetActions()->Length() && !StartActionsFrom(activeActionIndex))
            return;
    }
    finished = true;
    FsmInstance& machine = RequireFsm();
    if (FsmNamedEvent* finishedEvent = FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished))
        machine.RaiseEventTo(machine.GetEventTarget().Get(), finishedEvent);
}

void FsmStateNode::Leave()
{
    active = false;
    finished = false;
    // Borrowed from the array: currentAction holds the action being left, and the pass keeps it
    // should a nested visit of this state move currentAction on during the call.
    const ActivePass pass(*this);
    for (int32_t i = 0;; ++i)
    {
        const FsmActionArray& array = *GetActions();
        if (i >= array.Length())
            break;
        FsmAction* const action = array.Data()[i].Get();
        if (action == nullptr)
            StateNodeThrowNull();
        if (!action->GetEntered())
            continue;
        SetCurrentAction(action);
        FsmAttachForCall(*this, *action);
        if (!action->KeepsBaseLeave())
            action->Leave();
    }
}

void FsmStateNode::FixedTick()
{
    FsmForEachActive(*this, *GetActiveActions(), [](FsmAction& action) { action.FixedTick(); });
    FinishIfAllDone();
}

void FsmStateNode::Tick()
{
    FsmTickState(*this);
}

void FsmStateNode::LateTick()
{
    FsmForEachActive(*this, *GetActiveActions(), [](FsmAction& action) { action.LateTick(); });
    FinishIfAllDone();
}

void FsmStateNode::DrawGui()
{
    FsmForEachActive(*this, *GetActiveActions(), [](FsmAction& action) { action.DrawGui(); });
}

bool FsmStateNode::HandleEvent(FsmNamedEvent* event)
{
    // A state whose actions all finished raises "FINISHED" with none left to tell: no pass then
    // (and no new copy of the list it changed on the way).
    FsmActionList& list = *GetActiveActions();
    if (list.Count() != 0)
        FsmForEachActive(*this, list, [event](FsmAction& action) { action.ReceiveEvent(event); });
    return HasPendingSwitch();
}

bool FsmStateNode::CollisionEnter(QuarnEngine::Collision* collision)
{
    FsmForEachActive(*this, *GetActiveActions(), [collision](FsmAction& action) { action.CollisionEnter(collision); });
    return HasPendingSwitch();
}

bool FsmStateNode::CollisionStay(QuarnEngine::Collision* collision)
{
    FsmForEachActive(*this, *GetActiveActions(), [collision](FsmAction& action) { action.CollisionStay(collision); });
    return HasPendingSwitch();
}

bool FsmStateNode::CollisionExit(QuarnEngine::Collision* collision)
{
    FsmForEachActive(*this, *GetActiveActions(), [collision](FsmAction& action) { action.CollisionExit(collision); });
    return HasPendingSwitch();
}

bool FsmStateNode::TriggerEnter(QuarnEngine::Collider* collider)
{
    FsmForEachActive(*this, *GetActiveActions(), [collider](FsmAction& action) { action.TriggerEnter(collider); });
    return HasPendingSwitch();
}

bool FsmStateNode::TriggerStay(QuarnEngine::Collider* collider)
{
    FsmForEachActive(*this, *GetActiveActions(), [collider](FsmAction& action) { action.TriggerStay(collider); });
    return HasPendingSwitch();
}

bool FsmStateNode::TriggerExit(QuarnEngine::Collider* collider)
{
    FsmForEachActive(*this, *GetActiveActions(), [collider](FsmAction& action) { action.TriggerExit(collider); });
    return HasPendingSwitch();
}

void FsmStateNode::RemoveActiveAction(const FsmAction* action)
{
    FsmActionList& list = *GetActiveActions();
    const std::vector<scripting::Ref<FsmAction>>& entries = std::as_const(list).Items();
    const size_t count = entries.size();
    size_t i = 0;
    while (i < count && entries[i].Get() != action)
        ++i;
    if (i == count)
        return;
    // Taken out as RemoveAt would (the list's version moves once), the entries after it moving
    // down a place each without a count change; the entry goes once the list is whole again.
    std::vector<scripting::Ref<FsmAction>>& items = list.Items();
    scripting::Ref<FsmAction> removed = std::move(items[i]);
    for (; i + 1 < count; ++i)
        items[i].Swap(items[i + 1]);
    items.pop_back();
    if (activePasses > 0)
        passLeavers.push_back(std::move(removed));
}

void FsmStateNode::ReplaceCurrentAction(FsmAction* action)
{
    scripting::Ref<FsmAction> previous(action);
    previous.Swap(currentAction);
    // The caller's own pass is one of those under way; any other may be calling the previous
    // action through this very reference.
    if (activePasses > 1 && previous)
        passLeavers.push_back(std::move(previous));
}

void FsmStateNode::ClearActiveActions()
{
    FsmActionList& list = *GetActiveActions();
    // The usual entry, every action of the last visit finished: an empty list stays as it is, and
    // the state's copy of it stays current.
    if (list.Count() == 0)
        return;
    if (activePasses > 0)
        for (int32_t i = 0; i < list.Count(); ++i)
            passLeavers.push_back(std::move(list[i]));
    list.Clear();
}

void FsmStateNode::ReleasePassLeavers()
{
    // One at a time from the back: an action's destruction may start and end another pass.
    while (activePasses == 0 && !passLeavers.empty())
    {
        const scripting::Ref<FsmAction> leaver = std::move(passLeavers.back());
        passLeavers.pop_back();
    }
}

scripting::Ref<FsmStateLink> FsmStateNode::GetTransition(int32_t index) const
{
    if (index < 0 || !transitions || index >= transitions->Length())
        return nullptr;
    return (*transitions)[index];
}

int32_t FsmStateNode::GetTransitionIndex(const FsmStateLink* link) const
{
    if (link == nullptr || !transitions)
        return -1;
    for (int32_t i = 0; i < transitions->Length(); ++i)
        if ((*transitions)[i].Get() == link)
            return i;
    return -1;
}

std::string FsmStateNode::GetStateLabel(const FsmStateNode* state)
{
    if (state == nullptr)
        return kStateNodeNullStateLabel;
    return FsmInstance::GetLabelOf(state->GetFsm()) + FsmInstance::kLabelSeparator + state->name;
}

void FsmStateNode::SetPosition(const QuarnEngine::Rect& value)
{
    if (std::isnan(value.x) || std::isnan(value.y))
        return;
    position = value;
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmStateNode, FsmStoredNames::kStateMachineLibrary, "FsmStateNode",
                               FSM_STATE_NODE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
