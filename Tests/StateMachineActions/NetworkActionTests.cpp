/*
 * Runs the network and master-server actions in a state machine against the legacy network engine
 * of this process, and checks both the variables they store and the state the machine ends in. A
 * test takes an action with its defaults from Restored, fills in variables and events, enters it
 * with Run and reads the outcome with StateOf or Finished. Answers that must come from outside are
 * supplied as current event data, as a host-list reply built by hand, or by a server in a separate
 * program. Network state is shared by the whole process, so tests that open a session or receive a
 * host list end it or clear it before they return.
 */
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/DatabaseTable.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/GUID.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Networking/Legacy/LocalAddress.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Network/NetworkActions.h"
#include "Scripts/StateMachine/Actions/Network/RemoteEventForwarder.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Tests/Support/ProgramRun.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;

namespace
{
using NetworkActions = StandardActionTest;

// The machine's current event data, as the engine's network messages leave it.
void NetworkTestEventData(int32_t connectionError, int32_t disconnection)
{
    // A new object each time, so fields other than the two codes are at their defaults and nothing
    // remains of an earlier message.
    Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
    data->connectionErrorCode = connectionError;
    data->disconnectionCode = disconnection;
    // The current data is static, shared by the machines, and stays until it is replaced. It has
    // to be in place before the action under test is entered.
    FsmInstance::SetCurrentEventData(data);
}

TEST_F(NetworkActions, MaximumConnectionsBelowMinusOneBecomeMinusOne)
{
    Ref<NetworkSetMaximumConnections> action = Restored<NetworkSetMaximumConnections>();
    EXPECT_EQ(action->maxConnections->ReadValue(), 32);
    action->maxConnections = FsmInteger::FromInt(-5);
    // Checked before the run, because running the action corrects the variable and the same check
    // then has nothing left to report.
    EXPECT_FALSE(action->ProblemText().empty()) << "the setup check reports it too";
    EXPECT_TRUE(Finished(Run(action)));
    // The correction is written back to the action's own variable: -5 went in and -1 is read out.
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
    // Codes with a name give that name, and the others give the number as text: 23 becomes
    // "InvalidPassword" and raises A, while 17 becomes "17" and raises nothing. "Done" is where
    // the machine goes when the action finishes without raising one of the three events.
    const Case cases[] = {{23, "InvalidPassword", "A"}, {0, "NoError", "B"}, {17, "17", "Done"}, {19, "19", "Done"},
                          {20, "20", "Done"},          {70, "70", "Done"},  {72, "72", "Done"}, {-2, "SocketFailure", "C"}};
    for (const Case& c : cases)
    {
        // The disconnection code stays 0 here, so an outcome can only come from the connection
        // error.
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

    // The two codes live in separate fields with separate meanings. 19 and 20 are plain numbers as
    // connection errors above, but as disconnections 19 means "Closed" and goes to B, and 20 means
    // "ConnectionLost" and goes to A.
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
    // Expected errors are announced before the run that logs them. Index 0 is the action's
    // restored default; with an empty list even the first index is outside.
    harness.Log().ExpectError("Connection index out of range: 0");
    EXPECT_TRUE(Finished(Run(close))) << "no connections: index 0 is outside the list";

    Ref<NetworkIsServer> isServer = Restored<NetworkIsServer>();
    // Starts as true so that the false read back below must have been stored by the action.
    isServer->isServer = FsmBool::FromBool(true);
    isServer->isServerEvent = EventRef("A");
    isServer->isNotServerEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(isServer).Get()), "B");
    EXPECT_FALSE(isServer->isServer->ReadValue());

    Ref<NetworkSendPeerTypeEvent> peerType = Restored<NetworkSendPeerTypeEvent>();
    // Only the disconnected event is set, so reaching C identifies the peer type without checking
    // the others.
    peerType->disconnectedEvent = EventRef("C");
    EXPECT_EQ(StateOf(Run(peerType).Get()), "C");

    Ref<NetworkGetConnectedPlayerCount> count = Restored<NetworkGetConnectedPlayerCount>();
    count->connectionsCount = FsmInteger::FromInt(9);
    // One reading is enough here; the action would otherwise go on counting in later frames.
    count->everyFrame = false;
    Run(count);
    EXPECT_EQ(count->connectionsCount->ReadValue(), 0);

    Ref<MasterServerSetProperties> master = Restored<MasterServerSetProperties>();
    EXPECT_EQ(master->ipAddress->ReadValue(), "127.0.0.1");
    // The port ends up in 16 bits, so 70000 wraps to 70000 - 65536 = 4464, which is what the
    // engine reports below.
    master->port = FsmInteger::FromInt(70000);
    Run(master);
    EXPECT_EQ(QuarnEngine::MasterServer::get_port(), 4464);
    // The test does not set an update rate, so 60 comes from the action's restored default.
    EXPECT_EQ(QuarnEngine::MasterServer::get_updateRate(), 60);
}
} // namespace


