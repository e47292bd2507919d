/*
 * Holds one peer's side of a connection: received blocks are split into frames and handed to
 * registered handlers, and outgoing messages are framed and passed to a batcher per channel.
 * Initialize builds the batchers from the topology, and until then each send is refused by
 * ValidateChannel. The handler tables and the connection each refill one message object for their
 * calls. The connection also keeps the player slots, indexed by slot id, and the set of objects
 * the peer observes, which is kept in step with the server hub and the objects' observer lists.
 * Dispose drops the batchers, after which sends fail again.
 */
#include "Scripts/Networking/NetworkPeerConnection.h"

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
LocalPlayerSlot::LocalPlayerSlot() = default;
// The identity is looked up once, here. A null or destroyed object leaves it null, so users of a
// slot test identity and gameObject separately.
LocalPlayerSlot::LocalPlayerSlot(const scripting::Ref<GameObject>& inGameObject, int16_t inSlotId) : slotId(inSlotId), gameObject(inGameObject)
{
    if (Object::OperatorBool(scripting::Ref<Object>(inGameObject)))
        identity = inGameObject->GetComponent<NetworkIdentity>();
}
LocalPlayerSlot::~LocalPlayerSlot() = default;

// Both parts have a fallback text, so a slot can be logged when it is empty or after its object
// was destroyed.
std::string LocalPlayerSlot::ToString() const
{
    const std::string name = Object::OperatorBool(scripting::Ref<Object>(gameObject)) ? gameObject->get_name() : std::string("(no object)");
    const std::string id = identity != nullptr ? identity->ObjectId().ToString() : std::string("(no identity)");
    return "LocalPlayerSlot slot:" + std::to_string(slotId) + " object id:" + id + " object:" + name;
}

std::string PacketCounter::ToString() const
{
    return NetworkMessageKind::KindName(messageType) + ": count=" + std::to_string(count) + " bytes=" + std::to_string(bytes);
}

MessageHandlerTable::MessageHandlerTable() : m_Message(scripting::MakeRef<NetworkMessage>()) {}
MessageHandlerTable::~MessageHandlerTable() = default;

// Adds or replaces a handler for an application message type. Each refusal returns before the map
// is touched, so a failed call leaves the earlier handler working.
void MessageHandlerTable::Register(int16_t type, const scripting::Ref<MessageHandler>& handler)
{
    if (handler == nullptr)
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Register: no handler given for message type " + std::to_string(type));
        return;
    }
    // Type 31 is refused and 32 is the first accepted. Negative types fall under the same test.
    if (type <= 31)
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Register: the handler of system message type " + std::to_string(type) + " cannot be replaced");
        return;
    }
    if (m_Handlers.count(type) != 0)
    {
        if (NetworkLogLevel::DebugEnabled())
            NetworkLogLevel::WriteNote("Register: replacing the handler of message type " + std::to_string(type));
        m_Handlers.erase(type);
    }
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote("Register: message type " + std::to_string(type));
    m_Handlers[type] = handler;
}

// emplace does nothing when the type is present, so the first handler stays. That lets the default
// handlers be installed again on a second listen. The debug note is written in both cases.
void MessageHandlerTable::RegisterIfAbsent(int16_t type, const scripting::Ref<MessageHandler>& handler)
{
    if (handler == nullptr)
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("RegisterIfAbsent: no handler given for message type " + std::to_string(type));
        return;
    }
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote("RegisterIfAbsent: message type " + std::to_string(type));
    m_Handlers.emplace(type, handler);
}

// Returns false when the type has no handler, true once the handler has run; the handler's own
// outcome is not reported. The table's single message object is refilled for each call, so a
// handler that keeps it would see the values of a later message.
bool MessageHandlerTable::Invoke(int16_t type, NetworkPeerConnection* connection, const scripting::Ref<NetworkDataReader>& reader, int32_t channel)
{
    const auto found = m_Handlers.find(type);
    if (found == m_Handlers.end())
        return false;
    m_Message->kind = type;
    m_Message->connection = connection;
    m_Message->reader = reader;
    m_Message->channelId = channel;
    // The local reference keeps the handler alive if it replaces its own table entry while it
    // runs.
    const scripting::Ref<MessageHandler> handler = found->second;
    handler->Invoke(m_Message);
    return true;
}

