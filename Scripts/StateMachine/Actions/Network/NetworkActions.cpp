/*
 * Exposes the engine's Network and MasterServer calls as state machine actions. Typically Enter
 * reads the parameters, makes the call, stores the results in variables, raises the event that
 * fits the outcome and marks the action finished; a few repeat per frame or wait in Tick. Put and
 * Read throw on an absent parameter, and whatever was stored before the throw stays stored. The
 * two actions that fetch the next item keep a cursor between entries, so a looping state walks a
 * list one item at a time. The actions about the last message read the state machine's current
 * event data, so their result depends on which event is current.
 */
#include "Scripts/StateMachine/Actions/Network/NetworkActions.h"

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::MasterServer;
using QuarnEngine::Network;
using QuarnEngine::NetworkPlayer;

namespace
{
// A result parameter the state data must supply: an absent one is a null reference.
template<class V, class T>
void Put(const scripting::Ref<V>& variable, T&& value)
{
    if (!variable)
        throw System::NullReferenceException();
    variable->WriteValue(std::forward<T>(value));
}

// The reading side of Put, with no fallback for an absent parameter. The plain auto return type
// gives the caller a copy, not a reference into the variable.
template<class V>
auto Read(const scripting::Ref<V>& variable)
{
    if (!variable)
        throw System::NullReferenceException();
    return variable->ReadValue();
}

// One row of a code table. The name points at a string literal, so rows own nothing and whole
// tables can be constexpr.
struct NetworkCodeName
{
    int32_t code;
    const char* name;
};

// The codes have gaps and negative values, so the table is searched, not indexed.
// NetworkGetConnectionError lists the same codes again with their events, so a new code needs a
// row in both places.
constexpr NetworkCodeName kConnectionErrorNames[] = {
    {-5, "InternalDirectConnectFailed"}, {-4, "EmptyConnectTarget"}, {-3, "IncorrectParameters"}, {-2, "SocketFailure"},
    {-1, "AlreadyConnectedToAnotherServer"}, {0, "NoError"}, {15, "ConnectionFailed"}, {16, "AlreadyConnectedToThisServer"},
    {18, "ServerFull"}, {21, "PublicKeyMismatch"}, {22, "Banned"}, {23, "InvalidPassword"}, {69, "NatTargetNotConnected"},
    {71, "NatTargetConnectionLost"}, {73, "NatPunchthroughFailed"},
};

// NetworkGetDisconnectionInfo compares with these two numbers directly, so they must stay in step
// with it.
constexpr NetworkCodeName kDisconnectionNames[] = {{19, "Closed"}, {20, "ConnectionLost"}};

// The array length is deduced, which lets tables of different sizes share the search. A code
// without a row comes back as its digits: -2 in the connection table gives "SocketFailure", while
// 99 gives "99".
template<size_t N>
std::string NetworkNameOf(const NetworkCodeName (&names)[N], int32_t code)
{
    for (const NetworkCodeName& entry : names)
        if (entry.code == code)
            return entry.name;
    return std::to_string(code);
}

void StoreHostData(const scripting::Ref<QuarnEngine::HostData>& host, FsmBool* natRequired, FsmString* gameType, FsmString* gameName,
                   FsmInteger* connectedPlayers, FsmInteger* playerLimit, FsmString* ipAddress, FsmInteger* port,
                   FsmBool* passwordProtected, FsmString* comment, FsmString* guid)
{
    // Thrown before any variable is written, so a null host leaves all results as they were.
    if (!host)
        throw System::NullReferenceException();
    Put(scripting::Ref<FsmBool>(natRequired), host->useNat);
    Put(scripting::Ref<FsmString>(gameType), host->gameType);
    Put(scripting::Ref<FsmString>(gameName), host->gameName);
    Put(scripting::Ref<FsmInteger>(connectedPlayers), host->connectedPlayers);
    Put(scripting::Ref<FsmInteger>(playerLimit), host->playerLimit);
    // A null address array throws here, after the first five variables have already been written.
    if (!host->ip)
        throw System::NullReferenceException();
    // The host holds an array of addresses; only the first one is stored.
    Put(scripting::Ref<FsmString>(ipAddress), (*host->ip)[0]);
    Put(scripting::Ref<FsmInteger>(port), host->port);
    Put(scripting::Ref<FsmBool>(passwordProtected), host->passwordProtected);
    Put(scripting::Ref<FsmString>(comment), host->comment);
    Put(scripting::Ref<FsmString>(guid), host->guid);
}

// Expands to the caller's own fields, so it works only inside an action that has fields with
// exactly these names, as both host data actions do.
#define NETWORK_STORE_HOST(host) \
    StoreHostData(host, natRequired.Get(), gameType.Get(), gameName.Get(), connectedPlayers.Get(), playerLimit.Get(), ipAddress.Get(), \
                  port.Get(), passwordProtected.Get(), comment.Get(), guid.Get())

// Writes in the order shown, and an absent variable throws at its own line, leaving the earlier
// ones written and the later ones untouched.
void StorePlayer(NetworkPlayer player, const scripting::Ref<FsmString>& ipAddress, const scripting::Ref<FsmInteger>& port,
                 const scripting::Ref<FsmString>& guid, const scripting::Ref<FsmString>& externalIPAddress,
                 const scripting::Ref<FsmInteger>& externalPort)
{
    Put(ipAddress, player.get_ipAddress());
    Put(port, player.get_port());
    Put(guid, player.get_guid());
    Put(externalIPAddress, player.get_externalIP());
    Put(externalPort, player.get_externalPort());
}

// Like the host macro, it depends on the calling action having these five field names.
#define NETWORK_STORE_PLAYER(player) StorePlayer(player, ipAddress, port, guid, externalIPAddress, externalPort)

// Fetches the connection list anew on each call, so two calls can give different counts if a
// player joins or leaves between them.
int32_t ConnectionCount() { return Network::get_connections()->Length(); }
NetworkPlayer ConnectionAt(int32_t index) { return (*Network::get_connections())[index]; }

// The shared steps of LaunchServer and StartServer.
template<class Action>
void LaunchServerNow(Action& action)
{
    // The password, the security layer and the background setting come before InitializeServer, so
    // that they are in force when the server starts.
    Network::set_incomingPassword(Read(action.incomingPassword));
    if (Read(action.useSecurityLayer))
        Network::InitializeSecurity();
    // This only ever switches the setting on. With false the application keeps what it had, so a
    // server action cannot turn background running off.
    if (Read(action.runInBackground))
        QuarnEngine::Application::set_runInBackground(true);
    const int32_t code =
        static_cast<int32_t>(Network::InitializeServer(Read(action.connections), Read(action.listenPort), Read(action.useNat)));
    // Zero is the table's "NoError"; anything else is a failure. A code of -2, for example, stores
    // "SocketFailure", writes it as the action's error and raises errorEvent.
    if (code != 0)
    {
        const std::string text = NetworkConnectionErrorName(code);
        Put(action.errorString, text);
        action.WriteError(text);
        RaiseInMachine(action, action.errorEvent.Get());
    }
    // Reached on success and failure alike. A successful start raises no event of its own, so
    // finishing is the only signal.
    action.MarkFinished();
}

// A template because the two server actions share field names but no common base that holds these
// fields. A field renamed in one of them breaks the build here.
template<class Action>
void RestoreLaunchServerDefaults(Action& action)
{
    action.connections = FsmInteger::FromInt(32);
    action.listenPort = FsmInteger::FromInt(25001);
    action.incomingPassword = FsmString::FromString("");
    action.useNat = FsmBool::FromBool(false);
    action.useSecurityLayer = FsmBool::FromBool(false);
    action.runInBackground = FsmBool::FromBool(true);
    action.errorEvent = nullptr;
    action.errorString = nullptr;
}

// The ping step of the two ping actions.
template<class Action, class Ping>
void PingWork(Action& action, NetworkPlayer& cachedPlayer, scripting::Ref<FsmInteger>& result, bool skipNone, Ping&& ping)
{
    // Without caching the player is looked up again on every step, so the ping is that of whoever
    // then stands at the index. With caching, Enter has already filled cachedPlayer, and it stays
    // the same however the list shifts.
    if (!action.cachePlayerReference)
        cachedPlayer = ConnectionAt(Read(action.playerIndex));
    const int32_t milliseconds = ping(cachedPlayer);
    // With skipNone an unset result is passed over and only the events matter; without it the
    // result is always written and must exist.
    if (!skipNone || IsGiven(result.Get()))
        Put(result, milliseconds);
    // A ping of -1 means that the player was not found. It is stored like any other value before
    // the event is chosen. One of the two events is raised on every step, so a repeating action
    // raises one per frame.
    RaiseInMachine(action, milliseconds == -1 ? action.playerNotFoundEvent.Get() : action.playerFoundEvent.Get());
}
} // namespace

