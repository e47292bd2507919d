#include "Scripts/StateMachine/FsmCallStack.h"

#include <vector>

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
    CallStack().machines.push_back(detail::FsmCallStackEntry{machine, nullptr});
    if (machine != nullptr)
    {
        machine->AddRef();
        CallStack().machines.back().held = machine;
    }
    const int32_t depth = static_cast<int32_t>(CallStack().machines.size());
    if (depth > CallStack().maxDepth)
        CallStack().maxDepth = depth;
}

FsmInstance* FsmCallStack::Current()
{
    const detail::FsmCallStackState& stack = CallStack();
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
