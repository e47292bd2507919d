#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class Object;
}

namespace Quarn::StateMachine
{
class FsmInstance;

// Info lines in the engine log that name the frame, the machine or the object they concern.
class FsmLogUtil
{
public:
    static constexpr const char* kSeparator = " : ";

    // "<frame> : <text>" with the frame, else the text.
    static void Log(const std::string& text, bool withFrame);
    // "<text> : <owner object> : <machine>", or the text alone without a live owner object. Null
    // raises System.NullReferenceException.
    static void LogForMachine(const FsmInstance* machine, const std::string& text, bool withFrame);
    // "<object name> : <text>". Null raises System.NullReferenceException.
    static void LogForObject(const scripting::Ref<QuarnEngine::Object>& object, const std::string& text);
};
} // namespace Quarn::StateMachine
