#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/DatabaseTable.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Network/NetworkActions.h"
#include "Scripts/StateMachine/Actions/Network/RemoteEventForwarder.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;

namespace
{
using NetworkActions = StandardActionTest;

// The machine's current event data, as the engine's network messages leave it.
void NetworkTestEventData(int32_t connectionError, int32_t disconnection)
{
    Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
    data->connectionErrorCode = connectionError;
    data->disconnectionCode = disconnection;
    FsmInstance::SetCurrentEventData(data);
}

TEST_F(NetworkActions, MaximumConnectionsBelowMinusOneBecomeMinusOne)
{
    Ref<NetworkSetMaximumConnections> action = Restored<NetworkSetMaximumConnections>();
    EXPECT_EQ(action->maxConnections->ReadValue(), 32);
    action->maxConnections = FsmInteger::FromInt(-5);
    EXPECT_FALSE(action->ProblemText().empty()) << "the setup check reports it too";
    EXPECT_TRUE(Finished(Run(action)));
    EXPECT_EQ(action->maxConnections->ReadValue(), -1);
    // -1 fixes the maximum at the connections open now: none on a peer that is not running.
    EXPECT_EQ(QuarnEngine::Network::get_maxConnections(), 0);
    EXPECT_TRUE(action->ProblemText().empty());
}

TEST_F(NetworkActions, ConnectionErrorsNameTheirCodeAndRaiseOnlyTheirOwnEvent)
{
    struct Case
    {
        int32_t code;
        const char* label;
        const char* state; // where the machine ends
    };
    const Case cases[] = {{23, "InvalidPassword", "A"}, {0, "NoError", "B"}, {17, "17", "Done"}, {19, "19", "Done"},
                          {20, "20", "Done"},          {70, "70", "Done"},  {72, "72", "Done"}, {-2, "SocketFailure", "C"}};
    for (const Case& c : cases)
    {
        NetworkTestEventData(c.code, 0);
        Ref<NetworkGetConnectionError> action = Restored<NetworkGetConnectionError>();
        action->errorLabel = FsmString::FromString("");
        action->wrongPasswordEvent = EventRef("A");
        action->noErrorEvent = EventRef("B");
        action->networkInitFailedEvent = EventRef("C");
        Ref<FsmInstance> machine = Run(action);
        EXPECT_EQ(action->errorLabel->ReadValue(), c.label) << c.code;
        EXPECT_EQ(StateOf(machine.Get()), c.state) << c.code;
    }

    for (int32_t code : {19, 20})
    {
        NetworkTestEventData(0, code);
        Ref<NetworkGetDisconnectionInfo> info = Restored<NetworkGetDisconnectionInfo>();
        info->disconnectionLabel = FsmString::FromString("");
        info->lostConnectionEvent = EventRef("A");
        info->closedConnectionEvent = EventRef("B");
        Ref<FsmInstance> machine = Run(info);
        EXPECT_EQ(info->disconnectionLabel->ReadValue(), code == 19 ? "Closed" : "ConnectionLost");
        EXPECT_EQ(StateOf(machine.Get()), code == 19 ? "B" : "A");
    }
}

TEST_F(NetworkActions, ConnectionIndexOutsideTheListClosesNothingAndQueriesAnswerTheDisconnectedPeer)
{
    Ref<NetworkCloseConnection> close = Restored<NetworkCloseConnection>();
    harness.Log().ExpectError("Connection index out of range: 0");
    EXPECT_TRUE(Finished(Run(close))) << "no connections: index 0 is outside the list";

    Ref<NetworkIsServer> isServer = Restored<NetworkIsServer>();
    isServer->isServer = FsmBool::FromBool(true);
    isServer->isServerEvent = EventRef("A");
    isServer->isNotServerEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(isServer).Get()), "B");
    EXPECT_FALSE(isServer->isServer->ReadValue());

    Ref<NetworkSendPeerTypeEvent> peerType = Restored<NetworkSendPeerTypeEvent>();
    peerType->disconnectedEvent = EventRef("C");
    EXPECT_EQ(StateOf(Run(peerType).Get()), "C");

    Ref<NetworkGetConnectedPlayerCount> count = Restored<NetworkGetConnectedPlayerCount>();
    count->connectionsCount = FsmInteger::FromInt(9);
    count->everyFrame = false;
    Run(count);
    EXPECT_EQ(count->connectionsCount->ReadValue(), 0);

    Ref<MasterServerSetProperties> master = Restored<MasterServerSetProperties>();
    EXPECT_EQ(master->ipAddress->ReadValue(), "127.0.0.1");
    master->port = FsmInteger::FromInt(70000);
    Run(master);
    EXPECT_EQ(QuarnEngine::MasterServer::get_port(), 4464);
    EXPECT_EQ(QuarnEngine::MasterServer::get_updateRate(), 60);
}
} // namespace


