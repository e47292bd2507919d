/*
 * Sends script log messages, exceptions and debug lines to the native side. The Log, LogWarning
 * and LogError overloads turn their message into text and meet in Internal_Log, which carries the
 * level; exceptions take a separate path and aren't turned into text here. The DrawLine and
 * DrawRay overloads fill in defaults and end in INTERNAL_CALL_DrawLine. How a null message is
 * treated depends on the overload, because two text helpers are in use.
 */
#include "Scripts/Engine/Debug.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
namespace
{
// The strings are full script signatures, including parameter types, and must stay in step with
// the native function type beside them.
struct DebugWrapperSlots
{
    detail::WrapperSlot<application_bindings::DebugLog> internalLog{
        "QuarnEngine.Debug::Internal_Log(System.Int32,System.String,QuarnEngine.Object)"};
    detail::WrapperSlot<application_bindings::DebugLogException> internalLogException{
        "QuarnEngine.Debug::Internal_LogException(System.Exception,QuarnEngine.Object)"};
    detail::WrapperSlot<application_bindings::ApplicationGetBool> getIsDebugBuild{"QuarnEngine.Debug::get_isDebugBuild()"};
    detail::WrapperSlot<application_bindings::DebugDrawLine> drawLine{
        "QuarnEngine.Debug::INTERNAL_CALL_DrawLine(QuarnEngine.Vector3&,QuarnEngine.Vector3&,QuarnEngine.Color&,System.Single,System.Boolean)"};
};
DebugWrapperSlots g_DebugSlots;

// These numbers cross to the native side as they are, so they must keep the meaning that
// Internal_Log documents for its level.
constexpr int32_t kDebugLevelLog = 0;
constexpr int32_t kDebugLevelWarning = 1;
constexpr int32_t kDebugLevelError = 2;

// message.ToString(), which raises for a null message.
std::string DebugMessageText(const scripting::Value& message)
{
    // Tested before formatting so that a null raises here instead of reaching the formatter.
    if (message.IsNull())
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The formatter takes a pointer to its arguments and their count, so the address of the single
    // message serves as an array of one. A message holding the integer 42 becomes the text "42".
    return scripting::FormatComposite("{0}", &message, 1);
}

// The tolerant form: a null message becomes the text "Null", and any other goes through
// DebugMessageText. Both Log overloads and LogError without a context use it.
std::string DebugMessageTextOrNull(const scripting::Value& message)
{
    return message.IsNull() ? std::string(Debug::kNullMessageText) : DebugMessageText(message);
}
} // namespace

// The text travels as a plain C string, so the native side sees it up to the first zero character.
// The pointer belongs to message and is valid for the duration of the call. A null context is
// passed on as a null pointer.
void Debug::Internal_Log(int32_t level, const std::string& message, const scripting::Ref<Object>& context)
{
    g_DebugSlots.internalLog()(level, message.c_str(), context.Get());
}

// Passes the exception object itself rather than its text, so whatever is printed about it is
// decided on the native side.
void Debug::Internal_LogException(const scripting::Ref<System::Exception>& exception, const scripting::Ref<Object>& context)
{
    g_DebugSlots.internalLogException()(exception.Get(), context.Get());
}

void Debug::Log(scripting::Value message)
{
    Internal_Log(kDebugLevelLog, DebugMessageTextOrNull(message), nullptr);
}

void Debug::Log(scripting::Value message, const scripting::Ref<Object>& context)
{
    Internal_Log(kDebugLevelLog, DebugMessageTextOrNull(message), context);
}

void Debug::LogError(scripting::Value message)
{
    Internal_Log(kDebugLevelError, DebugMessageTextOrNull(message), nullptr);
}

// Takes the strict text helper, unlike the overload without a context. LogError(null) logs "Null"
// at level 2, while LogError(null, context) never reaches Internal_Log.
void Debug::LogError(scripting::Value message, const scripting::Ref<Object>& context)
{
    Internal_Log(kDebugLevelError, DebugMessageText(message), context);
}

// Both warning overloads use the strict helper, so a null message raises
// System.NullReferenceException and nothing is logged.
void Debug::LogWarning(scripting::Value message)
{
    Internal_Log(kDebugLevelWarning, DebugMessageText(message), nullptr);
}

