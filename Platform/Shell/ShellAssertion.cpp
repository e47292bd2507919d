#include "Platform/Shell/ShellAssertion.h"

#include <cstdio>
#include <cstdlib>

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
    std::fprintf(stderr, "*** Assertion failure: %s\n", text);
    std::abort();
}