// Never returns an empty text, since an unlisted code is given as its digits; callers can store
// and report it without a check.
std::string NetworkConnectionErrorName(int32_t code) { return NetworkNameOf(kConnectionErrorNames, code); }
std::string NetworkDisconnectionName(int32_t code) { return NetworkNameOf(kDisconnectionNames, code); }

// Master server

void MasterServerClearHostList::RestoreDefaults() {}

void MasterServerClearHostList::Enter()
{
    MasterServer::ClearHostList();
    MarkFinished();
}

void MasterServerGetHostCount::RestoreDefaults() { hostCount = nullptr; }

void MasterServerGetHostCount::Enter()
{
    // An empty list stores 0 and is not an error.
    Put(hostCount, MasterServer::PollHostList()->Length());
    MarkFinished();
}

void MasterServerGetHostData::RestoreDefaults()
{
    hostIndex = nullptr;
    natRequired = nullptr;
    gameType = nullptr;
    gameName = nullptr;
    connectedPlayers = nullptr;
    playerLimit = nullptr;
    ipAddress = nullptr;
    port = nullptr;
    passwordProtected = nullptr;
    comment = nullptr;
    guid = nullptr;
}

void MasterServerGetHostData::Enter()
{
    // The list is fetched once, so the index is checked against the very list it is then used on.
    const auto hosts = MasterServer::PollHostList();
    const int32_t i = Read(hostIndex);
    // With three hosts the indexes 0 to 2 are valid. An index outside the list, or an entry that
    // is null, writes an error and leaves the result variables unchanged; the action finishes in
    // every case.
    if (i >= hosts->Length() || i < 0)
        WriteError("Host index is out of range of the host list");
    else if (!(*hosts)[i])
        WriteError("No host data at index " + std::to_string(i));
    else
        NETWORK_STORE_HOST((*hosts)[i]);
    MarkFinished();
}

void MasterServerGetNextHostData::RestoreDefaults()
{
    loopEvent = nullptr;
    finishedEvent = nullptr;
    index = nullptr;
    natRequired = nullptr;
    gameType = nullptr;
    gameName = nullptr;
    connectedPlayers = nullptr;
    playerLimit = nullptr;
    ipAddress = nullptr;
    port = nullptr;
    passwordProtected = nullptr;
    comment = nullptr;
    guid = nullptr;
}