void Debug::LogWarning(scripting::Value message, const scripting::Ref<Object>& context)
{
    Internal_Log(kDebugLevelWarning, DebugMessageText(message), context);
}

void Debug::LogException(const scripting::Ref<System::Exception>& exception)
{
    Internal_LogException(exception, nullptr);
}

void Debug::LogException(const scripting::Ref<System::Exception>& exception, const scripting::Ref<Object>& context)
{
    Internal_LogException(exception, context);
}

bool Debug::get_isDebugBuild()
{
    return g_DebugSlots.getIsDebugBuild()();
}

// The references match the registered script signature; the addresses passed on are valid only
// during the call.
void Debug::INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    g_DebugSlots.drawLine()(&start, &end, &color, duration, depthTest);
}

// The vectors and colour arrive by value, so the references handed on point to this method's own
// copies and the caller's variables can't be changed.
void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    INTERNAL_CALL_DrawLine(start, end, color, duration, depthTest);
}

// Leaves depth testing on, as do the other shorter overloads.
void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration)
{
    DrawLine(start, end, color, duration, true);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color)
{
    DrawLine(start, end, color, 0.0f, true);
}

// The full set of defaults: white, duration 0 and depth testing on.
void Debug::DrawLine(Vector3 start, Vector3 end)
{
    DrawLine(start, end, Color::get_white(), 0.0f, true);
}

// The direction is an offset, not a unit vector, so its length sets the length of the line. A
// start of (1, 0, 0) with direction (0, 2, 0) draws to (1, 2, 0).
void Debug::DrawRay(Vector3 start, Vector3 direction, Color color)
{
    DrawLine(start, Vector3::Add(start, direction), color, 0.0f, true);
}

void Debug::DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
{
    DrawLine(start, Vector3::Add(start, direction), color, duration, depthTest);
}
} // namespace QuarnEngine

using DebugValue = scripting::Value;
using DebugContext = const scripting::Ref<QuarnEngine::Object>&;
using DebugException = const scripting::Ref<System::Exception>&;
using QuarnEngine::Color;
using QuarnEngine::Vector3;

SCRIPT_REGISTER_CLASS(QuarnEngine::Debug, "QuarnEngine.dll", "QuarnEngine", "Debug")
{
    using QuarnEngine::Debug;
    c.Method<&Debug::Internal_Log>("Internal_Log", scripting::kMethodPrivate);
    c.Method<&Debug::Internal_LogException>("Internal_LogException", scripting::kMethodPrivate);
    // Overloads share a name, so the cast to an exact function type picks the one to register. A
    // new overload needs its own line with its own cast.
    c.Method<static_cast<void (*)(DebugValue)>(&Debug::Log)>("Log");
    c.Method<static_cast<void (*)(DebugValue, DebugContext)>(&Debug::Log)>("Log");
    c.Method<static_cast<void (*)(DebugValue)>(&Debug::LogError)>("LogError");
    c.Method<static_cast<void (*)(DebugValue, DebugContext)>(&Debug::LogError)>("LogError");
    c.Method<static_cast<void (*)(DebugValue)>(&Debug::LogWarning)>("LogWarning");
    c.Method<static_cast<void (*)(DebugValue, DebugContext)>(&Debug::LogWarning)>("LogWarning");
    c.Method<static_cast<void (*)(DebugException)>(&Debug::LogException)>("LogException");
    c.Method<static_cast<void (*)(DebugException, DebugContext)>(&Debug::LogException)>("LogException");
    c.Property<&Debug::get_isDebugBuild>("isDebugBuild");
    c.Method<&Debug::INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine", scripting::kMethodPrivate);
    // This overload and the three after it register under one name and differ in how many trailing
    // arguments they take.
    c.Method<static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&Debug::DrawLine)>("DrawLine");
    c.Method<static_cast<void (*)(Vector3, Vector3, Color, float)>(&Debug::DrawLine)>("DrawLine");
    c.Method<static_cast<void (*)(Vector3, Vector3, Color)>(&Debug::DrawLine)>("DrawLine");
    c.Method<static_cast<void (*)(Vector3, Vector3)>(&Debug::DrawLine)>("DrawLine");
    c.Method<static_cast<void (*)(Vector3, Vector3, Color)>(&Debug::DrawRay)>("DrawRay");
    c.Method<static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&Debug::DrawRay)>("DrawRay");
}
