// The legacy multiplayer bindings: each member forwards to the network manager, the master-server
// client, the network view or the stream packer a QuarnEngine.BitStream is bound to. Without a
// manager (or master-server client) the queries answer their empty values: empty text, port 0, GUID
// text "0", ping -1.
#include "Runtime/Bindings/LegacyNetworkBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/NetworkingBindings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/LocalAddress.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
using namespace legacy_network_bindings;

// A script view ID: the three values as the native record holds them.
const NetworkViewID& ViewIDAt(const void* viewID) { return *static_cast<const NetworkViewID*>(viewID); }

// ---- QuarnEngine.BitStream: the packer bound while OnSerializeNetworkView runs.
StreamPacker& PackerOf(scripting::ScriptObject* self)
{
    // The cast to ScriptingHandleObject yields null both for a null self and for an object of
    // another class, so those two cases and an unbound stream all end in the same null-reference
    // exception below.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    // handlePtr carries no type, so this cast relies on SerializeScriptState having stored exactly
    // a StreamPacker pointer there. That function clears the field again after the script call, so
    // a stream a script has kept arrives here with null.
    auto* packer = handle != nullptr ? static_cast<StreamPacker*>(handle->handlePtr) : nullptr;
    if (packer == nullptr)
        ThrowNullReferenceFormatted("%s", "CHECK_PTR");
    // The reference stays good only while the packer's owner is running the serialisation call, so
    // callers use it at once and do not store it.
    return *packer;
}

// A bool crosses from the script as a 32-bit integer. Any nonzero value, say 7, is packed as 1,
// and the script's variable is then rewritten as exactly 0 or 1, whether the packer was writing or
// reading.
void BitStream_Serializeb(scripting::ScriptObject* self, int32_t* value)
{
    // The packer is fetched before the value is touched, so an unbound stream throws and leaves
    // the script's variable as it was.
    StreamPacker& packer = PackerOf(self);
    // The same call serves both directions: when writing, the packer takes this byte; when
    // reading, it replaces it. That is why a local is passed by reference and copied back
    // afterwards.
    uint8_t bit = *value != 0 ? 1 : 0;
    packer.SerializeBool(bit);
    *value = bit != 0 ? 1 : 0;
}

// A char travels as its low 8 bits; reading replaces only those.
void BitStream_Serializec(scripting::ScriptObject* self, char16_t* value)
{
    // With the value 0x0141 the packer gets 0x41. If a read replaces that with 0x42, the script's
    // character becomes 0x0142, because the high byte is kept from what the variable held before.
    StreamPacker& packer = PackerOf(self);
    // char may be signed, so the copy back goes through uint8_t. Without that step a low byte of
    // 0xE9 would widen to 0xFFE9 and overwrite the high byte with ones.
    char low = static_cast<char>(*value & 0xFF);
    packer.SerializeChar(low);
    *value = static_cast<char16_t>((*value & 0xFF00) | static_cast<uint8_t>(low));
}

// The script's variable is handed to the packer itself, with no local in between, so a read lands
// directly in it.
void BitStream_Serializei(scripting::ScriptObject* self, int32_t* value) { PackerOf(self).SerializeInt(*value); }
// maxDelta is passed on untouched. The remote-call code in the script bridge uses the same packer
// method with 0.0f.
void BitStream_Serializef(scripting::ScriptObject* self, float* value, float maxDelta) { PackerOf(self).SerializeFloat(*value, maxDelta); }

// The value crosses by address, and the cast relies on the script's quaternion having the layout
// of Quaternionf. The address is not checked for null.
void BitStream_Serializeq(scripting::ScriptObject* self, void* value, float maxDelta)
{
    PackerOf(self).SerializeQuaternion(*static_cast<Quaternionf*>(value), maxDelta);
}

// It works like the quaternion version but for a Vector3f. Both share one binding signature, so
// only the name they are registered under keeps a vector from being handled as a quaternion.
void BitStream_Serializev(scripting::ScriptObject* self, void* value, float maxDelta)
{
    PackerOf(self).SerializeVector3(*static_cast<Vector3f*>(value), maxDelta);
}

// The direction is a property of the packer and not of the script object, so asking an unbound
// stream throws instead of answering false.
bool BitStream_GetIsWriting(scripting::ScriptObject* self) { return !PackerOf(self).IsReading(); }
int32_t BitStream_GetUnreadBitCount(scripting::ScriptObject* self) { return PackerOf(self).GetUnreadBitCount(); }

