#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/DatabaseTable.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/LocalAddress.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkServiceSettings.h"
#include "Tests/Networking/LegacyManagerTestSupport.h"
#include "Tests/Networking/PeerKitTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ProgramRun.h"

using legacy_manager_test::ManagerScope;
using legacy_manager_test::MessageOf;
using legacy_manager_test::SendTo;
using PeerKit::BitStream;

namespace
{
bool MasterServerTestInterfaces(std::vector<InterfaceEntry>& entries)
{
    InterfaceEntry entry;
    entry.name = "en0";
    entry.flags = 1;
    entry.hasAddress = true;
    entry.family = AF_INET;
    inet_pton(AF_INET, "10.0.0.5", &entry.ipv4Address);
    entries.push_back(entry);
    return true;
}

// The master-server program on a loopback port of its own.
struct MasterServerProgram
{
    uint16_t port = legacy_manager_test::FreeLoopbackPort();
    std::unique_ptr<RunningProgram> program;

    explicit MasterServerProgram(std::vector<std::string> options = {})
    {
        std::vector<std::string> arguments = {"--port", std::to_string(port), "--seconds", "40"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        program = std::make_unique<RunningProgram>(QUARN_TEST_MASTER_SERVER, arguments);
    }
    bool Ready() { return program->ReadUntil("MASTER LISTENING " + std::to_string(port)); }
    // Stops it and answers what it printed.
    std::string Output()
    {
        program->Signal(SIGTERM);
        return program->Finish().output;
    }
};

size_t MasterServerCount(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class LegacyMasterServer : public ::testing::Test
{
protected:
    void SetUp() override { SetInterfaceLister(&MasterServerTestInterfaces); }
    void TearDown() override { SetInterfaceLister(nullptr); }
};

void ConnectPlayers(ManagerScope& scope, std::vector<std::unique_ptr<PeerKit::Peer>>& players, int count)
{
    const uint16_t port = static_cast<uint16_t>(scope.Manager().GetLocalPort());
    for (int i = 0; i < count; ++i)
    {
        players.push_back(std::make_unique<PeerKit::Peer>());
        ASSERT_TRUE(peerkit_test::StartLoopbackPeer(*players.back()));
        ASSERT_TRUE(players.back()->Connect("127.0.0.1", port, nullptr, 0));
    }
    for (auto& player : players)
    {
        peerkit_test::ReceivedPackets packets(*player);
        ASSERT_NE(packets.WaitFor(PeerKit::kMsgConnectionRequestAccepted), nullptr);
        BitStream hello = MessageOf(ID_REQUEST_CLIENT_INIT);
        hello.Write(static_cast<int32_t>(1));
        SendTo(*player, hello, peerkit_test::LoopbackAddress(port));
    }
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Manager().GetConnectionCount() == count; }));
}
} // namespace

TEST_F(LegacyMasterServer, RegistrationNeedsATypeANameAndARunningServer)
{
    MasterServerProgram master;
    ASSERT_TRUE(master.Ready());
    ManagerScope scope(true);
    MasterServerInterface& client = scope.MasterServer();
    client.SetIPAddress("127.0.0.1");
    client.SetPort(master.port);
    LogCapture log;
    client.RegisterHost("", "Game", "");
    client.RegisterHost("Arena", "", "");
    client.RegisterHost("Arena", "Game", "");
    scope.PumpFor(100);
    EXPECT_EQ(scope.Events(), (std::vector<std::string>{"OnMasterServerEvent 0", "OnMasterServerEvent 1", "OnMasterServerEvent 2"}));
    EXPECT_EQ(log.Count("Empty game name given during host registration, aborting"), 1u);
    EXPECT_EQ(log.Count("It's not possible to register a host until it is running."), 1u);
    EXPECT_EQ(master.Output().find("CONNECTED"), std::string::npos) << "nothing reached the master server";
}

TEST_F(LegacyMasterServer, UnsetAddressIsNeverLookedUpAndSendsNothing)
{
    ManagerScope scope(true);
    ASSERT_TRUE(GetNetworkServiceHost(kMasterServerService).empty()) << "no outside master server by default";
    ASSERT_EQ(scope.Manager().InitializeServer(4, 0, false), 0);
    LogCapture log;
    scope.MasterServer().RegisterHost("Arena", "Game", "");
    scope.MasterServer().QueryHostList("Arena");
    const std::string text = "Cannot resolve master server address, you must be connected to the internet before using it or set the "
                             "address to something accessible to you.";
    EXPECT_EQ(log.Count(text), 2u);
    EXPECT_EQ(scope.Manager().GetPeer().NumberOfConnections(), 0);
    EXPECT_FALSE(scope.MasterServer().GetQueryPeer().IsActive());
}

