#include "Scripts/Networking/NetworkIdentity.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkBehaviour.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkManager.h"
#include "Scripts/Networking/NetworkMessage.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
uint32_t s_NextObjectId = 1;

// One writer for every identity's state flush; only one identity flushes at a time.
const scripting::Ref<NetworkDataWriter>& SharedStateWriter()
{
    static auto* writer = new scripting::Ref<NetworkDataWriter>(scripting::MakeRef<NetworkDataWriter>());
    return *writer;
}

int AssetHexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

void LogNotificationFailure(const char* what, const std::string& message, const std::string& stack)
{
    NetworkLogLevel::WriteError(std::string(what) + " failed: " + message + (stack.empty() ? std::string() : "\n" + stack));
}
} // namespace

NetworkIdentity::NetworkIdentity() = default;
NetworkIdentity::~NetworkIdentity() = default;

bool NetworkIdentity::IsServer() const { return m_IsServer && NetworkServerHub::Active(); }

NetworkAssetId NetworkIdentity::AssetId()
{
    if (!m_AssetIdRead)
    {
        m_AssetIdRead = true;
        // 32 hex digits; anything else leaves the id empty (not spawnable by asset).
        NetworkAssetId parsed;
        bool valid = m_AssetIdText.size() == 32;
        for (size_t i = 0; valid && i < 16; ++i)
        {
            const int high = AssetHexValue(m_AssetIdText[2 * i]);
            const int low = AssetHexValue(m_AssetIdText[2 * i + 1]);
            valid = high >= 0 && low >= 0;
            parsed.bytes[i] = static_cast<uint8_t>(high * 16 + low);
        }
        if (valid)
            m_AssetId = parsed;
        else if (!m_AssetIdText.empty() && NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("NetworkIdentity on " + ObjectName() + ": the asset id \"" + m_AssetIdText + "\" is not 32 hex digits");
    }
    return m_AssetId;
}

void NetworkIdentity::SetAssetId(const NetworkAssetId& id)
{
    m_AssetIdRead = true;
    m_AssetId = id;
    m_AssetIdText = id.ToString();
}

void NetworkIdentity::SetConnectionToServer(const scripting::Ref<NetworkPeerConnection>& connection) { m_ConnectionToServer = connection; }
void NetworkIdentity::SetConnectionToClient(const scripting::Ref<NetworkPeerConnection>& connection) { m_ConnectionToClient = connection; }

void NetworkIdentity::MarkClientServer(bool client, bool server)
{
    m_IsClient = m_IsClient || client;
    m_IsServer = m_IsServer || server;
}

void NetworkIdentity::ClearLocalPlayer()
{
    m_IsLocalPlayer = false;
    m_HasAuthority = false;
}

NetworkObjectId NetworkIdentity::NextObjectId() { return NetworkObjectId(s_NextObjectId++); }
uint32_t NetworkIdentity::PeekNextObjectId() { return s_NextObjectId; }

void NetworkIdentity::CacheBehaviours()
{
    if (m_BehavioursCached)
        return;
    m_BehavioursCached = true;
    m_Behaviours.clear();
    const scripting::Ref<GameObject> owner = get_gameObject();
    if (owner == nullptr)
        return;
    const scripting::Ref<ComponentArray<NetworkBehaviour>> found = owner->GetComponents<NetworkBehaviour>();
    if (found == nullptr)
        return;
    for (int32_t i = 0; i < found->Length(); ++i)
        if ((*found)[i] != nullptr)
            m_Behaviours.push_back((*found)[i]);
}

void NetworkIdentity::AssignRuntimeAssetId(const NetworkAssetId& id)
{
    const NetworkAssetId current = AssetId();
    if (!current.IsValid() || current == id)
    {
        SetAssetId(id);
        return;
    }
    if (NetworkLogLevel::WarningsEnabled())
        NetworkLogLevel::WriteWarning("NetworkIdentity on " + ObjectName() + " already has asset id " + current.ToString() + "; " + id.ToString() +
                                      " is not taken");
}

std::string NetworkIdentity::ObjectName()
{
    const scripting::Ref<GameObject> owner = Object::OperatorBool(scripting::Ref<Object>(this)) ? get_gameObject() : nullptr;
    return owner != nullptr ? owner->get_name() : std::string("(destroyed object)");
}

bool NetworkIdentity::InvokeGuarded(const char* what, NetworkBehaviour& behaviour, void (NetworkBehaviour::*notification)())
{
    try
    {
        (behaviour.*notification)();
        return true;
    }
    catch (const System::Exception& error)
    {
        LogNotificationFailure(what, error.GetMessage(), error.GetStackTrace());
    }
    catch (const std::exception& error)
    {
        LogNotificationFailure(what, error.what(), std::string());
    }
    return false;
}

void NetworkIdentity::StartOnServer()
{
    if (m_IsServer)
        return;
    m_IsServer = true;
    m_HasAuthority = !m_LocalPlayerAuthority;
    m_Observers.clear();
    m_ObserverIds.clear();
    m_HasObservers = true;
    CacheBehaviours();
    if (!m_ObjectId.IsEmpty())
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Object " + ObjectName() + " already has object id " + m_ObjectId.ToString() + " and is not started again");
        return;
    }
    m_ObjectId = NextObjectId();
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote("Starting " + ObjectName() + " on the server as " + m_ObjectId.ToString());
    NetworkServerHub::RecordServerObject(m_ObjectId, get_gameObject());
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        InvokeGuarded("Server start", *behaviour, &NetworkBehaviour::HandleServerStart);
    if (NetworkClientLink::Active() && NetworkServerHub::LoopbackViewActive())
    {
        ClientWorld::RecordClientObject(m_ObjectId, get_gameObject());
        StartOnClient();
    }
    if (m_HasAuthority)
        StartAuthority();
}

