/*
 * Synchronizes one observed component between peers and ties the view to the manager's lists, its
 * owner and each player's scope. SendState sorts the players into those who need a full first
 * state and those who get updates, PackState builds the packet, and SendToPlayer delivers it
 * directly or through the proxy. ReceiveState does the reverse, and both directions run through
 * SerializeObserved, so writer and reader share one field order. In delta mode, the last sent and
 * last received states are the references that the next update is packed or read against.
 */
#include "Runtime/Networking/Legacy/NetworkView.h"

#include <cmath>
#include <mutex>
#include <set>
#include <string>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(NetworkView, kConcreteClass, .initialize = &NetworkView::InitializeClass,
                             .cleanup = &NetworkView::CleanupClass);

namespace
{
// A view ID as a view stores it: the number and the kind; the prefix comes from the level at load.
struct StoredNetworkViewID
{
    uint32_t m_ID = 0;
    uint32_t m_Type = 0;
    static const char* GetTypeString() { return "NetworkViewID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// Null until a script layer sets it; until then SerializeObserved reports script components as
// unsupported.
NetworkView::ScriptSerializer g_NetworkViewScriptSerializer = nullptr;

// One NaN or infinity among the values fails the whole set, so callers refuse a state entirely
// instead of applying part of it.
bool NetworkViewFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Handed to the packer with each value: the first serves positions, scales and both velocities,
// the last animation weights and times.
constexpr float kPositionDelta = 1e-5f;
constexpr float kRotationDelta = 1e-4f;
constexpr float kAnimationDelta = 0.01f;
} // namespace

void NetworkView::SetScriptSerializer(ScriptSerializer serializer) { g_NetworkViewScriptSerializer = serializer; }

namespace
{
// Every script remote procedure named so far: a manager made later registers them all. Script caches
// are built on the loading thread too, so the names and their registration are taken under a lock.
std::set<std::string>& ScriptRemoteProcedureNames()
{
    // Built on first use, so a registration can't come before the set exists. A set also keeps a
    // name shared by several scripts to one entry.
    static std::set<std::string> names;
    return names;
}

std::mutex& ScriptRemoteProcedureLock()
{
    static std::mutex lock;
    return lock;
}

// The name is remembered even when no manager exists yet, for RegisterScriptRemoteProcedures to
// pick up later. Holding the lock over both steps keeps that bulk registration from running in
// between. The name must not be null, as it is turned into a string.
void RegisterScriptRemoteProcedure(const char* name)
{
    const std::lock_guard<std::mutex> held(ScriptRemoteProcedureLock());
    ScriptRemoteProcedureNames().insert(name);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPC(name, &NetworkView::ReceiveRemoteCall);
}
} // namespace

// From here on, remote procedures that the script caches find are reported to this view class.
void NetworkView::InitializeClass() { SetRPCRegistrationHook(&RegisterScriptRemoteProcedure); }

void NetworkView::CleanupClass()
{
    // The hook is cleared if it is still the one set in InitializeClass, so a hook that someone
    // else has installed since stays in place.
    if (GetRPCRegistrationHook() == &RegisterScriptRemoteProcedure)
        SetRPCRegistrationHook(nullptr);
}

// Gives a peer the names gathered before it existed. They all share one handler, which learns from
// the call itself which procedure was meant.
void NetworkView::RegisterScriptRemoteProcedures(PeerKit::Peer& peer)
{
    const std::lock_guard<std::mutex> held(ScriptRemoteProcedureLock());
    for (const std::string& name : ScriptRemoteProcedureNames())
        peer.RegisterAsRemoteProcedureCall(name.c_str(), &NetworkView::ReceiveRemoteCall);
}

NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NetworkView::~NetworkView() = default;

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    // The level prefix is left out of the stored form, because it depends on the level being
    // loaded and not on the saved view.
    StoredNetworkViewID stored{m_ViewID.m_ID, m_ViewID.m_Type};
    transfer.Transfer(stored, "m_ViewID");
    // Reading sets the prefix to 0; PostLoad puts in the current level's prefix for scene views.
    // Writing must leave the live ID, prefix included, untouched.
    if (transfer.IsReading())
        m_ViewID = NetworkViewID{0, stored.m_ID, stored.m_Type};
}
IMPLEMENT_TRANSFER_PASSES(NetworkView)

void NetworkView::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        manager->AddView(*this, NetworkManager::kAllViews);
        // Limited to scene IDs and to loads with bit 1 set. The prefix tells views of one level
        // from those of another that carry the same stored number.
        if ((loadMode & 1) != 0 && m_ViewID.m_Type == NetworkViewID::kSceneID)
            m_ViewID.m_LevelPrefix = static_cast<uint32_t>(manager->GetLevelPrefix());
    }
}

