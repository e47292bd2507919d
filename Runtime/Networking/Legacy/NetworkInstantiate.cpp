// View-ID batches, network instantiation and network destruction: the network manager's side and
// the four built-in remote procedures.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiate.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"

using PeerKit::BitStream;
using PeerKit::SystemAddress;

namespace
{
// Shared by the whole process and null until a script layer sets it. NetworkInstantiateImpl calls
// it for the script components of a new clone, and logs an error instead while it is null.
NetworkManager::InstantiateNotifier g_InstantiateNotifier = nullptr;

// Shares its byte with real component indices, so an index sent in that byte has to stay below 255
// to be told apart from it.
constexpr uint8_t kWholeGameObject = 255;
// The largest number a compressed allocated view ID carries.
constexpr uint64_t kLargestWireViewID = 536870911ull;

// What travels in an instantiation call. The sender fills it, SerializeInstantiate fixes the order
// on the wire, and NetworkInstantiateImpl builds the clone from what it reads back.
struct InstantiateParameters
{
    int32_t group = 0;
    GUID asset;
    uint8_t componentIndex = kWholeGameObject;
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
    // One ID for each NetworkView of the prefab, in the order of ViewsInWalkOrder. The position in
    // the list is the only thing that ties an ID to its view.
    std::vector<NetworkViewID> viewIDs;
};

// False when a read announces more view IDs than the stream can hold.
bool SerializeInstantiate(StreamPacker& packer, InstantiateParameters& parameters)
{
    // The group has to stay first: RPCNetworkInstantiate reads it alone from the raw stream before
    // it decodes the rest.
    packer.SerializeInt(parameters.group);
    for (uint32_t& word : parameters.asset.data)
    {
        // The same lines serve both directions. When writing, the word comes back unchanged; when
        // reading, the value from the stream replaces it.
        int32_t value = static_cast<int32_t>(word);
        packer.SerializeInt(value);
        word = static_cast<uint32_t>(value);
    }
    char index = static_cast<char>(parameters.componentIndex);
    packer.SerializeChar(index);
    parameters.componentIndex = static_cast<uint8_t>(index);
    packer.SerializeVector3(parameters.position, 0.0f);
    packer.SerializeQuaternion(parameters.rotation, 0.0f);
    int32_t count = static_cast<int32_t>(parameters.viewIDs.size());
    packer.SerializeInt(count);
    // The count is checked before the resize, so a corrupt one cannot cause a huge allocation.
    // With 40 bits unread a count of 2 passes (32 bits) and 3 is refused (48 bits). The product is
    // taken in 64 bits and cannot overflow.
    if (packer.IsReading())
    {
        // Every compressed ID takes at least 16 bits: a count the stream cannot hold is refused.
        if (count < 0 || !packer.NoError() || static_cast<uint64_t>(count) * 16 > static_cast<uint64_t>(packer.GetUnreadBitCount()))
        {
            parameters.viewIDs.clear();
            return false;
        }
        parameters.viewIDs.resize(static_cast<size_t>(count));
    }
    // When reading, the list already has its final size and the IDs are filled in place. A read
    // that fails here does not change the return value; it shows only in the packer's NoError.
    for (NetworkViewID& id : parameters.viewIDs)
        packer.SerializeViewID(id);
    return true;
}

// Joins both signs of failure, a refused count and a read error in the packer, so callers have one
// result to test. The parameters may be half filled when it returns false.
bool ReadInstantiate(BitStream& stream, InstantiateParameters& parameters)
{
    StreamPacker packer(stream, true);
    return SerializeInstantiate(packer, parameters) && packer.NoError();
}

// The walk order of a hierarchy: a game object's components in order, then each child's walk.
void CollectInWalkOrder(GameObject& gameObject, std::vector<Component*>& components)
{
    // Parents come before children and each child's subtree is finished before the next child. A
    // root with components A and B, a first child with C whose own child has D, and a second child
    // with E give A, B, C, D, E.
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        components.push_back(gameObject.GetComponentAt(i));
    if (Transform* transform = QueryTransform(gameObject))
        for (int32_t i = 0; i < transform->GetChildCount(); ++i)
            if (GameObject* child = transform->GetChild(i)->GetGameObjectPtr())
                CollectInWalkOrder(*child, components);
}

// Sender and receiver both number views by this order, on the prefab and again on the clone. A
// change to the walk on one peer alone would give IDs to the wrong views.
std::vector<NetworkView*> ViewsInWalkOrder(GameObject& gameObject)
{
    std::vector<Component*> components;
    CollectInWalkOrder(gameObject, components);
    std::vector<NetworkView*> views;
    for (Component* component : components)
        if (component != nullptr && component->GetClassID() == ClassIDs::NetworkView)
            views.push_back(static_cast<NetworkView*>(component));
    return views;
}

// Lets callers pass either a game object or one of its components. Gives null for null, for
// objects of other kinds, and for a component that has no game object.
GameObject* GameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->GetClassID() == ClassIDs::GameObject)
        return static_cast<GameObject*>(object);
    if (IsDerivedFrom(object->GetClassID(), ClassIDs::Component))
        return static_cast<Component*>(object)->GetGameObjectPtr();
    return nullptr;
}