// Passes the caller's message on as it is, leaving the table's own message object untouched.
bool MessageHandlerTable::InvokeMessage(const scripting::Ref<NetworkMessage>& message)
{
    const auto found = m_Handlers.find(message->kind);
    if (found == m_Handlers.end())
        return false;
    const scripting::Ref<MessageHandler> handler = found->second;
    handler->Invoke(message);
    return true;
}

scripting::Ref<MessageHandler> MessageHandlerTable::Find(int16_t type) const
{
    const auto found = m_Handlers.find(type);
    return found != m_Handlers.end() ? found->second : nullptr;
}

NetworkPeerConnection::NetworkPeerConnection()
    : m_Message(scripting::MakeRef<NetworkMessage>()), m_Writer(scripting::MakeRef<NetworkDataWriter>())
{
}

NetworkPeerConnection::~NetworkPeerConnection() { NetworkPeerConnection::Dispose(false); }

// Must run before the first send. It fills the address and ids before the batchers are made,
// because each batcher is constructed with hostId and connectionId.
void NetworkPeerConnection::Initialize(const std::string& inAddress, int32_t inHostId, int32_t inConnectionId,
                                       const scripting::Ref<HostTopology>& topology)
{
    m_Writer = scripting::MakeRef<NetworkDataWriter>();
    address = inAddress;
    hostId = inHostId;
    connectionId = inConnectionId;
    const scripting::Ref<ConnectionConfig>& config = topology->get_DefaultConfig();
    // A repeated call starts from an empty list, so the index of a batcher stays equal to its
    // channel id.
    m_Channels.clear();
    for (int32_t i = 0; i < config->get_ChannelCount(); ++i)
        m_Channels.push_back(scripting::MakeRef<ChannelBatcher>(hostId, connectionId, config->PacketSize, static_cast<uint8_t>(i),
                                                                IsReliableQos(static_cast<int32_t>(config->GetChannel(static_cast<uint8_t>(i))))));
    m_HasChannels = true;
}

bool NetworkPeerConnection::IsReliableQos(int32_t code)
{
    return code == static_cast<int32_t>(QosType::Reliable) || code == static_cast<int32_t>(QosType::ReliableFragmented) ||
           code == static_cast<int32_t>(QosType::ReliableSequenced) || code == static_cast<int32_t>(QosType::ReliableStateUpdate) ||
           code == static_cast<int32_t>(QosType::AllCostReliable);
}

// Can be called again: the first call empties the channel list and sets m_Disposed, so no batcher
// is disposed twice. The destructor passes false, which leaves the slots to their own destructors
// and does not call into the observed objects.
void NetworkPeerConnection::Dispose(bool disposing)
{
    if (!m_Disposed && m_HasChannels)
        for (const scripting::Ref<ChannelBatcher>& channel : m_Channels)
            channel->Dispose(disposing);
    m_Channels.clear();
    // From here ValidateChannel refuses each send, so nothing indexes the emptied list.
    m_HasChannels = false;
    m_Disposed = true;
    if (disposing)
    {
        // Player objects and observed objects hold this connection back; a disposed connection lets them go.
        m_PlayerSlots.clear();
        ForgetVisibleObjects();
    }
}

void NetworkPeerConnection::Disconnect()
{
    address.clear();
    isReady = false;
    ClientWorld::ForgetReadyConnection(this);
    // A connection without a transport host, such as one that never went through Initialize, has
    // nothing to close. It returns here with its visible set unchanged.
    if (hostId == -1)
        return;
    uint8_t error = 0;
    NetworkTransport::Disconnect(hostId, connectionId, error);
    ForgetVisibleObjects();
}

// The set is updated before the hub is told. RevealTo sends a spawn message to a ready connection
// and does nothing for one that is not ready.
void NetworkPeerConnection::AddVisible(const scripting::Ref<NetworkIdentity>& identity)
{
    if (identity == nullptr)
        return;
    m_Visible[identity.Get()] = identity;
    NetworkServerHub::RevealTo(*identity, *this);
}

void NetworkPeerConnection::RemoveVisible(const scripting::Ref<NetworkIdentity>& identity, bool destroyed)
{
    if (identity == nullptr)
        return;
    // The entry goes first. A destroyed object gets no hide message from here, since Despawn
    // announces it with a destroy message instead.
    m_Visible.erase(identity.Get());
    if (!destroyed)
        NetworkServerHub::ConcealFrom(*identity, *this);
}