// Falls back to the object's own transform when nothing valid is observed; a component that was
// already chosen is kept.
void NetworkView::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (GetObserved() == nullptr && GetGameObjectPtr() != nullptr)
        if (Transform* transform = QueryTransform(GetGameObject()))
            m_Observed = PPtr<Component>(transform->GetInstanceID());
}

void NetworkView::ReleaseBeforeDestroy()
{
    // The view leaves the manager before the base class releases it, so the manager isn't left
    // holding a view that is going away.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveView(*this);
    Super::ReleaseBeforeDestroy();
}

// The list depends on m_StateSynchronization at this moment, so the mode must not change while the
// view is a member without leaving and joining again, as SetStateSynchronization does.
void NetworkView::JoinManagers()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->AddView(*this, m_StateSynchronization != kSyncOff ? NetworkManager::kSyncedViews : NetworkManager::kNonSyncedViews);
}

void NetworkView::LeaveManagers()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        // Taken out of both lists, so leaving doesn't depend on which one the view had joined.
        manager->RemoveView(*this, NetworkManager::kSyncedViews);
        manager->RemoveView(*this, NetworkManager::kNonSyncedViews);
    }
}

// Leaves under the old mode and joins under the new one, which moves an active view between the
// synced and non-synced lists. For an inactive view the mode is just stored, and JoinManagers
// reads it later.
void NetworkView::SetStateSynchronization(int mode)
{
    const bool member = IsActiveAndEnabled();
    if (member)
        LeaveManagers();
    m_StateSynchronization = mode;
    if (member)
        JoinManagers();
}

// The reference is an instance ID resolved on each call, so the result is null once the object is
// gone or if the ID belongs to something that isn't a component. Callers have to check it each
// time.
Component* NetworkView::GetObserved() const
{
    Object* object = ResolvePPtr(m_Observed.GetInstanceID());
    return object != nullptr && IsDerivedFrom(object->GetClassID(), ClassIDs::Component) ? static_cast<Component*>(object) : nullptr;
}

void NetworkView::SetObserved(Component* observed) { m_Observed = PPtr<Component>(observed != nullptr ? observed->GetInstanceID() : 0); }

// Works out the owner's address along with the ID: this peer's own address if the ID is its own,
// the owning player's address on a server, and otherwise the zero address, since a client doesn't
// look up other owners. Without a manager, the ID alone is stored.
void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
    {
        manager->NetworkLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
                            viewID.ToString().c_str());
        if (manager->IsViewIDMine(viewID))
            m_OwnerAddress = manager->GetInternalAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetPlayerAddress(manager->GetViewIDOwner(viewID));
        else
            m_OwnerAddress = PeerKit::SystemAddress(0, 0);
        // A failed lookup is brought to the same zero address that ClearNetworkState uses, so no
        // owner has a single form in this field.
        if (m_OwnerAddress == PeerKit::kUnassignedSystemAddress)
            m_OwnerAddress = PeerKit::SystemAddress(0, 0);
        const size_t slots = manager->GetUsedPlayerSlots().size();
        // New slots start in scope and existing choices are kept. With 2 entries and 5 slots,
        // three entries of 1 are added; the list isn't shortened when there are fewer slots.
        if (m_Scope.size() < slots)
            m_Scope.resize(slots, 1);
    }
    // Assigned last, because the log line above still needs the old ID.
    m_ViewID = viewID;
}

void NetworkView::SetScope(int slot, bool inScope)
{
    if (slot < 0)
        return;
    const NetworkManager* manager = GetNetworkManagerPtr();
    const size_t index = static_cast<size_t>(slot);
    // Noted before the resize, as the log text below depends on whether the slot was new.
    const bool grew = index >= m_Scope.size();
    if (grew)
        m_Scope.resize(index + 1, 0);
    m_Scope[index] = inScope ? 1 : 0;
    if (manager != nullptr)
        manager->NetworkInfo(grew ? "New scope index %d is now %s scope for %s" : "Scope index %d is now %s scope for %s", slot,
                             inScope ? "in" : "out of", m_ViewID.ToString().c_str());
}

