// The master server the legacy layer's tests register with and query, on 127.0.0.1: a peer keeping
// one table per game type (the eight host columns as the first update names them, and a ninth, the
// registering peer's GUID), answering queries with the table (78) or 79, updates with the row's
// identifier (200), removals silently. Every request is printed as one line on standard output.
//
//   TestMasterServer [--port P] [--seconds S] [--message TEXT] [--redirect MASTER_PORT FACILITATOR_PORT]
//
// --message sends TEXT (202) to every peer that connects; --redirect answers the first registration
// with a redirect (201) to those ports on 127.0.0.1.
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/DatabaseTable.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/Core/EngineCore.h"

using namespace PeerKit;

namespace
{
volatile std::sig_atomic_t g_MasterServerStop = 0;
void StopMasterServer(int) { g_MasterServerStop = 1; }

std::string DescribeCells(const std::vector<DatabaseCellUpdate>& cells)
{
    std::string text;
    for (const DatabaseCellUpdate& cell : cells)
    {
        if (!text.empty())
            text += ";";
        text += cell.columnName + "=";
        if (cell.cell.isEmpty)
            text += "<empty>";
        else if (cell.type == kDatabaseNumeric)
        {
            char number[32];
            std::snprintf(number, sizeof(number), "%g", cell.cell.number);
            text += number;
        }
        else if (cell.type == kDatabaseString)
            text += cell.cell.bytes;
        else
            text += "<" + std::to_string(cell.cell.bytes.size()) + " bytes:" + std::string(cell.cell.bytes.c_str()) + ">";
    }
    return text;
}

struct MasterServer
{
    Peer peer;
    std::map<std::string, DatabaseTable> tables;
    uint32_t nextRow = 1;
    std::string message;
    uint16_t redirectMaster = 0, redirectFacilitator = 0;
    bool redirected = false;

    void Reply(const BitStream& reply, const SystemAddress& to) { peer.Send(reply, kPriorityHigh, kReliableOrdered, 0, to, false); }

    void Update(const Packet& packet, BitStream& stream)
    {
        DatabaseUpdateRequest update;
        if (!ReadDatabaseUpdate(stream, update))
        {
            std::printf("BAD UPDATE\n");
            return;
        }
        DatabaseTable& table = tables[update.table];
        if (table.columns.empty())
        {
            for (const DatabaseCellUpdate& cell : update.cells)
                table.columns.push_back({cell.columnName, cell.type});
            table.columns.push_back({"GUID", kDatabaseString});
        }
        DatabaseTable::Row* row = nullptr;
        for (DatabaseTable::Row& existing : table.rows)
            if (update.hasRowId && existing.rowId == update.rowId)
                row = &existing;
        const bool added = row == nullptr;
        if (added)
        {
            table.rows.push_back({});
            row = &table.rows.back();
            row->rowId = update.hasRowId ? update.rowId : nextRow++;
            row->cells.resize(table.columns.size());
        }
        for (const DatabaseCellUpdate& cell : update.cells)
        {
            const int column = table.ColumnIndex(cell.columnName);
            if (column >= 0 && table.columns[static_cast<size_t>(column)].type == cell.type)
                row->cells[static_cast<size_t>(column)] = cell.cell;
        }
        row->cells.back() = DatabaseCell::Text(packet.guid.ToString());
        std::printf("UPDATE %s version=%d.%d.%d row=%s%u %s\n", update.table.c_str(), update.version[0], update.version[1],
                    update.version[2], update.hasRowId ? "" : "new:", row->rowId, DescribeCells(update.cells).c_str());
        if (added)
        {
            BitStream reply;
            reply.Write(static_cast<uint8_t>(200));
            reply.Write(row->rowId);
            Reply(reply, packet.systemAddress);
        }
        if (redirectMaster != 0 && !redirected)
        {
            redirected = true;
            BitStream redirect;
            redirect.Write(static_cast<uint8_t>(201));
            WriteSystemAddress(redirect, SystemAddress(htonl(INADDR_LOOPBACK), redirectMaster));
            WriteSystemAddress(redirect, SystemAddress(htonl(INADDR_LOOPBACK), redirectFacilitator));
            Reply(redirect, packet.systemAddress);
            std::printf("REDIRECTED %u %u\n", redirectMaster, redirectFacilitator);
        }
    }