// ---- QuarnEngine.NetworkPlayer
std::string NetworkPlayer_GetIPAddress(int32_t index)
{
    // The manager is looked up again on each call and not cached, so the binding follows whatever
    // GetNetworkManagerPtr returns at that moment.
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetIPAddress(index) : std::string();
}

int32_t NetworkPlayer_GetPort(int32_t index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPort(index) : 0;
}

std::string NetworkPlayer_GetExternalIP()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetExternalIP() : std::string();
}

int32_t NetworkPlayer_GetExternalPort()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetExternalPort() : 0;
}

// This one does not ask the manager, so the local address is available even when no manager
// exists. The local port, by contrast, needs one.
std::string NetworkPlayer_GetLocalIP() { return GetLocalIP(); }

int32_t NetworkPlayer_GetLocalPort()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetLocalPort() : 0;
}

// -1 stands for no player when there is no manager. Network_GetPlayer returns this same value, so
// both script entry points agree.
int32_t NetworkPlayer_GetPlayerIndex()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

// The fallback is the text "0" and not an empty string, unlike the address queries. Scripts that
// compare GUID texts depend on this difference, so the two fallbacks should not be merged.
std::string NetworkPlayer_GetGUID(int32_t index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetGUID(index) : std::string("0");
}

std::string NetworkPlayer_GetLocalGUID()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetLocalGUID() : std::string("0");
}

// ---- QuarnEngine.NetworkViewID
void NetworkViewID_GetUnassigned(void* viewID) { *static_cast<NetworkViewID*>(viewID) = NetworkViewID::Unassigned(); }

// The short circuit matters: the view ID is read only when there is a manager to ask, and without
// one no ID counts as owned by this peer.
bool NetworkViewID_IsMine(const void* viewID)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsViewIDMine(ViewIDAt(viewID));
}

// The owner's index is returned through the pointer, which is written on both paths. It becomes -1
// without a manager, so the script never sees a leftover value.
void NetworkViewID_GetOwner(const void* viewID, int32_t* player)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    *player = manager != nullptr ? manager->GetViewIDOwner(ViewIDAt(viewID)) : -1;
}

// Text and comparison need only the record itself, so both work without a manager.
std::string NetworkViewID_GetString(const void* viewID) { return ViewIDAt(viewID).ToString(); }
bool NetworkViewID_Compare(const void* a, const void* b) { return ViewIDAt(a) == ViewIDAt(b); }

// ---- QuarnEngine.NetworkView
void NetworkView_GetViewID(scripting::ScriptObject* self, void* viewID)
{
    // This gives a reference, so there is no pointer to test here. The check that follows is about
    // the object's type.
    Object& object = UnwrapNativeObject(self);
    // The wrapper could stand for another kind of native object. The dynamic cast turns that case
    // into null, and so into a script exception, where a static cast would read unrelated memory.
    auto* view = dynamic_cast<NetworkView*>(&object);
    if (view == nullptr)
        ThrowNullReferenceFormatted("%s", "");
    *static_cast<NetworkViewID*>(viewID) = view->GetViewID();
}

// ---- QuarnEngine.Network
NetworkManager* ManagerOrNull() { return GetNetworkManagerPtr(); }

// Without a manager the result is -2, the same value Network_ConnectToSingleIP gives, so a script
// can tell that the call never reached a manager by testing one number for both.
int32_t Network_InitializeServer(int32_t connections, int32_t listenPort, bool useNat)
{
    NetworkManager* manager = ManagerOrNull();
    return manager != nullptr ? manager->InitializeServer(connections, listenPort, useNat) : -2;
}

// A null script string is passed on as an empty one, so the manager does not receive a null
// pointer from here. The other text setters in these bindings follow the same rule.
void Network_SetIncomingPassword(const char* text)
{
    // Setters without a manager do nothing and raise no error. A value set too early is therefore
    // lost, not remembered for a manager that appears later.
    if (NetworkManager* manager = ManagerOrNull())
        manager->SetIncomingPassword(text != nullptr ? text : "");
}

void Network_SetLogLevel(int32_t level)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->SetDebugLevel(level);
}

void Network_InitializeSecurity()
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->InitializeSecurity();
}

// The address and the password are each replaced by empty text when null, independently of one
// another. The two ports are passed in the order remote, then local, and swapping them would still
// compile.
int32_t Network_ConnectToSingleIP(const char* ip, int32_t remotePort, int32_t localPort, const char* password)
{
    NetworkManager* manager = ManagerOrNull();
    return manager != nullptr ? manager->Connect(ip != nullptr ? ip : "", remotePort, localPort, password != nullptr ? password : "") : -2;
}

