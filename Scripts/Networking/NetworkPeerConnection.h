#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Networking/ChannelBatcher.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkMessage.h"

namespace QuarnEngine::Networking
{
class HostTopology;
class NetworkIdentity;
class NetworkPayload;

// One local player of a connection; slot id -1 marks an empty slot.
class LocalPlayerSlot final : public scripting::ScriptObject
{
public:
    LocalPlayerSlot();
    // The identity is the object's NetworkIdentity component.
    LocalPlayerSlot(const scripting::Ref<GameObject>& gameObject, int16_t slotId);
    ~LocalPlayerSlot() override;
    bool IsUsed() const { return slotId != -1; }
    std::string ToString() const;

    int16_t slotId = -1;
    scripting::Ref<NetworkIdentity> identity;
    scripting::Ref<GameObject> gameObject;
};

// Messages of one type seen on a connection, for diagnostics.
struct PacketCounter
{
    int16_t messageType = 0;
    int32_t count = 0;
    int32_t bytes = 0;
    std::string ToString() const;
};

using MessageHandlerMap = std::map<int16_t, scripting::Ref<MessageHandler>>;

// Message type to handler. Types up to 31 are the library's own and only RegisterIfAbsent adds them.
class MessageHandlerTable final : public scripting::ScriptObject
{
public:
    MessageHandlerTable();
    ~MessageHandlerTable() override;
    void Register(int16_t type, const scripting::Ref<MessageHandler>& handler);
    void RegisterIfAbsent(int16_t type, const scripting::Ref<MessageHandler>& handler);
    bool Invoke(int16_t type, NetworkPeerConnection* connection, const scripting::Ref<NetworkDataReader>& reader, int32_t channel);
    bool InvokeEmpty(int16_t type, NetworkPeerConnection* connection) { return Invoke(type, connection, nullptr, 0); }
    bool InvokeMessage(const scripting::Ref<NetworkMessage>& message);
    scripting::Ref<MessageHandler> Find(int16_t type) const;
    MessageHandlerMap& AllHandlers() { return m_Handlers; }

private:
    MessageHandlerMap m_Handlers;
    scripting::Ref<NetworkMessage> m_Message;
};

// The library's view of one transport connection: a batcher per channel, a writer for Send, the
// player slots the peer owns, and the dispatch of received blocks to handlers.
class NetworkPeerConnection : public scripting::ScriptObject
{
public:
    NetworkPeerConnection();
    ~NetworkPeerConnection() override;

    void Initialize(const std::string& address, int32_t hostId, int32_t connectionId, const scripting::Ref<HostTopology>& topology);
    // QoS codes 3, 4, 5, 7 and 8: the channel types whose refused packets must be kept.
    static bool IsReliableQos(int32_t code);
    void Dispose() { Dispose(true); }
    virtual void Dispose(bool disposing);
    // Address and ready cleared, the client world told; a transport connection is closed and its
    // visible objects forgotten.
    void Disconnect();
    void SetChannelMaxDelay(float seconds);
    void FlushAllChannels();

    // Framed on the connection's writer, channel 0.
    virtual bool Send(int16_t type, const scripting::Ref<NetworkPayload>& payload);
    virtual bool SendBytes(const uint8_t* bytes, int32_t count, int32_t channel);
    virtual bool SendWriter(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel);
    bool ValidateChannel(int32_t channel) const;

    // The frames of one received block, in order. A frame that does not lie inside the block, an
    // unregistered type, or a payload read past its end ends the block with one error.
    void DispatchMessages(const MessageHandlerMap& handlers, const scripting::Ref<NetworkDataReader>& reader, int32_t receivedSize, int32_t channel);

    const std::vector<scripting::Ref<LocalPlayerSlot>>& PlayerSlots() const { return m_PlayerSlots; }
    void SetPlayerSlot(const scripting::Ref<LocalPlayerSlot>& slot);
    bool TryGetPlayerSlot(int16_t id, scripting::Ref<LocalPlayerSlot>& slot) const;
    void ClearPlayerSlot(int16_t id);

    // The objects this peer observes. AddVisible shows the object to a ready peer; RemoveVisible
    // hides it unless it was destroyed.
    void AddVisible(const scripting::Ref<NetworkIdentity>& identity);
    void RemoveVisible(const scripting::Ref<NetworkIdentity>& identity, bool destroyed);
    // Drops this peer from every observed object's observers (they do not call back), then the set.
    void ForgetVisibleObjects();
    const std::map<NetworkIdentity*, scripting::Ref<NetworkIdentity>>& VisibleObjects() const { return m_Visible; }

    std::string ToString() const;
    int32_t ChannelCount() const { return static_cast<int32_t>(m_Channels.size()); }
    ChannelBatcher* Channel(int32_t index) const { return m_Channels[static_cast<size_t>(index)].Get(); }

    int32_t hostId = -1;
    int32_t connectionId = -1;
    bool isReady = false;
    std::string address;
    float lastMessageTime = 0.0f;
    std::map<int16_t, PacketCounter> packetStatistics;

protected:
    bool m_HasChannels = false;
    std::vector<scripting::Ref<ChannelBatcher>> m_Channels;
    std::vector<scripting::Ref<LocalPlayerSlot>> m_PlayerSlots;
    std::map<NetworkIdentity*, scripting::Ref<NetworkIdentity>> m_Visible;
    scripting::Ref<NetworkMessage> m_Message;
    scripting::Ref<NetworkDataWriter> m_Writer;
    bool m_Disposed = false;
};
} // namespace QuarnEngine::Networking