// Handles one host per entry, with nextItemIndex carrying over between entries. With two hosts,
// the first two entries store index 0 and 1 and raise loopEvent; the third stores nothing, raises
// finishedEvent and puts the cursor back to 0. The state is meant to be entered again through
// loopEvent until then.
void MasterServerGetNextHostData::Enter()
{
    const auto hosts = MasterServer::PollHostList();
    // Also covers an empty list, which finishes on the first entry, and a list that has become
    // shorter than the cursor since the last entry.
    if (nextItemIndex >= hosts->Length())
    {
        // Reset before the event goes out, so whatever the event sets off already finds the cursor
        // at the start.
        nextItemIndex = 0;
        RaiseInMachine(*this, finishedEvent.Get());
        return MarkFinished();
    }
    const scripting::Ref<QuarnEngine::HostData> host = (*hosts)[nextItemIndex];
    Put(index, nextItemIndex);
    NETWORK_STORE_HOST(host);
    if (nextItemIndex < hosts->Length())
    {
        // Moved on before the event is raised, so an entry caused by loopEvent reads the following
        // host and not the same one again.
        ++nextItemIndex;
        RaiseInMachine(*this, loopEvent.Get());
    }
    else
    {
        RaiseInMachine(*this, finishedEvent.Get());
        nextItemIndex = 0;
    }
    MarkFinished();
}

void MasterServerGetProperties::RestoreDefaults()
{
    ipAddress = nullptr;
    port = nullptr;
    updateRate = nullptr;
    dedicatedServer = nullptr;
    dedicatedServerEvent = nullptr;
    notDedicatedServerEvent = nullptr;
}

void MasterServerGetProperties::Enter()
{
    Put(ipAddress, MasterServer::get_ipAddress());
    Put(port, MasterServer::get_port());
    Put(updateRate, MasterServer::get_updateRate());
    // Read once, so the stored flag and the event that follows always agree.
    const bool dedicated = MasterServer::get_dedicatedServer();
    Put(dedicatedServer, dedicated);
    RaiseInMachine(*this, dedicated ? dedicatedServerEvent.Get() : notDedicatedServerEvent.Get());
    MarkFinished();
}

void MasterServerSetProperties::RestoreDefaults()
{
    ipAddress = FsmString::FromString(kDefaultNetworkAddress);
    port = FsmInteger::FromInt(10002);
    updateRate = FsmInteger::FromInt(60);
    dedicatedServer = FsmBool::FromBool(false);
}

// Each parameter is read and applied in turn, so an absent one throws after the settings before it
// have already taken effect.
void MasterServerSetProperties::Enter()
{
    MasterServer::set_ipAddress(Read(ipAddress));
    MasterServer::set_port(Read(port));
    MasterServer::set_updateRate(Read(updateRate));
    MasterServer::set_dedicatedServer(Read(dedicatedServer));
    MarkFinished();
}

void MasterServerRegisterHost::RestoreDefaults()
{
    gameTypeName = nullptr;
    gameName = nullptr;
    comment = nullptr;
}

void MasterServerRegisterHost::Enter()
{
    // All three values are read before the call is made, so an absent one throws and nothing is
    // registered.
    MasterServer::RegisterHost(Read(gameTypeName), Read(gameName), Read(comment));
    MarkFinished();
}

void MasterServerUnregisterHost::RestoreDefaults() {}

void MasterServerUnregisterHost::Enter()
{
    MasterServer::UnregisterHost();
    MarkFinished();
}

void MasterServerRequestHostList::RestoreDefaults()
{
    gameTypeName = nullptr;
    hostListArrivedEvent = nullptr;
}

void MasterServerRequestHostList::Enter()
{
    // The old list must go first, because Tick takes any non-empty list as the answer. Hosts left
    // from an earlier request would end the wait on the first Tick.
    MasterServer::ClearHostList();
    // Enter does not finish the action; it stays active so that Tick can wait for the answer.
    MasterServer::RequestHostList(Read(gameTypeName));
}

void MasterServerRequestHostList::Tick()
{
    // No hosts found and no answer yet look the same here, so the action goes on waiting for as
    // long as the list is empty. A state that must not wait for ever needs another way out.
    if (MasterServer::PollHostList()->Length() == 0)
        return;
    RaiseInMachine(*this, hostListArrivedEvent.Get());
    MarkFinished();
}

// Connections and servers

void NetworkConnect::RestoreDefaults()
{
    remoteIP = FsmString::FromString(kDefaultNetworkAddress);
    remotePort = FsmInteger::FromInt(25001);
    password = FsmString::FromString("");
    errorEvent = nullptr;
    errorString = nullptr;
}

void NetworkConnect::Enter()
{
    const int32_t code = static_cast<int32_t>(Network::Connect(Read(remoteIP), Read(remotePort), Read(password)));
    // Handled as in LaunchServerNow: the name of the code is stored, written as an error and
    // followed by errorEvent. A zero code raises nothing, and errorString is written only on
    // failure, so an older text stays in it after a success.
    if (code != 0)
    {
        const std::string text = NetworkConnectionErrorName(code);
        Put(errorString, text);
        WriteError(text);
        RaiseInMachine(*this, errorEvent.Get());
    }
    MarkFinished();
}

void NetworkDisconnect::RestoreDefaults() {}

void NetworkDisconnect::Enter()
{
    Network::Disconnect();
    MarkFinished();
}

void NetworkCloseConnection::RestoreDefaults()
{
    connectionIndex = FsmInteger::FromInt(0);
    connectionGUID = nullptr;
    sendDisconnectionNotification = true;
}

