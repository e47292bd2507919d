/*
 * Checks a received list of script channels against the local name-to-channel map and logs where
 * they disagree. One process-wide reference holds the installed table, and Install replaces it for
 * later Installed calls. Validate stops at the first disagreement it detects and hands the same
 * list to Dump, so the log shows both sides whole.
 */
#include "Scripts/Networking/ScriptChannelTable.h"

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
// The function-local static is built on first use, so static initialisers elsewhere can call
// Install in any order. Returning a reference lets Install assign to it.
scripting::Ref<ScriptChannelTable>& InstalledScriptChannelTable()
{
    static scripting::Ref<ScriptChannelTable> s_Table;
    return s_Table;
}

void ScriptChannelError(const std::string& text)
{
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError(text);
}
} // namespace

ScriptChannelTable* ScriptChannelTable::Installed() { return InstalledScriptChannelTable().Get(); }
void ScriptChannelTable::Install(const scripting::Ref<ScriptChannelTable>& table) { InstalledScriptChannelTable() = table; }

bool ScriptChannelTable::Validate(const scripting::Ref<ScriptChannelsPayload::EntryArray>& entries, int32_t channelCount) const
{
    // A null array counts as zero entries, so it passes against an empty local map.
    const int32_t received = entries != nullptr ? entries->Length() : 0;
    if (static_cast<size_t>(received) != m_Scripts.size())
    {
        ScriptChannelError("Script channel tables differ in size: " + std::to_string(m_Scripts.size()) + " here, " + std::to_string(received) +
                           " received");
        // Dump does not look at the error level, so both tables are logged even when the error
        // line is suppressed.
        Dump(entries);
        return false;
    }
    for (int32_t i = 0; i < received; ++i)
    {
        // The dereference needs no null test: a null array gives received 0 and the loop never
        // runs.
        const ScriptChannelEntry& entry = (*entries)[i];
        if (NetworkLogLevel::DebugEnabled())
            NetworkLogLevel::WriteNote("Script channel " + entry.scriptName + " : " + std::to_string(entry.channel));
        const auto local = m_Scripts.find(entry.scriptName);
        if (local != m_Scripts.end() && local->second != entry.channel)
        {
            ScriptChannelError("Script " + entry.scriptName + " uses channel " + std::to_string(local->second) + " here and " +
                               std::to_string(entry.channel) + " on the server");
            Dump(entries);
            return false;
        }
        // Channels count from zero: with channelCount 3, channel 2 passes and channel 3 is
        // refused.
        if (entry.channel >= channelCount)
        {
            ScriptChannelError("Script " + entry.scriptName + " uses channel " + std::to_string(entry.channel) + ", which is not configured");
            Dump(entries);
            return false;
        }
    }
    return true;
}

void ScriptChannelTable::Dump(const scripting::Ref<ScriptChannelsPayload::EntryArray>& entries) const
{
    for (const auto& [name, channel] : m_Scripts)
        NetworkLogLevel::WriteNote("local script channel: " + name + " : " + std::to_string(channel));
    // Validate can pass null here after a size mismatch; the local entries are already logged by
    // then.
    if (entries == nullptr)
        return;
    for (const ScriptChannelEntry& entry : *entries)
        NetworkLogLevel::WriteNote("received script channel: " + entry.scriptName + " : " + std::to_string(entry.channel));
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::ScriptChannelTable, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "ScriptChannelTable")
{
    using QuarnEngine::Networking::ScriptChannelTable;
    c.Method<&ScriptChannelTable::Validate>("Validate").Method<&ScriptChannelTable::Dump>("Dump");
}
