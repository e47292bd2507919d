#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkPeerConnection.h"

namespace QuarnEngine::Networking
{
class LocalPlayerSlot;
class NetworkServerInstance;

// One framed message queued for the host's own client, with its channel.
struct LoopbackMessage
{
    scripting::Ref<NetworkBytes> bytes;
    int32_t channelId = 0;
};

// The client of a process that is also the server. It shares the server's objects and talks to the
// server without transport: its sends run the server's handlers inside the sending call, and the
// server's messages to it wait in a queue for its next update.
class LoopbackClient final : public NetworkClientLink
{
public:
    static constexpr int32_t kPooledMessages = 64;

    LoopbackClient();
    ~LoopbackClient() override;

    void AttachToLocalServer();
    void Disconnect() override;
    void Update() override { ProcessLoopbackMessages(); }
    void ProcessLoopbackMessages();
    // A player the local server made for this client.
    void AdoptServerPlayer(const scripting::Ref<LocalPlayerSlot>& slot);

    // The bytes are the client's from here on: callers pass arrays nobody writes again.
    void PostLoopbackMessage(const scripting::Ref<NetworkBytes>& bytes, int32_t channelId);
    void QueueLoopbackMessage(const scripting::Ref<NetworkBytes>& bytes, int32_t channelId) { PostLoopbackMessage(bytes, channelId); }
    void PostEmptyMessage(int16_t kind);
    void DeliverPayload(int16_t kind, const scripting::Ref<NetworkPayload>& payload, int32_t channelId);

    bool IsLoopbackConnected() const { return m_Connected; }
    int32_t QueuedMessages() const { return static_cast<int32_t>(m_Incoming.size()); }
    int32_t FreeMessages() const { return m_HasFreeMessages ? static_cast<int32_t>(m_FreeMessages.size()) : -1; }
    // Drops the server (the server's shutdown).
    void ForgetLocalServer();

private:
    std::vector<LoopbackMessage> m_Incoming;
    std::vector<LoopbackMessage> m_SecondIncoming;
    std::vector<LoopbackMessage> m_FreeMessages;
    bool m_HasFreeMessages = false;
    scripting::Ref<NetworkServerInstance> m_LocalServer;
    bool m_Connected = false;
    scripting::Ref<NetworkMessage> m_Delivery;
};

// The host client's connection to its own server.
class LoopbackConnectionToServer final : public NetworkPeerConnection
{
public:
    static constexpr const char* kAddress = "localServer";

    explicit LoopbackConnectionToServer(const scripting::Ref<NetworkServerInstance>& server);
    ~LoopbackConnectionToServer() override;

    bool Send(int16_t type, const scripting::Ref<NetworkPayload>& payload) override;
    bool SendBytes(const uint8_t* bytes, int32_t count, int32_t channel) override;
    bool SendWriter(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel) override;
    void Dispose(bool disposing) override;

private:
    scripting::Ref<NetworkServerInstance> m_LocalServer;
};

// The server's connection to the host's own client.
class LoopbackConnectionToClient final : public NetworkPeerConnection
{
public:
    static constexpr const char* kAddress = "localClient";

    explicit LoopbackConnectionToClient(const scripting::Ref<LoopbackClient>& client);
    ~LoopbackConnectionToClient() override;

    const scripting::Ref<LoopbackClient>& Client() const { return m_Client; }
    bool Send(int16_t type, const scripting::Ref<NetworkPayload>& payload) override;
    bool SendBytes(const uint8_t* bytes, int32_t count, int32_t channel) override;
    bool SendWriter(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel) override;
    // Lets the client go: the client holds the server, and the server holds this connection.
    void Dispose(bool disposing) override;

private:
    scripting::Ref<LoopbackClient> m_Client;
};
} // namespace QuarnEngine::Networking