void NetworkIdentity::StartOnClient()
{
    m_IsClient = true;
    CacheBehaviours();
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote("Starting " + ObjectName() + " on the client as " + m_ObjectId.ToString());
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        if (InvokeGuarded("Client start", *behaviour, &NetworkBehaviour::HandleBeforeClientStart))
            InvokeGuarded("Client start", *behaviour, &NetworkBehaviour::HandleClientStart);
}

void NetworkIdentity::StartAuthority()
{
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        InvokeGuarded("Authority start", *behaviour, &NetworkBehaviour::HandleAuthorityStart);
}

void NetworkIdentity::MarkLocalPlayer(int16_t slotId)
{
    m_IsLocalPlayer = true;
    m_PlayerSlotId = slotId;
    if (m_LocalPlayerAuthority)
        m_HasAuthority = true;
    CacheBehaviours();
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
    {
        behaviour->HandleLocalPlayerStart();
        if (m_LocalPlayerAuthority)
            behaviour->HandleAuthorityStart();
    }
}

void NetworkIdentity::NotifyNetworkDestroy()
{
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        behaviour->HandleNetworkDestroy();
    m_IsServer = false;
}

void NetworkIdentity::SetLocalVisibility(bool visible)
{
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
    {
        try
        {
            behaviour->HandleLocalVisibility(visible);
        }
        catch (const System::Exception& error)
        {
            LogNotificationFailure("Local visibility", error.GetMessage(), error.GetStackTrace());
        }
    }
}

bool NetworkIdentity::AcceptsObserver(NetworkPeerConnection* connection)
{
    CacheBehaviours();
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
    {
        try
        {
            if (!behaviour->CheckObserver(connection))
                return false;
        }
        catch (const System::Exception& error)
        {
            // A behaviour that fails counts as accepting.
            LogNotificationFailure("Observer check", error.GetMessage(), error.GetStackTrace());
        }
    }
    return true;
}

void NetworkIdentity::WriteAllState(const scripting::Ref<NetworkDataWriter>& writer)
{
    CacheBehaviours();
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        behaviour->WriteState(writer, true);
}

void NetworkIdentity::ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial)
{
    if (initial)
        CacheBehaviours();
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        behaviour->ReadState(reader, initial);
}

void NetworkIdentity::HandleCommand(int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(this)) || get_gameObject() == nullptr)
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("Command " + NetworkBehaviour::HandlerName(hash) + " for object " + m_ObjectId.ToString() + ", which is gone");
        return;
    }
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        if (behaviour->InvokeCommand(hash, reader))
            return;
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError("Found no behaviour for command " + NetworkBehaviour::HandlerName(hash) + " on " + ObjectName() + " " +
                                    m_ObjectId.ToString());
}

void NetworkIdentity::HandleRemoteCall(int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(this)) || get_gameObject() == nullptr)
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("Remote call " + NetworkBehaviour::HandlerName(hash) + " for object " + m_ObjectId.ToString() + ", which is gone");
        return;
    }
    if (m_Behaviours.empty())
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("Remote call " + NetworkBehaviour::HandlerName(hash) + " for an object without networked behaviours");
        return;
    }
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        if (behaviour->InvokeRemoteCall(hash, reader))
            return;
    bool found = false;
    std::string description = NetworkBehaviour::InvokerDescription(hash, found);
    if (!found)
        description = "[unregistered hash " + std::to_string(hash) + "]";
    if (NetworkLogLevel::WarningsEnabled())
        NetworkLogLevel::WriteWarning("Found no behaviour for remote call " + description + " hash " + std::to_string(hash) + " on object " +
                                      m_ObjectId.ToString());
    NetworkBehaviour::DumpInvokers();
}