namespace
{
TEST_F(NetworkActions, ForwardedRemoteEventsComeOnlyFromTheServerOrTheViewsOwnerAndMustExist)
{
    // The machine and the forwarder have to sit on the same object, since the forwarder passes
    // events to the machines it finds there.
    const Ref<QuarnEngine::GameObject> host = QuarnEngine::GameObject::New("Forwarding");
    // A level prefix of none never finishes: the machine waits in "Test".
    Ref<NetworkSetLevelPrefix> waiting = Restored<NetworkSetLevelPrefix>();
    waiting->levelPrefix = NoneOf<FsmInteger>();
    harness.Log().ExpectError("No level prefix set");
    // Started on the host before the forwarder is added, and kept waiting in "Test" so that a
    // later change of state can only come from a forwarded event.
    Ref<FsmInstance> machine = Run(waiting, host);
    ASSERT_EQ(StateOf(machine.Get()), "Test");
    const Ref<RemoteEventForwarder> forwarder = host->AddComponent<RemoteEventForwarder>();
    ASSERT_TRUE(forwarder);
    // Exactly one machine is listed, so the state checks below look at the one machine that can
    // receive the events.
    ASSERT_EQ(forwarder->GetMachines().size(), 1u);

    QuarnEngine::NetworkMessageInfo stranger;
    // Index 5 is neither the server nor the owner of a view on this object; the object has no view
    // at all.
    stranger.m_Sender.m_Index = 5;
    forwarder->Forward("A", stranger);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "a player that owns no view of the object is refused";

    QuarnEngine::NetworkMessageInfo server;
    server.m_Sender.m_Index = 0;
    // Sent in the name of the server, index 0, so the sender is accepted and the unknown name
    // alone decides the outcome.
    forwarder->Forward("NoSuchEventAnywhere", server);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "an unknown event is dropped";
    // The lookup is made after the forwarding: a remote peer must not be able to add names to the
    // table of events by sending them.
    EXPECT_TRUE(FsmNamedEvent::FindEvent("NoSuchEventAnywhere").Get() == nullptr) << "and never registered";
    // The same event the stranger sent in vain, so the sender alone makes the difference.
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
    // A failed assertion returns from this helper only, not from the calling test, so callers
    // check the received list themselves where they depend on it.
    ASSERT_NE(master, nullptr) << "the player runs a master-server client";
    DatabaseTable table;
    // The cells of a row carry no column names, so the rows below must list their values in
    // exactly this order.
    table.columns = {{"NAT", kDatabaseNumeric},          {"Game name", kDatabaseString},         {"Connected players", kDatabaseNumeric},
                     {"Player limit", kDatabaseNumeric}, {"Password protected", kDatabaseNumeric}, {"IP address", kDatabaseBinary},
                     {"Port", kDatabaseNumeric},         {"Comment", kDatabaseString},           {"GUID", kDatabaseString}};
    std::string address(16, '\0');
    address.replace(0, 9, "127.0.0.1");
    for (const std::string& name : names)
    {
        DatabaseTable::Row row;
        // In column order: no NAT, the game name, one player of at most four, no password, the
        // address block, port 25001, a comment and a GUID. Tests further down compare against
        // these values.
        row.cells = {DatabaseCell::Number(0), DatabaseCell::Text(name), DatabaseCell::Number(1), DatabaseCell::Number(4),
                     DatabaseCell::Number(0), DatabaseCell::Text(address), DatabaseCell::Number(25001), DatabaseCell::Text("c"),
                     DatabaseCell::Text("9")};
        table.rows.push_back(row);
    }
    BitStream reply;
    // The message identifier is the first byte and the table follows it; the client tells from
    // that byte what the packet holds.
    reply.Write(static_cast<uint8_t>(kMsgDatabaseQueryReply));
    table.Serialize(reply);
    Packet packet;
    // The packet keeps its own copy of the bytes. The data pointer is taken after this assignment,
    // because filling the storage may move its buffer and would leave an earlier pointer dangling.
    packet.storage.assign(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed());
    packet.data = packet.storage.data();
    packet.length = static_cast<uint32_t>(packet.storage.size());
    // Carries the address the client itself uses for its master server, so the reply appears to
    // come from there.
    packet.systemAddress = master->GetMasterServerAddress();
    // Handed straight to the client without a socket, so the host list is already filled when this
    // returns.
    master->ProcessPacket(packet);
}

TEST_F(NetworkActions, NextHostDataWalksTheListThenFinishesWithNothingStoredAndStartsAgain)
{
    NetworkTestReceiveHosts({"First", "Second"});
    // The steps below assume exactly two hosts, so the test stops here if the hand-built reply was
    // not taken in.
    ASSERT_EQ(QuarnEngine::MasterServer::PollHostList()->Length(), 2);
    Ref<MasterServerGetNextHostData> action = Restored<MasterServerGetNextHostData>();
    action->loopEvent = EventRef("A");
    action->finishedEvent = EventRef("B");
    action->index = FsmInteger::FromInt(-1);
    // Starts as true, because the hosts report 0 for NAT and the action must turn it to false;
    // passwordProtected starts as true for the same reason.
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
    // Two hosts take four runs: index 0, index 1, then the finished event with index and name
    // still those of the second host, then index 0 again because finishing resets the walk.
    const Step steps[] = {{"A", 0, "First"}, {"A", 1, "Second"}, {"B", 1, "Second"}, {"A", 0, "First"}};
    for (const Step& step : steps)
    {
        // The same action object is run each time, since it keeps its place in the list between
        // runs. A newly restored action would start from the first host.
        EXPECT_EQ(StateOf(Run(action).Get()), step.state);
        EXPECT_EQ(action->index->ReadValue(), step.index);
        EXPECT_EQ(action->gameName->ReadValue(), step.gameName);
    }
    // The zero bytes that pad the 16-byte address cell are gone from the text the action stores.
    EXPECT_EQ(action->ipAddress->ReadValue(), "127.0.0.1");
    EXPECT_EQ(action->port->ReadValue(), 25001);
    EXPECT_FALSE(action->natRequired->ReadValue());
    // The list belongs to the process-wide master-server client and would otherwise still be there
    // for the next test.
    QuarnEngine::MasterServer::ClearHostList();
}
} // namespace

