#pragma once
#include "Platform/ScriptRuntime/InternalCalls.h"

// The resolution slot of a script-side wrapper, defined at namespace scope so that every slot of
// the engine API is known from start-up: one slot per distinct registration string, filled on its
// first call and never cleared (the runtime's InternalCallSlot), and listed so that a check can walk
// every registration string the engine API calls.
namespace QuarnEngine::detail
{
class WrapperSignature
{
public:
    explicit WrapperSignature(const char* signature);
    WrapperSignature(const WrapperSignature&) = delete;
    WrapperSignature& operator=(const WrapperSignature&) = delete;

    const char* Get() const { return m_Signature; }
    const WrapperSignature* Next() const { return m_Next; }

private:
    const char* m_Signature;
    const WrapperSignature* m_Next;
};

// The first of every slot defined so far; walk on with Next().
const WrapperSignature* FirstWrapperSignature();

template<class F>
class WrapperSlot
{
public:
    explicit WrapperSlot(const char* signature) : m_Listed(signature), m_Slot(signature) {}
    // The native entry point; raises System::MissingMethodException naming the string while none is registered.
    F operator()() { return m_Slot.Get(); }

private:
    WrapperSignature m_Listed;
    scripting::InternalCallSlot<F> m_Slot;
};
} // namespace QuarnEngine::detail
