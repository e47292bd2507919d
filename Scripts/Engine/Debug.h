#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Vector3.h"

namespace System
{
class Exception;
}

namespace QuarnEngine
{
class Object;

// Logging and debug lines. A message's text is its ToString() (a registered ToString of its class,
// else the runtime's display text).
class Debug : public scripting::ScriptObject
{
public:
    // What Log, LogError (without context) log for a null message.
    static constexpr const char* kNullMessageText = "Null";

    // Level 0 log, 1 warning, 2 error; any other level is logged as an assertion.
    static void Internal_Log(int32_t level, const std::string& message, const scripting::Ref<Object>& context);
    static void Internal_LogException(const scripting::Ref<System::Exception>& exception, const scripting::Ref<Object>& context);

    static void Log(scripting::Value message);
    static void Log(scripting::Value message, const scripting::Ref<Object>& context);
    static void LogError(scripting::Value message);
    // A null message raises System.NullReferenceException before anything is logged.
    static void LogError(scripting::Value message, const scripting::Ref<Object>& context);
    static void LogWarning(scripting::Value message);
    static void LogWarning(scripting::Value message, const scripting::Ref<Object>& context);
    static void LogException(const scripting::Ref<System::Exception>& exception);
    static void LogException(const scripting::Ref<System::Exception>& exception, const scripting::Ref<Object>& context);

    // True in a development build.
    static bool get_isDebugBuild();

    // Duration in seconds; the player draws nothing, but the arguments and defaults reach the native side.
    static void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest);
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration);
    static void DrawLine(Vector3 start, Vector3 end, Color color);
    static void DrawLine(Vector3 start, Vector3 end);
    static void DrawRay(Vector3 start, Vector3 direction, Color color);
    static void DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest);
};
} // namespace QuarnEngine
