/*
 * Turns script stacks and exception chains into readable text. The runtime's stack text is split
 * into frames, the frame of the asking operation is taken off the top, and the rest is formatted
 * one line each; the exception path puts the chain's own stack texts in front of that. A separate
 * pass cleans finished stack text line by line. Formatting and cleaning share one project folder,
 * which is cut from file paths and has to be set beforehand to have an effect.
 */
#include "Scripts/Engine/StackTraceUtility.h"

#include <array>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace QuarnEngine
{
namespace
{
constexpr const char* kOwnClassName = "QuarnEngine.StackTraceUtility";
// The frame format.
constexpr const char* kNamespaceSeparator = ".";
constexpr const char* kMethodSeparator = ".";
constexpr const char* kParametersOpen = " (";
constexpr const char* kParameterSeparator = ", ";
constexpr const char* kParametersClose = ")";
constexpr const char* kFileOpen = " [";
constexpr const char* kLineSeparator = ":";
constexpr const char* kFileClose = "]";
// Frames of the engine's log calls name no source: it would be the log call's own.
constexpr const char* kNoFileNamespace = "QuarnEngine";
constexpr const char* kNoFileType = "Debug";
// The exception texts.
constexpr const char* kRaisedAgainPrefix = "Raised again as ";
constexpr const char* kNullExceptionText = "ExtractStringFromException called with a null exception.";
constexpr const char* kNotAnExceptionText = "ExtractStringFromException called with an object that is not an exception.";
// The markers of the runtime's stack text ("  at Namespace.Type.Method ()" lines, trimmed here).
constexpr const char* kRuntimeInternalLine = "(wrapper ";
constexpr const char* kEngineFramesEnd = "--- engine frames ---";
constexpr const char* kSystemFrameCut = " (";
// Searched for anywhere in a line, not just at its start. "QuarnEngine.Debug.Log" therefore also
// catches longer names such as QuarnEngine.Debug.LogWarning.
constexpr std::array<const char*, 3> kEngineLogFrames = {"QuarnEngine.Debug.Log", "QuarnEngine.Debug.Internal_Log", "QuarnEngine.StackTraceUtility."};
constexpr const char* kFrameMarker = "at ";
constexpr const char* kOffsetMarker = " [0x";
constexpr const char* kUnknownLocation = " <unknown location>";
constexpr const char* kFileMarker = " in: ";
// Each prefix is listed with and without "at ", because lines are tested before that marker is
// removed.
constexpr std::array<const char*, 6> kSystemTypePrefixes = {"System.", "at System.", "scripting.", "at scripting.", "QuarnEngine.Internal.",
                                                             "at QuarnEngine.Internal."};

// Empty until SetProjectFolder is called; while it is empty, paths keep their full form.
std::string g_ProjectFolder;

// With a start position of 0, rfind can match only at the very beginning and does not search the
// rest of the text. An empty prefix matches every text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool EndsWith(const std::string& text, const char* suffix)
{
    // The size test must come first: with a text shorter than the suffix, the unsigned subtraction
    // would wrap around.
    const std::string end(suffix);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Trim(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    // Once one character that is not white space is known to exist, the search for the last one
    // below must succeed too.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

void RemoveAll(std::string& text, const std::string& part)
{
    // An empty part would be found at the same position again and again without shortening the
    // text, so the loop would never end. PostprocessStacktrace relies on this check when no
    // project folder is set.
    if (part.empty())
        return;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

bool IsSystemLine(const std::string& line)
{
    // Expects a trimmed line, since the prefixes are compared from the first character.
    for (const char* prefix : kSystemTypePrefixes)
        if (StartsWith(line, prefix))
            return true;
    return false;
}

// "Type: message", or the type alone for a message of white space.
std::string DescribeException(const System::Exception& exception)
{
    std::string text = exception.GetClassName();
    // Trimming only decides whether there is a message; the text appended is the untrimmed one.
    if (!Trim(exception.GetMessage()).empty())
        text += ": " + exception.GetMessage();
    return text;
}
// The current stack without the frame of the operation asking for it, when a script call put one there
// (it is then the innermost); the frames of whoever called that operation stay, this class's included.
std::vector<StackTraceUtility::Frame> StackTraceCallerFrames(const char* operation)
{
    std::vector<StackTraceUtility::Frame> frames = StackTraceUtility::CurrentFrames();
    // Only the front frame is compared, by full class name and method name, so operation must be
    // spelled exactly as the stack spells the calling method. If a C++ caller left no such frame,
    // nothing is removed.
    if (!frames.empty() && frames.front().nameSpace + "." + frames.front().typeName == kOwnClassName && frames.front().methodName == operation)
        frames.erase(frames.begin());
    return frames;
}
} // namespace

std::vector<StackTraceUtility::Frame> StackTraceUtility::CurrentFrames()
{
    std::vector<Frame> frames;
    const std::string text = scripting::CurrentScriptStackTrace();
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        // Drops the three characters of "at ". "at Game.Level.Door.Open ()" then splits at its
        // last two dots into namespace Game.Level, type Door and method Open.
        if (StartsWith(line, kFrameMarker))
            line.erase(0, 3);
        // Without a parameter list, open is npos and substr takes the whole line.
        const size_t open = line.find(" (");
        const std::string qualified = line.substr(0, open);
        const size_t methodDot = qualified.rfind('.');
        Frame frame;
        // A line without a dot still adds a frame, with its names left empty; FormatStackTrace
        // skips such frames.
        if (methodDot != std::string::npos)
        {
            const std::string type = qualified.substr(0, methodDot);
            frame.methodName = qualified.substr(methodDot + 1);
            // A type without a dot is in no namespace, so the whole text is the type name.
            const size_t typeDot = type.rfind('.');
            frame.typeName = typeDot == std::string::npos ? type : type.substr(typeDot + 1);
            frame.nameSpace = typeDot == std::string::npos ? std::string() : type.substr(0, typeDot);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string StackTraceUtility::FormatStackTrace(const std::vector<Frame>& frames)
{
    std::string text;
    text.reserve(255);
    for (const Frame& frame : frames)
    {
        if (frame.typeName.empty() || frame.methodName.empty())
            continue;
        if (!frame.nameSpace.empty())
            text += frame.nameSpace + kNamespaceSeparator;
        text += frame.typeName + kMethodSeparator + frame.methodName + kParametersOpen;
        // The separator goes before every parameter but the first, giving "(Int32, String)" for
        // two and "()" for none.
        for (size_t i = 0; i < frame.parameterTypes.size(); ++i)
            text += (i == 0 ? "" : kParameterSeparator) + frame.parameterTypes[i];
        text += kParametersClose;
        if (!frame.fileName.empty() && !(frame.typeName == kNoFileType && frame.nameSpace == kNoFileNamespace))
        {
            std::string file = frame.fileName;
            if (!g_ProjectFolder.empty() && StartsWith(file, g_ProjectFolder.c_str()))
                file.erase(0, g_ProjectFolder.size());
            text += kFileOpen + file + kLineSeparator + std::to_string(frame.line) + kFileClose;
        }
        text += '\n';
    }
    return text;
}

std::string StackTraceUtility::ExtractStackTrace()
{
    return FormatStackTrace(StackTraceCallerFrames("ExtractStackTrace"));
}

std::string StackTraceUtility::ExtractStringFromException(const scripting::Ref<scripting::ScriptObject>& exception)
{
    std::string message, stackTrace;
    ExtractStringFromExceptionInternal(exception, message, stackTrace);
    return message + "\n" + stackTrace;
}

void StackTraceUtility::ExtractStringFromExceptionInternal(const scripting::Ref<scripting::ScriptObject>& exception, std::string& message,
                                                           std::string& stackTrace)
{
    if (!exception)
        throw System::ArgumentException(kNullExceptionText);
    // The script object may be of any class; the cast both checks that it is an exception and
    // gives access to its members.
    const auto* current = dynamic_cast<const System::Exception*>(exception.Get());
    if (current == nullptr)
        throw System::ArgumentException(kNotAnExceptionText);
    std::string collected = current->GetStackTrace();
    std::string text;
    text.reserve(collected.empty() ? 512 : 2 * collected.size());
    // Walks from the outermost exception inwards. message is overwritten on each pass and ends as
    // the innermost description, while the stack texts are put in front. For A with inner B,
    // collected becomes B's stack, then "Raised again as A", then A's stack.
    while (current != nullptr)
    {
        message = DescribeException(*current);
        const System::Exception* inner = current->GetInnerException();
        if (inner != nullptr)
        {
            collected = kRaisedAgainPrefix + message + "\n" + collected;
            collected = inner->GetStackTrace() + "\n" + collected;
        }
        current = inner;
    }
    text += collected;
    text += '\n';
    // The stack at the time of this call follows the exceptions' own stacks. The name passed has
    // to be this method's own, or its frame would stay in the text.
    text += FormatStackTrace(StackTraceCallerFrames("ExtractStringFromExceptionInternal"));
    stackTrace = std::move(text);
}

std::string StackTraceUtility::PostprocessStacktrace(const std::string& text, bool strip)
{
    std::string result;
    result.reserve(text.size());
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes the end position, so "a\n" gives the lines "a" and "", and an empty
    // text gives one empty line. The loop ends because start moves past the last line end each
    // time.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // All lines are trimmed before the main loop, because the system-frame test there also looks
    // at the following line.
    for (std::string& line : lines)
        line = Trim(line);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        if (line.empty() || line[0] == '\n' || StartsWith(line, kRuntimeInternalLine))
            continue;
        if (strip)
        {
            if (StartsWith(line, kEngineFramesEnd))
                break;
            // In a run of system lines, those followed by another system line are dropped, and the
            // last of the run is kept without its parameter list. The very last line of the text
            // has no successor and skips this test.
            if (i + 1 < lines.size() && IsSystemLine(line))
            {
                if (IsSystemLine(lines[i + 1]))
                    continue;
                const size_t cut = line.find(kSystemFrameCut);
                if (cut != std::string::npos)
                    line.erase(cut);
            }
        }
        bool engineLog = false;
        // This check does not depend on strip, unlike the one for lines enclosed in brackets.
        for (const char* marker : kEngineLogFrames)
            engineLog = engineLog || line.find(marker) != std::string::npos;
        if (engineLog || (strip && StartsWith(line, "[") && EndsWith(line, kFileClose)))
            continue;
        if (StartsWith(line, kFrameMarker))
            line.erase(0, 3);
        // Removes the offset with its leading space and closing bracket: "Door.Open () [0x0001a]
        // in: A.cs:5" becomes "Door.Open () in: A.cs:5". A marker that is never closed is left in
        // place.
        if (const size_t offset = line.find(kOffsetMarker); offset != std::string::npos)
            if (const size_t close = line.find(kFileClose, offset); close != std::string::npos)
                line.erase(offset, close - offset + 1);
        RemoveAll(line, kUnknownLocation);
        // Happens before the backslashes are turned, so the folder is matched against the
        // separators the incoming text uses.
        RemoveAll(line, g_ProjectFolder);
        for (char& c : line)
            if (c == '\\')
                c = '/';
        // Rewrites the last file marker into the form FormatStackTrace uses, so "Door.Open () in:
        // A.cs:5" becomes "Door.Open () [A.cs:5]".
        if (const size_t file = line.rfind(kFileMarker); file != std::string::npos)
        {
            line.replace(file, std::string(kFileMarker).size(), kFileOpen);
            line += kFileClose;
        }
        result += line;
        result += '\n';
    }
    return result;
}

void StackTraceUtility::SetProjectFolder(const std::string& folder) { g_ProjectFolder = folder; }
const std::string& StackTraceUtility::GetProjectFolder() { return g_ProjectFolder; }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::StackTraceUtility, "QuarnEngine.dll", "QuarnEngine", "StackTraceUtility")
{
    using QuarnEngine::StackTraceUtility;
    // The class and method names registered here are the ones StackTraceCallerFrames looks for at
    // the top of the stack.
    c.Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace");
    c.Method<&StackTraceUtility::ExtractStringFromException>("ExtractStringFromException");
    c.Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal", scripting::kMethodPrivate);
    c.Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace", scripting::kMethodPrivate);
    c.Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder", scripting::kMethodPrivate);
}