void NetworkPeerConnection::ForgetVisibleObjects()
{
    // The set is moved out before the objects are called, so the loop does not depend on m_Visible
    // while they drop this peer. The clear that follows is needed because a moved-from map has
    // unspecified content.
    const std::map<NetworkIdentity*, scripting::Ref<NetworkIdentity>> visible = std::move(m_Visible);
    m_Visible.clear();
    for (const auto& [pointer, identity] : visible)
        identity->RemoveObserverEntry(this);
}

void NetworkPeerConnection::SetChannelMaxDelay(float seconds)
{
    for (const scripting::Ref<ChannelBatcher>& channel : m_Channels)
        channel->SetMaxDelay(seconds);
}

void NetworkPeerConnection::FlushAllChannels()
{
    for (const scripting::Ref<ChannelBatcher>& channel : m_Channels)
        channel->CheckFlush();
}

// Frames the payload between BeginMessage and EndMessage and queues it on channel 0. The one
// writer is reused by each Send, so a payload's Serialize must not send on this same connection.
bool NetworkPeerConnection::Send(int16_t type, const scripting::Ref<NetworkPayload>& payload)
{
    m_Writer->BeginMessage(type);
    payload->Serialize(m_Writer);
    m_Writer->EndMessage();
    return SendWriter(m_Writer, 0);
}

bool NetworkPeerConnection::SendBytes(const uint8_t* bytes, int32_t count, int32_t channel)
{
    if (!ValidateChannel(channel))
        return false;
    return m_Channels[static_cast<size_t>(channel)]->SendBytes(bytes, count);
}

bool NetworkPeerConnection::SendWriter(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel)
{
    if (!ValidateChannel(channel))
        return false;
    return m_Channels[static_cast<size_t>(channel)]->SendWriterBytes(writer);
}

// Guards the indexing in SendBytes and SendWriter. With 2 channels, 0 and 1 pass while -1 and 2
// are logged as errors; a connection without channels gives a warning instead.
bool NetworkPeerConnection::ValidateChannel(int32_t channel) const
{
    if (!m_HasChannels)
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("Connection has no channels: cannot send on channel " + std::to_string(channel));
        return false;
    }
    if (channel < 0 || channel >= ChannelCount())
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Channel " + std::to_string(channel) + " is out of range; the connection has " +
                                        std::to_string(ChannelCount()) + " channels");
        return false;
    }
    return true;
}

// Each frame is a 16-bit payload length, a 16-bit type and the payload. With receivedSize 13, a
// first frame of length 5 takes 4 + 5 = 9 bytes and an empty one takes the last 4, which ends the
// loop.
void NetworkPeerConnection::DispatchMessages(const MessageHandlerMap& handlers, const scripting::Ref<NetworkDataReader>& reader,
                                             int32_t receivedSize, int32_t channel)
{
    // The reader wraps a buffer that may be longer than the block, so this bound, not the buffer's
    // size, decides where the data stops. A negative size counts as 0.
    const uint32_t end = receivedSize > 0 ? static_cast<uint32_t>(receivedSize) : 0;
    try
    {
        while (reader->Position() < end)
        {
            // The frame's header and payload must lie inside the received bytes.
            if (end - reader->Position() < 4)
                reader->Fail("frame header past the received size:");
            const uint16_t length = reader->ReadUInt16();
            const int16_t type = reader->ReadInt16();
            if (length > end - reader->Position())
                reader->Fail("frame of " + std::to_string(length) + " bytes past the received size:");
            // The handler gets a reader over its own payload only. Reading too little or too much
            // therefore cannot shift the start of the next frame.
            scripting::Ref<NetworkDataReader> payload = scripting::MakeRef<NetworkDataReader>(reader->ReadBytes(length));
            const auto found = handlers.find(type);
            if (found == handlers.end() || found->second == nullptr)
            {
                if (NetworkLogLevel::ErrorsEnabled())
                    NetworkLogLevel::WriteError("Unknown message type " + std::to_string(type) + " on connection " + std::to_string(connectionId));
                return;
            }
            // Refilled for each frame, so a handler must take what it needs from the message
            // before it returns.
            m_Message->kind = type;
            m_Message->connection = this;
            m_Message->reader = payload;
            m_Message->channelId = channel;
            const scripting::Ref<MessageHandler> handler = found->second;
            handler->Invoke(m_Message);
            // Reached only after a handler has returned, so unknown types and malformed frames do
            // not renew the time.
            lastMessageTime = NetworkTimeNow();
        }
    }
    catch (const System::IndexOutOfRangeException& error)
    {
        // Malformed input ends this block; the connection stays open.
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Malformed message on connection " + std::to_string(connectionId) + ": " + error.GetMessage());
    }
}

