/*
 * Talks to the master server over two connections: host lists are queried through m_Peer and
 * m_QueryClient, while this game's own row goes through the network manager's peer and
 * m_UpdateClient. A request made without a connection starts one, and a pending flag lets
 * ProcessPacket repeat it once the connection is accepted. NetworkUpdate refreshes a registered
 * row and reads m_Peer's packets. m_HostCells holds the row built last, and m_RowID the server's
 * identifier for it, or -1.
 */
#include "Runtime/Networking/Legacy/MasterServerInterface.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/LightweightDatabaseClient.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/LocalAddress.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkServiceSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(MasterServerInterface, kConcreteClass);

using PeerKit::BitStream;
using PeerKit::DatabaseCell;
using PeerKit::DatabaseCellUpdate;
using PeerKit::SystemAddress;

namespace
{
// The host row's columns, in row order; the master server adds the GUID as a ninth.
enum HostColumn
{
    // The values index both the cells sent and the rows read back, so the name and type tables
    // below must keep the same order.
    kHostNat,
    kHostGameName,
    kHostConnectedPlayers,
    kHostPlayerLimit,
    kHostPasswordProtected,
    kHostIPAddress,
    kHostPort,
    kHostComment,
    kHostGUID,
    kHostColumnCount,
};

const char* const kHostColumnNames[kHostColumnCount - 1] = {"NAT",        "Game name", "Connected players", "Player limit",
                                                            "Password protected", "IP address", "Port", "Comment"};
// Has nine entries where the name table has eight: the row sent ends before the GUID, but
// ReadHostList checks the type of the GUID column as well.
const PeerKit::DatabaseColumnType kHostColumnTypes[kHostColumnCount] = {
    PeerKit::kDatabaseNumeric, PeerKit::kDatabaseString, PeerKit::kDatabaseNumeric, PeerKit::kDatabaseNumeric, PeerKit::kDatabaseNumeric,
    PeerKit::kDatabaseBinary,  PeerKit::kDatabaseNumeric, PeerKit::kDatabaseString, PeerKit::kDatabaseString};

// A stored number as an int: not-a-number is 0, and anything out of range stops at the bound.
int32_t HostNumber(const DatabaseCell& cell)
{
    // Casting not-a-number or an out-of-range double to an integer is undefined, so these cases
    // are settled before the cast. 3000000000 gives 2147483647, and 2.9 gives 2.
    if (cell.isEmpty || std::isnan(cell.number))
        return 0;
    if (cell.number >= 2147483647.0)
        return 2147483647;
    if (cell.number <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(cell.number);
}

bool SameCell(const DatabaseCellUpdate& a, const DatabaseCellUpdate& b)
{
    return a.columnName == b.columnName && a.type == b.type && a.cell.isEmpty == b.cell.isEmpty && a.cell.number == b.cell.number &&
           a.cell.bytes == b.cell.bytes;
}

void MasterServerGate(int level, int mode, const char* format, ...) __attribute__((format(printf, 3, 4)));
void MasterServerGate(int level, int mode, const char* format, ...)
{
    // A message passes when the debug level is at least its own: at level 1, errors (0) and infos
    // (1) are reported and log lines (2) are not. Without a network manager everything is
    // reported.
    const NetworkManager* network = GetNetworkManagerPtr();
    if (network != nullptr && network->GetDebugLevel() < level)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatToStringV(format, args);
    va_end(args);
    ReportMessage(text.c_str(), 0, "", 0, mode, 0);
}
#define MasterServerError(...) MasterServerGate(0, kLogModeError, __VA_ARGS__)
#define MasterServerInfo(...) MasterServerGate(1, kLogModeInfo, __VA_ARGS__)
#define MasterServerLog(...) MasterServerGate(2, kLogModeInfo, __VA_ARGS__)

size_t MasterServerIDOffset(const PeerKit::Packet& packet)
{
    // Behind a leading timestamp the real message ID is at byte 9, which takes at least 10 bytes.
    // A shorter packet is dispatched on its first byte.
    return packet.length >= 10 && packet.data[0] == PeerKit::kMsgTimestamp ? 9 : 0;
}
} // namespace

MasterServerInterface* GetMasterServerInterfacePtr()
{
    GameManager* manager = GetGlobalManager(kMasterServerInterfaceSlot);
    // The class ID is compared before the cast, so a slot that holds some other manager gives null
    // and not a wrongly typed pointer.
    return manager != nullptr && manager->GetClassID() == MasterServerInterface::kClassID ? static_cast<MasterServerInterface*>(manager)
                                                                                         : nullptr;
}

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(std::make_unique<PeerKit::Peer>()),
      m_QueryClient(std::make_unique<PeerKit::LightweightDatabaseClient>()),
      m_UpdateClient(std::make_unique<PeerKit::LightweightDatabaseClient>()), m_LastQueryTime(LegacyNetworkRealTime()),
      m_MasterServerAddress(0, kDefaultPort)
{
    m_QueryClient->SetProtocolVersion(m_ProtocolVersion);
    m_UpdateClient->SetProtocolVersion(m_ProtocolVersion);
}

MasterServerInterface::~MasterServerInterface() = default;

template<class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_TRANSFER_PASSES(MasterServerInterface)

void MasterServerInterface::ReleaseBeforeDestroy()
{
    // The update client is plugged into a peer that this object does not own. It must be detached
    // before the client is destroyed, or that peer would be left with a dangling pointer.
    if (NetworkManager* network = GetNetworkManagerPtr())
        network->GetPeer().DetachPlugin(m_UpdateClient.get());
    if (m_Peer != nullptr)
    {
        m_Peer->Shutdown(0);
        m_Peer->DetachPlugin(m_QueryClient.get());
    }
    Super::ReleaseBeforeDestroy();
}

std::string MasterServerInterface::GetIPAddress() const
{
    // The numeric address wins, so once a host name has been resolved this returns the resolved
    // address and not the name.
    if (m_MasterServerAddress.binaryAddress != 0)
        return m_MasterServerAddress.ToString(false);
    return m_MasterServerHost;
}

void MasterServerInterface::SetIPAddress(const std::string& address)
{
    // Parsing into a copy keeps the current port and leaves the stored address alone when the text
    // is not numeric. Such text is kept as a host name, and the zeroed binary part makes
    // ResolveAddress look it up at the next use.
    SystemAddress parsed(0, m_MasterServerAddress.port);
    if (parsed.SetBinaryAddress(address.c_str()))
    {
        m_MasterServerAddress = parsed;
        m_MasterServerHost.clear();
        return;
    }
    m_MasterServerAddress.binaryAddress = 0;
    m_MasterServerHost = address;
}

void MasterServerInterface::ResolveAddress()
{
    // A host name set through SetIPAddress goes before the configured service host.
    const std::string host = m_MasterServerHost.empty() ? GetNetworkServiceHost(kMasterServerService) : m_MasterServerHost;
    ResolveServiceAddress(m_MasterServerAddress, host.c_str(), "",
                          "Cannot resolve master server address, you must be connected to the internet before using it or set the "
                          "address to something accessible to you.");
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    const double now = LegacyNetworkRealTime();
    // A call is dropped without an event while a registration is waiting for its connection, or
    // less than 2 seconds after the last row was sent.
    if (m_PendingRegistration || now - m_LastUpdateTime < 2.0)
        return;
    NetworkManager* network = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        return NetworkManager::SendNetworkMessage(EngineMessages::OnMasterServerEvent, 0);
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        return NetworkManager::SendNetworkMessage(EngineMessages::OnMasterServerEvent, 1);
    }
    if (network == nullptr || network->GetLocalPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        return NetworkManager::SendNetworkMessage(EngineMessages::OnMasterServerEvent, 2);
    }
    // Stored before the connection check, because ProcessPacket repeats the registration from
    // these members. The type is kept twice: QueryHostList overwrites m_GameType, while
    // m_RegisteredType goes on naming the table that holds this host's row.
    m_GameType = gameType;
    m_RegisteredType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    network->GetPeer().AttachPlugin(m_UpdateClient.get());
    // Without a connection the call ends here. If connecting could be started,
    // m_PendingRegistration is set and ProcessPacket calls RegisterHost again on acceptance.
    if (!CheckConnection())
        return;
    bool failed = false;
    // The return value is not used: unlike SendHostUpdate, a registration sends the row even when
    // no cell has changed.
    UpdateHostCells(failed);
    if (failed)
        return;
    m_LastUpdateTime = now;
    SendRowUpdate();
    MasterServerLog("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                    network->GetUseNat() ? "" : "non-", m_GameName.c_str(), HostNumber(m_HostCells[kHostConnectedPlayers].cell),
                    HostNumber(m_HostCells[kHostPlayerLimit].cell),
                    HostNumber(m_HostCells[kHostPasswordProtected].cell) != 0 ? "password protected" : "not password protected",
                    m_Comment.c_str());
    m_Registered = true;
}

