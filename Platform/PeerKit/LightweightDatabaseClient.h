#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PeerKit/DatabaseTable.h"
#include "Platform/PeerKit/PeerPlugin.h"

namespace PeerKit
{
// Sends the database requests of a master server's tables from the peer it is attached to (high
// priority, reliable ordered, channel 0). The answers (78 with a table, 79 no such table, 80 wrong
// password) are ordinary packets of that peer. Each call answers false when nothing could go.
class LightweightDatabaseClient : public PeerPlugin
{
public:
    bool QueryTable(const std::string& tableName, const char* password, const std::vector<std::string>& columns,
                    const std::vector<uint32_t>& rowIds, const SystemAddress& target, bool broadcast);
    bool UpdateRow(const std::string& tableName, const char* password, uint8_t updateMode, bool hasRowId, uint32_t rowId,
                   const std::vector<DatabaseCellUpdate>& cells, const SystemAddress& target, bool broadcast);
    bool RemoveRow(const std::string& tableName, const char* password, uint32_t rowId, const SystemAddress& target, bool broadcast);
    // The three version bytes that queries and row updates carry (2, 0, 0 until set).
    void SetProtocolVersion(const uint8_t version[3]);

private:
    uint8_t m_ProtocolVersion[3] = {2, 0, 0};
};
} // namespace PeerKit