// The script chooses only the timeout. The second argument is fixed at true here, whereas
// Network_CloseConnection lets the script decide about the notification.
void Network_Disconnect(int32_t timeout)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->Disconnect(timeout, true);
}

void Network_CloseConnection(int32_t player, bool sendNotification)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->CloseConnection(player, sendNotification);
}

int32_t Network_GetPlayer() { return NetworkPlayer_GetPlayerIndex(); }

// Without a manager the list is empty, not null, so a script can loop over the result without a
// test.
std::vector<int32_t> Network_GetConnections()
{
    const NetworkManager* manager = ManagerOrNull();
    if (manager == nullptr)
        return {};
    // The list is taken as a local copy and then rebuilt element by element as int32_t. The order
    // is kept, so position 0 in the script's array is the manager's first connection.
    const std::vector<int> connections = manager->GetConnections();
    return std::vector<int32_t>(connections.begin(), connections.end());
}

// Position and rotation cross by address and are read as Vector3f and Quaternionf. They are
// touched only when a manager exists, and neither pointer is checked for null.
scripting::ScriptObject* Network_Instantiate(scripting::ScriptObject* prefab, const void* position, const void* rotation, int32_t group)
{
    // The prefab is unwrapped before the manager is looked up, so a bad prefab reference is dealt
    // with in the same way whether or not networking is available.
    Object& object = UnwrapNativeObject(prefab);
    NetworkManager* manager = ManagerOrNull();
    if (manager == nullptr)
        return nullptr;
    // The clone is native, so it has to be turned into its script object before it is returned.
    // Without a manager nothing is cloned and the script gets null.
    return GetOrCreateScriptingWrapper(
        manager->Instantiate(object, *static_cast<const Vector3f*>(position), *static_cast<const Quaternionf*>(rotation), group));
}

// The object to destroy is named by its view ID, not by a script object, so there is no wrapper to
// unwrap here.
void Network_Destroy(const void* viewID)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->DestroyObject(ViewIDAt(viewID));
}

void Network_DestroyPlayerObjects(int32_t player)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->DestroyPlayerObjects(player);
}

// The three filters are passed through unchanged. groupMask is unsigned, so all 32 bits, including
// the top one, are usable as group flags.
void Network_RemoveRPCs(int32_t player, const void* viewID, uint32_t groupMask)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->RemoveRPCs(player, ViewIDAt(viewID), groupMask);
}

// The three peer queries below share this one lookup, so they cannot disagree about the fallback.
// Without a manager the value is 0.
int32_t PeerTypeNow()
{
    const NetworkManager* manager = ManagerOrNull();
    return manager != nullptr ? manager->GetPeerType() : 0;
}

// This compares against the shared value, including its fallback of 0. Both kClient and kServer
// have to stay nonzero, or a process without a manager would report itself as connected.
bool Network_GetIsClient() { return PeerTypeNow() == NetworkManager::kClient; }
bool Network_GetIsServer() { return PeerTypeNow() == NetworkManager::kServer; }
int32_t Network_GetPeerType() { return PeerTypeNow(); }

void Network_SetLevelPrefix(int32_t prefix)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->SetLevelPrefix(prefix);
}

// The result is -1 without a manager, which keeps it apart from a measured ping of 0.
int32_t Network_GetLastPing(int32_t player)
{
    const NetworkManager* manager = ManagerOrNull();
    return manager != nullptr ? manager->GetLastPing(player) : -1;
}

int32_t Network_GetAveragePing(int32_t player)
{
    const NetworkManager* manager = ManagerOrNull();
    return manager != nullptr ? manager->GetAveragePing(player) : -1;
}

float Network_GetSendRate()
{
    const NetworkManager* manager = ManagerOrNull();
    return manager != nullptr ? manager->GetSendRate() : 0.0f;
}

void Network_SetSendRate(float rate)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->SetSendRate(rate);
}

// Without a manager the queue is reported as not running, since the pointer test fails first.
bool Network_GetIsMessageQueueRunning()
{
    const NetworkManager* manager = ManagerOrNull();
    return manager != nullptr && manager->GetMessageQueueRunning();
}

void Network_SetIsMessageQueueRunning(bool running)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->SetMessageQueueRunning(running);
}

