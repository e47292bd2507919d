#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PeerKit/DatabaseTable.h"
#include "Platform/PeerKit/SystemAddress.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace PeerKit
{
class LightweightDatabaseClient;
class Peer;
struct Packet;
}

// One host of a master server's list.
struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// The master-server client (global manager slot 14): a server registers itself as a row of its game
// type's table and keeps the row up to date over the network manager's peer; any peer asks for the
// table of a game type over a private peer of its own. The master server's address is a setting;
// unset, it is looked up under the host name the user chose, or nothing is sent. Main thread only.
class MasterServerInterface : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)

    static constexpr uint16_t kDefaultPort = 23466;

    explicit MasterServerInterface(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~MasterServerInterface() override;

    void ReleaseBeforeDestroy() override;
    void StopNetworkingOnQuit() override { NetworkOnApplicationQuit(); }
    void UpdateNetworking() override { NetworkUpdate(); }

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    bool CheckConnection();
    void ConnectToMasterServer();
    // The host row as it would be sent now: true when it differs from what was sent last. failed tells
    // that no internal address was found (the row is then left as it was).
    bool UpdateHostCells(bool& failed);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void StartQueryConnection();
    void NetworkUpdate();
    void ProcessPacket(const PeerKit::Packet& packet);
    void NetworkOnApplicationQuit();
    // Ends the private query peer and detaches its database client.
    void ShutdownQueryPeer();

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    // The address with the IPv4 part resolved, once it is known.
    const PeerKit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    // The dotted address text, or the host name given, without port.
    std::string GetIPAddress() const;
    // A dotted address is taken as it is; a host name is looked up when the address is first needed.
    void SetIPAddress(const std::string& address);
    int GetPort() const { return m_MasterServerAddress.port; }
    void SetPort(int port) { m_MasterServerAddress.port = static_cast<uint16_t>(port); }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int rate) { m_UpdateRate = rate; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    PeerKit::Peer& GetQueryPeer() { return *m_Peer; }

private:
    void ResolveAddress();
    void ReadHostList(PeerKit::BitStream& stream);
    void ProcessRedirect(PeerKit::BitStream& stream);
    void SendRowUpdate();

    std::unique_ptr<PeerKit::Peer> m_Peer;
    std::unique_ptr<PeerKit::LightweightDatabaseClient> m_QueryClient;
    std::unique_ptr<PeerKit::LightweightDatabaseClient> m_UpdateClient;
    bool m_PendingRegistration = false;
    bool m_PendingQuery = false;
    bool m_PendingUpdate = false;
    std::string m_GameType;
    // The type the host registered under: queries of other types change m_GameType, and the row is
    // still updated and removed in its own table.
    std::string m_RegisteredType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowID = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0.0;
    double m_LastQueryTime = 0.0;
    PeerKit::SystemAddress m_MasterServerAddress;
    std::string m_MasterServerHost;
    uint8_t m_ProtocolVersion[3] = {2, 0, 0};
    int32_t m_UpdateRate = 10;
    std::vector<PeerKit::DatabaseCellUpdate> m_HostCells;
    bool m_DedicatedServer = false;
};

MasterServerInterface* GetMasterServerInterfacePtr();