void NetworkIdentity::HandleEvent(int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(this)) || get_gameObject() == nullptr)
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("Event " + NetworkBehaviour::HandlerName(hash) + " for object " + m_ObjectId.ToString() + ", which is gone");
        return;
    }
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        if (behaviour->InvokeEvent(hash, reader))
            return;
}

void NetworkIdentity::HandleListUpdate(int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(this)) || get_gameObject() == nullptr)
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("List update " + NetworkBehaviour::HandlerName(hash) + " for object " + m_ObjectId.ToString() + ", which is gone");
        return;
    }
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        if (behaviour->InvokeListUpdate(hash, reader))
            return;
}

void NetworkIdentity::FlushDirtyState()
{
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    uint32_t channelMask = 0;
    std::vector<int32_t> channels;
    channels.reserve(behaviours.size());
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
    {
        const int32_t channel = behaviour->DirtyChannel();
        channels.push_back(channel);
        if (channel >= 0 && channel < 32)
            channelMask |= 1u << channel;
    }
    if (channelMask == 0)
        return;
    const int32_t channelCount = NetworkServerHub::ChannelCount();
    const scripting::Ref<NetworkDataWriter>& writer = SharedStateWriter();
    for (int32_t channel = 0; channel < channelCount && channel < 32; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        writer->BeginMessage(NetworkMessageKind::ObjectStateUpdate);
        writer->WriteObjectId(m_ObjectId);
        bool carriesData = false;
        for (size_t i = 0; i < behaviours.size(); ++i)
        {
            // Every behaviour writes its part so that the readers stay aligned; only the due ones count.
            const bool wrote = behaviours[i]->WriteState(writer, false);
            if (channels[i] == channel && wrote)
            {
                behaviours[i]->ClearDirtyBits();
                carriesData = true;
            }
        }
        if (carriesData)
        {
            writer->EndMessage();
            NetworkServerHub::BroadcastWriterToReady(get_gameObject(), writer, channel);
        }
    }
}

void NetworkIdentity::AddObserver(const scripting::Ref<NetworkPeerConnection>& connection)
{
    if (!m_HasObservers || connection == nullptr)
        return;
    if (m_ObserverIds.count(connection->connectionId) != 0)
    {
        if (NetworkLogLevel::DebugEnabled())
            NetworkLogLevel::WriteNote("Connection " + connection->address + " already observes " + ObjectName());
        return;
    }
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote("Connection " + std::to_string(connection->connectionId) + " observes " + ObjectName());
    m_Observers.push_back(connection);
    m_ObserverIds.insert(connection->connectionId);
    connection->AddVisible(scripting::Ref<NetworkIdentity>(this));
}

void NetworkIdentity::RemoveObserver(const scripting::Ref<NetworkPeerConnection>& connection)
{
    if (!m_HasObservers || connection == nullptr)
        return;
    RemoveObserverEntry(connection.Get());
    connection->RemoveVisible(scripting::Ref<NetworkIdentity>(this), false);
}

void NetworkIdentity::RemoveObserverEntry(NetworkPeerConnection* connection)
{
    if (!m_HasObservers || connection == nullptr)
        return;
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [connection](const scripting::Ref<NetworkPeerConnection>& each) { return each.Get() == connection; }),
                      m_Observers.end());
    m_ObserverIds.erase(connection->connectionId);
}

void NetworkIdentity::ClearObservers()
{
    if (!m_HasObservers)
        return;
    const std::vector<scripting::Ref<NetworkPeerConnection>> observers = m_Observers;
    for (const scripting::Ref<NetworkPeerConnection>& observer : observers)
        observer->RemoveVisible(scripting::Ref<NetworkIdentity>(this), true);
    m_Observers.clear();
    m_ObserverIds.clear();
}

