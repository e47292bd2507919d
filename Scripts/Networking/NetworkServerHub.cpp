/*
 * Runs the server side of the networking: it opens a transport host, polls it for events, and
 * tracks connections, players and spawned objects. NetworkServerHub is a static front that
 * forwards to one lazily created NetworkServerInstance, while the active flags and the object
 * table live in process-wide state. A poll turns connects, disconnects and data into handler
 * calls, then flushes changed objects and finally the channels. Spawning starts an object on the
 * server and lets its observers decide who is sent it. A client in the same process skips the
 * transport and delivers its messages directly to the same handlers.
 */
#include "Scripts/Networking/NetworkServerHub.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/MatchmakerIdentity.h"
#include "Scripts/Networking/NetworkAnimator.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkBehaviour.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkTransform.h"
#include "Scripts/Networking/ScriptChannelTable.h"

namespace QuarnEngine::Networking
{
namespace
{
constexpr const char* kHostPeerAddress = "localhost";
// A disconnect with this code is handled as an ordinary disconnect and raises no error message.
constexpr int32_t kTimedOutError = 6;

// The lock covers creating, fetching and detaching the instance. The table and both flags belong
// to this state and not to the instance, so they exist before the first instance is made and after
// Shutdown.
struct ServerHubState
{
    bool active = false;
    scripting::Ref<NetworkServerInstance> instance;
    std::mutex lock;
    bool loopbackViewActive = false;
    scripting::Ref<NetworkObjectTable> table = scripting::MakeRef<NetworkObjectTable>();
    scripting::Ref<RemovePlayerPayload> removePlayer = scripting::MakeRef<RemovePlayerPayload>();
};

// Kept for the whole process.
ServerHubState& HubState()
{
    // Allocated once and not deleted, so no static destructor can take the state away while other
    // code still uses it during process exit.
    static auto* state = new ServerHubState();
    return *state;
}

// These four helpers hold the log-level test so that call sites need none. The text is built by
// the caller beforehand, whether or not it is written.
void ServerDebug(const std::string& text)
{
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote(text);
}

void ServerTrace(const std::string& text)
{
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote(text);
}

void ServerWarning(const std::string& text)
{
    if (NetworkLogLevel::WarningsEnabled())
        NetworkLogLevel::WriteWarning(text);
}

void ServerError(const std::string& text)
{
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError(text);
}

bool HubAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }

std::string HubNameOf(const scripting::Ref<GameObject>& object) { return HubAlive(scripting::Ref<Object>(object)) ? object->get_name() : std::string("(null)"); }

// A null, destroyed or non-networked object all give null, so callers make one test before they
// use the identity.
scripting::Ref<NetworkIdentity> HubIdentityOf(const scripting::Ref<GameObject>& object)
{
    return HubAlive(scripting::Ref<Object>(object)) ? object->GetComponent<NetworkIdentity>() : nullptr;
}
} // namespace

// The reader wraps the very buffer that ReceiveFromHost fills, so a received block is read in
// place. The buffer member must be initialized before the reader that takes it.
NetworkServerInstance::NetworkServerInstance()
    : m_Handlers(scripting::MakeRef<MessageHandlerTable>()), m_Connections(scripting::MakeRef<ConnectionTable>()),
      m_ReceiveBuffer(scripting::MakeRef<scripting::Array<uint8_t>>(kReceiveBufferSize)),
      m_ReceiveReader(scripting::MakeRef<NetworkDataReader>(m_ReceiveBuffer))
{
    NetworkTransport::InitWithNoParameters();
    ServerTrace("Server hub created, library version 1");
}

NetworkServerInstance::~NetworkServerInstance() = default;

// Only stores the topology. It is used when a host is added and when a new connection sets up its
// channels, so it has to be called before listening.
bool NetworkServerInstance::Configure(const scripting::Ref<HostTopology>& topology)
{
    m_Topology = topology;
    return true;
}

// A topology set through Configure is kept. Otherwise channel 0 is reliable and channel 1
// unreliable, with room for 8 connections. NetworkPeerConnection::Send uses channel 0, so its
// messages are reliable under this default.
void NetworkServerInstance::DefaultTopology()
{
    if (m_Topology != nullptr)
        return;
    scripting::Ref<ConnectionConfig> config = scripting::MakeRef<ConnectionConfig>();
    config->AddChannel(QosType::Reliable);
    config->AddChannel(QosType::Unreliable);
    m_Topology = scripting::MakeRef<HostTopology>(config, 8);
}

// Uses RegisterIfAbsent because Register refuses types up to 31, and because listening again must
// not disturb handlers already in place.
void NetworkServerInstance::InstallDefaultHandlers(bool withRemovePlayer)
{
    // The instance owns its table; its handlers reach it by pointer so that the table does not keep it.
    NetworkServerInstance* self = this;
    m_Handlers->RegisterIfAbsent(NetworkMessageKind::ClientReady,
                                 MessageHandler::FromFunction([self](scripting::Ref<NetworkMessage> message) { self->ReadyHandler(message); }));
    m_Handlers->RegisterIfAbsent(NetworkMessageKind::ServerCommand,
                                 MessageHandler::FromFunction([self](scripting::Ref<NetworkMessage> message) { self->CommandHandler(message); }));
    m_Handlers->RegisterIfAbsent(NetworkMessageKind::PlayerTransform, MessageHandler::FromFunction(&NetworkTransform::HandleClientTransform));
    m_Handlers->RegisterIfAbsent(NetworkMessageKind::AnimState, MessageHandler::FromFunction(&NetworkAnimator::HandleServerState));
    m_Handlers->RegisterIfAbsent(NetworkMessageKind::AnimParams, MessageHandler::FromFunction(&NetworkAnimator::HandleServerParams));
    m_Handlers->RegisterIfAbsent(NetworkMessageKind::AnimTrigger, MessageHandler::FromFunction(&NetworkAnimator::HandleServerTrigger));
    // Direct listening asks for this handler; listening through a relay does not.
    if (withRemovePlayer)
        m_Handlers->RegisterIfAbsent(NetworkMessageKind::PlayerRemove,
                                     MessageHandler::FromFunction([self](scripting::Ref<NetworkMessage> message) { self->RemovePlayerHandler(message); }));
}

// The topology has to exist before AddHost takes it. If no host can be opened, the method returns
// false before the stored host id, the port or the active flag change.
bool NetworkServerInstance::ListenOnPort(int32_t port, const std::string& address)
{
    DefaultTopology();
    ServerDebug("Server listening on port " + std::to_string(port));
    const int32_t hostId = address.empty() ? NetworkTransport::AddHost(m_Topology, port) : NetworkTransport::AddHost(m_Topology, port, address);
    if (hostId == -1)
        return false;
    m_HostId = hostId;
    m_ListenPort = port;
    // Set only after the host is known to exist, since Active() is what other code asks before it
    // does server work.
    NetworkServerHub::SetActive(true);
    InstallDefaultHandlers(true);
    return true;
}