// The time is returned through a double pointer instead of as a result. It is written on both
// paths, with 0.0 standing in when there is no manager.
void Network_GetTime(double* seconds)
{
    const NetworkManager* manager = ManagerOrNull();
    *seconds = manager != nullptr ? manager->GetTime() : 0.0;
}

int32_t Network_GetMinimumAllocatableViewIDs()
{
    const NetworkManager* manager = ManagerOrNull();
    return manager != nullptr ? manager->GetMinimumAllocatableViewIDs() : 0;
}

void Network_SetMinimumAllocatableViewIDs(int32_t minimum)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->SetMinimumAllocatableViewIDs(minimum);
}

// This calls a free function and not the manager, so it is usable before any server or connection
// exists.
bool Network_HavePublicAddress() { return CheckForPublicAddress(); }

int32_t Network_GetMaxConnections()
{
    const NetworkManager* manager = ManagerOrNull();
    return manager != nullptr ? manager->GetMaxConnections() : 0;
}

void Network_SetMaxConnections(int32_t connections)
{
    if (NetworkManager* manager = ManagerOrNull())
        manager->SetMaxConnections(connections);
}

// ---- QuarnEngine.MasterServer
std::string MasterServer_GetIPAddress()
{
    // The master-server bindings depend on this pointer alone and not on the network manager, so
    // either of the two may be present without the other.
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr ? master->GetIPAddress() : std::string();
}

void MasterServer_SetIPAddress(const char* text)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->SetIPAddress(text != nullptr ? text : "");
}

int32_t MasterServer_GetPort()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr ? master->GetPort() : 0;
}

void MasterServer_SetPort(int32_t port)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->SetPort(port);
}

// This only asks for the list. The result is picked up separately through
// MasterServer_PollHostList, so a script calls this first and polls afterwards.
void MasterServer_RequestHostList(const char* gameType)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->QueryHostList(gameType != nullptr ? gameType : "");
}

// It returns what the client holds at the time of the call as a separate vector, so later changes
// to the client's list do not alter what the script already has. An empty list can mean no hosts,
// no answer yet, or no client.
std::vector<HostData> MasterServer_PollHostList()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr ? master->GetHostList() : std::vector<HostData>();
}

// Each of the three texts is replaced by an empty one when null, so leaving out the comment does
// not stop the registration.
void MasterServer_RegisterHost(const char* gameType, const char* gameName, const char* comment)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->RegisterHost(gameType != nullptr ? gameType : "", gameName != nullptr ? gameName : "", comment != nullptr ? comment : "");
}

void MasterServer_UnregisterHost()
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->UnregisterHost();
}

void MasterServer_ClearHostList()
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->ClearHostList();
}

int32_t MasterServer_GetUpdateRate()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr ? master->GetUpdateRate() : 0;
}

void MasterServer_SetUpdateRate(int32_t rate)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->SetUpdateRate(rate);
}

bool MasterServer_GetDedicatedServer()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr && master->GetDedicatedServer();
}

