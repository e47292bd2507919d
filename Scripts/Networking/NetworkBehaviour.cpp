/*
 * Base for networked components: it dispatches incoming calls, sends outgoing ones and tracks
 * which synced values are waiting to be sent. Handlers are registered by hash in one process-wide
 * map; an incoming hash is looked up there, checked for kind and class, and its handler gets the
 * reader. Questions about role, authority and connections go to the object's NetworkIdentity,
 * which is cached. Changed synced values set dirty bits, which DirtyChannel reports after the sync
 * interval and ClearDirtyBits resets. A handler must be registered before a message with its hash
 * arrives, or the call returns false.
 */
#include "Scripts/Networking/NetworkBehaviour.h"

#include <map>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
// Joins the parts of the handler texts below, as in "Command:Player:Fire".
constexpr const char* kInvokerSeparator = ":";

// Filled while classes initialise and never emptied; kept for the whole process.
std::map<int32_t, scripting::Ref<NetworkInvoker>>& InvokerRegistry()
{
    // Created on the first call, so a class that registers during start-up finds the map ready
    // whatever the initialisation order is.
    static auto* registry = new std::map<int32_t, scripting::Ref<NetworkInvoker>>();
    return *registry;
}

// The plain pointer stays good after the call: the map holds a reference to the invoker, and
// entries are neither removed nor replaced.
const NetworkInvoker* FindInvoker(int32_t hash)
{
    const auto found = InvokerRegistry().find(hash);
    return found != InvokerRegistry().end() ? found->second.Get() : nullptr;
}

std::string ClassNameOf(const scripting::ScriptClass* type) { return type != nullptr ? type->GetFullName() : std::string("(no class)"); }
} // namespace

const char* NetworkInvoker::KindName(NetworkInvokeKind kind)
{
    switch (kind)
    {
    case NetworkInvokeKind::Command: return "Command";
    case NetworkInvokeKind::RemoteCall: return "RemoteCall";
    case NetworkInvokeKind::EventCall: return "Event";
    case NetworkInvokeKind::ListUpdate: return "ListUpdate";
    }
    // Reached by a value outside the four kinds, such as a cast integer.
    return "Unknown";
}

NetworkBehaviour::NetworkBehaviour() = default;
NetworkBehaviour::~NetworkBehaviour() = default;

// Returns true when an invoker fits the hash, the kind and this object's class, and false
// otherwise, without touching the reader. The class rule depends on the kind: commands and remote
// calls accept the registered class and its subclasses, list updates need exactly that class, and
// events are not checked for class.
bool NetworkBehaviour::InvokeFromRegistry(NetworkInvokeKind kind, int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    const NetworkInvoker* invoker = FindInvoker(hash);
    // Hashes share one map across the kinds, so a hash registered as a command must not answer an
    // event with the same number.
    if (invoker == nullptr || invoker->kind != kind)
        return false;
    const scripting::ScriptClass* own = GetClass();
    if (kind == NetworkInvokeKind::Command || kind == NetworkInvokeKind::RemoteCall)
    {
        // An inherited command is registered for the base class, so an object of a derived class
        // has to pass too. An object without a class passes only if the invoker has none either.
        if (own != invoker->invokeClass && (own == nullptr || !own->IsSubclassOf(invoker->invokeClass, false)))
            return false;
    }
    else if (kind == NetworkInvokeKind::ListUpdate && own != invoker->invokeClass)
    {
        return false;
    }
    // Held for the call: a handler may register further handlers.
    const scripting::Ref<NetworkInvokeHandler> handler = invoker->handler;
    // An invoker without a handler still counts as found, so the result is true though nothing ran
    // and the reader did not move.
    if (handler != nullptr)
        handler->Invoke(scripting::Ref<NetworkBehaviour>(this), reader);
    return true;
}

bool NetworkBehaviour::InvokeCommand(int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    return InvokeFromRegistry(NetworkInvokeKind::Command, hash, reader);
}

bool NetworkBehaviour::InvokeRemoteCall(int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    return InvokeFromRegistry(NetworkInvokeKind::RemoteCall, hash, reader);
}