// Rounds the bit count up to whole bytes, then sets the write offset back to the exact number of
// bits, so padding is not read as data. 13 bits give (13 + 7) / 8 = 2 bytes with the offset at 13.
BitStream ParameterStream(const PeerKit::RemoteCallParameters& call)
{
    BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8, false);
    stream.SetWriteOffset(call.numberOfBitsOfData);
    return stream;
}

// Tests whether an incoming ID is already taken. Finding nothing is the normal outcome there, so
// it logs nothing. The search is linear over both view lists.
NetworkView* FindViewQuietly(NetworkManager& manager, const NetworkViewID& viewID)
{
    for (NetworkManager::ViewList list : {NetworkManager::kSyncedViews, NetworkManager::kNonSyncedViews})
        for (NetworkView* view : manager.GetViews(list))
            if (view->GetViewID() == viewID)
                return view;
    return nullptr;
}
} // namespace

void NetworkManager::SetInstantiateNotifier(InstantiateNotifier notifier) { g_InstantiateNotifier = notifier; }
NetworkManager::InstantiateNotifier NetworkManager::GetInstantiateNotifier() { return g_InstantiateNotifier; }

// Tops up the pool of IDs, then draws one from it. A client's request is answered later, through
// RPCReceiveViewIDBatch, so it cannot help the call that sent it; a peer that is not a client
// grants itself batches on the spot.
NetworkViewID NetworkManager::AllocateViewID()
{
    const int batches = m_ViewIDAllocator.BatchesToRequest();
    if (batches > 0)
    {
        if (m_PeerType == kClient)
        {
            // Counts the requests still to be answered. RPCReceiveViewIDBatch takes one off for
            // each batch that arrives, so the two places have to stay in step.
            m_ViewIDAllocator.SetRequestedBatches(m_ViewIDAllocator.GetRequestedBatches() + batches);
            for (int i = 0; i < batches; ++i)
                if (!m_Peer->RPC("__RPCRequestViewIDBatch", nullptr, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, m_ServerAddress,
                                 false, nullptr))
                    ErrorString("Failed to request view id batch");
        }
        else
        {
            // The limit is compared with the last number of the next batch. With a batch size of
            // 50 and 3 batches granted, that is (3 + 1) * 50 - 1 = 199. The 64-bit type keeps the
            // product from wrapping before the comparison.
            const uint64_t batchSize = static_cast<uint64_t>(m_ViewIDAllocator.GetBatchSize());
            for (int i = 0; i < batches; ++i)
            {
                // No batch whose numbers the wire form cannot carry.
                if ((m_ViewIDAllocator.GetBatchOwners().size() + 1) * batchSize - 1 > kLargestWireViewID)
                    break;
                m_ViewIDAllocator.FeedAvailableBatch(static_cast<uint32_t>(m_ViewIDAllocator.AllocateBatch(m_PlayerID)));
            }
        }
    }
    const NetworkViewID viewID = m_ViewIDAllocator.AllocateViewID();
    // An empty pool is only logged: the unassigned ID still goes back to the caller, which has to
    // be ready for it.
    if (viewID.IsUnassigned())
        ErrorString("Failed to allocate view id because no NetworkView's were available to allocate from. You should increase the minimum "
                    "client NetworkViewID count.");
    NetworkInfo("Allocating view ID %s.\n", viewID.ToString().c_str());
    return viewID;
}