// Not a pure query: a slot past the end counts as in scope and is recorded that way through
// SetScope. A negative slot is out of scope.
bool NetworkView::CheckScope(int slot)
{
    if (slot < 0)
        return false;
    if (static_cast<size_t>(slot) >= m_Scope.size())
    {
        SetScope(slot, true);
        return true;
    }
    return m_Scope[static_cast<size_t>(slot)] != 0;
}

void NetworkView::SetInitialStateSent(int slot, bool sent)
{
    if (slot < 0)
        return;
    const size_t index = static_cast<size_t>(slot);
    if (index < m_InitialStateSent.size())
    {
        m_InitialStateSent[index] = sent ? 1 : 0;
        if (const NetworkManager* manager = GetNetworkManagerPtr())
            manager->NetworkInfo("Initial state being sent to index %d", slot);
        return;
    }
    // A slot past the end already reads as not sent, so the list grows only for true. Setting slot
    // 2 on an empty list gives 0, 0, 1.
    if (!sent)
        return;
    m_InitialStateSent.resize(index + 1, 0);
    m_InitialStateSent[index] = 1;
}

bool NetworkView::GetInitialStateSent(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < m_InitialStateSent.size() && m_InitialStateSent[static_cast<size_t>(slot)] != 0;
}

// With the flags gone, each slot reads as not sent, so the next SendState gives every player it
// reaches a full initial state again.
void NetworkView::ClearNetworkState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress = PeerKit::SystemAddress(0, 0);
}

// Reads (packer reading) or writes the observed component's values. applied tells a reading caller
// the values reached the component (false when they were refused).
bool NetworkView::SerializeObserved(StreamPacker& packer, const NetworkMessageInfo& info, bool& applied)
{
    // Refused values still return true with applied left false. A false return means there is no
    // observed component, its class isn't supported, or no script serializer is set.
    applied = false;
    Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    const int32_t classID = observed->GetClassID();
    const NetworkManager* manager = GetNetworkManagerPtr();
    if (IsDerivedFrom(classID, ClassIDs::Transform))
    {
        auto& transform = static_cast<Transform&>(*observed);
        // The locals start with the current values, which the packer writes out or replaces. The
        // order of the three calls below is the data format, so a change to it must reach both
        // peers together.
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.SerializeVector3(position, kPositionDelta);
        packer.SerializeQuaternion(rotation, kRotationDelta);
        packer.SerializeVector3(scale, kPositionDelta);
        if (packer.IsReading())
        {
            // Ten values: 3 for position, 4 for rotation and 3 for scale.
            const float values[10] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w, scale.x, scale.y, scale.z};
            if (!NetworkViewFinite(values, 10))
            {
                if (manager != nullptr)
                    manager->NetworkError("Ignored a state of view ID %s that is not a number", m_ViewID.ToString().c_str());
                return true;
            }
            // Reached once all values are finite. The received rotation may not have unit length,
            // so it is normalized before it goes into the transform.
            transform.SetLocalTRS(position, NormalizeSafe(rotation), scale);
            applied = true;
        }
        return true;
    }
    if (classID == ClassIDs::Rigidbody)
    {
        IPhysics* physics = GetIPhysics();
        RigidbodyState state{};
        // The current state is fetched for writing alone. A reader without physics still takes its
        // values from the stream, but applies none of them.
        if (physics != nullptr && !packer.IsReading())
            physics->GetRigidbodyState(observed, state);
        Vector3f position(state.position), velocity(state.velocity), angular(state.angularVelocity);
        Quaternionf rotation(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]);
        packer.SerializeVector3(position, kPositionDelta);
        packer.SerializeQuaternion(rotation, kRotationDelta);
        packer.SerializeVector3(velocity, kPositionDelta);
        packer.SerializeVector3(angular, kPositionDelta);
        if (packer.IsReading() && physics != nullptr)
        {
            // Thirteen values: position 3, rotation 4, velocity 3 and angular velocity 3. If one
            // isn't finite, the body keeps its present state.
            const float values[13] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w,
                                      velocity.x, velocity.y, velocity.z, angular.x,  angular.y,  angular.z};
            if (!NetworkViewFinite(values, 13))
                return true;
            for (int i = 0; i < 3; ++i)
            {
                state.position[i] = position[i];
                state.velocity[i] = velocity[i];
                state.angularVelocity[i] = angular[i];
            }
            for (int i = 0; i < 4; ++i)
                state.rotation[i] = rotation[i];
            physics->SetRigidbodyState(observed, state);
            applied = true;
        }
        return true;
    }
    if (classID == ClassIDs::Animation)
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (provider == nullptr)
            return true;
        // The animation module's provider takes its own class; Animation derives from Component alone.
        auto& animation = reinterpret_cast<Animation&>(*observed);
        // The count comes from the local component and isn't sent, so both peers need the same
        // animation states in the same order. With 2 states, the loop below handles 6 values: a
        // flag, a weight and a time for each.
        const int32_t count = provider->GetStateCount(animation);
        std::vector<AnimationStateNetworkRecord> records(static_cast<size_t>(count > 0 ? count : 0));
        // Filled in both directions, so a reader also starts from records that hold its current
        // states.
        if (!records.empty())
            provider->ReadStates(animation, records.data(), count);
        for (AnimationStateNetworkRecord& record : records)
        {
            packer.SerializeBool(record.enabled);
            packer.SerializeFloat(record.weight, kAnimationDelta);
            packer.SerializeFloat(record.time, kAnimationDelta);
        }
        if (packer.IsReading() && !records.empty())
        {
            provider->WriteStates(animation, records.data(), count);
            applied = true;
        }
        return true;
    }
    if (classID == ClassIDs::ScriptBehaviour)
    {
        if (g_NetworkViewScriptSerializer == nullptr)
            return false;
        // The script side decides whether the values were applied; this is the one branch that
        // uses the message info.
        applied = g_NetworkViewScriptSerializer(*this, *observed, packer, info);
        return true;
    }
    return false;
}

