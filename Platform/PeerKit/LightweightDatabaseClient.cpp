/*
 * Turns table queries, row updates and row removals into messages and sends them through the
 * attached peer. A public call fills a request struct, has the matching writer serialize it into a
 * BitStream, and hands that to one shared send helper. No request is remembered, so whoever reads
 * the peer's packets has to match the answers.
 */
#include "Platform/PeerKit/LightweightDatabaseClient.h"

#include <cstring>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/Peer.h"

namespace PeerKit
{
namespace
{
bool SendDatabaseRequest(Peer* peer, const BitStream& message, const SystemAddress& target, bool broadcast)
{
    // True means the peer took the message, not that a server answered. With broadcast set, target
    // is the one partner left out, and the result is true even when nobody else is connected.
    return peer != nullptr && peer->Send(message, kPriorityHigh, kReliableOrdered, 0, target, broadcast);
}
} // namespace

bool LightweightDatabaseClient::QueryTable(const std::string& tableName, const char* password, const std::vector<std::string>& columns,
                                           const std::vector<uint32_t>& rowIds, const SystemAddress& target, bool broadcast)
{
    DatabaseQueryRequest request;
    std::memcpy(request.version, m_ProtocolVersion, sizeof(m_ProtocolVersion));
    request.table = tableName;
    // Null and empty both mean no password; the null test also guards the string assignment, which
    // needs a real pointer.
    request.hasPassword = password != nullptr && password[0] != '\0';
    if (request.hasPassword)
        request.password = password;
    request.columns = columns;
    request.rowIds = rowIds;
    BitStream message;
    WriteDatabaseQuery(request, message);
    return SendDatabaseRequest(m_Peer, message, target, broadcast);
}

bool LightweightDatabaseClient::UpdateRow(const std::string& tableName, const char* password, uint8_t updateMode, bool hasRowId,
                                          uint32_t rowId, const std::vector<DatabaseCellUpdate>& cells, const SystemAddress& target,
                                          bool broadcast)
{
    DatabaseUpdateRequest request;
    std::memcpy(request.version, m_ProtocolVersion, sizeof(m_ProtocolVersion));
    request.table = tableName;
    request.hasPassword = password != nullptr && password[0] != '\0';
    if (request.hasPassword)
        request.password = password;
    request.updateMode = updateMode;
    request.hasRowId = hasRowId;
    request.rowId = rowId;
    request.cells = cells;
    BitStream message;
    WriteDatabaseUpdate(request, message);
    return SendDatabaseRequest(m_Peer, message, target, broadcast);
}

bool LightweightDatabaseClient::RemoveRow(const std::string& tableName, const char* password, uint32_t rowId, const SystemAddress& target,
                                          bool broadcast)
{
    DatabaseRemoveRequest request;
    request.table = tableName;
    request.hasPassword = password != nullptr && password[0] != '\0';
    if (request.hasPassword)
        request.password = password;
    request.rowId = rowId;
    BitStream message;
    WriteDatabaseRemove(request, message);
    return SendDatabaseRequest(m_Peer, message, target, broadcast);
}

void LightweightDatabaseClient::SetProtocolVersion(const uint8_t version[3])
{
    // The array parameter is really a pointer, so the size comes from the member: the caller must
    // supply three readable bytes.
    std::memcpy(m_ProtocolVersion, version, sizeof(m_ProtocolVersion));
}
} // namespace PeerKit
