/*
 * Joins a client and a server that live in one process without any transport. Towards the server,
 * LoopbackConnectionToServer hands a send straight to the server instance; towards the client,
 * LoopbackConnectionToClient has the message framed or copied into a queue, which
 * ProcessLoopbackMessages later feeds to the client's handlers through one reused NetworkMessage.
 * AttachToLocalServer has to run first, since it creates the connection and registers the
 * handlers. Client, server and connections hold references to one another, so ForgetLocalServer
 * and the Dispose overrides must cut them when the link ends.
 */
#include "Scripts/Networking/LoopbackClient.h"

#include <cstring>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkMessage.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
// Null bytes or a count of zero or less give an empty array instead of null, so the queued record
// still has storage for the reader.
scripting::Ref<NetworkBytes> LoopbackCopyOf(const uint8_t* bytes, int32_t count)
{
    const int32_t length = count > 0 && bytes != nullptr ? count : 0;
    scripting::Ref<NetworkBytes> copy = NetworkBytes::New(length);
    if (length > 0)
        std::memcpy(copy->Data(), bytes, static_cast<size_t>(length));
    return copy;
}
} // namespace

LoopbackClient::LoopbackClient() : m_Delivery(scripting::MakeRef<NetworkMessage>()) {}

LoopbackClient::~LoopbackClient() = default;

void LoopbackClient::AttachToLocalServer()
{
    // The pool is filled on the first attach only; attaching again keeps whatever records it holds
    // by then.
    if (!m_HasFreeMessages)
    {
        m_HasFreeMessages = true;
        m_FreeMessages.resize(kPooledMessages);
    }
    m_LocalServer = scripting::Ref<NetworkServerInstance>(&NetworkServerHub::Instance());
    m_Connection = scripting::MakeRef<LoopbackConnectionToServer>(m_LocalServer);
    // The id is the server's answer to registering this client, so the server reference and the
    // connection must both exist before this call.
    m_Connection->connectionId = m_LocalServer->AddLoopbackClient(scripting::Ref<LoopbackClient>(this));
    m_State = NetworkClientState::Connected;
    SetActive(true);
    RegisterSystemHandlers(true);
    // This only queues the message. The connect handlers run in the next ProcessLoopbackMessages,
    // after the registration above has put them in place.
    PostEmptyMessage(NetworkMessageKind::PeerConnected);
    m_Connected = true;
}

void LoopbackClient::Disconnect()
{
    ClientWorld::ForgetReadyConnection(m_Connection.Get());
    // The flag makes a second Disconnect post nothing. The message waits in the queue, so the
    // disconnect handlers run only if the client is updated once more.
    if (m_Connected)
    {
        PostEmptyMessage(NetworkMessageKind::PeerDisconnected);
        m_Connected = false;
    }
    m_State = NetworkClientState::Disconnected;
}

void LoopbackClient::ForgetLocalServer()
{
    // Disposing makes the connection drop its own server reference; clearing m_LocalServer alone
    // would leave the server held through it.
    if (m_Connection != nullptr)
        m_Connection->Dispose();
    m_LocalServer = nullptr;
}

void LoopbackClient::AdoptServerPlayer(const scripting::Ref<LocalPlayerSlot>& slot)
{
    if (slot == nullptr || m_Connection == nullptr)
        return;
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote("Local player " + (slot->gameObject != nullptr ? slot->gameObject->get_name() : std::string("(none)")) +
                                   " on connection " + std::to_string(m_Connection->connectionId));
    // The player already exists on the server side, so the connection is marked ready here
    // directly and the server's object is recorded under its id instead of a second one being
    // spawned.
    m_Connection->isReady = true;
    m_Connection->SetPlayerSlot(slot);
    if (slot->identity != nullptr)
    {
        ClientWorld::RecordClientObject(slot->identity->ObjectId(), slot->gameObject);
        slot->identity->SetConnectionToServer(m_Connection);
        ClientWorld::RegisterPlayerSlot(*slot->identity, slot->slotId);
    }
}

void LoopbackClient::PostLoopbackMessage(const scripting::Ref<NetworkBytes>& bytes, int32_t channelId)
{
    LoopbackMessage record;
    // An empty pool is no limit: a fresh record is used, and since delivered records return to the
    // pool, it can grow past its first 64.
    if (!m_FreeMessages.empty())
    {
        record = std::move(m_FreeMessages.back());
        m_FreeMessages.pop_back();
    }
    record.bytes = bytes;
    record.channelId = channelId;
    m_Incoming.push_back(std::move(record));
}

void LoopbackClient::PostEmptyMessage(int16_t kind)
{
    scripting::Ref<NetworkDataWriter> writer = scripting::MakeRef<NetworkDataWriter>();
    writer->BeginMessage(kind);
    writer->EndMessage();
    PostLoopbackMessage(writer->ToArray(), 0);
}

// A null payload gives a message with its frame and kind but no body. The payload is serialized
// before this returns, so the caller may change it afterwards.
void LoopbackClient::DeliverPayload(int16_t kind, const scripting::Ref<NetworkPayload>& payload, int32_t channelId)
{
    scripting::Ref<NetworkDataWriter> writer = scripting::MakeRef<NetworkDataWriter>();
    writer->BeginMessage(kind);
    if (payload != nullptr)
        payload->Serialize(writer);
    writer->EndMessage();
    PostLoopbackMessage(writer->ToArray(), channelId);
}