void MasterServer_SetDedicatedServer(bool dedicated)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->SetDedicatedServer(dedicated);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_BitStream)
{
    using namespace networking_bindings;
    // The strings are the names the script side looks up, so they must match the script class and
    // method exactly. Serializeb shares the integer signature because the script's bool crosses as
    // a 32-bit integer.
    RegisterBinding<BitStreamSerializeInt>("QuarnEngine.BitStream::Serializeb", &BitStream_Serializeb);
    RegisterBinding<BitStreamSerializeChar>("QuarnEngine.BitStream::Serializec", &BitStream_Serializec);
    RegisterBinding<BitStreamSerializeInt>("QuarnEngine.BitStream::Serializei", &BitStream_Serializei);
    RegisterBinding<BitStreamSerializeFloat>("QuarnEngine.BitStream::Serializef", &BitStream_Serializef);
    // In this table the names with INTERNAL_CALL_ are the ones whose struct argument crosses by
    // address. The quaternion and the vector share one signature, so swapping the two functions
    // would not be caught by their types.
    RegisterBinding<BitStreamSerializeVector>("QuarnEngine.BitStream::INTERNAL_CALL_Serializeq", &BitStream_Serializeq);
    RegisterBinding<BitStreamSerializeVector>("QuarnEngine.BitStream::INTERNAL_CALL_Serializev", &BitStream_Serializev);
    RegisterBinding<BitStreamGetFlag>("QuarnEngine.BitStream::get_isWriting", &BitStream_GetIsWriting);
    RegisterBinding<BitStreamGetCount>("QuarnEngine.BitStream::get_unreadBitCount", &BitStream_GetUnreadBitCount);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_MasterServer)
{
    RegisterBinding<GetString>("QuarnEngine.MasterServer::get_ipAddress", &MasterServer_GetIPAddress);
    RegisterBinding<SetString>("QuarnEngine.MasterServer::set_ipAddress", &MasterServer_SetIPAddress);
    RegisterBinding<GetInt>("QuarnEngine.MasterServer::get_port", &MasterServer_GetPort);
    RegisterBinding<SetInt>("QuarnEngine.MasterServer::set_port", &MasterServer_SetPort);
    RegisterBinding<SetString>("QuarnEngine.MasterServer::RequestHostList", &MasterServer_RequestHostList);
    RegisterBinding<MasterServerPollHostList>("QuarnEngine.MasterServer::PollHostList", &MasterServer_PollHostList);
    // All three parameters are plain texts, so their order has to match the script declaration:
    // type, name, comment.
    RegisterBinding<MasterServerTakeTexts>("QuarnEngine.MasterServer::RegisterHost", &MasterServer_RegisterHost);
    RegisterBinding<Action>("QuarnEngine.MasterServer::UnregisterHost", &MasterServer_UnregisterHost);
    RegisterBinding<Action>("QuarnEngine.MasterServer::ClearHostList", &MasterServer_ClearHostList);
    RegisterBinding<GetInt>("QuarnEngine.MasterServer::get_updateRate", &MasterServer_GetUpdateRate);
    RegisterBinding<SetInt>("QuarnEngine.MasterServer::set_updateRate", &MasterServer_SetUpdateRate);
    RegisterBinding<GetBool>("QuarnEngine.MasterServer::get_dedicatedServer", &MasterServer_GetDedicatedServer);
    RegisterBinding<SetBool>("QuarnEngine.MasterServer::set_dedicatedServer", &MasterServer_SetDedicatedServer);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Network)
{
    RegisterBinding<NetworkInitializeServer>("QuarnEngine.Network::InitializeServer", &Network_InitializeServer);
    RegisterBinding<SetString>("QuarnEngine.Network::set_incomingPassword", &Network_SetIncomingPassword);
    RegisterBinding<SetInt>("QuarnEngine.Network::set_logLevel", &Network_SetLogLevel);
    RegisterBinding<Action>("QuarnEngine.Network::InitializeSecurity", &Network_InitializeSecurity);
    RegisterBinding<NetworkConnect>("QuarnEngine.Network::Internal_ConnectToSingleIP", &Network_ConnectToSingleIP);
    // Disconnect, DestroyPlayerObjects and SetLevelPrefix are actions and not properties. They
    // reuse SetInt because the alias describes only the shape, one 32-bit integer in and nothing
    // out.
    RegisterBinding<SetInt>("QuarnEngine.Network::Disconnect", &Network_Disconnect);
    RegisterBinding<NetworkCloseConnection>("QuarnEngine.Network::CloseConnection", &Network_CloseConnection);
    RegisterBinding<NetworkGetConnections>("QuarnEngine.Network::get_connections", &Network_GetConnections);
    RegisterBinding<GetInt>("QuarnEngine.Network::Internal_GetPlayer", &Network_GetPlayer);
    RegisterBinding<NetworkInstantiate>("QuarnEngine.Network::INTERNAL_CALL_Instantiate", &Network_Instantiate);
    RegisterBinding<NetworkDestroy>("QuarnEngine.Network::INTERNAL_CALL_Destroy", &Network_Destroy);
    RegisterBinding<SetInt>("QuarnEngine.Network::DestroyPlayerObjects", &Network_DestroyPlayerObjects);
    RegisterBinding<NetworkRemoveRPCs>("QuarnEngine.Network::INTERNAL_CALL_Internal_RemoveRPCs", &Network_RemoveRPCs);
    RegisterBinding<GetBool>("QuarnEngine.Network::get_isClient", &Network_GetIsClient);
    RegisterBinding<GetBool>("QuarnEngine.Network::get_isServer", &Network_GetIsServer);
    RegisterBinding<GetInt>("QuarnEngine.Network::get_peerType", &Network_GetPeerType);
    RegisterBinding<SetInt>("QuarnEngine.Network::SetLevelPrefix", &Network_SetLevelPrefix);
    RegisterBinding<GetIntOf>("QuarnEngine.Network::GetLastPing", &Network_GetLastPing);
    RegisterBinding<GetIntOf>("QuarnEngine.Network::GetAveragePing", &Network_GetAveragePing);
    RegisterBinding<GetFloat>("QuarnEngine.Network::get_sendRate", &Network_GetSendRate);
    RegisterBinding<SetFloat>("QuarnEngine.Network::set_sendRate", &Network_SetSendRate);
    RegisterBinding<GetBool>("QuarnEngine.Network::get_isMessageQueueRunning", &Network_GetIsMessageQueueRunning);
    RegisterBinding<SetBool>("QuarnEngine.Network::set_isMessageQueueRunning", &Network_SetIsMessageQueueRunning);
    // The time uses its own signature with an out pointer, since none of the shared getter aliases
    // returns a double.
    RegisterBinding<NetworkGetTime>("QuarnEngine.Network::Internal_GetTime", &Network_GetTime);
    RegisterBinding<GetInt>("QuarnEngine.Network::get_minimumAllocatableViewIDs", &Network_GetMinimumAllocatableViewIDs);
    RegisterBinding<SetInt>("QuarnEngine.Network::set_minimumAllocatableViewIDs", &Network_SetMinimumAllocatableViewIDs);
    RegisterBinding<GetBool>("QuarnEngine.Network::HavePublicAddress", &Network_HavePublicAddress);
    RegisterBinding<GetInt>("QuarnEngine.Network::get_maxConnections", &Network_GetMaxConnections);
    RegisterBinding<SetInt>("QuarnEngine.Network::set_maxConnections", &Network_SetMaxConnections);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_NetworkPlayer)
{
    // The queries taking a player index use the Of aliases, while those about the local or
    // external endpoint take no argument. The index is all that crosses, not the script's player
    // struct.
    RegisterBinding<GetStringOf>("QuarnEngine.NetworkPlayer::Internal_GetIPAddress", &NetworkPlayer_GetIPAddress);
    RegisterBinding<GetIntOf>("QuarnEngine.NetworkPlayer::Internal_GetPort", &NetworkPlayer_GetPort);
    RegisterBinding<GetString>("QuarnEngine.NetworkPlayer::Internal_GetExternalIP", &NetworkPlayer_GetExternalIP);
    RegisterBinding<GetInt>("QuarnEngine.NetworkPlayer::Internal_GetExternalPort", &NetworkPlayer_GetExternalPort);
    RegisterBinding<GetString>("QuarnEngine.NetworkPlayer::Internal_GetLocalIP", &NetworkPlayer_GetLocalIP);
    RegisterBinding<GetInt>("QuarnEngine.NetworkPlayer::Internal_GetLocalPort", &NetworkPlayer_GetLocalPort);
    RegisterBinding<GetInt>("QuarnEngine.NetworkPlayer::Internal_GetPlayerIndex", &NetworkPlayer_GetPlayerIndex);
    RegisterBinding<GetStringOf>("QuarnEngine.NetworkPlayer::Internal_GetGUID", &NetworkPlayer_GetGUID);
    RegisterBinding<GetString>("QuarnEngine.NetworkPlayer::Internal_GetLocalGUID", &NetworkPlayer_GetLocalGUID);
}

