#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine
{
// One machine's stay on the call stack: pushed when made, popped by Pop or, when a failure leaves
// the processing early, while the failure unwinds; a machine never stays on the stack after it
// stopped executing, whatever its actions raised. Keeps the machine alive meanwhile (so the stack
// itself need not); FsmCallStackHeldFrame is the same for a caller that holds the machine itself.
class FsmCallStackFrame
{
public:
    explicit FsmCallStackFrame(FsmInstance* machine) : m_Machine(machine) { FsmCallStack::PushHeld(machine); }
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

// The frame of a caller that holds the machine itself for longer than the frame lives (an update,
// or the handling of an event that keeps the machine meanwhile): it keeps no reference of its own.
class FsmCallStackHeldFrame
{
public:
    explicit FsmCallStackHeldFrame(FsmInstance* machine) { FsmCallStack::PushHeld(machine); }
    // Inline: it ends every update.
    [[gnu::always_inline]] ~FsmCallStackHeldFrame()
    {
        if (!m_Popped && FsmCallStack::Depth() > 0)
            FsmCallStack::Pop();
    }
    FsmCallStackHeldFrame(const FsmCallStackHeldFrame&) = delete;
    FsmCallStackHeldFrame& operator=(const FsmCallStackHeldFrame&) = delete;

    void Pop()
    {
        m_Popped = true;
        FsmCallStack::Pop();
    }

private:
    bool m_Popped = false;
};
} // namespace Quarn::StateMachine
