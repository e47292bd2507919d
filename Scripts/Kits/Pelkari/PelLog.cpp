/*
 * Sends the sprite GUI's messages to the engine's log through one function, Write. The once-only
 * forms pass through WriteOnce, which first looks the message up in a list shared by all levels
 * and contexts. Internal errors skip that list and so repeat, and a failed assertion throws
 * instead of logging.
 */
#include "Scripts/Kits/Pelkari/PelLog.h"

#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"

namespace PelLevelManager
{
namespace
{
// The messages logged once already. A list compared by equality: there are few, and the messages'
// own equality decides membership.
std::vector<scripting::Value>& PelLoggedMessages()
{
    // Built on first use; nothing here removes entries, so messages with changing text make the
    // list and each search longer.
    static std::vector<scripting::Value> s_Logged;
    return s_Logged;
}

} // namespace

void PelLog::WriteOnce(int level, const scripting::Value& message, const scripting::Ref<QuarnEngine::Object>& context)
{
    // Level and context take no part in the comparison: a text logged once as info also silences
    // the same text as an error, even for another object.
    for (const scripting::Value& logged : PelLoggedMessages())
        if (logged.Equals(message))
            return;
    // Recorded before it is written, so the same message raised again during the write is already
    // found.
    PelLoggedMessages().push_back(message);
    Write(level, message.IsNull() ? std::string(QuarnEngine::Debug::kNullMessageText) : message.ToString(), context);
}

void PelLog::Assert(bool condition, const std::string& text)
{
    // The text arrives as a finished string, so callers pay for building it even when the
    // condition holds.
    if (!condition)
        throw PelAssertionException(text);
}

void PelLog::LogOnce(const scripting::Value& message, const scripting::Ref<QuarnEngine::Object>& context) { WriteOnce(0, message, context); }
#if !PEL_BAR_KIT_INSTANCE
void PelLog::LogOnce(const scripting::Value& message) { WriteOnce(0, message, nullptr); }
void PelLog::WarningOnce(const scripting::Value& message) { WriteOnce(1, message, nullptr); }
void PelLog::WarningOnce(const scripting::Value& message, const scripting::Ref<QuarnEngine::Object>& context) { WriteOnce(1, message, context); }
void PelLog::ErrorOnce(const scripting::Value& message) { WriteOnce(2, message, nullptr); }
void PelLog::ErrorOnce(const scripting::Value& message, const scripting::Ref<QuarnEngine::Object>& context) { WriteOnce(2, message, context); }

void PelLog::InternalError(const std::string& text) { Write(2, kInternalErrorPrefix + text); }
void PelLog::InternalError(const std::string& text, const scripting::Ref<QuarnEngine::Object>& context) { Write(2, kInternalErrorPrefix + text, context); }
#endif

void PelLog::Write(int level, const std::string& text, const scripting::Ref<QuarnEngine::Object>& context)
{
    QuarnEngine::Debug::Internal_Log(level, text, context);
}

void PelTrace::Trace(const scripting::Value&, const std::string&) {}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelAssertionException, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelAssertionException")
{
    c.Base<System::Exception>();
    c.Constructor<std::string>();
}