// Opens a local host, then connects it to the relay. The result tells whether the host was opened;
// a relay connect error is logged and shows in the log alone.
bool NetworkServerInstance::ListenThroughRelay(const std::string& relayAddress, int32_t relayPort, Types::NetworkID network, Types::SourceID source,
                                               Types::NodeID node, int32_t listenPort)
{
    DefaultTopology();
    m_HostId = NetworkTransport::AddHost(m_Topology, listenPort);
    ServerDebug("Server relay host " + std::to_string(m_HostId));
    // Without a host there is nothing to reach the relay through: the server stays inactive, where
    // going on would report it active and listening while it can hear no one.
    if (m_HostId == -1)
        return false;
    // Polls the hub's instance once before the relay connect is requested.
    NetworkServerHub::Update();
    uint8_t error = 0;
    NetworkTransport::ConnectAsNetworkHost(m_HostId, relayAddress, relayPort, network, source, node, error);
    // A slot other than -1 makes PollTransport ask for relay events from now on.
    m_RelaySlot = 0;
    ServerDebug("Server relay slot 0");
    if (error != 0)
        NetworkLogLevel::WriteError("Server relay connect failed with error " + std::to_string(error));
    NetworkServerHub::SetActive(true);
    InstallDefaultHandlers(false);
    return true;
}

// One server step: relay event, transport events, object state, channel flush. Without a host or a
// started transport it does nothing.
void NetworkServerInstance::PollTransport()
{
    if (m_HostId == -1 || !NetworkTransport::get_IsStarted())
        return;
    // At most one relay event is taken per poll, and it is only logged. Peers that come through
    // the relay show up as ordinary events below.
    if (m_RelaySlot != -1)
    {
        uint8_t relayError = 0;
        const TransportEventType relay = NetworkTransport::ReceiveRelayEventFromHost(m_HostId, relayError);
        if (relay != TransportEventType::NoEvent)
            ServerDebug("Server relay event " + std::to_string(static_cast<int32_t>(relay)));
        if (relay == TransportEventType::Connected)
            ServerDebug("Server relay connected");
        else if (relay == TransportEventType::Disconnected)
            ServerDebug("Server relay disconnected");
    }
    // Drains the transport until it reports no event or the per-poll limit is reached. The outputs
    // are declared inside the loop, so no value from an earlier event carries over.
    for (int32_t events = 0;;)
    {
        int32_t connectionId = 0;
        int32_t channelId = 0;
        int32_t receivedSize = 0;
        uint8_t error = 0;
        const TransportEventType type =
            NetworkTransport::ReceiveFromHost(m_HostId, connectionId, channelId, m_ReceiveBuffer, kReceiveBufferSize, receivedSize, error);
        if (type == TransportEventType::NoEvent)
            break;
        ServerTrace("Server event host " + std::to_string(m_HostId) + " event " + std::to_string(static_cast<int32_t>(type)) + " error " +
                    std::to_string(error));
        switch (type)
        {
        case TransportEventType::Connected:
        {
            ServerDebug("Server connection " + std::to_string(connectionId));
            // An event with an error leaves the whole poll after the error is raised, so object
            // updates and channel flushes wait for the next poll.
            if (error != 0)
            {
                RaiseConnectError(error);
                return;
            }
            int32_t port = 0;
            Types::NetworkID network{};
            Types::NodeID node{};
            uint8_t infoError = 0;
            const std::string address = NetworkTransport::GetConnectionInfo(m_HostId, connectionId, port, network, node, infoError);
            scripting::Ref<NetworkPeerConnection> connection = scripting::MakeRef<NetworkPeerConnection>();
            // The channels must exist before the connection is announced, because the
            // PeerConnected handler and the calls after it may send at once.
            connection->Initialize(address, m_HostId, connectionId, m_Topology);
            connection->SetChannelMaxDelay(m_MaxDelay);
            // Entered in the table before the handler runs, so code called from there finds the
            // new connection among the others.
            m_Connections->Add(connectionId, connection);
            m_Handlers->InvokeEmpty(NetworkMessageKind::PeerConnected, connection.Get());
            if (m_SendPeerList)
                SendPeerList(connection.Get());
            SendScriptChannels(connection);
            break;
        }
        case TransportEventType::Disconnected:
        {
            // Fetched before the table entry is removed. This reference keeps the connection alive
            // through the handler and the clean-up.
            const scripting::Ref<NetworkPeerConnection> connection = m_Connections->Get(connectionId);
            if (error != 0 && error != kTimedOutError)
                RaiseDisconnectError(connection.Get(), error);
            m_Connections->Remove(connectionId);
            if (connection != nullptr)
            {
                // The handler runs while the player slots and visible objects are still in place,
                // which gives it the chance to destroy the players. The loop after it warns about
                // those that remain.
                m_Handlers->InvokeEmpty(NetworkMessageKind::PeerDisconnected, connection.Get());
                for (const scripting::Ref<LocalPlayerSlot>& slot : connection->PlayerSlots())
                    if (slot != nullptr && HubAlive(scripting::Ref<Object>(slot->gameObject)))
                        ServerWarning("Player object " + slot->gameObject->get_name() + " of connection " + std::to_string(connectionId) +
                                      " was not destroyed");
                ServerDebug("Server connection " + std::to_string(connectionId) + " disconnected");
                connection->ForgetVisibleObjects();
                connection->Dispose();
            }
            else
            {
                ServerDebug("Server: disconnect of unknown connection " + std::to_string(connectionId));
            }
            // The remaining peers get a new list. Null means that no entry is marked as the new
            // connection.
            if (m_SendPeerList)
                SendPeerList(nullptr);
            break;
        }
        case TransportEventType::Data:
        {
            const scripting::Ref<NetworkPeerConnection> connection = m_Connections->Get(connectionId);
            if (error != 0)
            {
                RaiseDataError(connection.Get(), error);
                return;
            }
            if (connection == nullptr)
            {
                ServerError("Server: data from unknown connection " + std::to_string(connectionId));
                break;
            }
            // The same reader serves each block, so it goes back to the start of the buffer before
            // the new data is read.
            m_ReceiveReader->Rewind();
            connection->DispatchMessages(m_Handlers->AllHandlers(), m_ReceiveReader, receivedSize, channelId);
            break;
        }
        default:
            ServerError("Server: unexpected transport event " + std::to_string(static_cast<int32_t>(type)));
            break;
        }
        // Keeps a flood of events from holding up the frame. The switch has ended here, so this
        // break leaves the loop and the updates below still run.
        if (++events == kMaxEventsPerPoll)
        {
            ServerDebug("Server: " + std::to_string(kMaxEventsPerPoll) + " events handled, the rest waits for the next frame");
            break;
        }
    }
    // Objects go before channels, so that state they send in this poll can leave with the flush
    // right after.
    UpdateObjects();
    for (const scripting::Ref<NetworkPeerConnection>& connection : AllConnections())
        if (connection != nullptr)
            connection->FlushAllChannels();
}

// Lets each living object send its changed state, and now and then removes dead entries from the
// table.
void NetworkServerInstance::UpdateObjects()
{
    // Copied: a flush may despawn objects.
    const NetworkObjectMap objects = NetworkServerHub::Objects();
    for (const auto& [id, identity] : objects)
    {
        if (identity == nullptr || !HubAlive(scripting::Ref<Object>(identity)))
            continue;
        // A null reference inside one object's flush ends that flush alone; the loop goes on with
        // the next object.
        try
        {
            identity->FlushDirtyState();
        }
        catch (const System::NullReferenceException&)
        {
        }
    }
    // The counter is tested before it is raised, so pruning runs on the 1st, 101st and 201st call
    // and so on.
    if (m_UpdateCount++ % 100 == 0)
        PruneDestroyedObjects();
}

// Ids are collected first and erased afterwards, because erasing inside the range loop would
// invalidate its iterator. An entry counts as dead when either its identity or its game object is
// gone.
void NetworkServerInstance::PruneDestroyedObjects()
{
    NetworkObjectMap& objects = NetworkServerHub::Objects();
    for (const auto& [id, identity] : objects)
        if (identity == nullptr || !HubAlive(scripting::Ref<Object>(identity)) || !HubAlive(scripting::Ref<Object>(identity->get_gameObject())))
            m_RemovalList.push_back(id);
    if (m_RemovalList.empty())
        return;
    for (const NetworkObjectId& id : m_RemovalList)
        objects.erase(id);
    // The list is a member reused by the next run, which relies on finding it empty.
    m_RemovalList.clear();
}