// Resets the stream and builds the whole packet. The result is whether the packer saw a change, so
// false can mean an unchanged state as well as an unsupported component, which is also logged.
bool NetworkView::PackState(PeerKit::BitStream& stream, std::vector<uint8_t>* newReference, const uint8_t* previous, int previousSize,
                            uint8_t messageID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    stream.Reset();
    // A client behind the proxy puts the prefix first, ahead of the timestamp, so that the proxy
    // sees it before anything else. Packets from a server get their prefix in SendToPlayer, and
    // just for relayed players.
    if (manager != nullptr && manager->GetUseProxy() && manager->IsClient())
        stream.Write(static_cast<uint8_t>(ID_PROXY_CLIENT_MESSAGE));
    stream.Write(static_cast<uint8_t>(PeerKit::kMsgTimestamp));
    stream.Write(PeerKit::GetTime());
    stream.Write(messageID);
    m_ViewID.Write(stream);
    // With newReference, the packer compares against the previous state and collects the new one
    // for the caller to keep. Without it, previous and previousSize play no part.
    StreamPacker packer = newReference != nullptr ? StreamPacker(stream, newReference, previous, previousSize, false)
                                                  : StreamPacker(stream, false);
    NetworkMessageInfo info;
    info.m_ViewID = m_ViewID;
    bool applied = false;
    if (!SerializeObserved(packer, info, applied))
    {
        Component* observed = GetObserved();
        if (manager != nullptr)
            manager->NetworkError("Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                                  DescribeObject(observed).c_str());
        return false;
    }
    return packer.HasChanged();
}

void NetworkView::SendToPlayer(const NetworkPlayerRecord& player, const PeerKit::BitStream& stream, bool reliable, bool initial)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Sequenced sends may drop an old state, which is harmless when the next one is complete.
    // States that later ones build on need the reliable, ordered way.
    const PeerKit::PacketReliability reliability = reliable ? PeerKit::kReliableOrdered : PeerKit::kUnreliableSequenced;
    if (!player.m_Relayed)
    {
        if (!manager->GetPeer().Send(stream, PeerKit::kPriorityHigh, reliability, 0, player.m_Address, false))
            manager->NetworkError(initial ? "Failed to send initial update" : "Failed to send state update");
        return;
    }
    // The finished packet is wrapped unchanged: the prefix and the player's address go in front,
    // and the proxy is the destination. The caller's stream stays usable for the next player.
    PeerKit::BitStream relayed;
    relayed.Write(static_cast<uint8_t>(ID_PROXY_SERVER_MESSAGE));
    PeerKit::WriteSystemAddress(relayed, player.m_Address);
    relayed.WriteBytes(stream.GetData(), stream.GetNumberOfBytesUsed());
    if (!manager->GetPeer().Send(relayed, PeerKit::kPriorityHigh, reliability, 0, manager->GetProxyAddress(), false))
        manager->NetworkError(initial ? "Failed to send relayed initial update" : "Failed to send relayed state update");
    manager->NetworkLog(initial ? "Sending initial state relay message through proxy, destination is %s"
                                : "Sending state update relay message through proxy, destination is %s",
                        player.m_Address.ToString().c_str());
}

