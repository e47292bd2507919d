#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace System
{
class Exception;
}

// Signatures of the native implementations behind QuarnEngine.Application, QuarnEngine.Debug and
// QuarnEngine.PlayerPrefs. Strings cross as UTF-8 (null for the null string); none of these members
// raises a script exception.
namespace application_bindings
{
using ApplicationAction = void (*)();
using ApplicationGetBool = bool (*)();
using ApplicationGetInt = int32_t (*)();
using ApplicationGetString = std::string (*)();
using ApplicationSetBool = void (*)(bool value);
using ApplicationSetInt = void (*)(int32_t value);
using ApplicationTakeString = void (*)(const char* text);
using ApplicationStringToFloat = float (*)(const char* levelName);
using ApplicationStringToBool = bool (*)(const char* levelName);
using ApplicationCaptureScreenshot = void (*)(const char* fileName, int32_t superSize);
using ApplicationSetLogCallbackDefined = void (*)(bool defined, bool threaded);
// Null when the level cannot be loaded (after the logged reason).
using ApplicationLoadLevelAsync = scripting::Ref<scripting::ScriptObject> (*)(const char* levelName, int32_t index, bool additive,
                                                                              bool mustCompleteNextFrame);

using DebugDrawLine = void (*)(const void* start, const void* end, const void* color, float duration, bool depthTest);
// 0 log, 1 warning, 2 error; any other level is logged as an assertion.
using DebugLog = void (*)(int32_t level, const char* message, scripting::ScriptObject* context);
using DebugLogException = void (*)(System::Exception* exception, scripting::ScriptObject* context);

using PrefsTrySetInt = bool (*)(const char* key, int32_t value);
using PrefsTrySetFloat = bool (*)(const char* key, float value);
using PrefsTrySetString = bool (*)(const char* key, const char* value);
using PrefsGetIntValue = int32_t (*)(const char* key, int32_t defaultValue);
using PrefsGetFloatValue = float (*)(const char* key, float defaultValue);
using PrefsGetStringValue = std::string (*)(const char* key, const char* defaultValue);
using PrefsKeyQuery = bool (*)(const char* key);
using PrefsKeyAction = void (*)(const char* key);
using PrefsAction = void (*)();

// Where script log entries say they come from, and the line they give.
inline constexpr const char* kScriptLogSourceName = "Runtime/Bindings/ApplicationBindings.cpp";
inline constexpr int kScriptLogLine = 65;
} // namespace application_bindings
