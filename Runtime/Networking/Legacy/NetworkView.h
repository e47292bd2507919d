#pragma once
#include <cstdint>
#include <vector>

#include "Platform/PeerKit/SystemAddress.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace PeerKit
{
class BitStream;
class Peer;
struct RemoteCallParameters;
} // namespace PeerKit
class GameObject;
class StreamPacker;
struct NetworkPlayerRecord;

// The component that makes its game object take part in the legacy multiplayer layer: a view ID, the
// observed component whose state it keeps in step (a Transform, a Rigidbody, an Animation or a script
// that serialises itself), the peer that owns it and sends that state, and per-player scope and
// initial-state bits indexed by the players' scope slots. Main thread only.
class NetworkView : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(NetworkView, Behaviour)
    DECLARE_TRANSFER_PASSES(override)

    enum StateSynchronization
    {
        kSyncOff = 0,
        kSyncReliableDeltaCompressed = 1,
        kSyncUnreliable = 2,
    };

    explicit NetworkView(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    // Installs the script layer's remote-procedure registration hook.
    static void InitializeClass();
    static void CleanupClass();
    // Registers every script remote procedure named so far with the peer (a new manager's).
    static void RegisterScriptRemoteProcedures(PeerKit::Peer& peer);
    ~NetworkView() override;

    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void ReleaseBeforeDestroy() override;
    void JoinManagers() override;
    void LeaveManagers() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& viewID);
    const PeerKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group) { m_Group = group & 31u; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode);
    Component* GetObserved() const;
    void SetObserved(Component* observed);
    bool HasReceivedInitialState() const { return m_HasReceivedInitialState; }

    void SetScope(int slot, bool inScope);
    bool CheckScope(int slot);
    void SetInitialStateSent(int slot, bool sent);
    bool GetInitialStateSent(int slot) const;
    void ClearNetworkState();

    void SendState(const PeerKit::SystemAddress& target, bool broadcast);
    void BroadcastState() { SendState(m_OwnerAddress, true); }
    // Writes a whole state message; true when a value changed (always true without a reference).
    bool PackState(PeerKit::BitStream& stream, std::vector<uint8_t>* newReference, const uint8_t* previous, int previousSize,
                   uint8_t messageID);
    void ReceiveState(PeerKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);

    // How a script component observed by a view serialises itself (its OnSerializeNetworkView): the
    // script bridge installs it. It answers false when the script has nothing to serialise.
    using ScriptSerializer = bool (*)(NetworkView& view, Component& script, StreamPacker& packer, const NetworkMessageInfo& info);
    static void SetScriptSerializer(ScriptSerializer serializer);

    // The one handler of every script remote procedure (registered by name through the script
    // layer's registration hook); run by the peer from the manager's update.
    static void ReceiveRemoteCall(PeerKit::RemoteCallParameters* call);
    // How an accepted call reaches the scripts of the view's game object, the stream positioned at
    // the arguments: the script bridge installs it.
    using RemoteCallInvoker = void (*)(GameObject& gameObject, const char* name, PeerKit::BitStream& arguments,
                                       const PeerKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t remoteTimestamp,
                                       NetworkView& view);
    static void SetRemoteCallInvoker(RemoteCallInvoker invoker);
    static RemoteCallInvoker GetRemoteCallInvoker();

private:
    // The observed component's values through the packer; false for a kind that cannot be packed.
    bool SerializeObserved(StreamPacker& packer, const NetworkMessageInfo& info, bool& applied);
    void SendToPlayer(const NetworkPlayerRecord& player, const PeerKit::BitStream& stream, bool reliable, bool initial);

    NetworkViewID m_ViewID;
    PPtr<Component> m_Observed;
    PeerKit::SystemAddress m_OwnerAddress{0, 0};
    uint32_t m_Group = 0;
    int32_t m_StateSynchronization = kSyncReliableDeltaCompressed;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    std::vector<uint8_t> m_InitialStateSent;
    std::vector<uint8_t> m_Scope;
    bool m_HasReceivedInitialState = false;
};