namespace
{
// A loopback UDP port nobody listens on now.
int32_t NetworkTestFreePort()
{
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    // Zero-initialised, so the port is 0 and bind lets the system choose an unused one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int32_t port = 0;
    // The three steps depend on each other: bind picks the port and getsockname then reads which
    // one it was, in network byte order. If one of them fails, the port stays 0.
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        close(probe);
    // The socket is closed by now, so the number is not reserved; callers put it to use straight
    // away.
    return port;
}

// Settings: what one action sets, its counterpart reads back, and the engine holds.
TEST_F(NetworkActions, SettingsSetByOneActionReadBackThroughTheOther)
{
    struct Case
    {
        const char* name;
        // Each check is a lambda that works on the fixture. The cases run in order within one
        // test, so engine settings made by one are still in force for the next.
        std::function<void()> check;
    };
    const Case cases[] = {
        {"send rate",
         [&] {
             Ref<NetworkSetSendRate> set = Restored<NetworkSetSendRate>();
             EXPECT_EQ(set->sendRate->ReadValue(), 15.0f);
             set->sendRate = FsmFloat::FromFloat(30.0f);
             EXPECT_TRUE(Finished(Run(set)));
             Ref<NetworkGetSendRate> get = Restored<NetworkGetSendRate>();
             // Starts at a value different from the 30 just set, so a getter that stores nothing
             // fails the comparison.
             get->sendRate = FsmFloat::FromFloat(0.0f);
             EXPECT_TRUE(Finished(Run(get)));
             EXPECT_EQ(get->sendRate->ReadValue(), 30.0f);
         }},
        {"message queue",
         [&] {
             // False comes first so that the loop leaves the message queue running for the cases
             // after it.
             for (bool running : {false, true})
             {
                 Ref<NetworkSetIsMessageQueueRunning> set = Restored<NetworkSetIsMessageQueueRunning>();
                 set->isMessageQueueRunning = FsmBool::FromBool(running);
                 Run(set);
                 Ref<NetworkGetIsMessageQueueRunning> get = Restored<NetworkGetIsMessageQueueRunning>();
                 // Starts as the opposite, so both passes need a real write from the getter.
                 get->isMessageQueueRunning = FsmBool::FromBool(!running);
                 EXPECT_TRUE(Finished(Run(get)));
                 EXPECT_EQ(get->isMessageQueueRunning->ReadValue(), running);
             }
         }},
        {"minimum view IDs",
         [&] {
             Ref<NetworkSetMinimumAllocatableViewIDs> set = Restored<NetworkSetMinimumAllocatableViewIDs>();
             EXPECT_EQ(set->minimumViewIDs->ReadValue(), 100);
             set->minimumViewIDs = FsmInteger::FromInt(250);
             Run(set);
             Ref<NetworkGetMinimumAllocatableViewIDs> get = Restored<NetworkGetMinimumAllocatableViewIDs>();
             get->minimumViewIDs = FsmInteger::FromInt(0);
             EXPECT_TRUE(Finished(Run(get)));
             EXPECT_EQ(get->minimumViewIDs->ReadValue(), 250);
         }},
        {"maximum connections",
         [&] {
             Ref<NetworkSetMaximumConnections> set = Restored<NetworkSetMaximumConnections>();
             set->maxConnections = FsmInteger::FromInt(8);
             Run(set);
             Ref<NetworkGetMaximumConnections> get = Restored<NetworkGetMaximumConnections>();
             get->maxConnections = FsmInteger::FromInt(0);
             EXPECT_TRUE(Finished(Run(get)));
             EXPECT_EQ(get->maxConnections->ReadValue(), 8);
         }},
        {"master server",
         [&] {
             // The order leaves the engine marked as not dedicated at the end.
             for (bool dedicated : {true, false})
             {
                 Ref<MasterServerSetProperties> set = Restored<MasterServerSetProperties>();
                 set->ipAddress = FsmString::FromString("10.1.2.3");
                 // This port fits in 16 bits and comes back unchanged, unlike the 70000 used in an
                 // earlier test.
                 set->port = FsmInteger::FromInt(23466);
                 set->updateRate = FsmInteger::FromInt(5);
                 set->dedicatedServer = FsmBool::FromBool(dedicated);
                 Run(set);
                 Ref<MasterServerGetProperties> get = Restored<MasterServerGetProperties>();
                 get->ipAddress = FsmString::FromString("");
                 get->port = FsmInteger::FromInt(0);
                 get->updateRate = FsmInteger::FromInt(0);
                 // Again the opposite of what was set; the event and the stored flag are both
                 // checked, since the action reports its answer in both ways.
                 get->dedicatedServer = FsmBool::FromBool(!dedicated);
                 get->dedicatedServerEvent = EventRef("A");
                 get->notDedicatedServerEvent = EventRef("B");
                 EXPECT_EQ(StateOf(Run(get).Get()), dedicated ? "A" : "B");
                 EXPECT_EQ(get->ipAddress->ReadValue(), "10.1.2.3");
                 EXPECT_EQ(get->port->ReadValue(), 23466);
                 EXPECT_EQ(get->updateRate->ReadValue(), 5);
                 EXPECT_EQ(get->dedicatedServer->ReadValue(), dedicated);
             }
         }},
        {"level prefix and log level",
         [&] {
             Ref<NetworkSetLevelPrefix> prefix = Restored<NetworkSetLevelPrefix>();
             prefix->levelPrefix = FsmInteger::FromInt(5);
             // With a real prefix the action finishes at once, whereas a prefix of none leaves its
             // machine waiting.
             EXPECT_TRUE(Finished(Run(prefix)));
             Ref<NetworkSetLogLevel> level = Restored<NetworkSetLogLevel>();
             EXPECT_EQ(level->logLevel, QuarnEngine::NetworkLogLevel::Off);
             level->logLevel = QuarnEngine::NetworkLogLevel::Full;
             EXPECT_TRUE(Finished(Run(level)));
             // These two settings are read from the engine's network manager itself, not through a
             // matching getter action.
             NetworkManager* manager = GetNetworkManagerPtr();
             // Returns from the lambda only; the loop that runs the cases carries on with the next
             // one.
             ASSERT_NE(manager, nullptr) << "the player runs a network manager";
             EXPECT_EQ(manager->GetLevelPrefix(), 5);
             EXPECT_EQ(manager->GetDebugLevel(), static_cast<int>(QuarnEngine::NetworkLogLevel::Full));
             // The manager outlives this test, so the full logging switched on above is turned off
             // again.
             manager->SetDebugLevel(0);
         }},
    };
    for (const Case& c : cases)
    {
        // Adds the case name to each failure message, which would otherwise only point at a line
        // inside a lambda.
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// What a peer that runs nothing answers, and the host list's single-entry actions.
TEST_F(NetworkActions, QueriesOfAPeerThatRunsNothingAndTheHostList)
{
    struct Case
    {
        const char* name;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"is client",
         [&] {
             Ref<NetworkIsClient> action = Restored<NetworkIsClient>();
             action->isClient = FsmBool::FromBool(true);
             action->isClientEvent = EventRef("A");
             action->isNotClientEvent = EventRef("B");
             EXPECT_EQ(StateOf(Run(action).Get()), "B");
             EXPECT_FALSE(action->isClient->ReadValue());
         }},
        {"public address",
         [&] {
             Ref<NetworkHavePublicIpAddress> action = Restored<NetworkHavePublicIpAddress>();
             action->hasPublicIP = FsmBool::FromBool(false);
             action->publicIpEvent = EventRef("A");
             action->noPublicIpEvent = EventRef("B");
             // The right answer depends on the addresses of the machine running the test, so it is
             // asked of the engine and both outcomes are accepted.
             const bool expected = CheckForPublicAddress();
             EXPECT_EQ(StateOf(Run(action).Get()), expected ? "A" : "B");
             EXPECT_EQ(action->hasPublicIP->ReadValue(), expected);
         }},
        {"local player",
         [&] {
             Ref<NetworkGetLocalPlayerProperties> action = Restored<NetworkGetLocalPlayerProperties>();
             action->ipAddress = FsmString::FromString("");
             // -9 cannot be a port, so the 0 read below must have been stored by the action.
             action->port = FsmInteger::FromInt(-9);
             action->guid = FsmString::FromString("");
             action->externalIPAddress = FsmString::FromString("x");
             action->externalPort = FsmInteger::FromInt(-9);
             EXPECT_TRUE(Finished(Run(action)));
             EXPECT_EQ(action->ipAddress->ReadValue(), GetLocalIP());
             // A peer that is not running has no port of its own, and this shows as 0.
             EXPECT_EQ(action->port->ReadValue(), 0);
         }},
        {"message player unknown",
         [&] {
             Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
             // No session is open, so player 3 stands for a sender the engine knows nothing about.
             data->networkPlayer = 3;
             FsmInstance::SetCurrentEventData(data);
             Ref<NetworkGetMessagePlayerProperties> action = Restored<NetworkGetMessagePlayerProperties>();
             action->ipAddress = FsmString::FromString("x");
             action->port = FsmInteger::FromInt(-9);
             action->guid = FsmString::FromString("");
             action->externalIPAddress = FsmString::FromString("");
             action->externalPort = FsmInteger::FromInt(-9);
             EXPECT_TRUE(Finished(Run(action)));
             EXPECT_EQ(action->ipAddress->ReadValue(), "");
             EXPECT_EQ(action->port->ReadValue(), 0);
             // An unknown player has the GUID text "0", not an error; the action still finishes.
             EXPECT_EQ(action->guid->ReadValue(), "0");
             // The message is logged exactly once for the run, even though the sender could not be
             // resolved.
             EXPECT_EQ(harness.Log().Count("Network message from player at "), 1u);
         }},
        {"player outside the list",
         [&] {
             Ref<NetworkGetConnectedPlayerProperties> action = Restored<NetworkGetConnectedPlayerProperties>();
             action->connectionIndex = FsmInteger::FromInt(0);
             // The action finishes in spite of the error, so a machine is not stuck on a bad
             // index.
             harness.Log().ExpectError("Connection index out of range");
             EXPECT_TRUE(Finished(Run(action)));
             Ref<NetworkGetNextConnectedPlayerProperties> next = Restored<NetworkGetNextConnectedPlayerProperties>();
             next->loopEvent = EventRef("A");
             next->finishedEvent = EventRef("B");
             EXPECT_EQ(StateOf(Run(next).Get()), "B") << "no players: finished at once";
         }},
        {"time, disconnect and unregister",
         [&] {
             Ref<NetworkGetTime> time = Restored<NetworkGetTime>();
             // Network time is not negative, so -1 marks a variable that was not written.
             time->networkTime = FsmFloat::FromFloat(-1.0f);
             EXPECT_TRUE(Finished(Run(time)));
             EXPECT_GE(time->networkTime->ReadValue(), 0.0f);
             // Disconnecting with no session open finishes like an ordinary disconnect.
             EXPECT_TRUE(Finished(Run(Restored<NetworkDisconnect>())));
             EXPECT_TRUE(Finished(Run(Restored<MasterServerUnregisterHost>()))) << "not registered: nothing to do";
         }},
        {"host list",
         [&] {
             NetworkTestReceiveHosts({"First", "Second"});
             Ref<MasterServerGetHostCount> count = Restored<MasterServerGetHostCount>();
             count->hostCount = FsmInteger::FromInt(0);
             Run(count);
             EXPECT_EQ(count->hostCount->ReadValue(), 2);
             // With two hosts, 1 is the last valid index, 2 is one past the end and -1 lies before
             // the start, so both edges of the range are covered.
             for (int32_t index : {1, 2, -1})
             {
                 Ref<MasterServerGetHostData> data = Restored<MasterServerGetHostData>();
                 data->hostIndex = FsmInteger::FromInt(index);
                 data->natRequired = FsmBool::FromBool(true);
                 data->gameType = FsmString::FromString("");
                 data->gameName = FsmString::FromString("");
                 data->connectedPlayers = FsmInteger::FromInt(0);
                 data->playerLimit = FsmInteger::FromInt(0);
                 data->ipAddress = FsmString::FromString("");
                 data->port = FsmInteger::FromInt(0);
                 data->passwordProtected = FsmBool::FromBool(true);
                 data->comment = FsmString::FromString("");
                 data->guid = FsmString::FromString("");
                 // Only the two indices outside the list log an error; an error for index 1 would
                 // count as unexpected.
                 if (index != 1)
                     harness.Log().ExpectError("Host index is out of range of the host list");
                 // The action finishes for a bad index too, leaving the stored game name as it
                 // was.
                 EXPECT_TRUE(Finished(Run(data))) << index;
                 EXPECT_EQ(data->gameName->ReadValue(), index == 1 ? "Second" : "") << index;
             }
             EXPECT_TRUE(Finished(Run(Restored<MasterServerClearHostList>())));
             // The same counting action is run a second time and has to read the list afresh,
             // going from 2 to 0.
             Run(count);
             EXPECT_EQ(count->hostCount->ReadValue(), 0);
         }},
        {"host list request",
         [&] {
             // A master server on this machine, where nothing answers before the list is scripted.
             QuarnEngine::MasterServer::set_ipAddress("127.0.0.1");
             // Nobody listens on this port, so no real reply can arrive and the scripted one below
             // is the first the action sees.
             QuarnEngine::MasterServer::set_port(NetworkTestFreePort());
             Ref<MasterServerRequestHostList> request = Restored<MasterServerRequestHostList>();
             request->gameTypeName = FsmString::FromString("quarn-test");
             request->hostListArrivedEvent = EventRef("A");
             Ref<FsmInstance> machine = Run(request);
             // A full frame passes without a reply, which separates waiting for the list from
             // finishing on entry.
             harness.StepFrame();
             EXPECT_EQ(StateOf(machine.Get()), "Test") << "waits for the list";
             NetworkTestReceiveHosts({"Arrived"});
             // The reply fills the list at once, but the waiting action notices it when it is next
             // updated, so one more frame is needed.
             harness.StepFrame();
             EXPECT_EQ(StateOf(machine.Get()), "A");
             QuarnEngine::MasterServer::ClearHostList();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
        // Settles the expected errors of this case before the next one adds its own, so a missing
        // error is reported under the right name.
        harness.Log().CheckErrors();
    }
}

// Starting a server: a port no socket can take fails with the error's name and event; a free one runs
// the server, whose own view is its to destroy with its player's objects.
TEST_F(NetworkActions, ServersStartOrNameTheirErrorAndTheirViewsAreTheirOwn)
{
    struct Failure
    {
        const char* action;
        // The maker receives the error variable from the loop, which keeps its own reference and
        // can read the text after the run.
        std::function<Ref<FsmAction>(const Ref<FsmString>& errorString)> make;
        const char* engineError;
        const char* errorText;
    };
    // Port 70000 is refused here instead of wrapping as it does for the master server. A negative
    // number of connections gives the same "SocketFailure" as the bad port, while connecting to
    // port 0 is turned down as "IncorrectParameters" before a connection exists.
    const Failure failures[] = {
        {"LaunchServer on port 70000",
         [](const Ref<FsmString>& errorString) {
             Ref<LaunchServer> action = Restored<LaunchServer>();
             action->listenPort = FsmInteger::FromInt(70000);
             action->errorEvent = EventRef("A");
             action->errorString = errorString;
             return Ref<FsmAction>(action);
         },
         "Failed to initialize network interface.", "SocketFailure"},
        {"StartServer with -5 connections",
         [](const Ref<FsmString>& errorString) {
             Ref<StartServer> action = Restored<StartServer>();
             action->connections = FsmInteger::FromInt(-5);
             action->errorEvent = EventRef("A");
             action->errorString = errorString;
             return Ref<FsmAction>(action);
         },
         "Failed to initialize network interface.", "SocketFailure"},
        {"NetworkConnect to port 0",
         [](const Ref<FsmString>& errorString) {
             Ref<NetworkConnect> action = Restored<NetworkConnect>();
             // The address is left at its restored default, so the port is the only thing wrong
             // with this action.
             EXPECT_EQ(action->remoteIP->ReadValue(), "127.0.0.1");
             action->remotePort = FsmInteger::FromInt(0);
             action->errorEvent = EventRef("A");
             action->errorString = errorString;
             return Ref<FsmAction>(action);
         },
         "Failed to connect.", "IncorrectParameters"},
    };
    for (const Failure& failure : failures)
    {
        SCOPED_TRACE(failure.action);
        harness.Log().ExpectError(failure.engineError);
        // Two errors are logged for one failure: the engine's own message and then the name the
        // action gives the error code.
        harness.Log().ExpectError(failure.errorText);
        const Ref<FsmString> errorString = FsmString::FromString("");
        EXPECT_EQ(StateOf(Run(failure.make(errorString)).Get()), "A");
        EXPECT_EQ(errorString->ReadValue(), failure.errorText);
        harness.Log().CheckErrors();
    }

    Ref<StartServer> start = Restored<StartServer>();
    // Port 0 leaves the choice to the system, so the server cannot clash with a port already in
    // use.
    start->listenPort = FsmInteger::FromInt(0);
    start->connections = FsmInteger::FromInt(4);
    start->errorEvent = EventRef("A");
    EXPECT_TRUE(Finished(Run(start)));
    // The rest of the test needs a running server to allocate view IDs and create objects, so it
    // stops here without one.
    ASSERT_TRUE(QuarnEngine::Network::get_isServer());
    Ref<NetworkSendPeerTypeEvent> peerType = Restored<NetworkSendPeerTypeEvent>();
    peerType->serverEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(peerType).Get()), "B");

    // A view the server allocated: the server's own; removing its calls and destroying its player's
    // objects take the object with it.
    const Ref<QuarnEngine::GameObject> owned = QuarnEngine::GameObject::New("Owned");
    // Components are added by name on the engine's native object, which is reached through the
    // pointer cached in the script wrapper.
    auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(owned.Get()));
    std::string error;
    auto* view = static_cast<NetworkView*>(AddComponentByName(*native, "NetworkView", &error));
    ASSERT_NE(view, nullptr) << error;
    // The ID comes from the server's own allocation, and that is what makes this peer the owner of
    // the view.
    view->SetViewID(GetNetworkManagerPtr()->AllocateViewID());
    Ref<NetworkViewIsMine> mine = Restored<NetworkViewIsMine>();
    mine->gameObject = ObjectSelector(owned);
    mine->isMine = FsmBool::FromBool(false);
    mine->isMineEvent = EventRef("C");
    // A separate event for the other answer, so a wrong answer leads to D instead of looking like
    // a plain finish.
    mine->isNotMineEvent = EventRef("D");
    EXPECT_EQ(StateOf(Run(mine).Get()), "C");
    EXPECT_TRUE(mine->isMine->ReadValue());
    // A destroyed target counts as none: the view found before stays in use.
    const Ref<QuarnEngine::GameObject> gone = QuarnEngine::GameObject::New("Gone");
    QuarnEngine::Object::DestroyImmediate(gone);
    // The same action object has to be used again, since it holds the view found in the first run.
    // With a destroyed target the answer is still about that view, so C is reached once more.
    mine->gameObject = ObjectSelector(gone);
    mine->isMine = FsmBool::FromBool(false);
    EXPECT_EQ(StateOf(Run(mine).Get()), "C");
    EXPECT_TRUE(mine->isMine->ReadValue());
    Ref<RemoveRpcCalls> remove = Restored<RemoveRpcCalls>();
    remove->gameObject = ObjectSelector(owned);
    EXPECT_TRUE(Finished(Run(remove)));
    Ref<NetworkDestroy> destroy = Restored<NetworkDestroy>();
    destroy->gameObject = ObjectSelector(owned);
    EXPECT_TRUE(Finished(Run(destroy)));
    // Destruction takes effect by the end of a frame, so the object is checked after one has
    // passed.
    harness.StepFrame();
    EXPECT_FALSE(IsLiveObject(scripting::Ref<QuarnEngine::Object>(owned.Get()))) << "the server's objects are gone";

    // Creating on every peer: a game object that is not a listed prefab is refused; a listed one is
    // copied at the spawn point moved by the offset, with a view of its own.
    const Ref<QuarnEngine::GameObject> prefab = QuarnEngine::GameObject::New("Ship");
    auto* prefabNative = static_cast<::GameObject*>(GetWrapperCachedPtr(prefab.Get()));
    // The prefab is given a view but no view ID, so an ID found later on the copy was assigned
    // during creation.
    ASSERT_NE(AddComponentByName(*prefabNative, "NetworkView", &error), nullptr) << error;
    const Ref<QuarnEngine::GameObject> spawn = QuarnEngine::GameObject::New("Spawn");
    spawn->get_transform()->set_position(QuarnEngine::Vector3(1, 2, 3));
    // A run of the creation with the offset (1, 0, 0) at the spawn point; the action, with its store.
    auto create = [&] {
        // A new action for each creation. The lambda refers to the prefab and the spawn point by
        // reference, so later calls see what has happened to them since.
        Ref<NetworkCreateGameObject> action = Restored<NetworkCreateGameObject>();
        action->prefab = FsmGameObject::FromGameObject(prefab);
        action->spawnPoint = FsmGameObject::FromGameObject(spawn);
        action->position = FsmVector3::FromVector3(1, 0, 0);
        // Emptied beforehand, so an object found in it afterwards was made by this run.
        action->storeObject = FsmGameObject::FromGameObject(nullptr);
        EXPECT_TRUE(Finished(Run(action)));
        return action;
    };
    // The refusal has to be tried first: once the prefab is registered it stays registered, and
    // the creation after the loop relies on that.
    for (bool listed : {false, true})
    {
        SCOPED_TRACE(listed);
        if (listed)
        {
            // The GUID is made up and serves as the key under which the manager lists the prefab.
            // AwakeFromLoad follows the change to the map so that the manager takes up the new
            // entry.
            GUID guid;
            guid.data[0] = 41;
            GetNetworkManagerPtr()->GetAssetToPrefab()[guid] = PPtr<::GameObject>(prefabNative->GetInstanceID());
            GetNetworkManagerPtr()->AwakeFromLoad();
        }
        else
            harness.Log().ExpectError("The object Ship must be a prefab in the project view.");
        // The action finishes whether or not the prefab is listed; the difference lies in the
        // stored object and the logged error.
        const Ref<NetworkCreateGameObject> created = create();
        harness.Log().CheckErrors();
        const Ref<QuarnEngine::GameObject> made = created->storeObject->ReadValue();
        // An assertion because the listed case goes on to use the object, and a null one would
        // crash there.
        ASSERT_EQ(static_cast<bool>(made), listed);
        if (!listed)
            continue;
        EXPECT_NE(made.Get(), prefab.Get());
        const QuarnEngine::Vector3 at = made->get_transform()->get_position();
        // Spawn point (1, 2, 3) plus offset (1, 0, 0) gives (2, 2, 3). The numbers are small and
        // whole, so exact comparison works.
        EXPECT_EQ(at.x, 2.0f);
        EXPECT_EQ(at.y, 2.0f);
        EXPECT_EQ(at.z, 3.0f);
        auto* madeView = static_cast<NetworkView*>(
            static_cast<::GameObject*>(GetWrapperCachedPtr(made.Get()))->FindComponentExactClass(ClassIDs::NetworkView));
        ASSERT_NE(madeView, nullptr);
        // The creation gives the copy an ID of its own, without which its view could not be
        // addressed by other peers.
        EXPECT_FALSE(madeView->GetViewID().IsUnassigned());
    }
    // A destroyed spawn point counts as none: the offset alone places the copy.
    QuarnEngine::Object::DestroyImmediate(spawn);
    // The action is still handed the reference to the destroyed spawn point. It must be recognised
    // as dead although the reference itself is not empty; the copy then lands at (1, 0, 0).
    const Ref<QuarnEngine::GameObject> placed = create()->storeObject->ReadValue();
    ASSERT_TRUE(IsLiveObject(scripting::Ref<QuarnEngine::Object>(placed.Get())));
    const QuarnEngine::Vector3 placedAt = placed->get_transform()->get_position();
    EXPECT_EQ(placedAt.x, 1.0f);
    EXPECT_EQ(placedAt.y, 0.0f);
    EXPECT_EQ(placedAt.z, 0.0f);

    // Ends the server so that later tests find the disconnected peer they expect.
    EXPECT_TRUE(Finished(Run(Restored<NetworkDisconnect>())));
    EXPECT_FALSE(QuarnEngine::Network::get_isServer());
}
} // namespace