bool NetworkBehaviour::InvokeEvent(int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    return InvokeFromRegistry(NetworkInvokeKind::EventCall, hash, reader);
}

bool NetworkBehaviour::InvokeListUpdate(int32_t hash, const scripting::Ref<NetworkDataReader>& reader)
{
    return InvokeFromRegistry(NetworkInvokeKind::ListUpdate, hash, reader);
}

// The default for a component with no synced data. An update gets a single compact 0, an initial
// snapshot gets nothing, and false is returned in both cases.
bool NetworkBehaviour::WriteState(const scripting::Ref<NetworkDataWriter>& writer, bool initial)
{
    if (!initial)
        writer->WriteCompactUInt32(0);
    return false;
}

// Takes exactly what the default WriteState wrote. The value is dropped, but it has to be consumed
// so that the reader stands at the data that follows. An override of one method needs a matching
// override of the other.
void NetworkBehaviour::ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial)
{
    if (!initial)
        reader->ReadCompactUInt32();
}

bool NetworkBehaviour::CollectObservers(NetworkConnectionSet&, bool) { return false; }
// The base accepts any connection, null included, without looking at it.
bool NetworkBehaviour::CheckObserver(NetworkPeerConnection*) { return true; }

// Finds the identity on the owning object and keeps it. The returned pointer is held by
// m_Identity, so callers use it at once and do not store it. Null is a normal result, which the
// query methods below turn into a default answer.
NetworkIdentity* NetworkBehaviour::Identity()
{
    if (m_Identity == nullptr || !Object::OperatorBool(scripting::Ref<Object>(m_Identity)))
    {
        // Dropped before the lookup, so that an object without an owner does not hand back the old
        // identity.
        m_Identity = nullptr;
        const scripting::Ref<GameObject> owner = get_gameObject();
        if (owner != nullptr)
            m_Identity = owner->GetComponent<NetworkIdentity>();
        // A failed lookup is not remembered: the next call searches again, and logs again while
        // errors are enabled.
        if (m_Identity == nullptr && NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Networked behaviour " + ClassNameOf(GetClass()) + " on " + (owner != nullptr ? owner->get_name() : std::string("(no object)")) +
                                        " has no NetworkIdentity");
    }
    return m_Identity.Get();
}

// This and the next four queries answer false without an identity, so role and authority checks
// fail closed instead of crashing.
bool NetworkBehaviour::IsServer()
{
    NetworkIdentity* identity = Identity();
    return identity != nullptr && identity->IsServer();
}

bool NetworkBehaviour::IsClient()
{
    NetworkIdentity* identity = Identity();
    return identity != nullptr && identity->IsClient();
}

bool NetworkBehaviour::IsLocalPlayer()
{
    NetworkIdentity* identity = Identity();
    return identity != nullptr && identity->IsLocalPlayer();
}

bool NetworkBehaviour::HasAuthority()
{
    NetworkIdentity* identity = Identity();
    return identity != nullptr && identity->HasAuthority();
}

bool NetworkBehaviour::LocalPlayerAuthority()
{
    NetworkIdentity* identity = Identity();
    return identity != nullptr && identity->LocalPlayerAuthority();
}

// Without an identity the id is a default one, the same value SetSyncedObject uses for no object.
NetworkObjectId NetworkBehaviour::ObjectId()
{
    NetworkIdentity* identity = Identity();
    return identity != nullptr ? identity->ObjectId() : NetworkObjectId();
}

scripting::Ref<NetworkPeerConnection> NetworkBehaviour::ConnectionToServer()
{
    NetworkIdentity* identity = Identity();
    return identity != nullptr ? identity->ConnectionToServer() : nullptr;
}

scripting::Ref<NetworkPeerConnection> NetworkBehaviour::ConnectionToClient()
{
    NetworkIdentity* identity = Identity();
    return identity != nullptr ? identity->ConnectionToClient() : nullptr;
}

int16_t NetworkBehaviour::PlayerSlotId()
{
    NetworkIdentity* identity = Identity();
    // -1 stands for no identity here; the cast gives both branches the same type.
    return identity != nullptr ? identity->PlayerSlotId() : static_cast<int16_t>(-1);
}

