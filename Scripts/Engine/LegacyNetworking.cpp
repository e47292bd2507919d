/*
 * Carries calls on the script-side network types over to native functions, which are held in typed
 * slots under their script signatures. A method calls its slot to get the function, then calls
 * that with plain values: an enumeration as its integer, a player as its index, a view ID by
 * pointer. Results come back as return values or through out pointers and are rebuilt into script
 * types here. The methods keep no state of their own; the only globals are the three slot tables.
 * The registration blocks at the end name the types, members and overloads for the scripting
 * runtime.
 */
#include "Scripts/Engine/LegacyNetworking.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/LegacyNetworkBindings.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{

// Slots for NetworkPlayer, NetworkViewID and NetworkView. The template argument fixes the C++
// types used at the call and the text names the script signature, so a change to one of them has
// to be matched in the other.
struct LegacyNetworkingWrapperSlots
{
    // The slots with an Int32 in their signature take a player index; those with empty parentheses
    // take nothing and so can't tell one player from another.
    detail::WrapperSlot<legacy_network_bindings::GetStringOf> ipAddress{"QuarnEngine.NetworkPlayer::Internal_GetIPAddress(System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::GetIntOf> port{"QuarnEngine.NetworkPlayer::Internal_GetPort(System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::GetString> externalIP{"QuarnEngine.NetworkPlayer::Internal_GetExternalIP()"};
    detail::WrapperSlot<legacy_network_bindings::GetInt> externalPort{"QuarnEngine.NetworkPlayer::Internal_GetExternalPort()"};
    detail::WrapperSlot<legacy_network_bindings::GetString> localIP{"QuarnEngine.NetworkPlayer::Internal_GetLocalIP()"};
    detail::WrapperSlot<legacy_network_bindings::GetInt> localPort{"QuarnEngine.NetworkPlayer::Internal_GetLocalPort()"};
    // The index that NetworkPlayerIsLocal compares with to choose between the local and the
    // per-player slots.
    detail::WrapperSlot<legacy_network_bindings::GetInt> playerIndex{"QuarnEngine.NetworkPlayer::Internal_GetPlayerIndex()"};
    detail::WrapperSlot<legacy_network_bindings::GetStringOf> guid{"QuarnEngine.NetworkPlayer::Internal_GetGUID(System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::GetString> localGUID{"QuarnEngine.NetworkPlayer::Internal_GetLocalGUID()"};
    // Gives its result through a pointer to a NetworkViewID, as the & in the signature shows;
    // viewID below does the same, after the view itself.
    detail::WrapperSlot<legacy_network_bindings::ViewIDOut> unassigned{"QuarnEngine.NetworkViewID::INTERNAL_get_unassigned(QuarnEngine.NetworkViewID&)"};
    detail::WrapperSlot<legacy_network_bindings::ViewIDQuery> isMine{"QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine(QuarnEngine.NetworkViewID&)"};
    // Writes the owner as a bare int32_t index, though the signature names a NetworkPlayer;
    // get_owner passes the address of m_Index for it.
    detail::WrapperSlot<legacy_network_bindings::ViewIDOwner> owner{
        "QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner(QuarnEngine.NetworkViewID&,QuarnEngine.NetworkPlayer&)"};
    detail::WrapperSlot<legacy_network_bindings::ViewIDText> text{"QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString(QuarnEngine.NetworkViewID&)"};
    detail::WrapperSlot<legacy_network_bindings::ViewIDCompare> compare{
        "QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare(QuarnEngine.NetworkViewID&,QuarnEngine.NetworkViewID&)"};
    detail::WrapperSlot<legacy_network_bindings::ViewGetViewID> viewID{"QuarnEngine.NetworkView::Internal_GetViewID(QuarnEngine.NetworkViewID&)"};
};
LegacyNetworkingWrapperSlots g_LegacyNetworkingSlots;

// Slots for the static methods of Network. Where a signature names an enumeration or a
// NetworkPlayer by value, the C++ side passes or receives its int32_t.
struct NetworkWrapperSlots
{
    detail::WrapperSlot<legacy_network_bindings::NetworkInitializeServer> initializeServer{"QuarnEngine.Network::InitializeServer(System.Int32,System.Int32,System.Boolean)"};
    detail::WrapperSlot<legacy_network_bindings::SetString> setIncomingPassword{"QuarnEngine.Network::set_incomingPassword(System.String)"};
    detail::WrapperSlot<legacy_network_bindings::SetInt> setLogLevel{"QuarnEngine.Network::set_logLevel(QuarnEngine.NetworkLogLevel)"};
    detail::WrapperSlot<legacy_network_bindings::Action> initializeSecurity{"QuarnEngine.Network::InitializeSecurity()"};
    // Takes one address as text, then two integers and the password; Connect fills the second
    // integer itself.
    detail::WrapperSlot<legacy_network_bindings::NetworkConnect> connect{"QuarnEngine.Network::Internal_ConnectToSingleIP(System.String,System.Int32,System.Int32,System.String)"};
    detail::WrapperSlot<legacy_network_bindings::SetInt> disconnect{"QuarnEngine.Network::Disconnect(System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::NetworkCloseConnection> closeConnection{"QuarnEngine.Network::CloseConnection(QuarnEngine.NetworkPlayer,System.Boolean)"};
    detail::WrapperSlot<legacy_network_bindings::GetInt> getPlayer{"QuarnEngine.Network::Internal_GetPlayer()"};
    detail::WrapperSlot<legacy_network_bindings::NetworkGetConnections> getConnections{"QuarnEngine.Network::get_connections()"};
    // Position and rotation go by pointer, the prefab as an object pointer, and the new object
    // comes back as a ScriptObject pointer that Instantiate narrows to Object.
    detail::WrapperSlot<legacy_network_bindings::NetworkInstantiate> instantiate{
        "QuarnEngine.Network::INTERNAL_CALL_Instantiate(QuarnEngine.Object,QuarnEngine.Vector3&,QuarnEngine.Quaternion&,System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::NetworkDestroy> destroy{"QuarnEngine.Network::INTERNAL_CALL_Destroy(QuarnEngine.NetworkViewID&)"};
    detail::WrapperSlot<legacy_network_bindings::SetInt> destroyPlayerObjects{"QuarnEngine.Network::DestroyPlayerObjects(QuarnEngine.NetworkPlayer)"};
    // Serves both RemoveRPCs overloads: it takes a player index and a view ID together, and each
    // overload fills in the one it wasn't given.
    detail::WrapperSlot<legacy_network_bindings::NetworkRemoveRPCs> removeRPCs{
        "QuarnEngine.Network::INTERNAL_CALL_Internal_RemoveRPCs(QuarnEngine.NetworkPlayer,QuarnEngine.NetworkViewID&,System.UInt32)"};
    detail::WrapperSlot<legacy_network_bindings::GetBool> isClient{"QuarnEngine.Network::get_isClient()"};
    detail::WrapperSlot<legacy_network_bindings::GetBool> isServer{"QuarnEngine.Network::get_isServer()"};
    detail::WrapperSlot<legacy_network_bindings::GetInt> peerType{"QuarnEngine.Network::get_peerType()"};
    detail::WrapperSlot<legacy_network_bindings::SetInt> setLevelPrefix{"QuarnEngine.Network::SetLevelPrefix(System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::GetIntOf> lastPing{"QuarnEngine.Network::GetLastPing(QuarnEngine.NetworkPlayer)"};
    detail::WrapperSlot<legacy_network_bindings::GetIntOf> averagePing{"QuarnEngine.Network::GetAveragePing(QuarnEngine.NetworkPlayer)"};
    detail::WrapperSlot<legacy_network_bindings::GetFloat> getSendRate{"QuarnEngine.Network::get_sendRate()"};
    detail::WrapperSlot<legacy_network_bindings::SetFloat> setSendRate{"QuarnEngine.Network::set_sendRate(System.Single)"};
    detail::WrapperSlot<legacy_network_bindings::GetBool> getQueueRunning{"QuarnEngine.Network::get_isMessageQueueRunning()"};
    detail::WrapperSlot<legacy_network_bindings::SetBool> setQueueRunning{"QuarnEngine.Network::set_isMessageQueueRunning(System.Boolean)"};
    // The time is written through a double pointer rather than returned.
    detail::WrapperSlot<legacy_network_bindings::NetworkGetTime> getTime{"QuarnEngine.Network::Internal_GetTime(System.Double&)"};
    detail::WrapperSlot<legacy_network_bindings::GetInt> getMinimumViewIDs{"QuarnEngine.Network::get_minimumAllocatableViewIDs()"};
    detail::WrapperSlot<legacy_network_bindings::SetInt> setMinimumViewIDs{"QuarnEngine.Network::set_minimumAllocatableViewIDs(System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::GetBool> havePublicAddress{"QuarnEngine.Network::HavePublicAddress()"};
    detail::WrapperSlot<legacy_network_bindings::GetInt> getMaxConnections{"QuarnEngine.Network::get_maxConnections()"};
    detail::WrapperSlot<legacy_network_bindings::SetInt> setMaxConnections{"QuarnEngine.Network::set_maxConnections(System.Int32)"};
};
NetworkWrapperSlots g_NetworkSlots;

// Slots for MasterServer. Apart from the host list these pass only text, integers and booleans.
struct MasterServerWrapperSlots
{
    detail::WrapperSlot<legacy_network_bindings::GetString> getIPAddress{"QuarnEngine.MasterServer::get_ipAddress()"};
    detail::WrapperSlot<legacy_network_bindings::SetString> setIPAddress{"QuarnEngine.MasterServer::set_ipAddress(System.String)"};
    detail::WrapperSlot<legacy_network_bindings::GetInt> getPort{"QuarnEngine.MasterServer::get_port()"};
    detail::WrapperSlot<legacy_network_bindings::SetInt> setPort{"QuarnEngine.MasterServer::set_port(System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::SetString> requestHostList{"QuarnEngine.MasterServer::RequestHostList(System.String)"};
    // Returns the hosts as a vector of native records, which PollHostList copies into script
    // objects.
    detail::WrapperSlot<legacy_network_bindings::MasterServerPollHostList> pollHostList{"QuarnEngine.MasterServer::PollHostList()"};
    detail::WrapperSlot<legacy_network_bindings::MasterServerTakeTexts> registerHost{"QuarnEngine.MasterServer::RegisterHost(System.String,System.String,System.String)"};
    detail::WrapperSlot<legacy_network_bindings::Action> unregisterHost{"QuarnEngine.MasterServer::UnregisterHost()"};
    detail::WrapperSlot<legacy_network_bindings::Action> clearHostList{"QuarnEngine.MasterServer::ClearHostList()"};
    detail::WrapperSlot<legacy_network_bindings::GetInt> getUpdateRate{"QuarnEngine.MasterServer::get_updateRate()"};
    detail::WrapperSlot<legacy_network_bindings::SetInt> setUpdateRate{"QuarnEngine.MasterServer::set_updateRate(System.Int32)"};
    detail::WrapperSlot<legacy_network_bindings::GetBool> getDedicated{"QuarnEngine.MasterServer::get_dedicatedServer()"};
    detail::WrapperSlot<legacy_network_bindings::SetBool> setDedicated{"QuarnEngine.MasterServer::set_dedicatedServer(System.Boolean)"};
};
MasterServerWrapperSlots g_MasterServerSlots;

// Asks for this peer's index on every call instead of keeping it, so the answer follows the peer's
// present index.
bool NetworkPlayerIsLocal(int32_t index) { return index == g_LegacyNetworkingSlots.playerIndex()(); }
} // namespace

// The local player and the others are answered by different native calls. If this peer's index is
// 2, player 2 gets localIP() and player 3 gets ipAddress() with 3. get_port and get_guid choose in
// the same way.
std::string NetworkPlayer::get_ipAddress() const
{
    return NetworkPlayerIsLocal(m_Index) ? g_LegacyNetworkingSlots.localIP()() : g_LegacyNetworkingSlots.ipAddress()(m_Index);
}

// Costs two native calls, one for the local index and one for the port; the index is passed on
// just for a player who isn't local.
int32_t NetworkPlayer::get_port() const
{
    return NetworkPlayerIsLocal(m_Index) ? g_LegacyNetworkingSlots.localPort()() : g_LegacyNetworkingSlots.port()(m_Index);
}

// A caller that needs address, port and GUID repeats the local test for each, since no result is
// shared between the getters.
std::string NetworkPlayer::get_guid() const
{
    return NetworkPlayerIsLocal(m_Index) ? g_LegacyNetworkingSlots.localGUID()() : g_LegacyNetworkingSlots.guid()(m_Index);
}

// m_Index plays no part here: the native call takes no player, so the result is the same whichever
// NetworkPlayer is asked. The same goes for get_externalPort.
std::string NetworkPlayer::get_externalIP() const { return g_LegacyNetworkingSlots.externalIP()(); }
int32_t NetworkPlayer::get_externalPort() const { return g_LegacyNetworkingSlots.externalPort()(); }

// A value that doesn't unbox to a NetworkPlayer compares unequal instead of raising an error; the
// null test has to come before m_Index is read. Players are equal by index alone, which agrees
// with GetHashCode returning that index.
bool NetworkPlayer::EqualsObject(const scripting::Value& other) const
{
    const NetworkPlayer* player = detail::UnboxedAs<NetworkPlayer>(other);
    return player != nullptr && player->m_Index == m_Index;
}

// The native side decides what the unassigned ID is and writes it over the zeroed default, so
// callers needn't assume its field values.
NetworkViewID NetworkViewID::get_unassigned()
{
    NetworkViewID id;
    g_LegacyNetworkingSlots.unassigned()(&id);
    return id;
}

bool NetworkViewID::get_isMine() const { return g_LegacyNetworkingSlots.isMine()(this); }

// The player starts with index -1, no player, and that stands if the native call writes nothing.
// Only the index is handed over, as it is the whole content of a NetworkPlayer.
NetworkPlayer NetworkViewID::get_owner() const
{
    NetworkPlayer player;
    g_LegacyNetworkingSlots.owner()(this, &player.m_Index);
    return player;
}

// Equality of two view IDs is left to the native comparison, not worked out from the fields here.
// The null test comes first and short-circuits, so the comparison never gets a null pointer.
// GetHashCode is separate: it XORs the three fields, for example 1 ^ 6 ^ 0 = 7, so a change to
// either must keep equal IDs on equal hashes.
bool NetworkViewID::EqualsObject(const scripting::Value& other) const
{
    const NetworkViewID* id = detail::UnboxedAs<NetworkViewID>(other);
    return id != nullptr && g_LegacyNetworkingSlots.compare()(this, id);
}

std::string NetworkViewID::ToString() const { return g_LegacyNetworkingSlots.text()(this); }

// Fetches the ID from the native view on each call. get_isMine and get_owner start here and then
// ask about the ID, so each of them makes two native calls.
NetworkViewID NetworkView::get_viewID()
{
    NetworkViewID id;
    g_LegacyNetworkingSlots.viewID()(this, &id);
    return id;
}

// The native integer becomes the enumeration by a plain cast: 0 is NoError and 18 is ServerFull. A
// number without an enumerator is kept as it is, so callers should compare with NoError rather
// than expect a listed value.
NetworkConnectionError Network::InitializeServer(int32_t connections, int32_t listenPort, bool useNat)
{
    return static_cast<NetworkConnectionError>(g_NetworkSlots.initializeServer()(connections, listenPort, useNat));
}

// The pointer belongs to the caller's string and is good for the length of this call; the same
// holds wherever c_str() is passed below.
void Network::set_incomingPassword(const std::string& password) { g_NetworkSlots.setIncomingPassword()(password.c_str()); }
void Network::set_logLevel(NetworkLogLevel level) { g_NetworkSlots.setLogLevel()(static_cast<int32_t>(level)); }
void Network::InitializeSecurity() { g_NetworkSlots.initializeSecurity()(); }

// The two-argument overload in the header ends up here as well, so both forms take the same native
// path and report errors through the same cast.
NetworkConnectionError Network::Connect(const std::string& ip, int32_t remotePort, const std::string& password)
{
    // The third argument is fixed at 0 because Connect offers scripts no parameter for it.
    return static_cast<NetworkConnectionError>(g_NetworkSlots.connect()(ip.c_str(), remotePort, 0, password.c_str()));
}

// The overload without a parameter comes here with a timeout of 200.
void Network::Disconnect(int32_t timeout) { g_NetworkSlots.disconnect()(timeout); }
// Only the index of the target crosses over, so a NetworkPlayer made by hand with the same index
// has the same effect.
void Network::CloseConnection(NetworkPlayer target, bool notify) { g_NetworkSlots.closeConnection()(target.m_Index, notify); }

// Wraps the native index, replacing the default of -1. This goes through a different slot from the
// one NetworkPlayerIsLocal uses.
NetworkPlayer Network::get_player()
{
    NetworkPlayer player;
    player.m_Index = g_NetworkSlots.getPlayer()();
    return player;
}

// Turns the native list of indices into script players one for one: indices 1, 2 and 5 give an
// array of length 3 whose elements hold 1, 2 and 5. No connections give an array of length 0, not
// a null reference. Later changes to the connections don't reach an array already returned.
scripting::Ref<scripting::Array<NetworkPlayer>> Network::get_connections()
{
    const std::vector<int32_t> indices = g_NetworkSlots.getConnections()();
    auto players = scripting::MakeRef<scripting::Array<NetworkPlayer>>(static_cast<int32_t>(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        (*players)[static_cast<int32_t>(i)].m_Index = indices[i];
    return players;
}

// Position and rotation are by-value parameters, so the pointers passed below refer to this call's
// own copies and are valid only until it returns.
scripting::Ref<Object> Network::Instantiate(const scripting::Ref<Object>& prefab, Vector3 position, Quaternion rotation, int32_t group)
{
    scripting::ScriptObject* made = g_NetworkSlots.instantiate()(prefab.Get(), &position, &rotation, group);
    // dynamic_cast gives null both for a null result and for something that isn't an Object, so
    // the caller receives a null reference in either case and has to test for it.
    return scripting::Ref<Object>(dynamic_cast<Object*>(made));
}

// Both Destroy forms end here; viewID is a copy, and its address is good for the length of the
// call.
void Network::Destroy(NetworkViewID viewID) { g_NetworkSlots.destroy()(&viewID); }

// Finds the object's NetworkView and passes its ID to the other overload, so the native side is
// asked to destroy by view ID and not by object.
void Network::Destroy(const scripting::Ref<GameObject>& gameObject)
{
    // Must precede GetComponent, which is called through the reference.
    if (!Object::OperatorBool(gameObject))
        return;
    // Looked up by the component's type name, so the result is a plain Component that still has to
    // be narrowed.
    scripting::Ref<Component> view = gameObject->GetComponent("NetworkView");
    auto* networkView = dynamic_cast<NetworkView*>(view.Get());
    // The pointer test covers a missing component, since dynamic_cast of null is null;
    // OperatorBool then covers a component that is still referenced but already destroyed. Only a
    // live view is asked for its ID.
    if (networkView != nullptr && Object::OperatorBool(scripting::Ref<Object>(networkView)))
        return Destroy(networkView->get_viewID());
    // Reached just when there is no live view, because the branch above returns. The game object
    // goes along with the message as the log entry's object.
    Debug::Internal_Log(2, "Couldn't destroy the game object over the network because it has no NetworkView.", gameObject);
}

// Takes the player by index, so it works without looking up any of that player's objects on this
// side.
void Network::DestroyPlayerObjects(NetworkPlayer player) { g_NetworkSlots.destroyPlayerObjects()(player.m_Index); }

// Selects by player: the index is the caller's and the view ID a default one with all fields 0.
// The overload for a view ID does the reverse, passing the caller's ID with -1, the index for no
// player.
void Network::RemoveRPCs(NetworkPlayer player)
{
    // A named local is needed because the native function takes the view ID by pointer.
    const NetworkViewID all;
    g_NetworkSlots.removeRPCs()(player.m_Index, &all, 0xFFFFFFFFu);
}

// Passes the same last argument as the player overload, all 32 bits set, so the two calls differ
// only in which selector is filled in.
void Network::RemoveRPCs(NetworkViewID viewID) { g_NetworkSlots.removeRPCs()(-1, &viewID, 0xFFFFFFFFu); }
bool Network::get_isClient() { return g_NetworkSlots.isClient()(); }
bool Network::get_isServer() { return g_NetworkSlots.isServer()(); }
// A plain cast again: 0 Disconnected, 1 Server, 2 Client, 3 Connecting. The enumerators' numbers
// must therefore stay equal to the native ones.
NetworkPeerType Network::get_peerType() { return static_cast<NetworkPeerType>(g_NetworkSlots.peerType()()); }
void Network::SetLevelPrefix(int32_t prefix) { g_NetworkSlots.setLevelPrefix()(prefix); }
// Both ping methods send just the index and hand back the native integer untouched, including
// whatever it gives for a player it doesn't know.
int32_t Network::GetLastPing(NetworkPlayer player) { return g_NetworkSlots.lastPing()(player.m_Index); }
int32_t Network::GetAveragePing(NetworkPlayer player) { return g_NetworkSlots.averagePing()(player.m_Index); }
float Network::get_sendRate() { return g_NetworkSlots.getSendRate()(); }
// The rate isn't checked or clamped on this side.
void Network::set_sendRate(float rate) { g_NetworkSlots.setSendRate()(rate); }
bool Network::get_isMessageQueueRunning() { return g_NetworkSlots.getQueueRunning()(); }
void Network::set_isMessageQueueRunning(bool running) { g_NetworkSlots.setQueueRunning()(running); }

// Starts at 0.0 so that the result is defined even if the native call leaves it unwritten.
double Network::get_time()
{
    double seconds = 0.0;
    g_NetworkSlots.getTime()(&seconds);
    return seconds;
}

int32_t Network::get_minimumAllocatableViewIDs() { return g_NetworkSlots.getMinimumViewIDs()(); }
// Like the other setters here, passes the number on without a range check, so any limit is up to
// the native side.
void Network::set_minimumAllocatableViewIDs(int32_t minimum) { g_NetworkSlots.setMinimumViewIDs()(minimum); }
bool Network::HavePublicAddress() { return g_NetworkSlots.havePublicAddress()(); }
int32_t Network::get_maxConnections() { return g_NetworkSlots.getMaxConnections()(); }
void Network::set_maxConnections(int32_t connections) { g_NetworkSlots.setMaxConnections()(connections); }

// From here on the master server's methods use their own slot table; its address and port are
// separate from those given to Network.
std::string MasterServer::get_ipAddress() { return g_MasterServerSlots.getIPAddress()(); }
void MasterServer::set_ipAddress(const std::string& address) { g_MasterServerSlots.setIPAddress()(address.c_str()); }
int32_t MasterServer::get_port() { return g_MasterServerSlots.getPort()(); }
void MasterServer::set_port(int32_t port) { g_MasterServerSlots.setPort()(port); }
// Returns no hosts itself: the list is read separately through PollHostList, which may be called
// repeatedly.
void MasterServer::RequestHostList(const std::string& gameType) { g_MasterServerSlots.requestHostList()(gameType.c_str()); }

// Copies the native host records into script objects, field by field. Two hosts with one and three
// addresses give a list of length 2 whose records hold address arrays of length 1 and 3. Each call
// builds new records, so a script that changes one alters neither the native list nor an earlier
// result.
scripting::Ref<scripting::Array<scripting::Ref<HostData>>> MasterServer::PollHostList()
{
    // The leading :: is needed: inside this namespace, plain HostData means the script class, not
    // the native record.
    const std::vector<::HostData> hosts = g_MasterServerSlots.pollHostList()();
    auto list = scripting::MakeRef<scripting::Array<scripting::Ref<HostData>>>(static_cast<int32_t>(hosts.size()));
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        const ::HostData& host = hosts[i];
        // A new record for each host, because the array holds references and a shared record would
        // make every element show the last host.
        auto record = scripting::MakeRef<HostData>();
        // The native value is compared with 0, so any nonzero number becomes true.
        record->useNat = host.useNat != 0;
        record->gameType = host.gameType;
        record->gameName = host.gameName;
        record->connectedPlayers = host.connectedPlayers;
        record->playerLimit = host.playerLimit;
        // Made for every host, so a host without addresses has an array of length 0 and scripts
        // needn't test ip for null.
        record->ip = scripting::MakeRef<scripting::Array<std::string>>(static_cast<int32_t>(host.ip.size()));
        for (size_t a = 0; a < host.ip.size(); ++a)
            (*record->ip)[static_cast<int32_t>(a)] = host.ip[a];
        record->port = host.port;
        record->passwordProtected = host.passwordProtected;
        record->comment = host.comment;
        // A field added to the script's HostData needs a copy here and an entry in its
        // registration block; otherwise it keeps its default or stays unregistered.
        record->guid = host.guid;
        (*list)[static_cast<int32_t>(i)] = record;
    }
    return list;
}

// The two-argument overload comes here with an empty comment. Nothing is returned, so a caller
// doesn't learn from this call whether the registration succeeded; MasterServerEvent has values
// for such outcomes.
void MasterServer::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    g_MasterServerSlots.registerHost()(gameType.c_str(), gameName.c_str(), comment.c_str());
}

void MasterServer::UnregisterHost() { g_MasterServerSlots.unregisterHost()(); }
// Clears the list on the native side; arrays already returned by PollHostList are copies and keep
// their records.
void MasterServer::ClearHostList() { g_MasterServerSlots.clearHostList()(); }
int32_t MasterServer::get_updateRate() { return g_MasterServerSlots.getUpdateRate()(); }
void MasterServer::set_updateRate(int32_t rate) { g_MasterServerSlots.setUpdateRate()(rate); }
bool MasterServer::get_dedicatedServer() { return g_MasterServerSlots.getDedicated()(); }
void MasterServer::set_dedicatedServer(bool dedicated) { g_MasterServerSlots.setDedicated()(dedicated); }
} // namespace QuarnEngine

// The attribute carries no data, so its base class is all there is to register.
SCRIPT_REGISTER_CLASS(QuarnEngine::RPC, "QuarnEngine.dll", "QuarnEngine", "RPC")
{
    c.Base<System::Attribute>();
}

// m_Index is public in C++ but registered as private, which leaves scripts the properties and
// methods. A property given a getter alone is read-only.
SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkPlayer, "QuarnEngine.dll", "QuarnEngine", "NetworkPlayer")
{
    using QuarnEngine::NetworkPlayer;
    c.Field("m_Index", &NetworkPlayer::m_Index, scripting::kFieldPrivate);
    c.Property<&NetworkPlayer::get_ipAddress>("ipAddress").Property<&NetworkPlayer::get_port>("port");
    c.Property<&NetworkPlayer::get_guid>("guid").Property<&NetworkPlayer::get_externalIP>("externalIP");
    c.Property<&NetworkPlayer::get_externalPort>("externalPort").Property<&NetworkPlayer::get_unassigned>("unassigned");
    c.Method<&NetworkPlayer::EqualsObject>("EqualsObject").Method<&NetworkPlayer::GetHashCode>("GetHashCode");
    c.Method<&NetworkPlayer::ToString>("ToString");
}

// The three fields are registered as private, and the ID is offered to scripts through its queries
// and its text.
SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkViewID, "QuarnEngine.dll", "QuarnEngine", "NetworkViewID")
{
    using QuarnEngine::NetworkViewID;
    c.Field("m_LevelPrefix", &NetworkViewID::m_LevelPrefix, scripting::kFieldPrivate);
    c.Field("m_ID", &NetworkViewID::m_ID, scripting::kFieldPrivate);
    c.Field("m_Type", &NetworkViewID::m_Type, scripting::kFieldPrivate);
    c.Property<&NetworkViewID::get_unassigned>("unassigned").Property<&NetworkViewID::get_isMine>("isMine");
    c.Property<&NetworkViewID::get_owner>("owner");
    c.Method<&NetworkViewID::EqualsObject>("EqualsObject").Method<&NetworkViewID::GetHashCode>("GetHashCode");
    c.Method<&NetworkViewID::ToString>("ToString");
}

// The three values are read-only for scripts; the C++ code that makes the message fills the fields
// directly.
SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkMessageInfo, "QuarnEngine.dll", "QuarnEngine", "NetworkMessageInfo")
{
    using QuarnEngine::NetworkMessageInfo;
    c.Field("m_TimeStamp", &NetworkMessageInfo::m_TimeStamp, scripting::kFieldPrivate);
    c.Field("m_Sender", &NetworkMessageInfo::m_Sender, scripting::kFieldPrivate);
    c.Field("m_ViewID", &NetworkMessageInfo::m_ViewID, scripting::kFieldPrivate);
    c.Property<&NetworkMessageInfo::get_timestamp>("timestamp").Property<&NetworkMessageInfo::get_sender>("sender");
    c.Property<&NetworkMessageInfo::get_viewID>("viewID");
}

// Names are paired with the enumerators themselves, so the order of the items doesn't matter and
// the numbers stay defined in one place, the header. A new enumerator needs an item here to be
// registered.
SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkConnectionError, "QuarnEngine.dll", "QuarnEngine", "NetworkConnectionError")
{
    using E = QuarnEngine::NetworkConnectionError;
    c.Item("InternalDirectConnectFailed", E::InternalDirectConnectFailed).Item("EmptyConnectTarget", E::EmptyConnectTarget);
    c.Item("IncorrectParameters", E::IncorrectParameters).Item("SocketFailure", E::SocketFailure);
    c.Item("AlreadyConnectedToAnotherServer", E::AlreadyConnectedToAnotherServer).Item("NoError", E::NoError);
    c.Item("ConnectionFailed", E::ConnectionFailed).Item("AlreadyConnectedToThisServer", E::AlreadyConnectedToThisServer);
    c.Item("ServerFull", E::ServerFull).Item("PublicKeyMismatch", E::PublicKeyMismatch).Item("Banned", E::Banned);
    c.Item("InvalidPassword", E::InvalidPassword).Item("NatTargetNotConnected", E::NatTargetNotConnected);
    c.Item("NatTargetConnectionLost", E::NatTargetConnectionLost).Item("NatPunchthroughFailed", E::NatPunchthroughFailed);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkDisconnection, "QuarnEngine.dll", "QuarnEngine", "NetworkDisconnection")
{
    c.Item("Closed", QuarnEngine::NetworkDisconnection::Closed).Item("ConnectionLost", QuarnEngine::NetworkDisconnection::ConnectionLost);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkPeerType, "QuarnEngine.dll", "QuarnEngine", "NetworkPeerType")
{
    using E = QuarnEngine::NetworkPeerType;
    c.Item("Disconnected", E::Disconnected).Item("Server", E::Server).Item("Client", E::Client).Item("Connecting", E::Connecting);
}

// Registers the events by name; their numbers, 0 to 4, come from the header.
SCRIPT_REGISTER_CLASS(QuarnEngine::MasterServerEvent, "QuarnEngine.dll", "QuarnEngine", "MasterServerEvent")
{
    using E = QuarnEngine::MasterServerEvent;
    c.Item("EmptyGameType", E::EmptyGameType).Item("EmptyGameName", E::EmptyGameName).Item("NoServerRunning", E::NoServerRunning);
    c.Item("RegistrationSucceeded", E::RegistrationSucceeded).Item("HostListReceived", E::HostListReceived);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkLogLevel, "QuarnEngine.dll", "QuarnEngine", "NetworkLogLevel")
{
    using E = QuarnEngine::NetworkLogLevel;
    c.Item("Off", E::Off).Item("Informational", E::Informational).Item("Full", E::Full);
}

// Names Behaviour as the base, matching the C++ class. All three properties are read-only, as the
// ID comes from the native view.
SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkView, "QuarnEngine.dll", "QuarnEngine", "NetworkView")
{
    using QuarnEngine::NetworkView;
    c.Base<QuarnEngine::Behaviour>();
    c.Property<&NetworkView::get_viewID>("viewID").Property<&NetworkView::get_isMine>("isMine").Property<&NetworkView::get_owner>("owner");
}

// Registers the static methods. An overloaded method needs a static_cast to an exact function
// pointer type, since its bare name doesn't say which overload is meant.
SCRIPT_REGISTER_CLASS(QuarnEngine::Network, "QuarnEngine.dll", "QuarnEngine", "Network")
{
    using QuarnEngine::Network;
    c.Method<&Network::InitializeServer>("InitializeServer").Method<&Network::InitializeSecurity>("InitializeSecurity");
    // The password and the log level have a setter but no getter, so they are registered as
    // methods under their accessor names, with the special-name flag that marks property accessors
    // in .NET metadata.
    c.Method<&Network::set_incomingPassword>("set_incomingPassword", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&Network::set_logLevel>("set_logLevel", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<static_cast<QuarnEngine::NetworkConnectionError (*)(const std::string&, int32_t, const std::string&)>(&Network::Connect)>("Connect");
    // Both forms go under one name and differ only in their parameters; the next line adds the one
    // that uses the default timeout.
    c.Method<static_cast<void (*)(int32_t)>(&Network::Disconnect)>("Disconnect");
    c.Method<static_cast<void (*)()>(&Network::Disconnect)>("Disconnect");
    c.Method<&Network::CloseConnection>("CloseConnection").Property<&Network::get_player>("player");
    c.Property<&Network::get_connections>("connections");
    c.Method<&Network::Instantiate>("Instantiate");
    // The two Destroy overloads, and the RemoveRPCs pair below, are told apart by parameter type
    // alone.
    c.Method<static_cast<void (*)(QuarnEngine::NetworkViewID)>(&Network::Destroy)>("Destroy");
    c.Method<static_cast<void (*)(const scripting::Ref<QuarnEngine::GameObject>&)>(&Network::Destroy)>("Destroy");
    c.Method<&Network::DestroyPlayerObjects>("DestroyPlayerObjects");
    c.Method<static_cast<void (*)(QuarnEngine::NetworkPlayer)>(&Network::RemoveRPCs)>("RemoveRPCs");
    c.Method<static_cast<void (*)(QuarnEngine::NetworkViewID)>(&Network::RemoveRPCs)>("RemoveRPCs");
    c.Property<&Network::get_isClient>("isClient").Property<&Network::get_isServer>("isServer").Property<&Network::get_peerType>("peerType");
    c.Method<&Network::SetLevelPrefix>("SetLevelPrefix").Method<&Network::GetLastPing>("GetLastPing");
    c.Method<&Network::GetAveragePing>("GetAveragePing");
    // A getter and a setter together make a property that scripts can write; those with a getter
    // alone, such as time, can only be read.
    c.Property<&Network::get_sendRate, &Network::set_sendRate>("sendRate");
    c.Property<&Network::get_isMessageQueueRunning, &Network::set_isMessageQueueRunning>("isMessageQueueRunning");
    c.Property<&Network::get_time>("time");
    c.Property<&Network::get_minimumAllocatableViewIDs, &Network::set_minimumAllocatableViewIDs>("minimumAllocatableViewIDs");
    c.Method<&Network::HavePublicAddress>("HavePublicAddress");
    c.Property<&Network::get_maxConnections, &Network::set_maxConnections>("maxConnections");
}

// The address, port, update rate and dedicated flag are writable properties; the host list and
// registration calls are methods.
SCRIPT_REGISTER_CLASS(QuarnEngine::MasterServer, "QuarnEngine.dll", "QuarnEngine", "MasterServer")
{
    using QuarnEngine::MasterServer;
    c.Property<&MasterServer::get_ipAddress, &MasterServer::set_ipAddress>("ipAddress");
    c.Property<&MasterServer::get_port, &MasterServer::set_port>("port");
    c.Method<&MasterServer::RequestHostList>("RequestHostList").Method<&MasterServer::PollHostList>("PollHostList");
    // The cast picks the three-argument form, the one that makes the native call.
    c.Method<static_cast<void (*)(const std::string&, const std::string&, const std::string&)>(&MasterServer::RegisterHost)>("RegisterHost");
    c.Method<&MasterServer::UnregisterHost>("UnregisterHost").Method<&MasterServer::ClearHostList>("ClearHostList");
    c.Property<&MasterServer::get_updateRate, &MasterServer::set_updateRate>("updateRate");
    c.Property<&MasterServer::get_dedicatedServer, &MasterServer::set_dedicatedServer>("dedicatedServer");
}

// Plain public fields without the private flag, so scripts read a record directly. The names given
// here are what they see, and PollHostList is where the values are filled in.
SCRIPT_REGISTER_CLASS(QuarnEngine::HostData, "QuarnEngine.dll", "QuarnEngine", "HostData")
{
    using QuarnEngine::HostData;
    c.Field("useNat", &HostData::useNat).Field("gameType", &HostData::gameType).Field("gameName", &HostData::gameName);
    c.Field("connectedPlayers", &HostData::connectedPlayers).Field("playerLimit", &HostData::playerLimit).Field("ip", &HostData::ip);
    c.Field("port", &HostData::port).Field("passwordProtected", &HostData::passwordProtected).Field("comment", &HostData::comment);
    c.Field("guid", &HostData::guid);
}
