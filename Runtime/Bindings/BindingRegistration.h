#pragma once
#include "Platform/ScriptRuntime/InternalCalls.h"

// The bindings of one script class are registered by one function beside their implementations, which
// lists them in the class's own order:
//
//     QUARN_INTERNAL_CALLS_OF(QuarnEngine_Quaternion)
//     {
//         RegisterBinding<QuaternionInterpolate>("QuarnEngine.Quaternion::INTERNAL_CALL_Slerp", &Quaternion_Slerp);
//     }
//
// The argument is the class's full name with '_' for '.'. The binding list (InternalCallList.cpp) calls
// these functions by name in the classes' case-blind name order, so no registration depends on static
// construction or on the linker keeping an object file nobody names.
#define QUARN_INTERNAL_CALLS_OF(Identifier) void RegisterInternalCalls_##Identifier()

// Adds one binding to the script runtime's table (InternalCallList.cpp).
void RegisterBindingAddress(const char* registrationString, const void* function);

// Taking the signature type makes an implementation that differs from what the script side resolves
// fail to compile.
template<class F>
void RegisterBinding(const char* registrationString, F function)
{
    RegisterBindingAddress(registrationString, reinterpret_cast<const void*>(function));
}