TEST_F(LegacyMasterServer, RegistersOnceWithThePlayerCountsOfItsKindOfServer)
{
    struct Case
    {
        bool dedicated;
        const char* counts;
    };
    const Case cases[] = {{true, "Connected players=3;Player limit=8;"}, {false, "Connected players=4;Player limit=9;"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dedicated ? "dedicated" : "playing server");
        MasterServerProgram master;
        ASSERT_TRUE(master.Ready());
        ManagerScope scope(true);
        MasterServerInterface& client = scope.MasterServer();
        client.SetIPAddress("127.0.0.1");
        client.SetPort(master.port);
        client.SetDedicatedServer(c.dedicated);
        ASSERT_EQ(scope.Manager().InitializeServer(8, 0, false), 0);
        std::vector<std::unique_ptr<PeerKit::Peer>> players;
        ConnectPlayers(scope, players, 3);
        client.RegisterHost("Arena", "Game", "welcome");
        client.RegisterHost("Arena", "Game", "welcome");
        ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnMasterServerEvent 3"); }));
        EXPECT_TRUE(client.IsRegistered());
        EXPECT_EQ(client.GetRowID(), 1);
        // Within two seconds, and with nothing changed, nothing more goes out.
        client.RegisterHost("Arena", "Game", "welcome");
        client.SendHostUpdate();
        scope.PumpFor(150);
        const std::string output = master.Output();
        EXPECT_EQ(MasterServerCount(output, "UPDATE "), 1u) << output;
        EXPECT_NE(output.find("UPDATE Arena version=2.0.0 row=new:1 NAT=0;Game name=Game;"), std::string::npos) << output;
        EXPECT_NE(output.find(c.counts), std::string::npos) << output;
        EXPECT_NE(output.find("IP address=<16 bytes:10.0.0.5>;Port=" + std::to_string(scope.Manager().GetLocalPort()) + ";Comment=welcome"),
                  std::string::npos)
            << output;
    }
}

TEST_F(LegacyMasterServer, HostListComesBackWithTheRegisteredHost)
{
    MasterServerProgram master({"--message", "hello there"});
    ASSERT_TRUE(master.Ready());
    ManagerScope scope(true);
    MasterServerInterface& client = scope.MasterServer();
    client.SetIPAddress("127.0.0.1");
    client.SetPort(master.port);
    ASSERT_EQ(scope.Manager().InitializeServer(8, 0, false), 0);
    scope.Manager().SetIncomingPassword("secret");
    LogCapture log;
    client.RegisterHost("Arena", "Game", "");
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnMasterServerEvent 3"); }));
    client.QueryHostList("Arena");
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnMasterServerEvent 4"); }));
    ASSERT_EQ(client.GetHostList().size(), 1u);
    const HostData& host = client.GetHostList()[0];
    EXPECT_EQ(host.gameType, "Arena");
    EXPECT_EQ(host.gameName, "Game");
    EXPECT_EQ(host.ip, (std::vector<std::string>{"10.0.0.5"}));
    EXPECT_EQ(host.port, scope.Manager().GetLocalPort());
    EXPECT_TRUE(host.passwordProtected);
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 9);
    EXPECT_EQ(host.comment, "");
    EXPECT_EQ(host.guid, scope.Manager().GetLocalGUID());
    EXPECT_GE(log.Count("Message from master server: hello there"), 1u);
    // An unknown game type.
    client.QueryHostList("Nothing");
    ASSERT_TRUE(scope.PumpUntil([&] { return log.Count("Unkown game type") == 1; }));
    scope.Manager().Disconnect(200, true);
    EXPECT_NE(master.Output().find("REMOVE Arena 1"), std::string::npos) << "the manager's disconnect unregisters the host";
}

TEST_F(LegacyMasterServer, RedirectMovesTheRegistrationToTheNewMasterServer)
{
    MasterServerProgram second;
    ASSERT_TRUE(second.Ready());
    MasterServerProgram first({"--redirect", std::to_string(second.port), std::to_string(legacy_manager_test::FreeLoopbackPort())});
    ASSERT_TRUE(first.Ready());
    ManagerScope scope(true);
    MasterServerInterface& client = scope.MasterServer();
    client.SetIPAddress("127.0.0.1");
    client.SetPort(first.port);
    ASSERT_EQ(scope.Manager().InitializeServer(4, 0, false), 0);
    client.RegisterHost("Arena", "Game", "");
    ASSERT_TRUE(scope.PumpUntil([&] { return client.GetPort() == second.port && client.IsRegistered() && client.GetRowID() == 1; }, 10000));
    const std::string firstOutput = first.Output();
    const std::string secondOutput = second.Output();
    EXPECT_NE(firstOutput.find("REDIRECTED"), std::string::npos) << firstOutput;
    EXPECT_NE(firstOutput.find("DISCONNECTED"), std::string::npos) << "the old connection was closed: " << firstOutput;
    EXPECT_NE(secondOutput.find("UPDATE Arena version=2.0.0 row=new:1"), std::string::npos) << secondOutput;
}