// Runs on the server in answer to AllocateViewID on a client. The request carries no parameters,
// so the player is known only by the address it came from.
void NetworkManager::RPCRequestViewIDBatch(PeerKit::RemoteCallParameters* call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || !manager->IsServer())
        return;
    const int player = manager->FindPlayerIndex(call->sender);
    if (player == -1)
        return manager->NetworkError("Failed to send RPC batch to because he is not in the player list!");
    // The same limit as in AllocateViewID, tested before AllocateBatch so that a refused request
    // uses up no batch.
    const uint64_t batchSize = static_cast<uint64_t>(manager->m_ViewIDAllocator.GetBatchSize());
    if ((manager->m_ViewIDAllocator.GetBatchOwners().size() + 1) * batchSize - 1 > kLargestWireViewID)
        return manager->NetworkError("Failed to send RPC batch to client! No view IDs are left to grant.");
    // The batch is allocated under the player's index, the kind of index that
    // RPCNetworkInstantiate and RPCNetworkDestroy later compare with an ID's owner.
    const uint32_t batch = static_cast<uint32_t>(manager->m_ViewIDAllocator.AllocateBatch(player));
    BitStream parameters;
    parameters.Write(batch);
    if (manager->m_Peer->RPC("__RPCReceiveViewIDBatch", &parameters, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, call->sender,
                             false, nullptr))
        manager->NetworkLog("Sent batch %d of size %d to %d\n", static_cast<int>(batch), manager->m_ViewIDAllocator.GetBatchSize(), player);
    else
        manager->NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(PeerKit::RemoteCallParameters* call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    BitStream parameters = ParameterStream(*call);
    uint32_t batch = 0;
    // A batch counts only when it comes from the server's address. Taking one from another peer
    // could put numbers in the pool that the server never granted to this client.
    if (!parameters.Read(batch) || call->sender != manager->m_ServerAddress)
        return manager->NetworkError("Failed receiving RPC batch index");
    manager->m_ViewIDAllocator.AddMyBatch(batch);
    manager->m_ViewIDAllocator.SetRequestedBatches(manager->m_ViewIDAllocator.GetRequestedBatches() - 1);
}

// Describes the new object in a stream, sends it, then feeds the same stream to
// NetworkInstantiateImpl, so the local clone is built by the same code as the remote ones. Returns
// null when not connected, when the prefab is unknown or when the local build is refused.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    GameObject* gameObject = GameObjectOf(&prefab);
    if (gameObject == nullptr)
    {
        NetworkError("The prefab '%s' reference must be a component or game object.", prefab.GetName());
        return nullptr;
    }
    // Prefabs are registered by the instance ID of their game object, so a component passed as the
    // prefab is looked up through the object it sits on.
    const auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    if (asset == m_PrefabToAsset.end())
    {
        NetworkError("The object %s must be a prefab in the project view.", gameObject->GetName());
        return nullptr;
    }
    InstantiateParameters parameters;
    parameters.group = group;
    parameters.asset = asset->second;
    parameters.componentIndex = &prefab == gameObject ? kWholeGameObject : static_cast<uint8_t>(gameObject->GetComponentIndex(static_cast<Component*>(&prefab)));
    parameters.position = position;
    parameters.rotation = rotation;
    // The receiver counts the views of its own prefab and refuses any other number of IDs, so one
    // is allocated for each view here, even if some come back unassigned.
    const size_t views = ViewsInWalkOrder(*gameObject).size();
    for (size_t i = 0; i < views; ++i)
        parameters.viewIDs.push_back(AllocateViewID());
    BitStream stream;
    StreamPacker packer(stream, false);
    SerializeInstantiate(packer, parameters);
    // The mask keeps the group of the call within 0 to 31. A prefab without views has no ID to
    // send under, so the unassigned one stands in.
    PerformRPC("__RPCNetworkInstantiate", 6, stream, parameters.viewIDs.empty() ? NetworkViewID::Unassigned() : parameters.viewIDs[0],
               static_cast<uint32_t>(group) & 31u);
    // The local build reads the parameters from their beginning, so the stream has to be rewound
    // first.
    stream.ResetReadPointer();
    return NetworkInstantiateImpl(stream, GetInternalAddress(), PeerKit::GetTime());
}