// Takes down each connection, remote ones and the host's own, then cuts the local clients loose
// and marks the server inactive. The transport host stays open; Shutdown removes it afterwards.
void NetworkServerInstance::DisconnectAll()
{
    for (const scripting::Ref<NetworkPeerConnection>& connection : AllConnections())
    {
        if (connection == nullptr)
            continue;
        // Disconnect comes first, while the connection still has its ids and visible objects;
        // Dispose then drops the channels and slots.
        connection->Disconnect();
        connection->Dispose();
    }
    // The host's client held this server through its connection.
    const std::vector<scripting::Ref<LoopbackClient>> clients = std::move(m_LoopbackClients);
    m_LoopbackClients.clear();
    for (const scripting::Ref<LoopbackClient>& client : clients)
        if (client != nullptr)
            client->ForgetLocalServer();
    // A new table drops all the references at once and starts the bookkeeping of ids afresh.
    m_Connections = scripting::MakeRef<ConnectionTable>();
    NetworkServerHub::SetActive(false);
}

// No connection object exists yet when a connect fails, so the handler receives null as the
// connection.
void NetworkServerInstance::RaiseConnectError(int32_t error)
{
    ServerError("Server connect error " + std::to_string(error));
    RaiseError(nullptr, error);
}

void NetworkServerInstance::RaiseDataError(NetworkPeerConnection* connection, int32_t error)
{
    ServerError("Server data error " + std::to_string(error));
    RaiseError(connection, error);
}

void NetworkServerInstance::RaiseDisconnectError(NetworkPeerConnection* connection, int32_t error)
{
    ServerError("Server disconnect error " + std::to_string(error) + " on connection " + (connection != nullptr ? connection->ToString() : std::string("(none)")) +
                " id " + std::to_string(connection != nullptr ? connection->connectionId : -1));
    RaiseError(connection, error);
}

// Delivers the error code to the LinkError handler as if it were a received message. Without such
// a handler nothing is built, and the log line of the caller is the only trace.
void NetworkServerInstance::RaiseError(NetworkPeerConnection* connection, int32_t error)
{
    if (m_Handlers->Find(NetworkMessageKind::LinkError) == nullptr)
        return;
    scripting::Ref<ErrorCodePayload> payload = scripting::MakeRef<ErrorCodePayload>();
    payload->errorCode = error;
    scripting::Ref<NetworkDataWriter> writer = scripting::MakeRef<NetworkDataWriter>();
    payload->Serialize(writer);
    // The payload is written without a frame header because Invoke hands the reader directly to
    // the handler, which expects the payload at the start.
    m_Handlers->Invoke(NetworkMessageKind::LinkError, connection, scripting::MakeRef<NetworkDataReader>(writer), 0);
}

// The position in the result equals the connection id. Ids without a connection give null entries,
// which callers have to skip.
std::vector<scripting::Ref<NetworkPeerConnection>> NetworkServerInstance::RemoteConnections() const
{
    std::vector<scripting::Ref<NetworkPeerConnection>> result;
    for (int32_t id = 0; id < m_Connections->Count(); ++id)
        result.push_back(m_Connections->Get(id));
    return result;
}

// Local connections have negative ids that grow downwards. A LoopbackIndex of -2 yields the ids -1
// and -2 in that order.
std::vector<scripting::Ref<NetworkPeerConnection>> NetworkServerInstance::LoopbackConnections() const
{
    std::vector<scripting::Ref<NetworkPeerConnection>> result;
    for (int32_t id = -1; id >= m_Connections->LoopbackIndex(); --id)
        result.push_back(m_Connections->Get(id));
    return result;
}

// Returns a new list, remote connections first. Callers can therefore disconnect peers or run
// handlers while they walk it.
std::vector<scripting::Ref<NetworkPeerConnection>> NetworkServerInstance::AllConnections() const
{
    std::vector<scripting::Ref<NetworkPeerConnection>> result = RemoteConnections();
    for (const scripting::Ref<NetworkPeerConnection>& connection : LoopbackConnections())
        result.push_back(connection);
    return result;
}

// Gives 0 until a topology is configured or listening has created the default one.
int32_t NetworkServerInstance::ChannelCount() const
{
    return m_Topology != nullptr && m_Topology->get_DefaultConfig() != nullptr ? m_Topology->get_DefaultConfig()->get_ChannelCount() : 0;
}

// Reaches connections whether or not they are ready. The result is false if any send failed, and
// true when there is no one to send to.
bool NetworkServerInstance::BroadcastToAll(int16_t kind, const scripting::Ref<NetworkPayload>& payload)
{
    bool result = true;
    for (const scripting::Ref<NetworkPeerConnection>& connection : AllConnections())
        if (connection != nullptr)
            result = connection->Send(kind, payload) && result;
    return result;
}

// A null context addresses each ready connection and returns true whatever the sends report. With
// a context, only its ready observers are addressed, and the result combines their sends.
bool NetworkServerInstance::BroadcastToReady(const scripting::Ref<GameObject>& context, int16_t kind, const scripting::Ref<NetworkPayload>& payload)
{
    if (context == nullptr)
    {
        for (const scripting::Ref<NetworkPeerConnection>& connection : AllConnections())
            if (connection != nullptr && connection->isReady)
                connection->Send(kind, payload);
        return true;
    }
    const scripting::Ref<NetworkIdentity> identity = HubIdentityOf(context);
    if (identity == nullptr || identity->Observers() == nullptr)
        return false;
    bool result = true;
    // The observer list is copied, so a change to it during the sends does not disturb the loop.
    const std::vector<scripting::Ref<NetworkPeerConnection>> observers = *identity->Observers();
    for (const scripting::Ref<NetworkPeerConnection>& connection : observers)
        if (connection->isReady)
            result = connection->Send(kind, payload) && result;
    return result;
}

// Unlike BroadcastToReady it does not ask whether an observer is ready. Despawn uses it so that
// each observer hears of the destroyed object.
bool NetworkServerInstance::BroadcastToObservers(const scripting::Ref<GameObject>& context, int16_t kind, const scripting::Ref<NetworkPayload>& payload)
{
    const scripting::Ref<NetworkIdentity> identity = HubIdentityOf(context);
    if (identity == nullptr || identity->Observers() == nullptr)
        return false;
    bool result = true;
    const std::vector<scripting::Ref<NetworkPeerConnection>> observers = *identity->Observers();
    for (const scripting::Ref<NetworkPeerConnection>& connection : observers)
        result = connection->Send(kind, payload) && result;
    return result;
}

// The bytes go out as they are, so the writer must already hold finished frames with length and
// type. 32767 bytes pass and 32768 throw, before anything is sent.
void NetworkServerInstance::BroadcastWriterToReady(const scripting::Ref<GameObject>& context, const scripting::Ref<NetworkDataWriter>& writer,
                                                   int32_t channel)
{
    if (writer->FullPosition() > 32767)
        throw QuarnException("NetworkWriter used in BroadcastWriterToReady is too large");
    BroadcastBytesToReady(context, writer->Data(), static_cast<int32_t>(writer->FullPosition()), channel);
}

