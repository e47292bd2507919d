#include "Scripts/StateMachine/FsmCallStack.h"

#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"

namespace Quarn::StateMachine
{
namespace
{
struct CallStackEntry
{
    FsmInstance* machine;
    // The stack's own reference, taken by Push; null for a machine its pusher holds.
    scripting::Ref<FsmInstance> held;
};

struct CallStackState
{
    std::vector<CallStackEntry> machines;
    int32_t maxDepth = 0;
};

// Initialised before any code runs, so that the pushes and pops of every machine update read it
// without a first-use check; its storage grows on the first pushes and is kept.
constinit CallStackState s_CallStack;

CallStackState& CallStack()
{
    return s_CallStack;
}
} // namespace

void FsmCallStack::Push(FsmInstance* machine)
{
    CallStackState& stack = CallStack();
    stack.machines.push_back(CallStackEntry{machine, scripting::Ref<FsmInstance>(machine)});
    const int32_t depth = static_cast<int32_t>(stack.machines.size());
    if (depth > stack.maxDepth)
        stack.maxDepth = depth;
}

void FsmCallStack::PushHeld(FsmInstance* machine)
{
    CallStackState& stack = CallStack();
    stack.machines.push_back(CallStackEntry{machine, nullptr});
    const int32_t depth = static_cast<int32_t>(stack.machines.size());
    if (depth > stack.maxDepth)
        stack.maxDepth = depth;
}

FsmInstance* FsmCallStack::Pop()
{
    CallStackState& stack = CallStack();
    if (stack.machines.empty())
        throw System::InvalidOperationException("Stack empty.");
    // The caller pushed the machine and still holds it; the stack's own reference can go.
    FsmInstance* top = stack.machines.back().machine;
    stack.machines.pop_back();
    return top;
}

int32_t FsmCallStack::Depth()
{
    return static_cast<int32_t>(CallStack().machines.size());
}

FsmInstance* FsmCallStack::Current()
{
    const CallStackState& stack = CallStack();
    return stack.machines.empty() ? nullptr : stack.machines.back().machine;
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
