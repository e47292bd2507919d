#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Networking/NetworkPayloads.h"

namespace QuarnEngine::Networking
{
// Script class name to the channel its state and calls travel on. The library installs none; a
// program that wants client and server to check their channels installs one on both sides.
class ScriptChannelTable final : public scripting::ScriptObject
{
public:
    // The installed table, or null.
    static ScriptChannelTable* Installed();
    static void Install(const scripting::Ref<ScriptChannelTable>& table);

    // Counts, then each received entry against the local map and the channel count; the first
    // mismatch logs its error and the dump and answers false.
    bool Validate(const scripting::Ref<ScriptChannelsPayload::EntryArray>& entries, int32_t channelCount) const;
    // Every local entry, then every received one, ungated.
    void Dump(const scripting::Ref<ScriptChannelsPayload::EntryArray>& entries) const;
    std::map<std::string, int32_t>& Scripts() { return m_Scripts; }

private:
    std::map<std::string, int32_t> m_Scripts;
};
} // namespace QuarnEngine::Networking
