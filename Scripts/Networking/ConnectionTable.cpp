/*
 * Keeps the server's peer connections in two lists and maps one signed id onto them: ids from zero
 * up index the transport list, negative ids index the loopback list. Removal empties an entry and
 * never erases it, so the ids of the other connections stay valid. Code that walks the ids from 0
 * to Count() - 1 must therefore expect null entries.
 */
#include "Scripts/Networking/ConnectionTable.h"

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
void ConnectionTableWarn(const std::string& text)
{
    if (NetworkLogLevel::WarningsEnabled())
        NetworkLogLevel::WriteWarning(text);
}
} // namespace

// The list grows on demand: id 5 in a list of two resizes it to six and leaves slots 2 to 4 null.
// Unlike AddLoopback, this does not write the id into the connection.
int32_t ConnectionTable::Add(int32_t connectionId, const Entry& connection)
{
    if (connectionId < 0)
    {
        ConnectionTableWarn("ConnectionTable: cannot add connection " + std::to_string(connectionId));
        return -1;
    }
    // A slot that Remove has emptied counts as free, so a transport id can be used again.
    if (connectionId < Count() && m_Connections[static_cast<size_t>(connectionId)] != nullptr)
    {
        ConnectionTableWarn("ConnectionTable: connection " + std::to_string(connectionId) + " is already in use");
        return -1;
    }
    if (connectionId >= Count())
        m_Connections.resize(static_cast<size_t>(connectionId) + 1);
    m_Connections[static_cast<size_t>(connectionId)] = connection;
    return connectionId;
}

int32_t ConnectionTable::AddLoopback(const Entry& connection)
{
    m_Loopback.push_back(connection);
    // Taken after the push, so the first entry gets -1 and the third -3. Emptied entries still
    // count, which keeps a loopback id from being given out twice.
    const int32_t id = -static_cast<int32_t>(m_Loopback.size());
    if (connection != nullptr)
        connection->connectionId = id;
    return id;
}

ConnectionTable::Entry ConnectionTable::Get(int32_t connectionId) const
{
    if (connectionId < 0)
    {
        // Id -1 maps to index 0 and -3 to index 2. Widening to 64 bits comes first because the
        // negation of the lowest int32 value does not fit in 32 bits.
        const size_t index = static_cast<size_t>(-static_cast<int64_t>(connectionId)) - 1;
        return index < m_Loopback.size() ? m_Loopback[index] : nullptr;
    }
    if (connectionId >= Count())
    {
        ConnectionTableWarn("ConnectionTable: no connection " + std::to_string(connectionId));
        return nullptr;
    }
    return m_Connections[static_cast<size_t>(connectionId)];
}

ConnectionTable::Entry ConnectionTable::Peek(int32_t connectionId) const
{
    if (connectionId < 0 || connectionId >= Count())
        return nullptr;
    return m_Connections[static_cast<size_t>(connectionId)];
}

void ConnectionTable::Remove(int32_t connectionId)
{
    if (connectionId < 0)
    {
        const size_t index = static_cast<size_t>(-static_cast<int64_t>(connectionId)) - 1;
        if (index < m_Loopback.size())
            m_Loopback[index] = nullptr;
        return;
    }
    if (connectionId >= Count())
    {
        ConnectionTableWarn("ConnectionTable: cannot remove connection " + std::to_string(connectionId));
        return;
    }
    m_Connections[static_cast<size_t>(connectionId)] = nullptr;
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::ConnectionTable, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "ConnectionTable")
{
    using QuarnEngine::Networking::ConnectionTable;
    c.Property<&ConnectionTable::Count>("Count").Property<&ConnectionTable::LoopbackIndex>("LoopbackIndex");
    c.Method<&ConnectionTable::Add>("Add").Method<&ConnectionTable::AddLoopback>("AddLoopback").Method<&ConnectionTable::Get>("Get");
    c.Method<&ConnectionTable::Peek>("Peek").Method<&ConnectionTable::Remove>("Remove");
}