// Commands go from the local player's object to the server. A refused call just logs, depending on
// the log level, and returns nothing to the caller, who cannot tell that the command was not sent.
void NetworkBehaviour::SendCommand(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel, const std::string& name)
{
    if (!IsLocalPlayer())
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("Command " + name + " sent from an object that is not the local player");
        return;
    }
    const scripting::Ref<NetworkPeerConnection> connection = ConnectionToServer();
    if (connection == nullptr)
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Command " + name + " has no connection to the server");
        return;
    }
    // The message has to be closed before it is sent. This comes after the checks, so a refused
    // call leaves the writer open.
    writer->EndMessage();
    connection->SendWriter(writer, channel);
}

// The opposite direction to SendCommand: from the server's object to the ready clients. The server
// test goes through the identity, so an object without one is refused as well.
void NetworkBehaviour::SendRemoteCall(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel, const std::string& name)
{
    if (!IsServer())
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("Remote call " + name + " sent while the object is not on an active server");
        return;
    }
    writer->EndMessage();
    NetworkServerHub::BroadcastWriterToReady(get_gameObject(), writer, channel);
}

void NetworkBehaviour::SendEvent(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel, const std::string& name)
{
    // Asks the server itself and not the identity, so unlike a remote call an event does not
    // depend on this object's server role.
    if (!NetworkServerHub::Active())
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("Event " + name + " sent while no server is active");
        return;
    }
    writer->EndMessage();
    NetworkServerHub::BroadcastWriterToReady(get_gameObject(), writer, channel);
}

// The first registration of a hash wins and a later one is ignored without a log line. The kinds
// share the hashes: if 7 is registered as a command and then as an event, the event is not stored
// and InvokeEvent(7) returns false.
void NetworkBehaviour::RegisterInvoker(NetworkInvokeKind kind, const scripting::ScriptClass* invokeClass, int32_t hash,
                                       const scripting::Ref<NetworkInvokeHandler>& handler, const std::string& handlerName)
{
    std::map<int32_t, scripting::Ref<NetworkInvoker>>& registry = InvokerRegistry();
    if (registry.count(hash) != 0)
        return;
    scripting::Ref<NetworkInvoker> invoker = scripting::MakeRef<NetworkInvoker>();
    invoker->kind = kind;
    invoker->invokeClass = invokeClass;
    invoker->handler = handler;
    invoker->handlerName = handlerName;
    // Stored after its fields are filled, so a lookup does not meet a half-built invoker.
    registry.emplace(hash, invoker);
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote("Registered " + std::string(NetworkInvoker::KindName(kind)) + " handler " + handlerName + " for hash " +
                                   std::to_string(hash));
}

// The four wrappers fix the kind, which must agree with the Invoke method that will look the hash
// up: a handler registered here is reached through InvokeCommand.
void NetworkBehaviour::RegisterCommandHandler(const scripting::ScriptClass* invokeClass, int32_t hash, const scripting::Ref<NetworkInvokeHandler>& handler,
                                              const std::string& handlerName)
{
    RegisterInvoker(NetworkInvokeKind::Command, invokeClass, hash, handler, handlerName);
}

void NetworkBehaviour::RegisterRemoteCallHandler(const scripting::ScriptClass* invokeClass, int32_t hash,
                                                 const scripting::Ref<NetworkInvokeHandler>& handler, const std::string& handlerName)
{
    RegisterInvoker(NetworkInvokeKind::RemoteCall, invokeClass, hash, handler, handlerName);
}

void NetworkBehaviour::RegisterEventHandler(const scripting::ScriptClass* invokeClass, int32_t hash, const scripting::Ref<NetworkInvokeHandler>& handler,
                                            const std::string& handlerName)
{
    RegisterInvoker(NetworkInvokeKind::EventCall, invokeClass, hash, handler, handlerName);
}

void NetworkBehaviour::RegisterListHandler(const scripting::ScriptClass* invokeClass, int32_t hash, const scripting::Ref<NetworkInvokeHandler>& handler,
                                           const std::string& handlerName)
{
    RegisterInvoker(NetworkInvokeKind::ListUpdate, invokeClass, hash, handler, handlerName);
}