void NetworkCloseConnection::Enter()
{
    int32_t i = 0;
    // The index has priority: connectionGUID is looked at only when the index is None.
    if (!IsGiven(connectionIndex.Get()))
    {
        if (IsGiven(connectionGUID.Get()))
        {
            // The list is fetched once for the whole search, so the loop bound and the entries
            // belong together. The search stops at the first match.
            const auto connections = Network::get_connections();
            for (int32_t c = 0; c < connections->Length(); ++c)
                if ((*connections)[c].get_guid() == connectionGUID->ReadValue())
                {
                    i = c;
                    break;
                }
        }
    }
    else
        i = connectionIndex->ReadValue();
    // Tested for both ways of choosing the connection. With two connections, 0 and 1 pass, while
    // -1 and 2 write an error and close nothing.
    if (i >= 0 && i < ConnectionCount())
        Network::CloseConnection(ConnectionAt(i), sendDisconnectionNotification);
    else
        WriteError("Connection index out of range: " + std::to_string(i));
    MarkFinished();
}

// LaunchServer and StartServer do exactly the same: both forward to the shared templates and are
// registered with the same field list. A change to those steps therefore affects both.
void LaunchServer::RestoreDefaults() { RestoreLaunchServerDefaults(*this); }
void LaunchServer::Enter() { LaunchServerNow(*this); }
void StartServer::RestoreDefaults() { RestoreLaunchServerDefaults(*this); }
void StartServer::Enter() { LaunchServerNow(*this); }

// Players and connections

