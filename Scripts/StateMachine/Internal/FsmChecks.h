#pragma once
#include "Scripts/Engine/Object.h"

namespace Quarn::StateMachine
{
// The runtime's null-reference failure, raised where a null is met.
[[noreturn]] void FsmThrowNullReference();

// The engine's test: not null and not destroyed (what comparing with null answers, without the call).
inline bool FsmIsAlive(const QuarnEngine::Object* object)
{
    return object != nullptr && object->nativePtr != nullptr;
}

// Raises the null-reference failure for a null pointer, and gives back what it was given.
template<class T>
T& FsmRequire(T* pointer)
{
    if (pointer == nullptr)
        FsmThrowNullReference();
    return *pointer;
}
} // namespace Quarn::StateMachine