void MasterServerInterface::SendRowUpdate()
{
    // Before an identifier has arrived m_RowID is -1: the flag in front of it is then false, and
    // the cast yields 4294967295. Afterwards the flag is true and the row is addressed by its
    // identifier.
    m_UpdateClient->UpdateRow(m_RegisteredType, nullptr, 1, m_RowID != -1, static_cast<uint32_t>(m_RowID), m_HostCells, m_MasterServerAddress,
                              false);
}

bool MasterServerInterface::CheckConnection()
{
    // The address has to be resolved first, since the connection is looked up by it. A false
    // answer means that the caller must not send now.
    ResolveAddress();
    NetworkManager* network = GetNetworkManagerPtr();
    if (network != nullptr && network->GetPeer().IsActive() && network->GetPeer().IsConnected(m_MasterServerAddress))
        return true;
    ConnectToMasterServer();
    return false;
}

void MasterServerInterface::ConnectToMasterServer()
{
    NetworkManager* network = GetNetworkManagerPtr();
    if (network == nullptr || m_MasterServerAddress.binaryAddress == 0)
        return;
    if (!network->GetPeer().IsConnected(m_MasterServerAddress, true))
    {
        if (!network->GetPeer().Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0, 12, 500))
        {
            ErrorString("Internal error while attempting to connect to master server\n");
            return NetworkManager::SendNetworkMessage(EngineMessages::OnFailedToConnectToMasterServer, kNetworkInternalDirectConnectFailed);
        }
    }
    MasterServerInfo("Attempting to connect to master server at %s:%d", m_MasterServerAddress.ToString(false).c_str(),
                     static_cast<int>(m_MasterServerAddress.port));
    // Also set when the connection was asked for by SendHostUpdate. On acceptance RegisterHost
    // then sends the row, and the pending update that follows finds nothing changed and sends
    // nothing. While the flag is set, NetworkUpdate holds its periodic updates back.
    m_PendingRegistration = true;
}

