#include "Platform/Shell/ShellAssertion.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Log.h"

namespace
{
InternalConsistencyHandler g_ConsistencyHandler = nullptr;
}

void SetInternalConsistencyHandler(InternalConsistencyHandler handler) { g_ConsistencyHandler = handler; }

void RaiseInternalConsistencyFailure(const char* text)
{
    if (g_ConsistencyHandler != nullptr)
    {
        g_ConsistencyHandler(text);
        return;
    }
    std::fflush(stdout);
    PrintToStandardError("*** Assertion failure: %s\n", text);
    std::abort();
}