// Declared at global scope on purpose: inside the unnamed namespace it would name a different,
// file-local function and would not link to the definition in the script bridge.
void InstallLegacyNetworkScriptBridge();

QUARN_INTERNAL_CALLS_OF(QuarnEngine_NetworkView)
{
    // The hooks that carry remote calls, observed scripts and instantiate notices into scripts are
    // set here, together with the view's bindings. If this call were dropped, the bindings would
    // still register but nothing here would connect arriving calls to scripts.
    InstallLegacyNetworkScriptBridge();
    RegisterBinding<ViewGetViewID>("QuarnEngine.NetworkView::Internal_GetViewID", &NetworkView_GetViewID);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_NetworkViewID)
{
    // The view ID bindings exchange the native record by address: this one fills it in, and the
    // others below read it through const pointers.
    RegisterBinding<ViewIDOut>("QuarnEngine.NetworkViewID::INTERNAL_get_unassigned", &NetworkViewID_GetUnassigned);
    RegisterBinding<ViewIDQuery>("QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine", &NetworkViewID_IsMine);
    RegisterBinding<ViewIDOwner>("QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner", &NetworkViewID_GetOwner);
    RegisterBinding<ViewIDText>("QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString", &NetworkViewID_GetString);
    RegisterBinding<ViewIDCompare>("QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare", &NetworkViewID_Compare);
}