namespace
{
TEST_F(NetworkActions, ForwardedRemoteEventsComeOnlyFromTheServerOrTheViewsOwnerAndMustExist)
{
    const Ref<QuarnEngine::GameObject> host = QuarnEngine::GameObject::New("Forwarding");
    // A level prefix of none never finishes: the machine waits in "Test".
    Ref<NetworkSetLevelPrefix> waiting = Restored<NetworkSetLevelPrefix>();
    waiting->levelPrefix = NoneOf<FsmInteger>();
    harness.Log().ExpectError("No level prefix set");
    Ref<FsmInstance> machine = Run(waiting, host);
    ASSERT_EQ(StateOf(machine.Get()), "Test");
    const Ref<RemoteEventForwarder> forwarder = host->AddComponent<RemoteEventForwarder>();
    ASSERT_TRUE(forwarder);
    ASSERT_EQ(forwarder->GetMachines().size(), 1u);

    QuarnEngine::NetworkMessageInfo stranger;
    stranger.m_Sender.m_Index = 5;
    forwarder->Forward("A", stranger);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "a player that owns no view of the object is refused";

    QuarnEngine::NetworkMessageInfo server;
    server.m_Sender.m_Index = 0;
    forwarder->Forward("NoSuchEventAnywhere", server);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "an unknown event is dropped";
    EXPECT_TRUE(FsmNamedEvent::FindEvent("NoSuchEventAnywhere").Get() == nullptr) << "and never registered";
    forwarder->Forward("A", server);
    EXPECT_EQ(StateOf(machine.Get()), "A") << "the server's event is raised";
}
} // namespace

namespace
{
// Two hosts as the master server's reply lists them.
void NetworkTestReceiveHosts(const std::vector<std::string>& names)
{
    using namespace PeerKit;
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    ASSERT_NE(master, nullptr) << "the player runs a master-server client";
    DatabaseTable table;
    table.columns = {{"NAT", kDatabaseNumeric},          {"Game name", kDatabaseString},         {"Connected players", kDatabaseNumeric},
                     {"Player limit", kDatabaseNumeric}, {"Password protected", kDatabaseNumeric}, {"IP address", kDatabaseBinary},
                     {"Port", kDatabaseNumeric},         {"Comment", kDatabaseString},           {"GUID", kDatabaseString}};
    std::string address(16, '\0');
    address.replace(0, 9, "127.0.0.1");
    for (const std::string& name : names)
    {
        DatabaseTable::Row row;
        row.cells = {DatabaseCell::Number(0), DatabaseCell::Text(name), DatabaseCell::Number(1), DatabaseCell::Number(4),
                     DatabaseCell::Number(0), DatabaseCell::Text(address), DatabaseCell::Number(25001), DatabaseCell::Text("c"),
                     DatabaseCell::Text("9")};
        table.rows.push_back(row);
    }
    BitStream reply;
    reply.Write(static_cast<uint8_t>(kMsgDatabaseQueryReply));
    table.Serialize(reply);
    Packet packet;
    packet.storage.assign(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed());
    packet.data = packet.storage.data();
    packet.length = static_cast<uint32_t>(packet.storage.size());
    packet.systemAddress = master->GetMasterServerAddress();
    master->ProcessPacket(packet);
}

TEST_F(NetworkActions, NextHostDataWalksTheListThenFinishesWithNothingStoredAndStartsAgain)
{
    NetworkTestReceiveHosts({"First", "Second"});
    ASSERT_EQ(QuarnEngine::MasterServer::PollHostList()->Length(), 2);
    Ref<MasterServerGetNextHostData> action = Restored<MasterServerGetNextHostData>();
    action->loopEvent = EventRef("A");
    action->finishedEvent = EventRef("B");
    action->index = FsmInteger::FromInt(-1);
    action->natRequired = FsmBool::FromBool(true);
    action->gameType = FsmString::FromString("");
    action->gameName = FsmString::FromString("");
    action->connectedPlayers = FsmInteger::FromInt(0);
    action->playerLimit = FsmInteger::FromInt(0);
    action->ipAddress = FsmString::FromString("");
    action->port = FsmInteger::FromInt(0);
    action->passwordProtected = FsmBool::FromBool(true);
    action->comment = FsmString::FromString("");
    action->guid = FsmString::FromString("");
    struct Step
    {
        const char* state;
        int32_t index;
        const char* gameName;
    };
    const Step steps[] = {{"A", 0, "First"}, {"A", 1, "Second"}, {"B", 1, "Second"}, {"A", 0, "First"}};
    for (const Step& step : steps)
    {
        EXPECT_EQ(StateOf(Run(action).Get()), step.state);
        EXPECT_EQ(action->index->ReadValue(), step.index);
        EXPECT_EQ(action->gameName->ReadValue(), step.gameName);
    }
    EXPECT_EQ(action->ipAddress->ReadValue(), "127.0.0.1");
    EXPECT_EQ(action->port->ReadValue(), 25001);
    EXPECT_FALSE(action->natRequired->ReadValue());
    QuarnEngine::MasterServer::ClearHostList();
}
} // namespace