namespace
{
// Frames until the peer's state is reached; false after five seconds.
template<class Done>
bool NetworkTestStepUntil(SceneHarness& harness, Done done)
{
    // The steady clock does not jump when the system time is changed, so the limit is really five
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first step, so one that already holds returns true
    // without running a frame.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        harness.StepFrame();
        // Progress depends on another program and on network traffic, not on the number of frames;
        // the pause gives them time and keeps the loop from spinning at full load.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A client of a server running in a program of its own: the player list, its entries, pings, closing
// the connection and disconnecting.
TEST_F(NetworkActions, AClientOfAServerInAnotherProgramListsPingsAndClosesItsConnection)
{
    const int32_t port = NetworkTestFreePort();
    RunningProgram server(QUARN_LEGACY_NETWORK_SERVER, {"--port", std::to_string(port), "--seconds", "30"});
    // The server must be listening before the client tries to connect. The line it prints repeats
    // the port, which also confirms that it took the one it was given.
    ASSERT_TRUE(server.ReadUntil("SERVER READY " + std::to_string(port)));
    Ref<NetworkConnect> connect = Restored<NetworkConnect>();
    connect->remotePort = FsmInteger::FromInt(port);
    connect->errorEvent = EventRef("A");
    // Finishing means only that the attempt was started without an error. The connection itself is
    // completed over the following frames.
    EXPECT_TRUE(Finished(Run(connect)));
    // Frames have to be stepped for the engine to handle the server's answer. Everything below
    // needs the open connection, hence the assertion.
    ASSERT_TRUE(NetworkTestStepUntil(harness, [] { return QuarnEngine::Network::get_isClient(); }));

    Ref<NetworkIsClient> isClient = Restored<NetworkIsClient>();
    isClient->isClient = FsmBool::FromBool(false);
    isClient->isClientEvent = EventRef("A");
    EXPECT_EQ(StateOf(Run(isClient).Get()), "A");
    Ref<NetworkGetConnectedPlayerCount> count = Restored<NetworkGetConnectedPlayerCount>();
    count->connectionsCount = FsmInteger::FromInt(0);
    count->everyFrame = false;
    Run(count);
    EXPECT_EQ(count->connectionsCount->ReadValue(), 1) << "a client's list holds its server";

    Ref<NetworkGetConnectedPlayerProperties> properties = Restored<NetworkGetConnectedPlayerProperties>();
    properties->connectionIndex = FsmInteger::FromInt(0);
    properties->ipAddress = FsmString::FromString("");
    properties->port = FsmInteger::FromInt(0);
    properties->guid = FsmString::FromString("");
    properties->externalIPAddress = FsmString::FromString("");
    properties->externalPort = FsmInteger::FromInt(0);
    EXPECT_TRUE(Finished(Run(properties)));
    EXPECT_EQ(properties->ipAddress->ReadValue(), "127.0.0.1");
    // The entry describes the remote end, so the port is the one the server listens on and not the
    // client's own.
    EXPECT_EQ(properties->port->ReadValue(), port);
    EXPECT_EQ(properties->guid->ReadValue(), "") << "a client keeps no GUID for its server";

    Ref<NetworkGetNextConnectedPlayerProperties> next = Restored<NetworkGetNextConnectedPlayerProperties>();
    next->loopEvent = EventRef("A");
    next->finishedEvent = EventRef("B");
    // -1 is not a valid position, so the 0 read after the first run must have been stored.
    next->index = FsmInteger::FromInt(-1);
    next->ipAddress = FsmString::FromString("");
    next->port = FsmInteger::FromInt(0);
    next->guid = FsmString::FromString("");
    next->externalIPAddress = FsmString::FromString("");
    next->externalPort = FsmInteger::FromInt(0);
    EXPECT_EQ(StateOf(Run(next).Get()), "A");
    EXPECT_EQ(next->index->ReadValue(), 0);
    EXPECT_EQ(next->port->ReadValue(), port);
    // The list has one entry: the first run returned it through A and the second finds nothing
    // more and finishes through B.
    EXPECT_EQ(StateOf(Run(next).Get()), "B");

    // Both pings find the server, looked up once or every time.
    for (bool cached : {true, false})
    {
        SCOPED_TRACE(cached);
        Ref<NetworkGetLastPing> last = Restored<NetworkGetLastPing>();
        last->playerIndex = FsmInteger::FromInt(0);
        // Tried both ways because the player may be looked up once and kept, or looked up again
        // for each reading; the results must agree.
        last->cachePlayerReference = cached;
        // No ping is negative, so -7 shows whether a value was stored. Zero is accepted, as a
        // loopback round trip can take less than a millisecond.
        last->lastPing = FsmInteger::FromInt(-7);
        last->playerFoundEvent = EventRef("C");
        last->playerNotFoundEvent = EventRef("D");
        EXPECT_EQ(StateOf(Run(last).Get()), "C");
        EXPECT_GE(last->lastPing->ReadValue(), 0);
        Ref<NetworkGetAveragePing> average = Restored<NetworkGetAveragePing>();
        average->playerIndex = FsmInteger::FromInt(0);
        average->cachePlayerReference = cached;
        average->averagePing = FsmInteger::FromInt(-7);
        average->playerFoundEvent = EventRef("C");
        average->playerNotFoundEvent = EventRef("D");
        EXPECT_EQ(StateOf(Run(average).Get()), "C");
        EXPECT_GE(average->averagePing->ReadValue(), 0);
    }

    // Closing the connection reaches the server; disconnecting leaves nothing of the session.
    EXPECT_TRUE(Finished(Run(Restored<NetworkCloseConnection>())));
    // Waited for before the client disconnects: otherwise the server's event could come from the
    // disconnect instead of from closing the connection.
    EXPECT_TRUE(server.ReadUntil("EVENT OnPlayerDisconnected"));
    EXPECT_TRUE(Finished(Run(Restored<NetworkDisconnect>())));
    EXPECT_FALSE(QuarnEngine::Network::get_isClient());
    // The list that held the server a moment ago has to be empty, so a later test does not start
    // with a stale player.
    EXPECT_EQ(QuarnEngine::Network::get_connections()->Length(), 0);
    // The server is told to stop and then waited for. Status 0 requires it to handle the signal
    // and exit normally; being killed by it would not count as success.
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Finish().status, 0);
}
} // namespace
