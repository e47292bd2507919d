#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
class Object;
}

namespace PelLevelManager
{
// Raised by PelLog::Assert; carries only its message.
SCRIPT_EXCEPTION_CLASS(PelAssertionException, System::Exception);

// Logging of the sprite GUI through the engine's log entry: levels 0 info, 1 warning, 2 error. The
// once-only forms share one set of the messages already logged (compared by the messages' own
// equality), kept for the life of the program. Main thread only.
class PelLog final
{
public:
    // Raises PelAssertionException with the text when the condition is false.
    static void Assert(bool condition, const std::string& text);
    static void LogOnce(const scripting::Value& message, const scripting::Ref<QuarnEngine::Object>& context);
#if !PEL_BAR_KIT_INSTANCE
    static constexpr const char* kInternalErrorPrefix = "Sprite GUI internal error: ";

    static void LogOnce(const scripting::Value& message);
    static void WarningOnce(const scripting::Value& message);
    static void WarningOnce(const scripting::Value& message, const scripting::Ref<QuarnEngine::Object>& context);
    static void ErrorOnce(const scripting::Value& message);
    static void ErrorOnce(const scripting::Value& message, const scripting::Ref<QuarnEngine::Object>& context);
    // Every time: the fixed prefix and the text, at level 2.
    static void InternalError(const std::string& text);
    static void InternalError(const std::string& text, const scripting::Ref<QuarnEngine::Object>& context);
#endif
    // The shared body of the once-only forms, at a level (the bar kit's copy offers only LogOnce with a
    // context; its own warnings that must not repeat come here).
    static void WriteOnce(int level, const scripting::Value& message, const scripting::Ref<QuarnEngine::Object>& context);

    // Plain log lines at a level, for the library's own messages.
    static void Write(int level, const std::string& text, const scripting::Ref<QuarnEngine::Object>& context = nullptr);
};

// The creation trace: its hooks do nothing in this system.
class PelTrace final
{
public:
    static constexpr const char* kCreatedPrefix = "Created ";
    static void Trace(const scripting::Value& context, const std::string& text);
};
} // namespace PelLevelManager
