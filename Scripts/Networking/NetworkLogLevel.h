#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::Networking
{
// The library's one verbosity level: 0 trace, 1 debug, 2 informational (the start), 3 warning,
// 4 error, 5 or more silent. Callers ask a gate before they build a message's text.
class NetworkLogLevel : public scripting::ScriptObject
{
public:
    // Any value is accepted.
    static void SetLevel(int32_t level);
    static int32_t GetLevel();
    // The most verbose level (0 or below) is set.
    static bool IsDeveloperLevel();
    static bool TraceEnabled();
    static bool DebugEnabled();
    static bool WarningsEnabled();
    static bool ErrorsEnabled();

    // The engine log at its levels: notes (trace and debug) 0, warnings 1, errors 2. The gate is the
    // caller's to ask.
    static void WriteNote(const std::string& text);
    static void WriteWarning(const std::string& text);
    static void WriteError(const std::string& text);
};
} // namespace QuarnEngine::Networking
