#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// The stack-trace texts the engine attaches to log entries and script exceptions; the script bridge
// calls these by name. A frame reads "Namespace.Type.Method (ParameterTypes)", with " [file:line]"
// when the frame knows its source (the script runtime's frames know neither their parameter types nor
// their source, so those parts stay empty). One line per frame, innermost first.
class StackTraceUtility : public scripting::ScriptObject
{
public:
    struct Frame
    {
        std::string nameSpace;
        std::string typeName; // empty: the frame has no declaring type and is left out
        std::string methodName;
        std::vector<std::string> parameterTypes;
        std::string fileName; // empty: no source information
        int32_t line = 0;
    };

    // The calling thread's script stack, without the frame of this operation itself.
    static std::string ExtractStackTrace();
    static std::string FormatStackTrace(const std::vector<Frame>& frames);
    // The runtime's stack of this thread as frames, innermost first.
    static std::vector<Frame> CurrentFrames();

    // The message, a line break and the stack text of ExtractStringFromExceptionInternal.
    static std::string ExtractStringFromException(const scripting::Ref<scripting::ScriptObject>& exception);
    // The innermost exception's "Type: message" and the collected stack texts of the chain, each outer
    // exception's prefixed by "Raised again as <its message>", followed by the current stack. A null
    // argument or one that is not an exception raises System.ArgumentException.
    static void ExtractStringFromExceptionInternal(const scripting::Ref<scripting::ScriptObject>& exception, std::string& message,
                                                   std::string& stackTrace);
    // The stack text as the log listener shows it: lines trimmed, empty and runtime-internal lines
    // dropped; with the strip flag, the engine's logging frames and runs of system frames go too.
    static std::string PostprocessStacktrace(const std::string& text, bool stripEngineInternalInformation);
    static void SetProjectFolder(const std::string& folder);
    static const std::string& GetProjectFolder();
};
} // namespace QuarnEngine