namespace
{
PeerKit::Packet MasterServerPacket(const BitStream& stream, const PeerKit::SystemAddress& from)
{
    PeerKit::Packet packet;
    packet.storage.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    packet.data = packet.storage.data();
    packet.length = static_cast<uint32_t>(packet.storage.size());
    packet.systemAddress = from;
    return packet;
}

PeerKit::DatabaseTable MasterServerHostTable()
{
    using namespace PeerKit;
    DatabaseTable table;
    table.columns = {{"NAT", kDatabaseNumeric},   {"Game name", kDatabaseString}, {"Connected players", kDatabaseNumeric},
                     {"Player limit", kDatabaseNumeric}, {"Password protected", kDatabaseNumeric}, {"IP address", kDatabaseBinary},
                     {"Port", kDatabaseNumeric},  {"Comment", kDatabaseString},  {"GUID", kDatabaseString}};
    auto row = [](const char* name, std::string ip, double port) {
        DatabaseTable::Row r;
        r.cells = {DatabaseCell::Number(1), DatabaseCell::Text(name), DatabaseCell::Number(2), DatabaseCell::Number(1e300),
                   DatabaseCell::Number(0), DatabaseCell::Text(ip), DatabaseCell::Number(port), DatabaseCell(), DatabaseCell::Text("77")};
        return r;
    };
    std::string twoSlots(32, '\0');
    twoSlots.replace(0, 8, "10.0.0.1");
    twoSlots.replace(16, 8, "10.0.0.2");
    table.rows.push_back(row("Good", twoSlots, 25000));
    table.rows.push_back(row("Odd size", std::string(40, 'x'), 25001));
    table.rows.push_back(row("No port", twoSlots, 0));
    std::string unterminated(16, 'y');
    table.rows.push_back(row("Unterminated", unterminated, 25002));
    return table;
}
} // namespace

TEST_F(LegacyMasterServer, MalformedHostRowsAreSkippedOrLoseTheirAddresses)
{
    ManagerScope scope(true);
    MasterServerInterface& client = scope.MasterServer();
    BitStream reply = MessageOf(PeerKit::kMsgDatabaseQueryReply);
    MasterServerHostTable().Serialize(reply);
    LogCapture log;
    client.ProcessPacket(MasterServerPacket(reply, client.GetMasterServerAddress()));
    ASSERT_EQ(client.GetHostList().size(), 3u);
    EXPECT_EQ(client.GetHostList()[0].ip, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(client.GetHostList()[0].playerLimit, 2147483647) << "a stored number out of range stops at the bound";
    EXPECT_EQ(client.GetHostList()[0].comment, "");
    EXPECT_TRUE(client.GetHostList()[1].ip.empty());
    EXPECT_TRUE(client.GetHostList()[2].ip.empty());
    EXPECT_EQ(client.GetHostList()[2].gameName, "Unterminated");
    EXPECT_EQ(log.Count("Malformed data inside IP information packet. Size was 40.000000"), 1u);
    EXPECT_EQ(log.Count("Malformed data inside IP information packet. Size was 16.000000"), 1u);
    EXPECT_EQ(log.Count("Received malformed data in the host list from the master server\n"), 1u);
    EXPECT_EQ(scope.Events(), (std::vector<std::string>{"OnMasterServerEvent 4"}));

    // A cut table leaves the list empty and still tells the scripts.
    BitStream cut;
    cut.WriteBytes(reply.GetData(), reply.GetNumberOfBytesUsed() / 2);
    client.ProcessPacket(MasterServerPacket(cut, client.GetMasterServerAddress()));
    EXPECT_TRUE(client.GetHostList().empty());
    EXPECT_EQ(scope.Events().back(), "OnMasterServerEvent 4");

    // A message whose length runs past its bytes is refused.
    BitStream lying = MessageOf(ID_MASTERSERVER_MSG);
    lying.Write(static_cast<int32_t>(1000));
    lying.WriteBytes("short", 5);
    client.ProcessPacket(MasterServerPacket(lying, client.GetMasterServerAddress()));
    EXPECT_EQ(log.Count("Received a malformed message from the master server (1000 bytes announced)"), 1u);
}