bool NetworkBehaviour::HasInvoker(int32_t hash) { return FindInvoker(hash) != nullptr; }

// Gives kind, class and handler, such as "Command:Player:Fire". The found flag tells an unknown
// hash apart, for which the text is empty.
std::string NetworkBehaviour::InvokerDescription(int32_t hash, bool& found)
{
    const NetworkInvoker* invoker = FindInvoker(hash);
    found = invoker != nullptr;
    if (invoker == nullptr)
        return std::string();
    return std::string(NetworkInvoker::KindName(invoker->kind)) + kInvokerSeparator + ClassNameOf(invoker->invokeClass) + kInvokerSeparator +
           invoker->handlerName;
}

// Shorter than InvokerDescription, without the class: "Command:Fire". An unknown hash gives its
// decimal text, so 42 becomes "42" and a log line still has something to show.
std::string NetworkBehaviour::HandlerName(int32_t hash)
{
    const NetworkInvoker* invoker = FindInvoker(hash);
    if (invoker == nullptr)
        return std::to_string(hash);
    return std::string(NetworkInvoker::KindName(invoker->kind)) + kInvokerSeparator + invoker->handlerName;
}

std::string NetworkBehaviour::HandlerNameWithoutPrefix(int32_t hash, const std::string& prefix)
{
    const NetworkInvoker* invoker = FindInvoker(hash);
    // The same fallback to the number as in HandlerName; the kind is not part of this text in
    // either case.
    if (invoker == nullptr)
        return std::to_string(hash);
    const std::string& name = invoker->handlerName;
    if (name.find(prefix) != std::string::npos)
        return name.substr(prefix.size() <= name.size() ? prefix.size() : name.size());
    return name;
}

void NetworkBehaviour::DumpInvokers()
{
    const std::map<int32_t, scripting::Ref<NetworkInvoker>>& registry = InvokerRegistry();
    NetworkLogLevel::WriteNote("Network invokers: " + std::to_string(registry.size()));
    // The map is ordered by key, so the lines come in rising hash order, negative hashes first.
    for (const auto& [hash, invoker] : registry)
        NetworkLogLevel::WriteNote("  " + ClassNameOf(invoker->invokeClass) + " " + invoker->handlerName + " " +
                                   NetworkInvoker::KindName(invoker->kind) + " " + std::to_string(hash));
}

// Also restarts the interval that DirtyChannel measures, so call it when the state has been sent:
// an early call both loses the waiting bits and delays the next update.
void NetworkBehaviour::ClearDirtyBits()
{
    m_LastSendTime = NetworkTimeNow();
    m_DirtyBits = 0;
}

int32_t NetworkBehaviour::DirtyChannel()
{
    // Both conditions must hold, and the time must be strictly past the interval. With an interval
    // of 0.1 and a clear at 5.0, a change at 5.02 still gives -1 at 5.05 and gives the channel at
    // 5.2. Changes made in between gather in the same bits and go out together.
    if (NetworkTimeNow() - m_LastSendTime > SyncInterval() && m_DirtyBits != 0)
        return SyncChannel();
    return -1;
}

// Compares the objects by network id and not by reference. Null, an object that fails the object
// test and an object without an identity all count as the empty id.
void NetworkBehaviour::SetSyncedObject(const scripting::Ref<GameObject>& newObject, scripting::Ref<GameObject>& objectField, uint32_t dirtyBit,
                                       NetworkObjectId& idField)
{
    NetworkObjectId newId;
    if (Object::OperatorBool(scripting::Ref<Object>(newObject)))
    {
        const scripting::Ref<NetworkIdentity> identity = newObject->GetComponent<NetworkIdentity>();
        if (identity != nullptr)
        {
            newId = identity->ObjectId();
            // A warning and no refusal: the assignment goes on with the empty id.
            if (newId.IsEmpty() && NetworkLogLevel::WarningsEnabled())
                NetworkLogLevel::WriteWarning("SetSyncedObject: " + newObject->get_name() + " has not been spawned yet");
        }
    }
    NetworkObjectId oldId;
    if (Object::OperatorBool(scripting::Ref<Object>(objectField)))
    {
        // An object held without an identity counts as no object.
        const scripting::Ref<NetworkIdentity> identity = objectField->GetComponent<NetworkIdentity>();
        if (identity != nullptr)
            oldId = identity->ObjectId();
    }
    // With equal ids both fields and the dirty bits are left as they are, so nothing new is sent.
    if (newId == oldId)
        return;
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote("SetSyncedObject " + ClassNameOf(GetClass()) + " bit " + std::to_string(dirtyBit) + " " + oldId.ToString() + " -> " +
                                   newId.ToString());
    SetDirtyBits(dirtyBit);
    // The object and its id are replaced together, so that idField holds the id that objectField
    // had when it was assigned.
    objectField = newObject;
    idField = newId;
}