// Chooses its receivers as BroadcastToReady does, but returns nothing, so a refused send shows
// only in the log of the connection. The context must have been spawned to have observers.
void NetworkServerInstance::BroadcastBytesToReady(const scripting::Ref<GameObject>& context, const uint8_t* bytes, int32_t count, int32_t channel)
{
    if (context == nullptr)
    {
        for (const scripting::Ref<NetworkPeerConnection>& connection : AllConnections())
            if (connection != nullptr && connection->isReady)
                connection->SendBytes(bytes, count, channel);
        return;
    }
    const scripting::Ref<NetworkIdentity> identity = HubIdentityOf(context);
    if (identity == nullptr || identity->Observers() == nullptr)
    {
        ServerWarning("BroadcastBytesToReady: " + HubNameOf(context) + " has not been spawned");
        return;
    }
    const std::vector<scripting::Ref<NetworkPeerConnection>> observers = *identity->Observers();
    for (const scripting::Ref<NetworkPeerConnection>& connection : observers)
        if (connection->isReady)
            connection->SendBytes(bytes, count, channel);
}

// Accepts 0 up to and including kMaxSlotId. SetPlayerSlot grows its list up to the given id, so
// this limit also bounds that list. An id above 16 is accepted with a warning.
bool NetworkServerInstance::ValidateSlotId(int16_t slotId)
{
    if (slotId < 0)
    {
        ServerError("Player slot id " + std::to_string(slotId) + " is negative");
        return false;
    }
    if (slotId > kMaxSlotId)
    {
        ServerError("Player slot id " + std::to_string(slotId) + " is above the maximum " + std::to_string(kMaxSlotId));
        return false;
    }
    if (slotId > 16)
        ServerWarning("Player slot id " + std::to_string(slotId) + " is unusually high");
    return true;
}

// Gives a connection a player object for a free slot. All refusals come before the first change,
// so a false result leaves both the connection and the object as they were.
bool NetworkServerInstance::AttachPlayer(const scripting::Ref<NetworkPeerConnection>& connection, const scripting::Ref<GameObject>& player, int16_t slotId)
{
    const scripting::Ref<NetworkIdentity> identity = HubIdentityOf(player);
    if (identity == nullptr)
    {
        ServerError("AttachPlayer: " + HubNameOf(player) + " has no NetworkIdentity");
        return false;
    }
    if (connection == nullptr || !ValidateSlotId(slotId))
        return false;
    scripting::Ref<LocalPlayerSlot> existing;
    // A slot whose object has been destroyed counts as free, so a player can be attached again
    // after its old object died.
    if (connection->TryGetPlayerSlot(slotId, existing) && HubAlive(scripting::Ref<Object>(existing->gameObject)))
    {
        ServerError("AttachPlayer: player slot " + std::to_string(slotId) + " already holds a player");
        return false;
    }
    const scripting::Ref<LocalPlayerSlot> slot = scripting::MakeRef<LocalPlayerSlot>(player, slotId);
    // Slot and owner are set before MarkReady, which looks at the connection's slots and walks the
    // spawned objects to add this connection as an observer.
    connection->SetPlayerSlot(slot);
    identity->SetPlayerSlotId(slotId);
    identity->SetConnectionToClient(connection);
    MarkReady(connection);
    // True means the connection belongs to the local client and the work is complete. For a remote
    // connection the spawn and owner messages still have to follow.
    if (AttachLoopbackPlayer(connection, *identity, slot))
        return true;
    ServerDebug("AttachPlayer " + identity->ObjectId().ToString() + " asset " + identity->AssetId().ToString());
    CompletePlayerAttach(connection, *identity, player);
    return true;
}

// Puts another object into a slot that may already be in use. The old object loses its
// local-player role but is not destroyed, and the connection's ready state stays as it is.
bool NetworkServerInstance::SwapPlayer(const scripting::Ref<NetworkPeerConnection>& connection, const scripting::Ref<GameObject>& player, int16_t slotId)
{
    const scripting::Ref<NetworkIdentity> identity = HubIdentityOf(player);
    if (identity == nullptr)
    {
        ServerError("SwapPlayer: " + HubNameOf(player) + " has no NetworkIdentity");
        return false;
    }
    if (connection == nullptr || !ValidateSlotId(slotId))
        return false;
    ServerTrace("SwapPlayer slot " + std::to_string(slotId) + " to " + HubNameOf(player));
    scripting::Ref<LocalPlayerSlot> existing;
    // Has to happen before SetPlayerSlot replaces the slot through which the old identity is
    // found.
    if (connection->TryGetPlayerSlot(slotId, existing) && existing->identity != nullptr)
        existing->identity->ClearLocalPlayer();
    const scripting::Ref<LocalPlayerSlot> slot = scripting::MakeRef<LocalPlayerSlot>(player, slotId);
    connection->SetPlayerSlot(slot);
    identity->SetPlayerSlotId(slotId);
    identity->SetConnectionToClient(connection);
    if (AttachLoopbackPlayer(connection, *identity, slot))
        return true;
    CompletePlayerAttach(connection, *identity, player);
    return true;
}

// The local client shares the server's object, so its player is handed over by reference and no
// owner message is sent. Returns false at once for any other kind of connection.
bool NetworkServerInstance::AttachLoopbackPlayer(const scripting::Ref<NetworkPeerConnection>& connection, NetworkIdentity& identity,
                                                 const scripting::Ref<LocalPlayerSlot>& slot)
{
    auto* loopback = dynamic_cast<LoopbackConnectionToClient*>(connection.Get());
    if (loopback == nullptr)
        return false;
    // Callers pass a plain reference; this one keeps the identity alive through the calls below.
    const scripting::Ref<NetworkIdentity> held(&identity);
    // An empty object id marks an object not yet started on the server. One that was spawned
    // earlier keeps its id.
    if (identity.ObjectId().IsEmpty())
        identity.StartOnServer();
    identity.RebuildObservers(true);
    // Without a target connection the spawn goes to the object's ready observers, which is why
    // they are rebuilt first.
    SendSpawn(identity, nullptr);
    if (loopback->Client() != nullptr)
        loopback->Client()->AdoptServerPlayer(slot);
    identity.MarkLocalPlayer(slot->slotId);
    return true;
}

void NetworkServerInstance::CompletePlayerAttach(const scripting::Ref<NetworkPeerConnection>& connection, NetworkIdentity& identity,
                                                 const scripting::Ref<GameObject>& player)
{
    // Spawning comes before the payload is filled because the owner message carries the object id.
    // It also puts the spawn ahead of the owner message on channel 0 for a ready observer.
    if (identity.ObjectId().IsEmpty())
        Spawn(player);
    scripting::Ref<OwnerPayload> owner = scripting::MakeRef<OwnerPayload>();
    owner->objectId = identity.ObjectId();
    owner->playerSlotId = identity.PlayerSlotId();
    connection->Send(NetworkMessageKind::AssignOwner, owner);
}