void NetworkGetConnectedPlayerCount::RestoreDefaults()
{
    connectionsCount = nullptr;
    // Repeats by default, so the stored count follows players who join or leave.
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(NetworkGetConnectedPlayerCount)

void NetworkGetConnectedPlayerCount::Work() { Put(connectionsCount, ConnectionCount()); }

void NetworkGetConnectedPlayerProperties::RestoreDefaults()
{
    connectionIndex = nullptr;
    ipAddress = nullptr;
    port = nullptr;
    guid = nullptr;
    externalIPAddress = nullptr;
    externalPort = nullptr;
}

void NetworkGetConnectedPlayerProperties::Enter()
{
    const int32_t i = Read(connectionIndex);
    // The index is checked before the list is read. Outside the range an error is written and the
    // variables keep their former values, so a later state may still see the previous player.
    if (i >= 0 && i < ConnectionCount())
        NETWORK_STORE_PLAYER(ConnectionAt(i));
    else
        WriteError("Connection index out of range");
    MarkFinished();
}

void NetworkGetNextConnectedPlayerProperties::RestoreDefaults()
{
    loopEvent = nullptr;
    finishedEvent = nullptr;
    index = nullptr;
    ipAddress = nullptr;
    port = nullptr;
    guid = nullptr;
    externalIPAddress = nullptr;
    externalPort = nullptr;
}

// Walks the connections with a cursor in the manner of MasterServerGetNextHostData, one player per
// entry. With one connection, the first entry stores player 0 and raises loopEvent; the second
// finds the cursor at 1, raises finishedEvent and resets it. With no connections the first entry
// finishes at once.
void NetworkGetNextConnectedPlayerProperties::Enter()
{
    if (nextItemIndex < ConnectionCount())
    {
        // Taken once, so the index and the five properties stored below all belong to the same
        // player.
        const NetworkPlayer player = ConnectionAt(nextItemIndex);
        Put(index, nextItemIndex);
        NETWORK_STORE_PLAYER(player);
        if (nextItemIndex < ConnectionCount())
        {
            // Must come before the event, so that the next entry sees the next player.
            ++nextItemIndex;
            RaiseInMachine(*this, loopEvent.Get());
            return MarkFinished();
        }
    }
    RaiseInMachine(*this, finishedEvent.Get());
    nextItemIndex = 0;
    MarkFinished();
}

void NetworkGetLocalPlayerProperties::RestoreDefaults()
{
    ipAddress = nullptr;
    port = nullptr;
    guid = nullptr;
    externalIPAddress = nullptr;
    externalPort = nullptr;
}

// Needs no index or range check, because the local player comes straight from Network and not from
// the connection list.
void NetworkGetLocalPlayerProperties::Enter()
{
    Put(ipAddress, Network::get_player().get_ipAddress());
    Put(port, Network::get_player().get_port());
    Put(guid, Network::get_player().get_guid());
    Put(externalIPAddress, Network::get_player().get_externalIP());
    Put(externalPort, Network::get_player().get_externalPort());
    MarkFinished();
}

void NetworkGetMessagePlayerProperties::RestoreDefaults()
{
    ipAddress = nullptr;
    port = nullptr;
    guid = nullptr;
    externalIPAddress = nullptr;
    externalPort = nullptr;
}

void NetworkGetMessagePlayerProperties::Enter()
{
    NetworkPlayer player;
    // The event data carries only the player's index. A NetworkPlayer is rebuilt from it, and the
    // address, port and guid are then asked of that player.
    player.m_Index = FsmInstance::GetCurrentEventData()->networkPlayer;
    QuarnEngine::Debug::Internal_Log(0, "Network message from player at " + player.get_ipAddress(), nullptr);
    NETWORK_STORE_PLAYER(player);
    MarkFinished();
}

void NetworkGetAveragePing::RestoreDefaults()
{
    playerIndex = nullptr;
    cachePlayerReference = true;
    averagePing = nullptr;
    playerNotFoundEvent = nullptr;
    playerFoundEvent = nullptr;
    everyFrame = false;
}

void NetworkGetAveragePing::Enter()
{
    // Fixes the player for the whole run when caching is on, so a later change of playerIndex has
    // no effect until the action is entered again. With caching off, PingWork does the lookup
    // itself on every step.
    if (cachePlayerReference)
        cachedPlayer = ConnectionAt(Read(playerIndex));
    // Measures once in any case, so an action that does not repeat still stores a ping and raises
    // an event before it finishes.
    Work();
    if (!everyFrame)
        MarkFinished();
}

void NetworkGetAveragePing::Tick() { Work(); }
// Passes true for skipNone: averagePing may be left as None when only the found and not-found
// events are wanted.
void NetworkGetAveragePing::Work() { PingWork(*this, cachedPlayer, averagePing, true, [](NetworkPlayer p) { return Network::GetAveragePing(p); }); }

void NetworkGetLastPing::RestoreDefaults()
{
    playerIndex = nullptr;
    cachePlayerReference = true;
    lastPing = nullptr;
    playerNotFoundEvent = nullptr;
    playerFoundEvent = nullptr;
    everyFrame = false;
}

void NetworkGetLastPing::Enter()
{
    if (cachePlayerReference)
        cachedPlayer = ConnectionAt(Read(playerIndex));
    Work();
    if (!everyFrame)
        MarkFinished();
}

void NetworkGetLastPing::Tick() { Work(); }
// Passes false for skipNone, unlike the average ping, so lastPing is written on every step and an
// absent one throws.
void NetworkGetLastPing::Work() { PingWork(*this, cachedPlayer, lastPing, false, [](NetworkPlayer p) { return Network::GetLastPing(p); }); }

// Peer state and settings

void NetworkIsClient::RestoreDefaults() { isClient = nullptr; }

void NetworkIsClient::Enter()
{
    // Held in a local so that the stored value and the chosen event cannot disagree.
    const bool client = Network::get_isClient();
    Put(isClient, client);
    RaiseInMachine(*this, client ? isClientEvent.Get() : isNotClientEvent.Get());
    MarkFinished();
}

void NetworkIsServer::RestoreDefaults() { isServer = nullptr; }

// Stores the flag before raising the event, so a state entered through the event can already read
// isServer.
void NetworkIsServer::Enter()
{
    const bool server = Network::get_isServer();
    Put(isServer, server);
    RaiseInMachine(*this, server ? isServerEvent.Get() : isNotServerEvent.Get());
    MarkFinished();
}

void NetworkSendPeerTypeEvent::RestoreDefaults()
{
    disconnectedEvent = nullptr;
    serverEvent = nullptr;
    clientEvent = nullptr;
    connectingEvent = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(NetworkSendPeerTypeEvent)

void NetworkSendPeerTypeEvent::Work()
{
    // The order is the numbering of the peer types, since the type is used as the index: 0
    // disconnected, 1 server, 2 client, 3 connecting. Moving an entry would send the wrong event.
    FsmNamedEvent* events[] = {disconnectedEvent.Get(), serverEvent.Get(), clientEvent.Get(), connectingEvent.Get()};
    const int32_t type = static_cast<int32_t>(Network::get_peerType());
    // Keeps the index inside the four entries; any other type raises nothing. The event is sent
    // for the present type, not for a change of it, so a repeating action raises it on every
    // frame.
    if (type >= 0 && type < 4)
        RaiseInMachine(*this, events[type]);
}

void NetworkHavePublicIpAddress::RestoreDefaults()
{
    hasPublicIP = nullptr;
    publicIpEvent = nullptr;
    noPublicIpEvent = nullptr;
}

void NetworkHavePublicIpAddress::Enter()
{
    // Asked once; the answer serves both the stored flag and the choice of event.
    const bool havePublic = Network::HavePublicAddress();
    Put(hasPublicIP, havePublic);
    RaiseInMachine(*this, havePublic ? publicIpEvent.Get() : noPublicIpEvent.Get());
    MarkFinished();
}

void NetworkGetIsMessageQueueRunning::RestoreDefaults() { isMessageQueueRunning = nullptr; }

void NetworkGetIsMessageQueueRunning::Enter()
{
    Put(isMessageQueueRunning, Network::get_isMessageQueueRunning());
    MarkFinished();
}

void NetworkSetIsMessageQueueRunning::RestoreDefaults() { isMessageQueueRunning = nullptr; }

void NetworkSetIsMessageQueueRunning::Enter()
{
    // An absent parameter throws instead of counting as false, so it can never switch the message
    // queue off unnoticed.
    Network::set_isMessageQueueRunning(Read(isMessageQueueRunning));
    MarkFinished();
}

void NetworkGetMaximumConnections::RestoreDefaults() { maxConnections = nullptr; }

void NetworkGetMaximumConnections::Enter()
{
    Put(maxConnections, Network::get_maxConnections());
    MarkFinished();
}

namespace
{
// Used by both the run-time warning and the settings check, so the two always give the same
// wording.
constexpr const char* kMaximumConnectionsBelowLimit = "Max Connections must be -1 or higher.";
}

void NetworkSetMaximumConnections::RestoreDefaults() { maxConnections = FsmInteger::FromInt(32); }

// A value below -1 is raised to -1 with a warning, and the new value is written back into the
// variable, where everything else using that variable sees it too. So -5 becomes -1, while -1, 0
// and 32 pass unchanged.
void NetworkSetMaximumConnections::Enter()
{
    if (Read(maxConnections) < -1)
    {
        WriteWarning(kMaximumConnectionsBelowLimit);
        maxConnections->WriteValue(-1);
    }
    // Can use the variable directly, because Read above has already thrown if it is absent.
    Network::set_maxConnections(maxConnections->ReadValue());
    MarkFinished();
}

std::string NetworkSetMaximumConnections::ProblemText()
{
    // The presence test comes first, as a freshly built action may have no parameter to read. An
    // absent one is not reported as a problem.
    return maxConnections && maxConnections->ReadValue() < -1 ? kMaximumConnectionsBelowLimit : "";
}

void NetworkGetMinimumAllocatableViewIDs::RestoreDefaults() { minimumViewIDs = nullptr; }

void NetworkGetMinimumAllocatableViewIDs::Enter()
{
    Put(minimumViewIDs, Network::get_minimumAllocatableViewIDs());
    MarkFinished();
}

void NetworkSetMinimumAllocatableViewIDs::RestoreDefaults() { minimumViewIDs = FsmInteger::FromInt(100); }

void NetworkSetMinimumAllocatableViewIDs::Enter()
{
    Network::set_minimumAllocatableViewIDs(Read(minimumViewIDs));
    MarkFinished();
}

void NetworkGetSendRate::RestoreDefaults() { sendRate = nullptr; }

void NetworkGetSendRate::Enter()
{
    Put(sendRate, Network::get_sendRate());
    MarkFinished();
}

void NetworkSetSendRate::RestoreDefaults() { sendRate = FsmFloat::FromFloat(15.0f); }

void NetworkSetSendRate::Enter()
{
    Network::set_sendRate(Read(sendRate));
    MarkFinished();
}

void NetworkGetTime::RestoreDefaults() { networkTime = nullptr; }

void NetworkGetTime::Enter()
{
    // Narrowed to the float that the variable holds, so fine detail is lost as the time grows:
    // from 131072 seconds, about 36 hours, neighbouring floats are 1/64 of a second apart.
    Put(networkTime, static_cast<float>(Network::get_time()));
    MarkFinished();
}

void NetworkSetLevelPrefix::RestoreDefaults() { levelPrefix = nullptr; }

void NetworkSetLevelPrefix::Enter()
{
    if (!IsGiven(levelPrefix.Get()))
        return WriteError("No level prefix set");
    Network::SetLevelPrefix(levelPrefix->ReadValue());
    MarkFinished();
}

void NetworkSetLogLevel::RestoreDefaults() { logLevel = QuarnEngine::NetworkLogLevel::Off; }

void NetworkSetLogLevel::Enter()
{
    // The level is a plain enum value and not a variable reference, so there is no absent case to
    // handle.
    Network::set_logLevel(logLevel);
    MarkFinished();
}

// The last network message

void NetworkGetDisconnectionInfo::RestoreDefaults()
{
    disconnectionLabel = nullptr;
    lostConnectionEvent = nullptr;
    closedConnectionEvent = nullptr;
}

void NetworkGetDisconnectionInfo::Enter()
{
    const int32_t code = FsmInstance::GetCurrentEventData()->disconnectionCode;
    // The label is stored before the event is raised. A code other than 19 or 20 is stored as its
    // digits and raises no event, but the action still finishes.
    Put(disconnectionLabel, NetworkDisconnectionName(code));
    if (code == 20)
        RaiseInMachine(*this, lostConnectionEvent.Get());
    else if (code == 19)
        RaiseInMachine(*this, closedConnectionEvent.Get());
    MarkFinished();
}

void NetworkGetConnectionError::RestoreDefaults()
{
    errorLabel = nullptr;
    noErrorEvent = nullptr;
    rsaKeyMismatchEvent = nullptr;
    wrongPasswordEvent = nullptr;
    connectionFailedEvent = nullptr;
    serverFullEvent = nullptr;
    bannedEvent = nullptr;
    alreadyConnectedEvent = nullptr;
    connectedToOtherServerEvent = nullptr;
    networkInitFailedEvent = nullptr;
    incorrectParametersEvent = nullptr;
    noHostTargetEvent = nullptr;
    internalConnectFailedEvent = nullptr;
    natTargetNotConnectedEvent = nullptr;
    natTargetLostEvent = nullptr;
    natPunchthroughFailedEvent = nullptr;
}

// Stores the name of the code and then raises the event paired with it: code 18 stores
// "ServerFull" and raises serverFullEvent.
void NetworkGetConnectionError::Enter()
{
    const int32_t code = FsmInstance::GetCurrentEventData()->connectionErrorCode;
    Put(errorLabel, NetworkConnectionErrorName(code));
    // Built on each entry, since the event references are only known at run time. It holds the
    // same fifteen codes as the name table, in another order, which does not matter to the search.
    const struct
    {
        int32_t code;
        FsmNamedEvent* event;
    } events[] = {
        {0, noErrorEvent.Get()},           {21, rsaKeyMismatchEvent.Get()},        {23, wrongPasswordEvent.Get()},
        {15, connectionFailedEvent.Get()}, {18, serverFullEvent.Get()},            {22, bannedEvent.Get()},
        {16, alreadyConnectedEvent.Get()}, {-1, connectedToOtherServerEvent.Get()}, {-2, networkInitFailedEvent.Get()},
        {-3, incorrectParametersEvent.Get()}, {-4, noHostTargetEvent.Get()},      {-5, internalConnectFailedEvent.Get()},
        {69, natTargetNotConnectedEvent.Get()}, {71, natTargetLostEvent.Get()},   {73, natPunchthroughFailedEvent.Get()},
    };
    // The loop runs on after a match, but each code appears once, so no more than one event is
    // raised. An unlisted code raises none and shows up only as digits in the label.
    for (const auto& entry : events)
        if (entry.code == code)
            RaiseInMachine(*this, entry.event);
    MarkFinished();
}

// Objects on every peer

void NetworkCreateGameObject::RestoreDefaults()
{
    prefab = nullptr;
    spawnPoint = nullptr;
    position = NoneOf<FsmVector3>();
    rotation = NoneOf<FsmVector3>();
    storeObject = nullptr;
    networkGroup = FsmInteger::FromInt(0);
}

void NetworkCreateGameObject::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> original = GameObjectIn(prefab.Get());
    // Without a live prefab there is nothing to create. The action finishes and storeObject keeps
    // its old value, so a filled variable is no proof that an object was made this time.
    if (!IsLiveObject(scripting::Ref<QuarnEngine::Object>(original.Get())))
        return MarkFinished();
    QuarnEngine::Vector3 place(0, 0, 0);
    QuarnEngine::Vector3 euler(0, 1, 0);
    const scripting::Ref<QuarnEngine::GameObject> spawn = GameObjectIn(spawnPoint.Get());
    // With a spawn point the two settings act differently: position is added to the spawn's
    // position along the world axes, while rotation replaces the spawn's rotation. A spawn at (5,
    // 0, 0) with position (0, 2, 0) gives (5, 2, 0).
    if (IsLiveObject(scripting::Ref<QuarnEngine::Object>(spawn.Get())))
    {
        const scripting::Ref<QuarnEngine::Transform> transform = spawn->get_transform();
        place = transform->get_position();
        if (IsGiven(position.Get()))
            place = place + position->ReadValue();
        euler = IsGiven(rotation.Get()) ? rotation->ReadValue() : transform->get_eulerAngles();
    }
    else
    {
        // Without a spawn point the position is the world position itself, and the world origin is
        // used when it is None.
        if (IsGiven(position.Get()))
            place = position->ReadValue();
        if (IsGiven(rotation.Get()))
            euler = rotation->ReadValue();
    }
    const scripting::Ref<QuarnEngine::Object> made =
        Network::Instantiate(scripting::Ref<QuarnEngine::Object>(original.Get()), place, QuarnEngine::Quaternion::Euler(euler), Read(networkGroup));
    auto* madeObject = dynamic_cast<QuarnEngine::GameObject*>(made.Get());
    // The cast gives null both for a null result and for an object of another type. Only the
    // second is an error; a null result is passed on and stored as null.
    if (made && madeObject == nullptr)
        throw System::InvalidCastException();
    Put(storeObject, scripting::Ref<QuarnEngine::GameObject>(madeObject));
    MarkFinished();
}

void NetworkDestroy::RestoreDefaults()
{
    gameObject = nullptr;
    removeRPCs = FsmBool::FromBool(true);
}

// Acts on the owner of the object's network view, not on that object alone: DestroyPlayerObjects
// is called for the whole player. Nothing happens when RefreshCache finds no component, but the
// action finishes all the same.
void NetworkDestroy::Enter()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
    {
        // Kept in a local, so the RPC removal and the destruction are sure to concern the same
        // player and the view is not needed again once destruction begins.
        const NetworkPlayer owner = GetCachedComponent()->get_owner();
        if (Read(removeRPCs))
            Network::RemoveRPCs(owner);
        Network::DestroyPlayerObjects(owner);
    }
    MarkFinished();
}