bool MasterServerInterface::UpdateHostCells(bool& failed)
{
    failed = false;
    InterfaceAddressTable addresses;
    const int count = GetInterfaceAddresses(addresses);
    // A host without a usable address cannot be reached, so this counts as a failure and not as
    // "unchanged". m_HostCells keeps its old content.
    if (count == 0)
    {
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
        failed = true;
        return false;
    }
    const NetworkManager* network = GetNetworkManagerPtr();
    // A server that is not dedicated counts its own player: 3 connections are reported as 4
    // players, and a maximum of 8 connections as a limit of 9.
    const int own = m_DedicatedServer ? 0 : 1;
    std::vector<DatabaseCellUpdate> cells(kHostColumnCount - 1);
    for (int i = 0; i < kHostColumnCount - 1; ++i)
    {
        cells[i].columnName = kHostColumnNames[i];
        cells[i].type = kHostColumnTypes[i];
    }
    cells[kHostNat].cell = DatabaseCell::Number(network != nullptr && network->GetUseNat() ? 1 : 0);
    cells[kHostGameName].cell = DatabaseCell::Text(m_GameName);
    cells[kHostConnectedPlayers].cell = DatabaseCell::Number((network != nullptr ? network->GetConnectionCount() : 0) + own);
    cells[kHostPlayerLimit].cell = DatabaseCell::Number((network != nullptr ? network->GetMaxConnections() : 0) + own);
    cells[kHostPasswordProtected].cell = DatabaseCell::Number(network != nullptr && network->IsPasswordProtected() ? 1 : 0);
    // The cell carries whole 16-byte slots with their zero bytes, so two addresses make 32 bytes.
    // The length is built from count because the text of one slot ends at its first zero. The
    // number is set afterwards, as this assignment replaces the whole cell.
    cells[kHostIPAddress].cell = DatabaseCell::Text(std::string(&addresses[0][0], static_cast<size_t>(count) * kInterfaceAddressSlotSize));
    cells[kHostIPAddress].cell.number = static_cast<double>(count * kInterfaceAddressSlotSize);
    cells[kHostPort].cell = DatabaseCell::Number(network != nullptr ? network->GetLocalPort() : 0);
    cells[kHostComment].cell = DatabaseCell::Text(m_Comment);
    // An empty m_HostCells differs in size from the eight new cells, so the row counts as changed.
    // Clearing m_HostCells is therefore the way to force a full resend, as the redirect and
    // lost-connection paths do.
    bool same = cells.size() == m_HostCells.size();
    for (size_t i = 0; same && i < cells.size(); ++i)
        same = SameCell(cells[i], m_HostCells[i]);
    if (same)
        return false;
    m_HostCells = std::move(cells);
    return true;
}