// Opens a connection to object traffic and makes it an observer of each spawned object that
// accepts it. A second call changes nothing, so a ready message may arrive after AttachPlayer has
// already done this.
void NetworkServerInstance::MarkReady(const scripting::Ref<NetworkPeerConnection>& connection)
{
    if (connection->isReady)
    {
        ServerDebug("Connection " + std::to_string(connection->connectionId) + " is already ready");
        return;
    }
    if (connection->PlayerSlots().empty())
        ServerDebug("Connection " + std::to_string(connection->connectionId) + " is ready without a player");
    // Must be set before the objects are walked, since RevealTo sends a spawn only to a ready
    // connection.
    connection->isReady = true;
    if (dynamic_cast<LoopbackConnectionToClient*>(connection.Get()) != nullptr)
    {
        // The host's client shares the server's objects: they are started on its side, not sent.
        ServerTrace("MarkReady: the local client " + std::to_string(connection->connectionId));
        // The table is copied because starting an object may run code that spawns or despawns
        // others.
        const NetworkObjectMap shared = NetworkServerHub::Objects();
        for (const auto& entry : shared)
        {
            const scripting::Ref<NetworkIdentity>& identity = entry.second;
            if (identity == nullptr || !HubAlive(scripting::Ref<Object>(identity)) || !HubAlive(scripting::Ref<Object>(identity->get_gameObject())))
                continue;
            if (identity->AcceptsObserver(connection.Get()))
                identity->AddObserver(connection);
            // Objects already running on the client side are not started a second time.
            if (!identity->IsClient())
            {
                ServerTrace("MarkReady: starting " + identity->get_gameObject()->get_name() + " on the local client");
                identity->StartOnClient();
            }
        }
        return;
    }
    // The spawns are bracketed by two phase messages, state 0 before and state 1 after. Both go
    // out on the same channel as the spawns, and the one payload is reused.
    scripting::Ref<SpawnPhasePayload> phase = scripting::MakeRef<SpawnPhasePayload>();
    phase->state = 0;
    connection->Send(NetworkMessageKind::SpawnPhase, phase);
    const NetworkObjectMap objects = NetworkServerHub::Objects();
    for (const auto& [id, identity] : objects)
    {
        if (identity == nullptr || !HubAlive(scripting::Ref<Object>(identity)))
        {
            ServerWarning("MarkReady: object " + id.ToString() + " is gone");
            continue;
        }
        ServerDebug("MarkReady: showing " + identity->get_gameObject()->get_name() + " " + id.ToString());
        // The object itself decides whether this connection may see it. Refused objects are
        // skipped without a message.
        if (identity->AcceptsObserver(connection.Get()))
            identity->AddObserver(connection);
    }
    phase->state = 1;
    connection->Send(NetworkMessageKind::SpawnPhase, phase);
}

// Stops object traffic to the connection and leaves it connected with its player slots. A
// connection that is already not ready gets no second message.
void NetworkServerInstance::MarkNotReady(const scripting::Ref<NetworkPeerConnection>& connection)
{
    if (connection == nullptr || !connection->isReady)
        return;
    ServerDebug("Connection " + std::to_string(connection->connectionId) + " is not ready");
    connection->isReady = false;
    // The objects drop this peer without a hide message for each of them; the single not-ready
    // message stands for all.
    connection->ForgetVisibleObjects();
    // Send does not look at isReady, so this message still goes out.
    connection->Send(NetworkMessageKind::ClientNotReady, scripting::MakeRef<NotReadyPayload>());
}

void NetworkServerInstance::MarkAllNotReady()
{
    for (const scripting::Ref<NetworkPeerConnection>& connection : AllConnections())
        if (connection != nullptr)
            MarkNotReady(connection);
}

void NetworkServerInstance::ReadyHandler(const scripting::Ref<NetworkMessage>& message)
{
    ServerDebug("Ready message from connection " + std::to_string(message->connection->connectionId));
    MarkReady(scripting::Ref<NetworkPeerConnection>(message->connection));
}

// Destroys the player in the requested slot of the sending connection. Slots of other connections
// cannot be reached, because the lookup goes through message->connection.
void NetworkServerInstance::RemovePlayerHandler(const scripting::Ref<NetworkMessage>& message)
{
    // One payload object serves each removal, so its slot id is valid only until the next message
    // of this type is read.
    const scripting::Ref<RemovePlayerPayload>& payload = HubState().removePlayer;
    message->ReadPayload(payload);
    scripting::Ref<LocalPlayerSlot> slot;
    if (message->connection->TryGetPlayerSlot(payload->playerSlotId, slot))
    {
        // The object is taken out and the slot emptied before Destroy, so the connection no longer
        // lists a player that is being torn down.
        const scripting::Ref<GameObject> player = slot->gameObject;
        message->connection->ClearPlayerSlot(payload->playerSlotId);
        Destroy(player);
        return;
    }
    ServerError("Remove player: no player slot " + std::to_string(payload->playerSlotId));
}

// The payload starts with the command hash and the slot id, both as compact integers. The
// arguments follow and are left in the reader for HandleCommand, so the two reads must keep this
// order.
void NetworkServerInstance::CommandHandler(const scripting::Ref<NetworkMessage>& message)
{
    const int32_t hash = static_cast<int32_t>(message->reader->ReadCompactUInt32());
    const int16_t slotId = static_cast<int16_t>(message->reader->ReadCompactUInt32());
    // A command runs only on a player object of the sending connection.
    scripting::Ref<LocalPlayerSlot> slot;
    if (message->connection->TryGetPlayerSlot(slotId, slot) && slot->identity != nullptr && HubAlive(scripting::Ref<Object>(slot->identity)))
    {
        ServerTrace("Command " + NetworkBehaviour::HandlerName(hash) + " for player slot " + std::to_string(slotId));
        // Keeps the identity alive while the command runs, since the command may destroy its own
        // player object.
        const scripting::Ref<NetworkIdentity> identity = slot->identity;
        identity->HandleCommand(hash, message->reader);
        return;
    }
    ServerWarning("Command for player slot " + std::to_string(slotId) + ", which has no player object");
}

// A connection that is not ready gets nothing now; MarkReady walks the spawned objects when it
// becomes ready.
void NetworkServerInstance::RevealTo(NetworkIdentity& identity, NetworkPeerConnection& connection)
{
    if (connection.isReady)
        SendSpawn(identity, &connection);
}

// Sends the object id alone. The object goes on living on the server and for its other observers.
void NetworkServerInstance::ConcealFrom(NetworkIdentity& identity, NetworkPeerConnection& connection)
{
    scripting::Ref<DestroyPayload> payload = scripting::MakeRef<DestroyPayload>();
    payload->objectId = identity.ObjectId();
    connection.Send(NetworkMessageKind::HideObject, payload);
}

// Sends one object with its full state, either to the given connection or, when that is null, to
// the object's ready observers. Server-only objects are not sent at all.
void NetworkServerInstance::SendSpawn(NetworkIdentity& identity, NetworkPeerConnection* connection)
{
    if (identity.ServerOnly())
        return;
    scripting::Ref<NetworkDataWriter> state = scripting::MakeRef<NetworkDataWriter>();
    identity.WriteAllState(state);
    const Vector3 position = identity.get_transform()->get_position();
    scripting::Ref<NetworkPayload> payload;
    int16_t kind = 0;
    // An object with a scene id is named to the client by that id. Any other object is named by
    // its asset id. Both kinds carry the object id, the position and the full state.
    if (!identity.SceneId().IsEmpty())
    {
        scripting::Ref<SceneSpawnPayload> scene = scripting::MakeRef<SceneSpawnPayload>();
        scene->objectId = identity.ObjectId();
        scene->sceneId = identity.SceneId();
        scene->position = position;
        scene->initialState = state->ToArray();
        payload = scene;
        kind = NetworkMessageKind::SpawnSceneObject;
    }
    else
    {
        scripting::Ref<SpawnPayload> spawn = scripting::MakeRef<SpawnPayload>();
        spawn->objectId = identity.ObjectId();
        spawn->assetId = identity.AssetId();
        spawn->position = position;
        spawn->initialState = state->ToArray();
        payload = spawn;
        kind = NetworkMessageKind::SpawnObject;
    }
    if (connection != nullptr)
        connection->Send(kind, payload);
    else
        BroadcastToReady(identity.get_gameObject(), kind, payload);
}

