#pragma once
#include <cstdint>
#include <string>

namespace Quarn::StateMachine
{
class FsmAction;
class FsmInstance;
class FsmStateNode;

// The machines being executed, innermost on top. Every entry point that runs a machine's states
// pushes it first and pops it at the end; empty whenever no machine runs. Push holds a reference
// to the machine, so a machine whose owner goes away during its own processing lives until it is
// popped; PushHeld is for a caller that holds the machine itself until the pop (the call-stack
// frame), and spares the stack a reference count change on every update. Main thread only.
class FsmCallStack
{
public:
    static void Push(FsmInstance* machine);
    static void PushHeld(FsmInstance* machine);
    // Raises System.InvalidOperationException on an empty stack.
    static FsmInstance* Pop();
    static int32_t Depth();
    // The top machine, or null.
    static FsmInstance* Current();
    static FsmStateNode* CurrentState();
    // The top machine's current state name, or a fixed text without a machine.
    static std::string CurrentStateName();
    static FsmAction* CurrentAction();
    static int32_t MaxDepth();
    static void SetMaxDepth(int32_t depth);

    static constexpr const char* kNoMachineText = "[no machine]";
};
} // namespace Quarn::StateMachine
