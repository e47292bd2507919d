/*
 * Holds the less frequent work on the stack of running machines: growing its storage, the push
 * that takes a reference, and the lookups on the top machine. These share the one global
 * g_FsmCallStack with the inline pushes and pops. The lookups go from machine to state to action
 * and give null, or the fixed text, when a step is missing.
 */
#include "Scripts/StateMachine/FsmCallStack.h"

#include <algorithm>
#include <memory>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"

namespace Quarn::StateMachine
{
namespace detail
{
constinit FsmCallStackState g_FsmCallStack;

void ThrowFsmCallStackEmpty()
{
    throw System::InvalidOperationException("Stack empty.");
}

void GrowFsmCallStack()
{
    FsmCallStackState& stack = g_FsmCallStack;
    // Counted before base changes, because top is rebuilt from it. Unallocated storage grows to 16
    // entries, and a full 16 to 32.
    const size_t count = static_cast<size_t>(stack.top - stack.base);
    const size_t capacity = static_cast<size_t>(stack.limit - stack.base);
    const size_t grown = capacity < 16 ? 16 : capacity * 2;
    std::unique_ptr<FsmCallStackEntry[]> storage(new FsmCallStackEntry[grown]);
    std::copy(stack.base, stack.top, storage.get());
    // The storage is kept for the life of the program, as the vector it replaces was.
    delete[] stack.base;
    stack.base = storage.release();
    stack.top = stack.base + count;
    stack.limit = stack.base + grown;
}
} // namespace detail

namespace
{
detail::FsmCallStackState& CallStack()
{
    return detail::g_FsmCallStack;
}
} // namespace

void FsmCallStack::Push(FsmInstance* machine)
{
    // This may move the storage, so the new entry is found through top afterwards. Pop releases
    // the reference recorded in it.
    PushHeld(machine);
    if (machine != nullptr)
    {
        machine->AddRef();
        (CallStack().top - 1)->held = machine;
    }
}

FsmStateNode* FsmCallStack::CurrentState()
{
    FsmInstance* machine = Current();
    return machine != nullptr ? machine->CurrentState() : nullptr;
}

std::string FsmCallStack::CurrentStateName()
{
    FsmInstance* machine = Current();
    return machine != nullptr ? machine->GetCurrentStateName() : std::string(kNoMachineText);
}

FsmAction* FsmCallStack::CurrentAction()
{
    FsmStateNode* state = CurrentState();
    return state != nullptr ? state->GetCurrentAction() : nullptr;
}

int32_t FsmCallStack::MaxDepth()
{
    return CallStack().maxDepth;
}

void FsmCallStack::SetMaxDepth(int32_t depth)
{
    CallStack().maxDepth = depth;
}
} // namespace Quarn::StateMachine