void RemoveRpcCalls::RestoreDefaults() { gameObject = nullptr; }

// Removes calls by view ID, so it is limited to this object's view, where NetworkDestroy removes
// them for the whole owner.
void RemoveRpcCalls::Enter()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        Network::RemoveRPCs(GetCachedComponent()->get_viewID());
    MarkFinished();
}

void NetworkViewIsMine::RestoreDefaults()
{
    gameObject = nullptr;
    isMine = nullptr;
    isMineEvent = nullptr;
    isNotMineEvent = nullptr;
}

void NetworkViewIsMine::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveObject(scripting::Ref<QuarnEngine::Object>(target.Get())))
        networkView = scripting::RefCast<QuarnEngine::NetworkView>(target->GetComponent("NetworkView"));
    // Without a live view no result is stored and neither event is raised. A state that waits for
    // one of the two events has to allow for this.
    if (IsLiveObject(scripting::Ref<QuarnEngine::Object>(networkView.Get())))
    {
        const bool mine = networkView->get_isMine();
        Put(isMine, mine);
        RaiseInMachine(*this, mine ? isMineEvent.Get() : isNotMineEvent.Get());
    }
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// Fixes the base to FsmAction and the category to Network for the list below. NetworkDestroy and
// RemoveRpcCalls are registered apart from it because their base is CachedComponentAction, which
// has to be named in the registration.
#define NETWORK_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Network, tooltip)
NETWORK_ACTION(MasterServerClearHostList, MASTER_SERVER_CLEAR_HOST_LIST_FIELDS, "Clear the host list which was received by MasterServer Request Host List")
NETWORK_ACTION(MasterServerGetHostCount, MASTER_SERVER_GET_HOST_COUNT_FIELDS, "Get the number of hosts on the master server.")
NETWORK_ACTION(MasterServerGetHostData, MASTER_SERVER_GET_HOST_DATA_FIELDS, "Get host data from the master server.")
NETWORK_ACTION(MasterServerGetNextHostData, MASTER_SERVER_GET_NEXT_HOST_DATA_FIELDS, "Get the next host data from the master server.")
NETWORK_ACTION(MasterServerGetProperties, MASTER_SERVER_GET_PROPERTIES_FIELDS,
               "Get the IP address, port, update rate and dedicated server flag of the master server and store in variables.")