void LoopbackClient::ProcessLoopbackMessages()
{
    if (m_Incoming.empty())
        return;
    // Messages the handlers post while this batch runs go to the emptied list and wait for the next
    // update, after one another.
    std::vector<LoopbackMessage> batch;
    // The first swap takes the spare list's empty storage, the second trades it for the waiting
    // messages. Example: with three messages queued, batch ends up with the three and m_Incoming
    // with the empty spare, so a handler that posts cannot invalidate the loop's iterators.
    batch.swap(m_SecondIncoming);
    batch.swap(m_Incoming);
    // Held: a handler may disconnect or shut down the link.
    const scripting::Ref<LoopbackClient> self(this);
    for (LoopbackMessage& record : batch)
    {
        if (m_Delivery->reader == nullptr)
            m_Delivery->reader = scripting::MakeRef<NetworkDataReader>(record.bytes);
        else
            m_Delivery->reader->ResetStorage(record.bytes);
        try
        {
            // The frame starts with a 16-bit field ahead of the kind. It has to be read to move
            // the reader on, but its value is not needed, as the array holds exactly one message.
            m_Delivery->reader->ReadUInt16();
            m_Delivery->kind = m_Delivery->reader->ReadInt16();
            m_Delivery->connection = m_Connection.Get();
            m_Delivery->channelId = record.channelId;
            m_Handlers->InvokeMessage(m_Delivery);
        }
        catch (const System::IndexOutOfRangeException& error)
        {
            if (NetworkLogLevel::ErrorsEnabled())
                NetworkLogLevel::WriteError("Malformed loopback message: " + error.GetMessage());
        }
        // Cleared before pooling, so an idle record does not keep a delivered message's bytes
        // alive.
        record.bytes = nullptr;
        m_FreeMessages.push_back(std::move(record));
        if (m_Connection != nullptr)
            m_Connection->lastMessageTime = NetworkTimeNow();
    }
    // The reused message holds a plain pointer to the connection; clearing it keeps the pointer
    // from outliving the batch.
    m_Delivery->connection = nullptr;
    // The cleared vector keeps its capacity and becomes the spare again, so steady traffic needs
    // no new list storage.
    batch.clear();
    m_SecondIncoming.swap(batch);
}

LoopbackConnectionToServer::LoopbackConnectionToServer(const scripting::Ref<NetworkServerInstance>& server) : m_LocalServer(server)
{
    address = kAddress;
}

LoopbackConnectionToServer::~LoopbackConnectionToServer() = default;

bool LoopbackConnectionToServer::Send(int16_t type, const scripting::Ref<NetworkPayload>& payload)
{
    return m_LocalServer != nullptr && m_LocalServer->DeliverToServer(this, type, payload, 0);
}

bool LoopbackConnectionToServer::SendBytes(const uint8_t* bytes, int32_t count, int32_t channel)
{
    return m_LocalServer != nullptr && m_LocalServer->DeliverBytesToServer(this, bytes, count, channel);
}

bool LoopbackConnectionToServer::SendWriter(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel)
{
    if (m_LocalServer == nullptr || writer == nullptr)
        return false;
    // The writer's storage is passed in place: the server handles it within this call, before the
    // writer can be reused.
    return m_LocalServer->DeliverBytesToServer(this, writer->Data(), static_cast<int32_t>(writer->FullPosition()), channel);
}

void LoopbackConnectionToServer::Dispose(bool disposing)
{
    NetworkPeerConnection::Dispose(disposing);
    if (disposing)
        m_LocalServer = nullptr;
}

LoopbackConnectionToClient::LoopbackConnectionToClient(const scripting::Ref<LoopbackClient>& client) : m_Client(client)
{
    address = kAddress;
}

LoopbackConnectionToClient::~LoopbackConnectionToClient() = default;

// Reports true even after the client has been let go; the message is then simply dropped.
bool LoopbackConnectionToClient::Send(int16_t type, const scripting::Ref<NetworkPayload>& payload)
{
    if (m_Client != nullptr)
        m_Client->DeliverPayload(type, payload, 0);
    return true;
}

bool LoopbackConnectionToClient::SendBytes(const uint8_t* bytes, int32_t count, int32_t channel)
{
    // A copy: the caller's storage is written again by the next message.
    if (m_Client != nullptr)
        m_Client->PostLoopbackMessage(LoopbackCopyOf(bytes, count), channel);
    return true;
}

bool LoopbackConnectionToClient::SendWriter(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel)
{
    // A copy of the written bytes: shared writers (an identity's state writer) are reused at once.
    if (m_Client != nullptr && writer != nullptr)
        m_Client->PostLoopbackMessage(writer->ToArray(), channel);
    return true;
}

void LoopbackConnectionToClient::Dispose(bool disposing)
{
    NetworkPeerConnection::Dispose(disposing);
    if (disposing)
        m_Client = nullptr;
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::LoopbackClient, kNetworkingAssembly, kNetworkingNamespace, "LoopbackClient")
{
    using QuarnEngine::Networking::LoopbackClient;
    c.Method<&LoopbackClient::AttachToLocalServer>("AttachToLocalServer").Method<&LoopbackClient::ProcessLoopbackMessages>("ProcessLoopbackMessages");
    c.Method<&LoopbackClient::PostEmptyMessage>("PostEmptyMessage").Method<&LoopbackClient::DeliverPayload>("DeliverPayload");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::LoopbackConnectionToServer, kNetworkingAssembly, kNetworkingNamespace, "LoopbackConnectionToServer")
{
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::LoopbackConnectionToClient, kNetworkingAssembly, kNetworkingNamespace, "LoopbackConnectionToClient")
{
    using QuarnEngine::Networking::LoopbackConnectionToClient;
    c.Property<&LoopbackConnectionToClient::Client>("Client");
}
