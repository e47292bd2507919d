#pragma once
#include <exception>

#include "Runtime/Scripting/ScriptErrorReporting.h"

namespace QuarnEngine::detail
{
// Runs a native release from a destructor: what the release raises is reported as a script
// exception rather than thrown out of the destructor, so that the rest of the object still goes.
template<class Release>
void ReleaseFromDestructor(Release&& release)
{
    try
    {
        release();
    }
    catch (...)
    {
        LogScriptException(std::current_exception(), 0);
    }
}
} // namespace QuarnEngine::detail