void MasterServerInterface::SendHostUpdate()
{
    // The connection is checked before the cells are rebuilt. UpdateHostCells records the new row
    // as the current one, so calling it without a connection would make the later retry see no
    // change and send nothing.
    if (!CheckConnection())
    {
        m_PendingUpdate = true;
        return;
    }
    bool failed = false;
    // False covers both a failure and an unchanged row. m_LastUpdateTime stays as it is, so
    // NetworkUpdate compares again at its next call and does not wait another full interval.
    if (!UpdateHostCells(failed))
        return;
    m_LastUpdateTime = LegacyNetworkRealTime();
    SendRowUpdate();
    if (m_RowID == -1)
        MasterServerInfo("Sent new host update to master server");
    else
        MasterServerInfo("Sent host update to master server with identifier %d", m_RowID);
    m_Registered = true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* network = GetNetworkManagerPtr())
    {
        // The row is removed while the update client is still attached and while m_RegisteredType
        // and m_RowID still name it; the detaching and clearing below must come after.
        if (network->GetPeer().IsConnected(m_MasterServerAddress))
            m_UpdateClient->RemoveRow(m_RegisteredType, nullptr, static_cast<uint32_t>(m_RowID), m_MasterServerAddress, false);
        if (network->IsServer())
            network->GetPeer().DetachPlugin(m_UpdateClient.get());
    }
    m_RowID = -1;
    m_GameType.clear();
    m_RegisteredType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Updated even when the call is dropped below, so repeated queries keep NetworkUpdate from
    // closing the query peer as idle.
    m_LastQueryTime = LegacyNetworkRealTime();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
        return ErrorString("Empty game type given in QueryHostList(), aborting query.");
    m_GameType = gameType;
    ResolveAddress();
    if (m_MasterServerAddress.binaryAddress == 0)
        return;
    // An open connection takes the query at once. Otherwise the type waits in m_GameType, and
    // ProcessPacket repeats the query when the connection is accepted.
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServerAddress))
    {
        m_QueryClient->QueryTable(gameType, nullptr, {}, {}, m_MasterServerAddress, false);
        return;
    }
    StartQueryConnection();
    m_PendingQuery = true;
}

