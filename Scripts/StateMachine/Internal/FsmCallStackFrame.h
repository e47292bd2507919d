#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine
{
// One machine's stay on the call stack: pushed when made, popped by Pop or, when a failure leaves
// the processing early, while the failure unwinds; a machine never stays on the stack after it
// stopped executing, whatever its actions raised. Keeps the machine alive meanwhile (so the stack
// itself need not), unless its caller says it does.
class FsmCallStackFrame
{
public:
    explicit FsmCallStackFrame(FsmInstance* machine) : m_Machine(machine) { FsmCallStack::PushHeld(machine); }
    // For a caller that holds the machine itself for longer than the frame lives.
    struct HeldByCaller
    {
    };
    FsmCallStackFrame(FsmInstance* machine, HeldByCaller) { FsmCallStack::PushHeld(machine); }
    // Inline: it ends every update.
    [[gnu::always_inline]] ~FsmCallStackFrame()
    {
        if (!m_Popped && FsmCallStack::Depth() > 0)
            FsmCallStack::Pop();
    }
    FsmCallStackFrame(const FsmCallStackFrame&) = delete;
    FsmCallStackFrame& operator=(const FsmCallStackFrame&) = delete;

    void Pop()
    {
        m_Popped = true;
        FsmCallStack::Pop();
    }

private:
    scripting::Ref<FsmInstance> m_Machine;
    bool m_Popped = false;
};
} // namespace Quarn::StateMachine