    void Handle(const Packet& packet)
    {
        BitStream stream(packet.data + 1, packet.length - 1, false);
        switch (packet.data[0])
        {
        case kMsgNewIncomingConnection:
            std::printf("CONNECTED %s\n", packet.systemAddress.ToString().c_str());
            if (!message.empty())
            {
                BitStream reply;
                reply.Write(static_cast<uint8_t>(202));
                reply.Write(static_cast<int32_t>(message.size()));
                reply.WriteBytes(message.data(), message.size());
                Reply(reply, packet.systemAddress);
            }
            break;
        case kMsgDisconnectionNotification:
        case kMsgConnectionLost:
            std::printf("DISCONNECTED %s\n", packet.systemAddress.ToString().c_str());
            break;
        case kMsgDatabaseQuery:
        {
            DatabaseQueryRequest query;
            if (!ReadDatabaseQuery(stream, query))
            {
                std::printf("BAD QUERY\n");
                break;
            }
            std::printf("QUERY %s\n", query.table.c_str());
            BitStream reply;
            auto found = tables.find(query.table);
            if (found == tables.end())
                reply.Write(static_cast<uint8_t>(kMsgDatabaseUnknownTable));
            else
            {
                reply.Write(static_cast<uint8_t>(kMsgDatabaseQueryReply));
                found->second.Serialize(reply);
            }
            Reply(reply, packet.systemAddress);
            break;
        }
        case kMsgDatabaseUpdateRow:
            Update(packet, stream);
            break;
        case kMsgDatabaseRemoveRow:
        {
            DatabaseRemoveRequest remove;
            if (!ReadDatabaseRemove(stream, remove))
            {
                std::printf("BAD REMOVE\n");
                break;
            }
            DatabaseTable& table = tables[remove.table];
            for (auto it = table.rows.begin(); it != table.rows.end(); ++it)
                if (it->rowId == remove.rowId)
                {
                    table.rows.erase(it);
                    break;
                }
            std::printf("REMOVE %s %u\n", remove.table.c_str(), remove.rowId);
            break;
        }
        default:
            std::printf("OTHER %d\n", packet.data[0]);
            break;
        }
    }
};
} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGTERM, &StopMasterServer);
    std::signal(SIGINT, &StopMasterServer);
    StartEngineCore(argc, argv);
    PeerKit::SetLoopbackOnly(true);
    uint16_t port = 0;
    double seconds = 30.0;
    auto* server = new MasterServer();
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--port" && i + 1 < argc)
            port = static_cast<uint16_t>(std::atoi(argv[++i]));
        else if (option == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (option == "--message" && i + 1 < argc)
            server->message = argv[++i];
        else if (option == "--redirect" && i + 2 < argc)
        {
            server->redirectMaster = static_cast<uint16_t>(std::atoi(argv[++i]));
            server->redirectFacilitator = static_cast<uint16_t>(std::atoi(argv[++i]));
        }
    }
    if (!server->peer.Startup(32, 1, port, "127.0.0.1"))
    {
        std::printf("MASTER FAILED port %u\n", port);
        delete server;
        StopEngineCore();
        return 1;
    }
    server->peer.SetMaximumIncomingConnections(30);
    std::printf("MASTER LISTENING %u\n", server->peer.GetInternalID().port);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!g_MasterServerStop && std::chrono::steady_clock::now() < end)
    {
        while (Packet* packet = server->peer.Receive())
        {
            server->Handle(*packet);
            server->peer.DeallocatePacket(packet);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server->peer.Shutdown(100);
    delete server;
    std::printf("MASTER STOPPED\n");
    StopEngineCore();
    return 0;
}