void MasterServerInterface::StartQueryConnection()
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 30, 0))
        NetworkManager::SendNetworkMessage(EngineMessages::OnFailedToConnectToMasterServer, kNetworkCreateSocketOrThreadFailure);
    m_Peer->AttachPlugin(m_QueryClient.get());
    if (m_Peer->IsConnected(m_MasterServerAddress, true))
        return;
    if (m_Peer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0, 12, 500))
        return;
    // A refused connect is told apart by cause: a peer with no connection left logs an error
    // without an event, while other refusals also send the failure event.
    if (m_Peer->NumberOfConnections() >= m_Peer->GetMaximumNumberOfPeers())
        return ErrorString("Internal error while connecting to master server. Too many connected peers.");
    ErrorString("Internal error while attempting to connect to master server.");
    NetworkManager::SendNetworkMessage(EngineMessages::OnFailedToConnectToMasterServer, kNetworkIncorrectParameters);
}

void MasterServerInterface::ShutdownQueryPeer()
{
    // The peer object stays usable: StartQueryConnection starts it and attaches the client again
    // for the next query.
    m_Peer->Shutdown(0);
    m_Peer->DetachPlugin(m_QueryClient.get());
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_Peer == nullptr)
        return;
    const double now = LegacyNetworkRealTime();
    // Comes before the IsActive test because updates travel over the network manager's peer, not
    // m_Peer. A rate of 0 or less turns periodic updates off, and a name shorter than 2 characters
    // holds them back. With a rate of 10, the row is looked at again once more than 10 seconds
    // have passed since the last one sent.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 && !m_PendingRegistration)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    // With no host registered or waiting, the peer serves queries alone and is closed when the
    // last one is more than 20 seconds old.
    if (!m_Registered && !m_PendingRegistration && now - m_LastQueryTime > 20.0)
    {
        m_Peer->Shutdown(50);
        return;
    }
    while (PeerKit::Packet* packet = m_Peer->Receive())
    {
        ProcessPacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ProcessPacket(const PeerKit::Packet& packet)
{
    const size_t offset = MasterServerIDOffset(packet);
    const uint8_t id = packet.data[offset];
    const std::string sender = packet.systemAddress.ToString();
    const NetworkManager* network = GetNetworkManagerPtr();
    // Starts right behind the ID byte, so the handlers read payload from the first bit. An offset
    // of 9 implies at least 10 bytes, so the length cannot wrap below zero for a timestamped
    // packet.
    BitStream stream(packet.data + offset + 1, packet.length - offset - 1, false);
    switch (id)
    {
    case PeerKit::kMsgConnectionRequestAccepted:
        MasterServerInfo("Connected to master server at %s", sender.c_str());
        // Each flag is cleared before its call is repeated: RegisterHost and QueryHostList return
        // early while their own flag is set, and a call that again finds no connection can set it
        // anew.
        if (m_PendingRegistration)
        {
            m_PendingRegistration = false;
            // Copies, because RegisterHost takes references and assigns to these same members.
            const std::string type = m_RegisteredType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_PendingQuery)
        {
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        if (m_PendingUpdate)
        {
            m_PendingUpdate = false;
            SendHostUpdate();
        }
        return;
    case PeerKit::kMsgConnectionAttemptFailed:
        ErrorString(FormatToString("Failed to connect to master server at %s", sender.c_str()));
        NetworkManager::SendNetworkMessage(EngineMessages::OnFailedToConnectToMasterServer, PeerKit::kMsgConnectionAttemptFailed);
        m_PendingRegistration = m_PendingUpdate = m_Registered = false;
        return;
    case PeerKit::kMsgAlreadyConnected:
        MasterServerError("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
        NetworkManager::SendNetworkMessage(EngineMessages::OnFailedToConnectToMasterServer, PeerKit::kMsgAlreadyConnected);
        m_PendingQuery = false;
        return;
    case PeerKit::kMsgDisconnectionNotification:
        MasterServerInfo("Disconnected from master server");
        NetworkManager::SendNetworkMessage(EngineMessages::OnDisconnectedFromMasterServer, PeerKit::kMsgDisconnectionNotification);
        m_PendingQuery = false;
        return;
    case PeerKit::kMsgConnectionLost:
        // A server reconnects by itself and sends no event; its type and name are kept so that it
        // can register again on acceptance. Everyone else gets the disconnect event.
        if (network != nullptr && network->IsServer())
        {
            MasterServerInfo("Lost connection to master server, reconnecting and resending host info");
            m_PendingRegistration = m_PendingUpdate = m_Registered = false;
            // A fresh registration: what was sent before counts for nothing now.
            m_HostCells.clear();
            m_RowID = -1;
            SendHostUpdate();
            return;
        }
        ErrorString("Connection with master server lost");
        NetworkManager::SendNetworkMessage(EngineMessages::OnDisconnectedFromMasterServer, PeerKit::kMsgConnectionLost);
        m_PendingQuery = false;
        return;
    case PeerKit::kMsgConnectionBanned:
        ErrorString("Temporarily banned from the master server");
        NetworkManager::SendNetworkMessage(EngineMessages::OnFailedToConnectToMasterServer, PeerKit::kMsgConnectionBanned);
        return;
    case PeerKit::kMsgDatabaseQueryReply:
        return ReadHostList(stream);
    case PeerKit::kMsgDatabaseUnknownTable:
        return ErrorString("Unkown game type");
    case PeerKit::kMsgDatabaseIncorrectPassword:
        return ErrorString("Incorrect master server password");
    case ID_MASTERSERVER_IDENTIFIER:
    {
        uint32_t row = 0;
        if (!stream.Read(row))
            return MasterServerError("Received a malformed identifier from the master server");
        // From here on SendRowUpdate addresses the existing row, and UnregisterHost can name it
        // for removal.
        m_RowID = static_cast<int32_t>(row);
        MasterServerInfo("Received identifier %u from master server", row);
        return NetworkManager::SendNetworkMessage(EngineMessages::OnMasterServerEvent, 3);
    }
    case ID_MASTERSERVER_REDIRECT:
        return ProcessRedirect(stream);
    case ID_MASTERSERVER_MSG:
    {
        int32_t length = 0;
        if (!stream.Read(length) || length <= 0)
            return;
        // The announced length is compared with the bytes really left before the string is
        // allocated, so a huge number in a short packet costs no memory.
        if (static_cast<size_t>(length) > stream.GetNumberOfUnreadBits() / 8)
            return MasterServerError("Received a malformed message from the master server (%d bytes announced)", length);
        std::string text(static_cast<size_t>(length), '\0');
        stream.ReadBytes(text.data(), text.size());
        return LogString(FormatToString("Message from master server: %s", text.c_str()));
    }
    default:
        return MasterServerError("Unknown message from master server (%s) %d", sender.c_str(), static_cast<int>(id));
    }
}

void MasterServerInterface::ReadHostList(BitStream& stream)
{
    MasterServerInfo("Incoming host list query response from master server.");
    PeerKit::DatabaseTable table;
    const bool read = table.Deserialize(stream);
    // The old list goes even when the reply could not be read. Event 4 is still sent at the end,
    // and the list is then empty.
    m_HostList.clear();
    // Nine columns of the expected types are required; further columns are ignored.
    bool columnsMatch = table.columns.size() >= kHostColumnCount;
    for (int c = 0; columnsMatch && c < kHostColumnCount; ++c)
        columnsMatch = table.columns[static_cast<size_t>(c)].type == kHostColumnTypes[c];
    for (const PeerKit::DatabaseTable::Row& row : table.rows)
    {
        if (!read)
            break;
        // columnsMatch is tested first, so short-circuiting keeps the fixed indexes from being
        // used on a table with too few columns. A row that fails is logged and skipped, and the
        // rows after it are still read.
        const bool wellFormed = columnsMatch && !row.cells[kHostGameName].isEmpty && !row.cells[kHostIPAddress].isEmpty &&
                                !row.cells[kHostIPAddress].bytes.empty() && HostNumber(row.cells[kHostPort]) != 0 &&
                                !row.cells[kHostGUID].isEmpty;
        if (!wellFormed)
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = HostNumber(row.cells[kHostNat]);
        // Taken from the member and not from the reply, so it is the type given most recently to
        // QueryHostList or RegisterHost.
        host.gameType = m_GameType;
        host.gameName = row.cells[kHostGameName].bytes;
        host.connectedPlayers = HostNumber(row.cells[kHostConnectedPlayers]);
        host.playerLimit = HostNumber(row.cells[kHostPlayerLimit]);
        host.passwordProtected = HostNumber(row.cells[kHostPasswordProtected]) != 0;
        // Whole 16-byte slots up to the first empty one, each text ending inside its slot.
        const std::string& blob = row.cells[kHostIPAddress].bytes;
        bool blobWellFormed = blob.size() % kInterfaceAddressSlotSize == 0;
        for (size_t at = 0; blobWellFormed && at < blob.size() && blob[at] != '\0'; at += kInterfaceAddressSlotSize)
        {
            // Proves that the text ends within its slot before it is read as a zero-terminated
            // string. A 32-byte blob with text in the first slot and zeros in the second gives one
            // address; 20 bytes fail the size test above.
            const void* end = std::memchr(blob.data() + at, '\0', kInterfaceAddressSlotSize);
            if (end == nullptr)
                blobWellFormed = false;
            else
                host.ip.emplace_back(blob.data() + at);
        }
        if (!blobWellFormed)
        {
            // Addresses read before the bad slot are dropped too, but the host itself stays in the
            // list with an empty address list.
            host.ip.clear();
            ErrorString(FormatToString("Malformed data inside IP information packet. Size was %f", static_cast<double>(blob.size())));
        }
        host.port = HostNumber(row.cells[kHostPort]);
        host.comment = row.cells[kHostComment].isEmpty ? std::string() : row.cells[kHostComment].bytes;
        host.guid = row.cells[kHostGUID].bytes;
        m_HostList.push_back(std::move(host));
    }
    NetworkManager::SendNetworkMessage(EngineMessages::OnMasterServerEvent, 4);
}

void MasterServerInterface::ProcessRedirect(BitStream& stream)
{
    SystemAddress masterServer, facilitator;
    // Both addresses are read before any state changes, so a malformed redirect leaves the current
    // master server in use.
    if (!PeerKit::ReadSystemAddress(stream, masterServer) || !PeerKit::ReadSystemAddress(stream, facilitator))
        return MasterServerError("Received a malformed redirect from the master server");
    NetworkManager* network = GetNetworkManagerPtr();
    // Copied because the member is overwritten below, while the old address is still needed to
    // close the server's connection to it.
    const SystemAddress previous = m_MasterServerAddress;
    if (network != nullptr)
    {
        network->RedirectFacilitator(facilitator);
        network->SetPreviousMasterServerAddress(previous);
    }
    m_MasterServerAddress = masterServer;
    m_MasterServerHost.clear();
    m_PendingRegistration = m_PendingUpdate = m_Registered = false;
    // The new master server has never seen this host: its row is sent whole and gets a new identifier.
    m_HostCells.clear();
    m_RowID = -1;
    if (network == nullptr || !network->IsServer())
    {
        MasterServerInfo("Redirecting master server host list queries to %s", masterServer.ToString().c_str());
        MasterServerInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
        m_Peer->Shutdown(200);
        m_Peer->DetachPlugin(m_QueryClient.get());
        // Must be cleared before the call below, since QueryHostList returns early while a query
        // is pending. The query then connects to the new address.
        m_PendingQuery = false;
        QueryHostList(m_GameType);
        return;
    }
    network->GetPeer().CloseConnection(previous, true, 0, PeerKit::kPriorityLow);
    MasterServerInfo("Redirecting master server host updates to %s", masterServer.ToString().c_str());
    MasterServerInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
    // With no connection to the new address yet, this starts one and leaves the update pending;
    // the row follows on acceptance.
    SendHostUpdate();
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_Peer->Shutdown(100);
    m_HostList.clear();
    // Back to an unset address with the default port, so the next use resolves the host again and
    // forgets an earlier redirect.
    m_MasterServerAddress = SystemAddress(0, kDefaultPort);
    m_MasterServerHost.clear();
    m_GameType.clear();
    m_RegisteredType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegistration = m_PendingQuery = m_PendingUpdate = false;
    m_RowID = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}
#undef MasterServerError
#undef MasterServerInfo
#undef MasterServerLog