NETWORK_ACTION(MasterServerSetProperties, MASTER_SERVER_SET_PROPERTIES_FIELDS,
               "Set the IP address, port, update rate and dedicated server flag of the master server.")
NETWORK_ACTION(MasterServerRegisterHost, MASTER_SERVER_REGISTER_HOST_FIELDS, "Register this server on the master server.")
NETWORK_ACTION(MasterServerUnregisterHost, MASTER_SERVER_UNREGISTER_HOST_FIELDS, "Unregister this server from the master server.")
NETWORK_ACTION(MasterServerRequestHostList, MASTER_SERVER_REQUEST_HOST_LIST_FIELDS, "Request a host list from the master server.")
NETWORK_ACTION(NetworkConnect, NETWORK_CONNECT_FIELDS, "Connect to a server.")
NETWORK_ACTION(NetworkDisconnect, NETWORK_DISCONNECT_FIELDS, "Disconnect from the server.")
NETWORK_ACTION(NetworkCloseConnection, NETWORK_CLOSE_CONNECTION_FIELDS, "Close the connection to another system.")
NETWORK_ACTION(LaunchServer, LAUNCH_SERVER_FIELDS, "Launch a server.")
NETWORK_ACTION(StartServer, LAUNCH_SERVER_FIELDS, "Start a server.")
NETWORK_ACTION(NetworkGetConnectedPlayerCount, NETWORK_GET_CONNECTED_PLAYER_COUNT_FIELDS, "Get the number of connected players.")
NETWORK_ACTION(NetworkGetConnectedPlayerProperties, NETWORK_GET_CONNECTED_PLAYER_PROPERTIES_FIELDS, "Get connected player properties.")
NETWORK_ACTION(NetworkGetNextConnectedPlayerProperties, NETWORK_GET_NEXT_CONNECTED_PLAYER_PROPERTIES_FIELDS,
               "Get the next connected player properties.")