void NetworkIdentity::RebuildObservers(bool initialize)
{
    if (!m_HasObservers)
        return;
    bool changed = false;
    NetworkConnectionSet newSet;
    const NetworkConnectionSet oldSet = [this] {
        NetworkConnectionSet set;
        for (const scripting::Ref<NetworkPeerConnection>& each : m_Observers)
            set.insert(each.Get());
        return set;
    }();
    CacheBehaviours();
    bool answered = false;
    const std::vector<scripting::Ref<NetworkBehaviour>> behaviours = m_Behaviours;
    for (const scripting::Ref<NetworkBehaviour>& behaviour : behaviours)
        answered = behaviour->CollectObservers(newSet, initialize) || answered;
    if (!answered)
    {
        if (initialize)
        {
            for (const scripting::Ref<NetworkPeerConnection>& connection : NetworkServerHub::RemoteConnections())
                if (connection != nullptr && connection->isReady)
                    AddObserver(connection);
            for (const scripting::Ref<NetworkPeerConnection>& connection : NetworkServerHub::LoopbackConnections())
                if (connection != nullptr && connection->isReady)
                    AddObserver(connection);
        }
        return;
    }
    // Connections are held by the hub's table while the set is walked.
    for (NetworkPeerConnection* connection : newSet)
    {
        if (connection == nullptr || (!initialize && oldSet.count(connection) != 0))
            continue;
        connection->AddVisible(scripting::Ref<NetworkIdentity>(this));
        if (NetworkLogLevel::DebugEnabled())
            NetworkLogLevel::WriteNote("New observer " + std::to_string(connection->connectionId) + " of " + ObjectName());
        changed = true;
    }
    for (NetworkPeerConnection* connection : oldSet)
    {
        if (newSet.count(connection) != 0)
            continue;
        connection->RemoveVisible(scripting::Ref<NetworkIdentity>(this), false);
        if (NetworkLogLevel::DebugEnabled())
            NetworkLogLevel::WriteNote("Removed observer " + std::to_string(connection->connectionId) + " of " + ObjectName());
        changed = true;
    }
    if (initialize)
        for (const scripting::Ref<NetworkPeerConnection>& connection : NetworkServerHub::LoopbackConnections())
            if (newSet.count(connection.Get()) == 0)
                SetLocalVisibility(false);
    if (!changed)
        return;
    m_Observers.clear();
    m_ObserverIds.clear();
    for (NetworkPeerConnection* connection : newSet)
    {
        m_Observers.push_back(scripting::Ref<NetworkPeerConnection>(connection));
        m_ObserverIds.insert(connection->connectionId);
    }
}

void NetworkIdentity::QNetStaticUpdate()
{
    NetworkServerHub::Update();
    NetworkClientLink::UpdateAll();
    NetworkManager::PollSceneLoad();
}

void NetworkIdentity::OnDestroy()
{
    if (m_IsServer)
        NetworkServerHub::Destroy(get_gameObject());
    // The behaviours hold this identity and the connections may hold it as a player or an observed
    // object; letting them go here ends those references.
    m_Behaviours.clear();
    m_BehavioursCached = false;
    m_ConnectionToServer = nullptr;
    m_ConnectionToClient = nullptr;
    if (m_HasObservers)
    {
        const std::vector<scripting::Ref<NetworkPeerConnection>> observers = m_Observers;
        for (const scripting::Ref<NetworkPeerConnection>& observer : observers)
            observer->RemoveVisible(scripting::Ref<NetworkIdentity>(this), true);
        m_Observers.clear();
        m_ObserverIds.clear();
    }
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkIdentity, kNetworkingAssembly, kNetworkingNamespace, "NetworkIdentity")
{
    using QuarnEngine::Networking::NetworkIdentity;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkIdentity");
    c.Field("m_SceneId", &NetworkIdentity::m_SceneId).Field("m_AssetId", &NetworkIdentity::m_AssetIdText);
    c.Field("m_ServerOnly", &NetworkIdentity::m_ServerOnly).Field("m_LocalPlayerAuthority", &NetworkIdentity::m_LocalPlayerAuthority);
    c.Property<&NetworkIdentity::IsClient>("IsClient").Property<&NetworkIdentity::IsServer>("IsServer");
    c.Property<&NetworkIdentity::HasAuthority>("HasAuthority").Property<&NetworkIdentity::IsLocalPlayer>("IsLocalPlayer");
    c.Property<&NetworkIdentity::ObjectId>("ObjectId").Property<&NetworkIdentity::SceneId>("SceneId");
    c.Property<&NetworkIdentity::PlayerSlotId>("PlayerSlotId");
    c.Method<&NetworkIdentity::NextObjectId>("NextObjectId").Method<&NetworkIdentity::RebuildObservers>("RebuildObservers");
    c.Method<&NetworkIdentity::QNetStaticUpdate>("QNetStaticUpdate");
    c.Method<&NetworkIdentity::OnDestroy>("OnDestroy");
}