void NetworkPeerConnection::SetPlayerSlot(const scripting::Ref<LocalPlayerSlot>& slot)
{
    if (slot == nullptr || slot->slotId < 0)
        return;
    // Fills the gap with empty slots so that index and slot id agree. Slot id 2 on an empty list
    // adds three empty slots, and the last of them is then replaced.
    while (static_cast<int32_t>(m_PlayerSlots.size()) < slot->slotId + 1)
        m_PlayerSlots.push_back(scripting::MakeRef<LocalPlayerSlot>());
    m_PlayerSlots[static_cast<size_t>(slot->slotId)] = slot;
}

// On a miss the output is null and the result false. The test against -1 keeps a request for id -1
// from matching an empty slot.
bool NetworkPeerConnection::TryGetPlayerSlot(int16_t id, scripting::Ref<LocalPlayerSlot>& slot) const
{
    slot = nullptr;
    for (const scripting::Ref<LocalPlayerSlot>& each : m_PlayerSlots)
        if (each->slotId != -1 && each->slotId == id)
        {
            slot = each;
            return true;
        }
    return false;
}

void NetworkPeerConnection::ClearPlayerSlot(int16_t id)
{
    if (id >= 0 && id < static_cast<int32_t>(m_PlayerSlots.size()) && m_PlayerSlots[static_cast<size_t>(id)]->slotId == id)
    {
        // A fresh empty slot takes the place instead of an erase, which would move the later slots
        // away from their ids.
        m_PlayerSlots[static_cast<size_t>(id)] = scripting::MakeRef<LocalPlayerSlot>();
        return;
    }
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError("ClearPlayerSlot: no player slot " + std::to_string(id));
}

std::string NetworkPeerConnection::ToString() const
{
    return "hostId: " + std::to_string(hostId) + " connectionId: " + std::to_string(connectionId) + " isReady: " + (isReady ? "True" : "False") +
           " channel count: " + std::to_string(ChannelCount());
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::LocalPlayerSlot, kNetworkingAssembly, kNetworkingNamespace, "LocalPlayerSlot")
{
    using QuarnEngine::Networking::LocalPlayerSlot;
    c.Field("slotId", &LocalPlayerSlot::slotId).Field("gameObject", &LocalPlayerSlot::gameObject);
    c.Property<&LocalPlayerSlot::IsUsed>("IsUsed").Method<&LocalPlayerSlot::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::MessageHandlerTable, kNetworkingAssembly, kNetworkingNamespace, "MessageHandlerTable")
{
    using QuarnEngine::Networking::MessageHandlerTable;
    c.Method<&MessageHandlerTable::Register>("Register").Method<&MessageHandlerTable::RegisterIfAbsent>("RegisterIfAbsent");
    c.Method<&MessageHandlerTable::InvokeMessage>("InvokeMessage").Method<&MessageHandlerTable::Find>("Find");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkPeerConnection, kNetworkingAssembly, kNetworkingNamespace, "NetworkPeerConnection")
{
    using QuarnEngine::Networking::NetworkPeerConnection;
    c.Field("hostId", &NetworkPeerConnection::hostId).Field("connectionId", &NetworkPeerConnection::connectionId);
    c.Field("isReady", &NetworkPeerConnection::isReady).Field("address", &NetworkPeerConnection::address);
    c.Field("lastMessageTime", &NetworkPeerConnection::lastMessageTime);
    c.Method<&NetworkPeerConnection::Initialize>("Initialize").Method<&NetworkPeerConnection::IsReliableQos>("IsReliableQos");
    c.Method<&NetworkPeerConnection::Disconnect>("Disconnect").Method<&NetworkPeerConnection::SetChannelMaxDelay>("SetChannelMaxDelay");
    c.Method<&NetworkPeerConnection::FlushAllChannels>("FlushAllChannels").Method<&NetworkPeerConnection::ValidateChannel>("ValidateChannel");
    c.Method<&NetworkPeerConnection::SetPlayerSlot>("SetPlayerSlot").Method<&NetworkPeerConnection::ClearPlayerSlot>("ClearPlayerSlot");
    c.Method<&NetworkPeerConnection::ToString>("ToString");
}