NETWORK_ACTION(NetworkGetLocalPlayerProperties, NETWORK_GET_LOCAL_PLAYER_PROPERTIES_FIELDS, "Get the local network player properties")
NETWORK_ACTION(NetworkGetMessagePlayerProperties, NETWORK_GET_MESSAGE_PLAYER_PROPERTIES_FIELDS,
               "Get the network OnPlayerConnected or OnPlayerDisConnected message player info.")
NETWORK_ACTION(NetworkGetAveragePing, NETWORK_GET_AVERAGE_PING_FIELDS, "Get the last average ping time to the given player in milliseconds.")
NETWORK_ACTION(NetworkGetLastPing, NETWORK_GET_LAST_PING_FIELDS, "Get the last ping time to the given player in milliseconds.")
NETWORK_ACTION(NetworkIsClient, NETWORK_IS_CLIENT_FIELDS, "Test if your peer type is client.")
NETWORK_ACTION(NetworkIsServer, NETWORK_IS_SERVER_FIELDS, "Test if your peer type is server.")
NETWORK_ACTION(NetworkSendPeerTypeEvent, NETWORK_SEND_PEER_TYPE_EVENT_FIELDS,
               "Send Events based on the status of the network interface peer type: Disconneced, Server, Client, Connecting.")
NETWORK_ACTION(NetworkHavePublicIpAddress, NETWORK_HAVE_PUBLIC_IP_ADDRESS_FIELDS, "Check if this machine has a public IP address.")
NETWORK_ACTION(NetworkGetIsMessageQueueRunning, NETWORK_GET_IS_MESSAGE_QUEUE_RUNNING_FIELDS, "Get if network messages are enabled or disabled.")
NETWORK_ACTION(NetworkSetIsMessageQueueRunning, NETWORK_SET_IS_MESSAGE_QUEUE_RUNNING_FIELDS, "Enable or disable the processing of network messages.")
NETWORK_ACTION(NetworkGetMaximumConnections, NETWORK_GET_MAXIMUM_CONNECTIONS_FIELDS, "Get the maximum amount of connections/players allowed.")
NETWORK_ACTION(NetworkSetMaximumConnections, NETWORK_SET_MAXIMUM_CONNECTIONS_FIELDS, "Set the maximum amount of connections/players allowed.")
NETWORK_ACTION(NetworkGetMinimumAllocatableViewIDs, NETWORK_GET_MINIMUM_ALLOCATABLE_VIEW_IDS_FIELDS,
               "Get the minimum number of ViewID numbers in the ViewID pool given to clients by the server.")
NETWORK_ACTION(NetworkSetMinimumAllocatableViewIDs, NETWORK_SET_MINIMUM_ALLOCATABLE_VIEW_IDS_FIELDS,
               "Set the minimum number of ViewID numbers in the ViewID pool given to clients by the server.")
NETWORK_ACTION(NetworkGetSendRate, NETWORK_GET_SEND_RATE_FIELDS, "Store the current send rate for all NetworkViews")
NETWORK_ACTION(NetworkSetSendRate, NETWORK_SET_SEND_RATE_FIELDS, "Set the send rate for all networkViews. Default is 15")
NETWORK_ACTION(NetworkGetTime, NETWORK_GET_TIME_FIELDS, "Get the current network time (seconds).")
NETWORK_ACTION(NetworkSetLevelPrefix, NETWORK_SET_LEVEL_PREFIX_FIELDS,
               "Set the level prefix which will then be prefixed to all network ViewID numbers.")
NETWORK_ACTION(NetworkSetLogLevel, NETWORK_SET_LOG_LEVEL_FIELDS, "Set the log level for network messages. Default is Off.")
NETWORK_ACTION(NetworkGetDisconnectionInfo, NETWORK_GET_DISCONNECTION_INFO_FIELDS, "Get the network OnDisconnectedFromServer.")
NETWORK_ACTION(NetworkGetConnectionError, NETWORK_GET_CONNECTION_ERROR_FIELDS,
               "Get the network OnFailedToConnect or MasterServer OnFailedToConnectToMasterServer connection error message.")
NETWORK_ACTION(NetworkCreateGameObject, NETWORK_CREATE_GAME_OBJECT_FIELDS, "Creates a Game Object on all clients in a network game.")
NETWORK_ACTION(NetworkViewIsMine, NETWORK_VIEW_IS_MINE_FIELDS, "Test if the Network View is controlled by a GameObject.")
#undef NETWORK_ACTION
FSM_REGISTER_STANDARD_ACTION(NetworkDestroy, NETWORK_DESTROY_FIELDS, Actions::CachedComponentAction<QuarnEngine::NetworkView>,
                             FsmActionCategory::Network, "Destroy the object across the network.")
FSM_REGISTER_STANDARD_ACTION(RemoveRpcCalls, REMOVE_RPC_CALLS_FIELDS, Actions::CachedComponentAction<QuarnEngine::NetworkView>,
                             FsmActionCategory::Network, "Remove the RPC function calls accociated with a Game Object.")