// StartOnServer comes first: observers are rebuilt for an object that is running, and those found
// are then shown it. An object without an identity is logged and left alone.
void NetworkServerInstance::Spawn(const scripting::Ref<GameObject>& object)
{
    const scripting::Ref<NetworkIdentity> identity = HubIdentityOf(object);
    if (identity == nullptr)
    {
        ServerError("Spawn: " + HubNameOf(object) + " has no NetworkIdentity; " + HubNameOf(object) + " is not spawned");
        return;
    }
    identity->StartOnServer();
    ServerDebug("Spawned " + identity->ObjectId().ToString() + " asset " + identity->AssetId().ToString());
    identity->RebuildObservers(true);
}

// Spawns the objects that are part of the loaded scene. It returns true on each path, also when
// the server is inactive and nothing was done.
bool NetworkServerInstance::SpawnSceneObjects()
{
    if (!NetworkServerHub::Active())
        return true;
    const scripting::Ref<scripting::Array<scripting::Ref<NetworkIdentity>>> identities = Resources::FindObjectsOfTypeAll<NetworkIdentity>();
    if (identities == nullptr)
        return true;
    // Leaves out identities without a scene id, which did not come from a scene, those without a
    // game object, and those with one of two hide-flag values. Both passes use it, so they agree
    // on the set.
    const auto skipped = [](const scripting::Ref<NetworkIdentity>& identity) {
        if (identity == nullptr || identity->SceneId().IsEmpty())
            return true;
        const scripting::Ref<GameObject> object = identity->get_gameObject();
        if (object == nullptr)
            return true;
        const int32_t flags = static_cast<int32_t>(object->get_hideFlags());
        return flags == 8 || flags == 61;
    };
    // All objects are activated before the first one is spawned, so code that runs during a spawn
    // finds the other scene objects active.
    for (int32_t i = 0; i < identities->Length(); ++i)
    {
        const scripting::Ref<NetworkIdentity> identity = (*identities)[i];
        if (skipped(identity))
            continue;
        ServerDebug("Scene object " + identity->SceneId().ToString() + " " + identity->get_gameObject()->get_name());
        identity->get_gameObject()->SetActive(true);
    }
    for (int32_t i = 0; i < identities->Length(); ++i)
    {
        const scripting::Ref<NetworkIdentity> identity = (*identities)[i];
        // Objects already started on the server are passed over, so calling this again does not
        // spawn them twice. The alive test covers objects destroyed since the first pass.
        if (skipped(identity) || identity->IsServer() || !HubAlive(scripting::Ref<Object>(identity->get_gameObject())))
            continue;
        Spawn(identity->get_gameObject());
    }
    return true;
}

// An object without a network identity is only noted in the trace and is not destroyed here.
void NetworkServerInstance::Destroy(const scripting::Ref<GameObject>& object)
{
    const scripting::Ref<NetworkIdentity> identity = HubIdentityOf(object);
    if (identity == nullptr)
    {
        ServerTrace("Destroy: no networked object");
        return;
    }
    Despawn(*identity, true);
}

// Takes an object off the network and, if asked, destroys it. The steps follow a fixed order:
// table entry, message to observers, observer list, local client, game object, server flag.
void NetworkServerInstance::Despawn(NetworkIdentity& identity, bool destroyObject)
{
    // The table may hold a counted reference that the erase below gives up, so this one keeps the
    // identity usable to the end.
    const scripting::Ref<NetworkIdentity> held(&identity);
    ServerDebug("Despawn " + identity.ObjectId().ToString());
    NetworkServerHub::Objects().erase(identity.ObjectId());
    scripting::Ref<DestroyPayload> payload = scripting::MakeRef<DestroyPayload>();
    payload->objectId = identity.ObjectId();
    // If the engine object is already gone, the observers cannot be looked up through it; the
    // broadcast and the destroy are then skipped.
    const scripting::Ref<GameObject> object = HubAlive(scripting::Ref<Object>(held)) ? identity.get_gameObject() : nullptr;
    if (object != nullptr)
        BroadcastToObservers(object, NetworkMessageKind::DestroyObject, payload);
    // Comes after the broadcast, which takes its receivers from this very list.
    identity.ClearObservers();
    // The local client gets no use from a message about an object it shares, so it is told
    // directly and its table entry is dropped.
    if (NetworkClientLink::Active() && NetworkServerHub::LoopbackViewActive())
    {
        identity.NotifyNetworkDestroy();
        ClientWorld::Table().ForgetObject(identity.ObjectId());
    }
    if (destroyObject && object != nullptr)
        Object::Destroy(scripting::Ref<Object>(object));
    identity.ClearServerFlag();
}

// Destroys the players of a connection in one pass and empties its slots in a second.
void NetworkServerInstance::DestroyConnectionPlayers(const scripting::Ref<NetworkPeerConnection>& connection)
{
    if (connection->PlayerSlots().empty())
    {
        ServerWarning("Connection " + std::to_string(connection->connectionId) + " has no players to destroy");
        return;
    }
    // The copied list shares the slot objects with the connection but keeps its own order and
    // length, whatever a despawn does to the connection's list.
    const std::vector<scripting::Ref<LocalPlayerSlot>> slots = connection->PlayerSlots();
    for (const scripting::Ref<LocalPlayerSlot>& slot : slots)
    {
        if (slot == nullptr || !slot->IsUsed())
            continue;
        if (slot->identity != nullptr)
            Despawn(*slot->identity, true);
        // Only the object reference is dropped. slotId stays, so IsUsed() is still true in the
        // second loop and ClearPlayerSlot finds a matching id.
        slot->gameObject = nullptr;
    }
    for (const scripting::Ref<LocalPlayerSlot>& slot : slots)
        if (slot != nullptr && slot->IsUsed())
            connection->ClearPlayerSlot(slot->slotId);
}

// Tells a new connection which channel each script uses. Without an installed table no message is
// sent. A channel is sent as one byte, so it has to lie between 0 and 255.
void NetworkServerInstance::SendScriptChannels(const scripting::Ref<NetworkPeerConnection>& connection)
{
    ScriptChannelTable* table = ScriptChannelTable::Installed();
    if (table == nullptr)
        return;
    scripting::Ref<ScriptChannelsPayload> payload = scripting::MakeRef<ScriptChannelsPayload>();
    // The array gets its size from the table first, and the loop then fills exactly one entry per
    // script in the table's order.
    payload->entries = scripting::MakeRef<ScriptChannelsPayload::EntryArray>(static_cast<int32_t>(table->Scripts().size()));
    int32_t index = 0;
    for (const auto& [name, channel] : table->Scripts())
    {
        (*payload->entries)[index].scriptName = name;
        (*payload->entries)[index].channel = static_cast<uint8_t>(channel);
        ++index;
    }
    connection->Send(NetworkMessageKind::ScriptChannels, payload);
}