// Returns whether the value changed. An equal value sets no dirty bit, so assigning the same text
// again and again costs no traffic.
bool NetworkBehaviour::AssignSyncedValue(const std::string& value, std::string& field, uint32_t dirtyBit)
{
    if (value == field)
        return false;
    // Logged before the field is overwritten, while the old text is still there.
    if (NetworkLogLevel::IsDeveloperLevel())
        LogSyncedAssignment(field, value, dirtyBit);
    MarkDirtyBits(dirtyBit);
    field = value;
    return true;
}

void NetworkBehaviour::LogSyncedAssignment(const std::string& oldText, const std::string& newText, uint32_t dirtyBit)
{
    NetworkLogLevel::WriteNote("Synced value of " + ClassNameOf(GetClass()) + " bit " + std::to_string(dirtyBit) + " changed from " + oldText + " to " +
                               newText);
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkInvoker, kNetworkingAssembly, kNetworkingNamespace, "NetworkInvoker")
{
    using QuarnEngine::Networking::NetworkInvoker;
    // Just the name and the handler are registered as fields; the kind and the class stay on the
    // C++ side.
    c.Field("handlerName", &NetworkInvoker::handlerName).Field("handler", &NetworkInvoker::handler);
}

// The quoted names are given separately from the C++ identifiers, so renaming a method here does
// not rename what is registered.
SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkBehaviour, kNetworkingAssembly, kNetworkingNamespace, "NetworkBehaviour")
{
    using QuarnEngine::Networking::NetworkBehaviour;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&NetworkBehaviour::InvokeCommand>("InvokeCommand").Method<&NetworkBehaviour::InvokeRemoteCall>("InvokeRemoteCall");
    c.Method<&NetworkBehaviour::InvokeEvent>("InvokeEvent").Method<&NetworkBehaviour::InvokeListUpdate>("InvokeListUpdate");
    c.Method<&NetworkBehaviour::WriteState>("WriteState").Method<&NetworkBehaviour::ReadState>("ReadState");
    c.Property<&NetworkBehaviour::IsServer>("IsServer").Property<&NetworkBehaviour::IsClient>("IsClient");
    c.Property<&NetworkBehaviour::IsLocalPlayer>("IsLocalPlayer").Property<&NetworkBehaviour::HasAuthority>("HasAuthority");
    c.Property<&NetworkBehaviour::DirtyBits>("DirtyBits");
    c.Method<&NetworkBehaviour::SendCommand>("SendCommand").Method<&NetworkBehaviour::SendRemoteCall>("SendRemoteCall");
    c.Method<&NetworkBehaviour::SendEvent>("SendEvent").Method<&NetworkBehaviour::HasInvoker>("HasInvoker");
    c.Method<&NetworkBehaviour::HandlerName>("HandlerName").Method<&NetworkBehaviour::DumpInvokers>("DumpInvokers");
    c.Method<&NetworkBehaviour::SetDirtyBits>("SetDirtyBits").Method<&NetworkBehaviour::MarkDirtyBits>("MarkDirtyBits").Method<&NetworkBehaviour::ClearDirtyBits>("ClearDirtyBits");
    c.Method<&NetworkBehaviour::DirtyChannel>("DirtyChannel");
}
