#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine
{
// The frame of a caller that holds the machine itself for longer than the frame lives (an update,
// or the handling of an event that keeps the machine meanwhile): one machine's stay on the call
// stack, pushed when made, popped by Pop or, when a failure leaves the processing early, while the
// failure unwinds; a machine never stays on the stack after it stopped executing, whatever its
// actions raised.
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

// The same stay for a caller that does not hold the machine: the frame keeps it alive meanwhile
// (so the stack itself need not), until after the machine has left the stack.
class FsmCallStackFrame
{
public:
    explicit FsmCallStackFrame(FsmInstance* machine) : m_Machine(machine), m_Frame(machine) {}
    void Pop() { m_Frame.Pop(); }

private:
    // Declared first, so that it is let go of after the frame pops.
    scripting::Ref<FsmInstance> m_Machine;
    FsmCallStackHeldFrame m_Frame;
};
} // namespace Quarn::StateMachine