// Collects an entry for each remote peer and, when the local client is in use, one for the host.
// The list is complete before the first send, and all remote peers receive the same payload.
void NetworkServerInstance::SendPeerList(NetworkPeerConnection* newConnection)
{
    std::vector<scripting::Ref<PeerInfoPayload>> peers;
    const std::vector<scripting::Ref<NetworkPeerConnection>> remote = RemoteConnections();
    for (const scripting::Ref<NetworkPeerConnection>& connection : remote)
    {
        if (connection == nullptr)
            continue;
        scripting::Ref<PeerInfoPayload> peer = scripting::MakeRef<PeerInfoPayload>();
        peer->connectionId = connection->connectionId;
        Types::NetworkID network{};
        Types::NodeID node{};
        uint8_t error = 0;
        int32_t port = 0;
        peer->address = NetworkTransport::GetConnectionInfo(m_HostId, connection->connectionId, port, network, node, error);
        peer->port = port;
        peer->isHost = false;
        peer->isYou = connection.Get() == newConnection;
        peers.push_back(peer);
    }
    if (NetworkServerHub::LoopbackViewActive())
    {
        scripting::Ref<PeerInfoPayload> host = scripting::MakeRef<PeerInfoPayload>();
        host->connectionId = 0;
        host->address = kHostPeerAddress;
        host->port = m_ListenPort;
        host->isHost = true;
        host->isYou = false;
        peers.push_back(host);
    }
    scripting::Ref<PeerListPayload> payload = scripting::MakeRef<PeerListPayload>();
    payload->peers = scripting::MakeRef<PeerListPayload::PeerArray>(static_cast<int32_t>(peers.size()));
    for (size_t i = 0; i < peers.size(); ++i)
        (*payload->peers)[static_cast<int32_t>(i)] = peers[i];
    for (const scripting::Ref<NetworkPeerConnection>& connection : remote)
        if (connection != nullptr)
            connection->Send(NetworkMessageKind::PeerList, payload);
}

// Returns the id given to the new connection. The client's messages are later matched to it
// through that id in DeliverToServer.
int32_t NetworkServerInstance::AddLoopbackClient(const scripting::Ref<LoopbackClient>& client)
{
    m_LoopbackClients.push_back(client);
    return m_Connections->AddLoopback(scripting::MakeRef<LoopbackConnectionToClient>(client));
}

// Hands objects spawned before the local client existed over to it. The flag makes this happen
// once; SetActive(false) clears it, so the next server run can do it again.
void NetworkServerInstance::ShowExistingObjectsToLocalClient()
{
    if (NetworkServerHub::LoopbackViewActive())
        return;
    NetworkServerHub::SetLoopbackViewActive();
    // Copied, as StartOnClient may run code that changes the table.
    const NetworkObjectMap objects = NetworkServerHub::Objects();
    for (const auto& entry : objects)
    {
        const scripting::Ref<NetworkIdentity>& identity = entry.second;
        if (identity == nullptr || !HubAlive(scripting::Ref<Object>(identity)) || identity->IsClient())
            continue;
        const scripting::Ref<GameObject> object = identity->get_gameObject();
        ServerTrace("Local client sees " + entry.first.ToString() + " " + HubNameOf(object));
        // Recorded before StartOnClient, so a lookup by id on the client side already finds the
        // object when its start code runs.
        ClientWorld::RecordClientObject(entry.first, object);
        identity->StartOnClient();
    }
}

namespace
{
// Runs a host-client message on the server; a payload read past its end is reported, not thrown on.
bool HubInvokeLoopback(MessageHandlerTable& handlers, int16_t kind, NetworkPeerConnection* connection,
                       const scripting::Ref<NetworkDataReader>& reader, int32_t channel)
{
    // Messages from the local client do not pass through DispatchMessages, so its handling of
    // malformed input is repeated here. Exceptions of other types still reach the caller.
    try
    {
        return handlers.Invoke(kind, connection, reader, channel);
    }
    catch (const System::IndexOutOfRangeException& error)
    {
        ServerError("Malformed message " + std::to_string(kind) + " from the local client: " + error.GetMessage());
        return false;
    }
}
} // namespace

// Runs the server's handler directly, inside the sender's call. The result is false when there is
// no handler or no matching connection, or when the payload is read past its end.
bool NetworkServerInstance::DeliverToServer(NetworkPeerConnection* loopback, int16_t kind, const scripting::Ref<NetworkPayload>& payload,
                                            int32_t channel)
{
    if (m_Handlers->Find(kind) == nullptr)
    {
        ServerError("No server handler for message kind " + std::to_string(kind));
        return false;
    }
    // Local connections have negative ids. A null argument becomes 0, which fails the test below
    // and ends in the error instead of a lookup.
    const int32_t id = loopback != nullptr ? loopback->connectionId : 0;
    const scripting::Ref<NetworkPeerConnection> connection = id < 0 ? m_Connections->Get(id) : nullptr;
    if (connection == nullptr)
    {
        ServerError("No local connection " + std::to_string(id) + " on the server");
        return false;
    }
    // The payload is serialized and read back, so a handler works on its own data exactly as with
    // a remote message. There is no frame header, since the kind is passed separately.
    scripting::Ref<NetworkDataWriter> writer = scripting::MakeRef<NetworkDataWriter>();
    if (payload != nullptr)
        payload->Serialize(writer);
    return HubInvokeLoopback(*m_Handlers, kind, connection.Get(), scripting::MakeRef<NetworkDataReader>(writer->ToArray()), channel);
}

// Takes one finished frame. Four bytes are the smallest possible: two for the length and two for
// the type, with an empty payload.
bool NetworkServerInstance::DeliverBytesToServer(NetworkPeerConnection* loopback, const uint8_t* bytes, int32_t count, int32_t channel)
{
    if (bytes == nullptr || count < 4)
        return false;
    scripting::Ref<NetworkBytes> copy = NetworkBytes::New(count);
    // The reader gets its own copy, so it does not depend on how long the caller's bytes last.
    std::copy(bytes, bytes + count, copy->Data());
    const scripting::Ref<NetworkDataReader> reader = scripting::MakeRef<NetworkDataReader>(copy);
    // The length is read only to step over it. After the type the reader stands at the payload,
    // which is where the handler expects it.
    reader->ReadUInt16();
    const int16_t kind = reader->ReadInt16();
    if (m_Handlers->Find(kind) == nullptr)
        return false;
    const int32_t id = loopback != nullptr ? loopback->connectionId : 0;
    const scripting::Ref<NetworkPeerConnection> connection = id < 0 ? m_Connections->Get(id) : nullptr;
    if (connection == nullptr)
        return false;
    return HubInvokeLoopback(*m_Handlers, kind, connection.Get(), reader, channel);
}

bool NetworkServerHub::Active() { return HubState().active; }
void NetworkServerHub::SetLoopbackViewActive() { HubState().loopbackViewActive = true; }
bool NetworkServerHub::LoopbackViewActive() { return HubState().loopbackViewActive; }
// Going inactive also ends the local client's view. Going active leaves that flag alone.
void NetworkServerHub::SetActive(bool active)
{
    HubState().active = active;
    if (!active)
        HubState().loopbackViewActive = false;
}

// Creates the instance on first use, so any forwarding call below can bring it into being. The
// returned reference is not counted; it stays valid as long as the state or another holder keeps
// the instance.
NetworkServerInstance& NetworkServerHub::Instance()
{
    ServerHubState& state = HubState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.instance == nullptr)
        state.instance = scripting::MakeRef<NetworkServerInstance>();
    return *state.instance;
}

// Lets callers ask for a server without creating one, which a call to Instance() would do.
bool NetworkServerHub::HasInstance()
{
    ServerHubState& state = HubState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.instance != nullptr;
}

// Reaches the process-wide table without touching the instance, so looking up objects does not
// create a server.
NetworkObjectTable& NetworkServerHub::Table() { return *HubState().table; }
std::vector<scripting::Ref<NetworkPeerConnection>> NetworkServerHub::RemoteConnections() { return Instance().RemoteConnections(); }
std::vector<scripting::Ref<NetworkPeerConnection>> NetworkServerHub::LoopbackConnections() { return Instance().LoopbackConnections(); }
int32_t NetworkServerHub::ChannelCount() { return Instance().ChannelCount(); }