// The common path of local and remote instantiation. All checks on the message come before the
// copy, so a refused one leaves the scene as it was. After that the order is fixed: copy without
// waking, name the views, wake, then notify the scripts.
Object* NetworkManager::NetworkInstantiateImpl(BitStream& stream, const SystemAddress& sender, uint64_t timeMilliseconds)
{
    InstantiateParameters parameters;
    if (!ReadInstantiate(stream, parameters) || parameters.viewIDs.size() > 0xFFFF)
    {
        NetworkError("Network.Instantiate received a malformed instantiation");
        return nullptr;
    }
    const auto entry = m_AssetToPrefab.find(parameters.asset);
    if (entry == m_AssetToPrefab.end())
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    GameObject* prefab = GameObjectOf(ResolvePPtr(entry->second.GetInstanceID()));
    if (prefab == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (parameters.componentIndex != kWholeGameObject)
    {
        // The index comes from another peer, whose prefab may differ from this one. With 5
        // components, 0 to 4 are valid and 5 is refused.
        if (parameters.componentIndex >= prefab->GetComponentCount())
        {
            NetworkError("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentAt(parameters.componentIndex);
    }
    // The prefab's views, one ID each and none already in use: anything else would give two views one
    // name, or leave views nameless.
    if (ViewsInWalkOrder(*prefab).size() != parameters.viewIDs.size())
    {
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
        return nullptr;
    }
    for (size_t i = 0; i < parameters.viewIDs.size(); ++i)
    {
        const NetworkViewID& id = parameters.viewIDs[i];
        // Two searches are needed, because the IDs of this message are not yet on any view. For 7,
        // 9, 7 the scene search may find nothing, and the inner loop catches the third entry
        // against the first. Unassigned IDs are exempt and may repeat.
        bool repeated = FindViewQuietly(*this, id) != nullptr;
        for (size_t j = 0; j < i && !repeated; ++j)
            repeated = parameters.viewIDs[j] == id && !id.IsUnassigned();
        if (repeated && !id.IsUnassigned())
        {
            NetworkError("Network.Instantiate was refused: view ID %s is already in use", id.ToString().c_str());
            return nullptr;
        }
    }
    TempRemapTable table;
    Object* clone = CopyObjectsUnwoken(*source, parameters.position, NormalizeSafe(parameters.rotation), table);
    GameObject* cloneObject = GameObjectOf(clone);
    if (cloneObject == nullptr)
    {
        NetworkError("Network.Instantiate could not copy the prefab");
        return nullptr;
    }
    // The clone is walked in the same order as the prefab, so view i gets the ID that the sender
    // allocated for view i. This comes before AwakeClones so that code run on waking already sees
    // the final IDs.
    const std::vector<NetworkView*> views = ViewsInWalkOrder(*cloneObject);
    for (size_t i = 0; i < views.size() && i < parameters.viewIDs.size(); ++i)
        views[i]->SetViewID(parameters.viewIDs[i]);
    AwakeClones(table);
    NetworkMessageInfo info;
    // The time arrives in milliseconds and is handed on in seconds: 2500 becomes 2.5.
    info.m_TimeStamp = static_cast<double>(timeMilliseconds) / 1000.0;
    info.m_Sender = FindPlayerIndex(sender);
    // The walk is made only after AwakeClones, so it reflects the components as they are once
    // waking is done.
    std::vector<Component*> components;
    CollectInWalkOrder(*cloneObject, components);
    // Remembers that some script was not told, so the error is logged once for the object and not
    // once per script.
    bool unheard = false;
    for (Component* component : components)
        if (component != nullptr && component->GetClassID() == ClassIDs::ScriptBehaviour)
        {
            if (g_InstantiateNotifier != nullptr)
                g_InstantiateNotifier(*component, info);
            else
                unheard = true;
        }
    if (unheard)
        ErrorString(FormatToString("Network instantiated object, %s, has script components, but no script layer is there to call their "
                                   "OnNetworkInstantiate",
                                   cloneObject->GetName()));
    return clone;
}

// Checks the group, then the sender's right to instantiate, and only then builds the object. A
// server also passes the call on, but not when its own build failed, so clients are not sent an
// object that the server lacks.
void NetworkManager::RPCNetworkInstantiate(PeerKit::RemoteCallParameters* call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    BitStream parameters = ParameterStream(*call);
    int32_t group = 0;
    if (!parameters.Read(group))
        return manager->NetworkError("Network.Instantiate received a malformed instantiation");
    const NetworkPlayerRecord* sender = manager->FindPlayerRecord(call->sender);
    // The range test must come before the shift, since shifting by a negative amount or by 32 and
    // more is undefined. Group 3 tests bit 3 of the sender's mask, the value 8.
    if (sender == nullptr || group < 0 || group > 31 || ((sender->m_ReceiveGroups >> group) & 1u) == 0)
        return manager->NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
    parameters.ResetReadPointer();
    if (manager->IsServer())
    {
        // A client instantiates only with IDs of its own batches.
        InstantiateParameters read;
        // Decoding from a copy leaves the read position of the original at the start, where
        // NetworkInstantiateImpl needs it.
        BitStream check = parameters;
        if (!ReadInstantiate(check, read))
            return manager->NetworkError("Network.Instantiate received a malformed instantiation");
        for (const NetworkViewID& id : read.viewIDs)
            if (manager->GetViewIDOwner(id) != sender->m_PlayerIndex)
                return manager->NetworkError("Network.Instantiate from player %d was refused: view ID %s is not one of its own",
                                             sender->m_PlayerIndex, id.ToString().c_str());
    }
    else if (call->sender != manager->m_ServerAddress)
        return manager->NetworkError("Network.Instantiate from %s was refused: only the server instantiates on a client",
                                     call->sender.ToString().c_str());
    const Object* made = manager->NetworkInstantiateImpl(parameters, call->sender, call->remoteTimestamp);
    if (made == nullptr && manager->IsServer())
        return;
    // The build has read the stream to its end, so it is rewound before relaying. The original
    // sender and timestamp go along, not those of the server.
    parameters.ResetReadPointer();
    manager->RelayRPC(call->functionName, 6, NetworkViewID::Unassigned(), static_cast<uint32_t>(group), call->remoteTimestamp, call->sender,
                      parameters);
}

// Destroys the object here first and then tells the others: a client tells only the server, which
// passes it on from RPCNetworkDestroy, while any other peer broadcasts. If the view is not found,
// nothing is sent.
void NetworkManager::DestroyObject(const NetworkViewID& requested)
{
    // A copy: the caller's ID may live in the view this destroys.
    const NetworkViewID viewID = requested;
    if (m_DebugLevel > 0)
        LogString(FormatToString("Destroying object with view ID '%s'", viewID.ToString().c_str()));
    NetworkView* view = FindNetworkView(viewID);
    if (view == nullptr)
        return ErrorString("Couldn't destroy object because the associate network view was not found");
    // Read before the destruction, because the view may go with its game object and the group is
    // still needed for sending.
    const uint32_t group = view->GetGroup();
    if (GameObject* gameObject = view->GetGameObjectPtr())
        DestroyObjectChecked(gameObject, false);
    // The stream is a member that is reused, so leftovers of an earlier message have to be cleared
    // first.
    m_Stream.Reset();
    viewID.Write(m_Stream);
    if (m_PeerType == kClient)
    {
        if (const NetworkPlayerRecord* server = FindPlayerRecord(0))
        {
            const NetworkPlayerRecord copy = *server;
            PerformRPCSpecificTarget("__RPCNetworkDestroy", copy, m_Stream, group);
        }
        return;
    }
    BroadcastRPC("__RPCNetworkDestroy", m_Stream, PeerKit::kPriorityHigh, PeerKit::kUnassignedSystemAddress, nullptr, group);
}

void NetworkManager::RPCNetworkDestroy(PeerKit::RemoteCallParameters* call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    BitStream parameters = ParameterStream(*call);
    NetworkViewID viewID;
    if (!viewID.Read(parameters))
        return manager->NetworkError("Network.Destroy received a malformed view ID");
    manager->NetworkLog("Network destroying view ID '%s'", viewID.ToString().c_str());
    if (manager->IsServer())
    {
        // A client destroys only the views it owns.
        const int sender = manager->FindPlayerIndex(call->sender);
        // An unknown sender is refused on its own account. Otherwise its index of -1 would pass as
        // the owner of any ID for which the owner lookup also gave -1.
        if (sender == -1 || manager->GetViewIDOwner(viewID) != sender)
            return manager->NetworkError("Network.Destroy of view '%s' from %s was refused: the view is not its own", viewID.ToString().c_str(),
                                         call->sender.ToString().c_str());
    }
    else if (call->sender != manager->m_ServerAddress)
        return manager->NetworkError("Network.Destroy from %s was refused: only the server destroys on a client", call->sender.ToString().c_str());
    // Stays 0 when the view is not found. A server still broadcasts in that case, since other
    // peers may hold the view even if it does not.
    uint32_t group = 0;
    if (NetworkView* view = manager->FindNetworkView(viewID))
    {
        group = view->GetGroup();
        if (GameObject* gameObject = view->GetGameObjectPtr())
            DestroyObjectChecked(gameObject, false);
    }
    else
        manager->NetworkError("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                              viewID.ToString().c_str());
    if (manager->IsServer())
    {
        // Reading the view ID moved the read position, so the stream is rewound before the same
        // parameters are sent on.
        parameters.ResetReadPointer();
        manager->BroadcastRPC(call->functionName, parameters, PeerKit::kPriorityHigh, call->sender, nullptr, group);
    }
}

// Works by the owner of the view IDs, not by who created the objects. Each match goes through
// DestroyObject, so the other peers are told one object at a time.
void NetworkManager::DestroyPlayerObjects(int playerIndex)
{
    if (m_PeerType == kClient && playerIndex != m_PlayerID)
        return NetworkError("A client can only destroy his own player objects, %d is a remote player", playerIndex);
    NetworkInfo("Destroying objects belonging to player %d", playerIndex);
    int destroyed = 0;
    for (ViewList list : {kSyncedViews, kNonSyncedViews})
    {
        // A copy, because destroying objects changes the manager's own list while this loop runs.
        const std::vector<NetworkView*> views = m_Views[list];
        for (NetworkView* view : views)
        {
            // Destroying one view's game object may take others with it.
            if (std::find(m_Views[list].begin(), m_Views[list].end(), view) == m_Views[list].end())
                continue;
            // Must stay after the membership test: a view that has left the list may already be
            // destroyed, and this line reads from it.
            if (m_ViewIDAllocator.FindOwner(view->GetViewID()) != playerIndex)
                continue;
            DestroyObject(view->GetViewID());
            // Counts calls, not views. With three views of the player on one game object, the
            // first call takes the other two along, they are skipped, and the count is 1.
            ++destroyed;
        }
    }
    if (destroyed == 0)
        LogString(FormatToString("No objects for the given player ID were deleted %d", playerIndex));
}
