#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
class FsmAction;
class FsmInstance;
class FsmStateNode;

namespace detail
{
struct FsmCallStackEntry
{
    FsmInstance* machine;
    // The stack's own reference to the machine, taken by Push; null for a machine its pusher holds.
    const scripting::ScriptObject* held;
};

// The entries from base (outermost) up to top (one past the innermost), in storage that reaches
// to limit: a push and a pop move top, with no size kept apart.
struct FsmCallStackState
{
    FsmCallStackEntry* base = nullptr;
    FsmCallStackEntry* top = nullptr;
    FsmCallStackEntry* limit = nullptr;
    int32_t maxDepth = 0;
};

// Initialised before any code runs, so that the pushes and pops of every machine update read it
// without a first-use check; its storage grows on the first pushes and is kept.
extern FsmCallStackState g_FsmCallStack;

[[noreturn]] void ThrowFsmCallStackEmpty();
// Doubles the storage (at least 16 entries), keeping the entries.
void GrowFsmCallStack();
} // namespace detail

// The machines being executed, innermost on top. Every entry point that runs a machine's states
// pushes it first and pops it at the end; empty whenever no machine runs. Push holds a reference
// to the machine, so a machine whose owner goes away during its own processing lives until it is
// popped; PushHeld is for a caller that holds the machine itself until the pop (the call-stack
// frame), and spares the stack a reference count change on every update. Main thread only.
class FsmCallStack
{
public:
    static void Push(FsmInstance* machine);
    static void PushHeld(FsmInstance* machine)
    {
        detail::FsmCallStackState& stack = detail::g_FsmCallStack;
        if (stack.top == stack.limit)
            detail::GrowFsmCallStack();
        // Read before the entry is written, which the compiler cannot tell apart from them.
        detail::FsmCallStackEntry* const top = stack.top;
        const int32_t depth = static_cast<int32_t>(top - stack.base) + 1;
        *top = detail::FsmCallStackEntry{machine, nullptr};
        stack.top = top + 1;
        if (depth > stack.maxDepth)
            stack.maxDepth = depth;
    }
    // Raises System.InvalidOperationException on an empty stack.
    static FsmInstance* Pop()
    {
        detail::FsmCallStackState& stack = detail::g_FsmCallStack;
        if (stack.top == stack.base)
            detail::ThrowFsmCallStackEmpty();
        // The caller pushed the machine and still holds it; the stack's own reference can go.
        const detail::FsmCallStackEntry top = *--stack.top;
        if (top.held != nullptr)
            top.held->Release();
        return top.machine;
    }
    static int32_t Depth() { return static_cast<int32_t>(detail::g_FsmCallStack.top - detail::g_FsmCallStack.base); }
    // The depth in bytes of entries, for a caller that only compares it with a later one.
    static ptrdiff_t Extent()
    {
        return reinterpret_cast<const char*>(detail::g_FsmCallStack.top) - reinterpret_cast<const char*>(detail::g_FsmCallStack.base);
    }
    static int32_t DepthOfExtent(ptrdiff_t extent) { return static_cast<int32_t>(extent / static_cast<ptrdiff_t>(sizeof(detail::FsmCallStackEntry))); }
    // The top machine, or null.
    static FsmInstance* Current()
    {
        const detail::FsmCallStackState& stack = detail::g_FsmCallStack;
        return stack.top == stack.base ? nullptr : (stack.top - 1)->machine;
    }
    static FsmStateNode* CurrentState();
    // The top machine's current state name, or a fixed text without a machine.
    static std::string CurrentStateName();
    static FsmAction* CurrentAction();
    static int32_t MaxDepth();
    static void SetMaxDepth(int32_t depth);

    static constexpr const char* kNoMachineText = "[no machine]";
};
} // namespace Quarn::StateMachine