bool NetworkServerHub::Configure(const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections)
{
    return Configure(scripting::MakeRef<HostTopology>(config, maxConnections));
}

bool NetworkServerHub::Configure(const scripting::Ref<HostTopology>& topology) { return Instance().Configure(topology); }
void NetworkServerHub::SetSendPeerList(bool value) { Instance().SetSendPeerList(value); }
bool NetworkServerHub::Listen(int32_t port) { return ListenOnPort(port); }

// Match information that asks for the relay leads there, with the given port as the local one.
// Null or direct match information falls back to a plain listen on that port.
bool NetworkServerHub::Listen(const scripting::Ref<MatchConnectInfo>& info, int32_t port)
{
    if (info != nullptr && info->usingRelay)
        return ListenThroughRelay(info->address, info->port, info->networkId, MatchmakerIdentity::GetSourceId(), info->nodeId, port);
    return ListenOnPort(port);
}

bool NetworkServerHub::ListenOnPort(int32_t port) { return Instance().ListenOnPort(port); }
bool NetworkServerHub::ListenOnPort(int32_t port, const std::string& address) { return Instance().ListenOnPort(port, address); }

bool NetworkServerHub::ListenThroughRelay(const std::string& relayAddress, int32_t relayPort, Types::NetworkID network, Types::SourceID source,
                                          Types::NodeID node, int32_t listenPort)
{
    return Instance().ListenThroughRelay(relayAddress, relayPort, network, source, node, listenPort);
}

// Ends the server. Calling it without an instance just clears the flags.
void NetworkServerHub::Shutdown()
{
    scripting::Ref<NetworkServerInstance> instance;
    {
        // The instance is detached under the lock and shut down outside it. The mutex is not
        // recursive, so teardown code that reaches Instance() or HasInstance() would otherwise
        // block on itself.
        ServerHubState& state = HubState();
        std::lock_guard<std::mutex> guard(state.lock);
        instance = state.instance;
        state.instance = nullptr;
    }
    if (instance != nullptr)
    {
        // The connections are closed through the host, so the host can only be removed after them.
        instance->DisconnectAll();
        if (instance->HostId() != -1)
            NetworkTransport::RemoveHost(instance->HostId());
    }
    SetActive(false);
}

// Goes through Register, so types up to 31 are refused here as well.
void NetworkServerHub::RegisterHandler(int16_t kind, const scripting::Ref<MessageHandler>& handler) { Instance().Handlers().Register(kind, handler); }

bool NetworkServerHub::BroadcastToAll(int16_t kind, const scripting::Ref<NetworkPayload>& payload) { return Instance().BroadcastToAll(kind, payload); }

bool NetworkServerHub::BroadcastToReady(const scripting::Ref<GameObject>& context, int16_t kind, const scripting::Ref<NetworkPayload>& payload)
{
    return Instance().BroadcastToReady(context, kind, payload);
}

bool NetworkServerHub::BroadcastToObservers(const scripting::Ref<GameObject>& context, int16_t kind, const scripting::Ref<NetworkPayload>& payload)
{
    return Instance().BroadcastToObservers(context, kind, payload);
}

void NetworkServerHub::BroadcastWriterToReady(const scripting::Ref<GameObject>& context, const scripting::Ref<NetworkDataWriter>& writer, int32_t channel)
{
    Instance().BroadcastWriterToReady(context, writer, channel);
}

void NetworkServerHub::BroadcastBytesToReady(const scripting::Ref<GameObject>& context, const uint8_t* bytes, int32_t count, int32_t channel)
{
    Instance().BroadcastBytesToReady(context, bytes, count, channel);
}

bool NetworkServerHub::AttachPlayer(const scripting::Ref<NetworkPeerConnection>& connection, const scripting::Ref<GameObject>& player, int16_t slotId)
{
    return Instance().AttachPlayer(connection, player, slotId);
}

bool NetworkServerHub::SwapPlayer(const scripting::Ref<NetworkPeerConnection>& connection, const scripting::Ref<GameObject>& player, int16_t slotId)
{
    return Instance().SwapPlayer(connection, player, slotId);
}

void NetworkServerHub::MarkReady(const scripting::Ref<NetworkPeerConnection>& connection) { Instance().MarkReady(connection); }
void NetworkServerHub::MarkNotReady(const scripting::Ref<NetworkPeerConnection>& connection) { Instance().MarkNotReady(connection); }
void NetworkServerHub::MarkAllNotReady() { Instance().MarkAllNotReady(); }
void NetworkServerHub::Spawn(const scripting::Ref<GameObject>& object) { Instance().Spawn(object); }
void NetworkServerHub::Destroy(const scripting::Ref<GameObject>& object) { Instance().Destroy(object); }
void NetworkServerHub::DestroyConnectionPlayers(const scripting::Ref<NetworkPeerConnection>& connection) { Instance().DestroyConnectionPlayers(connection); }
scripting::Ref<GameObject> NetworkServerHub::FindObject(NetworkObjectId id) { return Table().FindGameObject(id); }
bool NetworkServerHub::SpawnSceneObjects() { return Instance().SpawnSceneObjects(); }
void NetworkServerHub::RevealTo(NetworkIdentity& identity, NetworkPeerConnection& connection) { Instance().RevealTo(identity, connection); }
void NetworkServerHub::ConcealFrom(NetworkIdentity& identity, NetworkPeerConnection& connection) { Instance().ConcealFrom(identity, connection); }

void NetworkServerHub::RecordServerObject(NetworkObjectId id, const scripting::Ref<GameObject>& object)
{
    ServerTrace("Server object " + id.ToString() + " " + HubNameOf(object));
    Table().RecordObject(id, object, false, true);
}

// Polls an existing instance and creates none, so calling it each frame without a server costs
// only the lock.
void NetworkServerHub::Update()
{
    scripting::Ref<NetworkServerInstance> instance;
    {
        ServerHubState& state = HubState();
        std::lock_guard<std::mutex> guard(state.lock);
        // The counted copy keeps the instance alive if a handler calls Shutdown during the poll.
        // The lock is released before polling because handlers may call hub methods that take it.
        instance = state.instance;
    }
    if (instance != nullptr)
        instance->PollTransport();
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkServerInstance, kNetworkingAssembly, kNetworkingNamespace, "NetworkServerInstance")
{
    using QuarnEngine::Networking::NetworkServerInstance;
    c.Method<&NetworkServerInstance::PollTransport>("PollTransport").Method<&NetworkServerInstance::UpdateObjects>("UpdateObjects");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkServerHub, kNetworkingAssembly, kNetworkingNamespace, "NetworkServerHub")
{
    using QuarnEngine::Networking::NetworkServerHub;
    c.Property<&NetworkServerHub::Active>("Active").Property<&NetworkServerHub::LoopbackViewActive>("LoopbackViewActive");
    // ListenOnPort has two overloads; the cast picks the one with only a port for scripts.
    c.Method<static_cast<bool (*)(int32_t)>(&NetworkServerHub::ListenOnPort)>("ListenOnPort").Method<&NetworkServerHub::Shutdown>("Shutdown");
    c.Method<&NetworkServerHub::Spawn>("Spawn").Method<&NetworkServerHub::Destroy>("Destroy");
    c.Method<&NetworkServerHub::SpawnSceneObjects>("SpawnSceneObjects").Method<&NetworkServerHub::FindObject>("FindObject");
    c.Method<&NetworkServerHub::MarkReady>("MarkReady").Method<&NetworkServerHub::AttachPlayer>("AttachPlayer");
    c.Method<&NetworkServerHub::SwapPlayer>("SwapPlayer").Method<&NetworkServerHub::Update>("Update");
}