// The target has two meanings: with broadcast it is the one address left out, without it the one
// address served. Each selected player falls into one of two groups, and each group shares one
// packed stream.
void NetworkView::SendState(const PeerKit::SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // The two lists below hold pointers into this local copy, so they stay valid even if the
    // manager's list changes during the sends.
    const std::vector<NetworkPlayerRecord> players = manager->GetPlayers();
    std::vector<const NetworkPlayerRecord*> updates, initials;
    for (const NetworkPlayerRecord& player : players)
    {
        const bool addressed = broadcast ? player.m_Address != target : player.m_Address == target;
        if (!addressed || player.m_Disconnected)
            continue;
        if (!manager->IsClient() && !manager->MaySendToPlayer(player.m_Address, m_Group))
            continue;
        // Comes before the initial-state test, so a player out of scope isn't marked as having
        // received a first state.
        if (!CheckScope(player.m_ScopeSlot))
            continue;
        if (GetInitialStateSent(player.m_ScopeSlot))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitialStateSent(player.m_ScopeSlot, true);
        }
    }
    const bool deltas = m_StateSynchronization == kSyncReliableDeltaCompressed;
    PeerKit::BitStream stream;
    // Updates go before initials because they are packed against m_LastSentState, which the
    // initial block replaces.
    if (!updates.empty())
    {
        std::vector<uint8_t> reference;
        if (PackState(stream, deltas ? &reference : nullptr, m_LastSentState.data(), static_cast<int>(m_LastSentState.size()),
                      ID_STATE_UPDATE))
        {
            // Delta updates are sent reliably, since each builds on the one before it and a lost
            // one would leave the receiver with the wrong reference.
            for (const NetworkPlayerRecord* player : updates)
                SendToPlayer(*player, stream, deltas, false);
            manager->NetworkLog("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                                m_ViewID.ToString().c_str());
            // Moved in only after a change was sent; an unchanged state keeps the old reference.
            // Outside delta mode the reference is empty, so this clears the stored state.
            m_LastSentState = std::move(reference);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> reference;
        // No previous state is given, so the packet doesn't depend on anything the new player
        // lacks. It is sent reliably in every mode.
        PackState(stream, deltas ? &reference : nullptr, nullptr, 0, ID_STATE_INITIAL);
        for (const NetworkPlayerRecord* player : initials)
            SendToPlayer(*player, stream, true, true);
        manager->NetworkLog("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                            m_ViewID.ToString().c_str());
        m_LastSentState = std::move(reference);
    }
}

void NetworkView::ReceiveState(PeerKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Taken from this view's own setting, as PackState adds no mode to the packet. Both peers
    // therefore need the same mode to read the data alike.
    const bool deltas = m_StateSynchronization == kSyncReliableDeltaCompressed;
    if (messageID == ID_STATE_INITIAL)
    {
        m_HasReceivedInitialState = true;
        // An initial state starts a new chain, so the old reference must not influence how it is
        // read.
        m_LastReceivedState.clear();
    }
    else if (deltas && !m_HasReceivedInitialState)
    {
        // A delta without its starting state can't be rebuilt, so it is dropped. In the other
        // modes an update is read even if no initial state came first.
        if (manager != nullptr)
            manager->NetworkError("Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                                  m_ViewID.ToString().c_str());
        return;
    }
    std::vector<uint8_t> reference;
    StreamPacker packer = deltas ? StreamPacker(stream, &reference, m_LastReceivedState.data(), static_cast<int>(m_LastReceivedState.size()), true)
                                 : StreamPacker(stream, true);
    Component* observed = GetObserved();
    if (observed == nullptr)
    {
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    bool applied = false;
    if (!SerializeObserved(packer, info, applied))
    {
        ReportMessage("Network View synchronization error. Received packet but the observed class is not supported as a synchronization type",
                      0, "", 0, kLogModeError, GetInstanceID());
        return;
    }
    if (manager != nullptr)
        manager->NetworkLog("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // Replaced after a successful read alone; the early returns keep the old reference. Refused
    // values count as read: a transform with a NaN stays as it was, yet the reference moves on.
    m_LastReceivedState = std::move(reference);
}
