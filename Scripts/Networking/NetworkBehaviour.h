#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Networking/NetworkIds.h"
#include "Scripts/Networking/NetworkLogLevel.h"

namespace scripting
{
class ScriptClass;
}

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::Networking
{
class NetworkBehaviour;
class NetworkDataReader;
class NetworkDataWriter;
class NetworkIdentity;
class NetworkPeerConnection;

enum class NetworkInvokeKind : int32_t
{
    Command = 0,
    RemoteCall = 1,
    EventCall = 2,
    ListUpdate = 3,
};

using NetworkInvokeHandler = scripting::Delegate<void(scripting::Ref<NetworkBehaviour>, scripting::Ref<NetworkDataReader>)>;

// One registered handler: its kind, the behaviour class that registered it, and the handler with the
// name of the method it stands for.
class NetworkInvoker final : public scripting::ScriptObject
{
public:
    NetworkInvokeKind kind = NetworkInvokeKind::Command;
    const scripting::ScriptClass* invokeClass = nullptr;
    scripting::Ref<NetworkInvokeHandler> handler;
    std::string handlerName;

    static const char* KindName(NetworkInvokeKind kind);
};

// The observers a behaviour collects for its object (CollectObservers fills it).
using NetworkConnectionSet = std::set<NetworkPeerConnection*>;

// The base of every networked script component: the way to its object's identity, the send paths
// of commands, remote calls and events, the class-wide registry that finds the handler of a received
// invocation by its name hash, and the dirty bits that decide when the component's state is sent.
class NetworkBehaviour : public ScriptBehaviour
{
public:
    NetworkBehaviour();
    ~NetworkBehaviour() override;

    // Registry lookups; false for an unknown hash, another kind, or (commands, remote calls) a class
    // that is not the registering one or derived from it, (list updates) not exactly it.
    virtual bool InvokeCommand(int32_t hash, const scripting::Ref<NetworkDataReader>& reader);
    virtual bool InvokeRemoteCall(int32_t hash, const scripting::Ref<NetworkDataReader>& reader);
    virtual bool InvokeEvent(int32_t hash, const scripting::Ref<NetworkDataReader>& reader);
    virtual bool InvokeListUpdate(int32_t hash, const scripting::Ref<NetworkDataReader>& reader);
    // The default writes nothing for an initial state and an empty dirty mask (one zero byte)
    // otherwise; both report no data. ReadState reads back what the default wrote.
    virtual bool WriteState(const scripting::Ref<NetworkDataWriter>& writer, bool initial);
    virtual void ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial);
    virtual void HandleBeforeClientStart() {}
    virtual void HandleNetworkDestroy() {}
    virtual void HandleServerStart() {}
    virtual void HandleClientStart() {}
    virtual void HandleLocalPlayerStart() {}
    virtual void HandleAuthorityStart() {}
    // False: the identity's own observer rule applies.
    virtual bool CollectObservers(NetworkConnectionSet& connections, bool initialize);
    virtual void HandleLocalVisibility(bool) {}
    virtual bool CheckObserver(NetworkPeerConnection* connection);
    virtual int32_t SyncChannel() { return 0; }
    virtual float SyncInterval() { return 0.1f; }

    // Through the identity of the game object; without one an error is logged and the answer is the
    // type's empty value.
    bool IsServer();
    bool IsClient();
    bool IsLocalPlayer();
    bool HasAuthority();
    bool LocalPlayerAuthority();
    NetworkObjectId ObjectId();
    scripting::Ref<NetworkPeerConnection> ConnectionToServer();
    scripting::Ref<NetworkPeerConnection> ConnectionToClient();
    int16_t PlayerSlotId();
    uint32_t DirtyBits() const { return m_DirtyBits; }
    float LastSendTime() const { return m_LastSendTime; }
    // The identity, fetched from the game object when not cached yet; null without one.
    NetworkIdentity* Identity();

    // The writer holds a message begun with BeginMessage and its payload; the name is for the log.
    void SendCommand(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel, const std::string& name);
    void SendRemoteCall(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel, const std::string& name);
    void SendEvent(const scripting::Ref<NetworkDataWriter>& writer, int32_t channel, const std::string& name);

    // The first registration of a hash wins, whatever its kind.
    static void RegisterCommandHandler(const scripting::ScriptClass* invokeClass, int32_t hash, const scripting::Ref<NetworkInvokeHandler>& handler,
                                       const std::string& handlerName);
    static void RegisterRemoteCallHandler(const scripting::ScriptClass* invokeClass, int32_t hash, const scripting::Ref<NetworkInvokeHandler>& handler,
                                          const std::string& handlerName);
    static void RegisterEventHandler(const scripting::ScriptClass* invokeClass, int32_t hash, const scripting::Ref<NetworkInvokeHandler>& handler,
                                     const std::string& handlerName);
    static void RegisterListHandler(const scripting::ScriptClass* invokeClass, int32_t hash, const scripting::Ref<NetworkInvokeHandler>& handler,
                                    const std::string& handlerName);
    static bool HasInvoker(int32_t hash);
    // "kind:class:method"; empty without an invoker (found tells the two apart).
    static std::string InvokerDescription(int32_t hash, bool& found);
    static std::string HandlerName(int32_t hash);
    static std::string HandlerNameWithoutPrefix(int32_t hash, const std::string& prefix);
    static std::string CommandName(int32_t hash) { return HandlerNameWithoutPrefix(hash, "Cmd"); }
    static std::string RemoteCallName(int32_t hash) { return HandlerNameWithoutPrefix(hash, "Rpc"); }
    static std::string EventName(int32_t hash) { return HandlerNameWithoutPrefix(hash, "Event"); }
    static std::string ListName(int32_t hash) { return HandlerNameWithoutPrefix(hash, "List"); }
    static void DumpInvokers();

    void SetDirtyBits(uint32_t mask) { m_DirtyBits |= mask; }
    // The script-side name of the same: ORs the mask into the dirty bits, nothing else.
    void MarkDirtyBits(uint32_t mask) { m_DirtyBits |= mask; }
    void ClearDirtyBits();
    // The channel whose send is due, or -1.
    int32_t DirtyChannel();
    // Keeps a reference to another networked object in step with its object id.
    void SetSyncedObject(const scripting::Ref<GameObject>& newObject, scripting::Ref<GameObject>& objectField, uint32_t dirtyBit,
                         NetworkObjectId& idField);

    // Assigns a synchronised reference field when the value differs from the field's, and marks the
    // field's bit dirty. A null value raises System.NullReferenceException before anything changes.
    template<class T>
    bool AssignSyncedValue(const scripting::Ref<T>& value, scripting::Ref<T>& field, uint32_t dirtyBit)
    {
        if (value == nullptr)
            throw System::NullReferenceException("AssignSyncedValue: the new value is null");
        if (SyncedValuesEqual(value, field))
            return false;
        if (NetworkLogLevel::IsDeveloperLevel())
            LogSyncedAssignment(SyncedValueText(field), SyncedValueText(value), dirtyBit);
        MarkDirtyBits(dirtyBit);
        field = value;
        return true;
    }
    // The text form for fields of text.
    bool AssignSyncedValue(const std::string& value, std::string& field, uint32_t dirtyBit);

private:
    template<class T>
    static bool SyncedValuesEqual(const scripting::Ref<T>& value, const scripting::Ref<T>& field)
    {
        if constexpr (requires(T& object, const scripting::Value& other) { object.EqualsObject(other); })
            return value->EqualsObject(scripting::Value(scripting::Ref<scripting::ScriptObject>(field)));
        else
            return value.Get() == field.Get();
    }
    template<class T>
    static std::string SyncedValueText(const scripting::Ref<T>& value)
    {
        if (value == nullptr)
            return std::string();
        if constexpr (requires(T& object) { { object.ToString() } -> std::convertible_to<std::string>; })
            return value->ToString();
        else
            return scripting::Value(scripting::Ref<scripting::ScriptObject>(value)).ToString();
    }
    void LogSyncedAssignment(const std::string& oldText, const std::string& newText, uint32_t dirtyBit);
    bool InvokeFromRegistry(NetworkInvokeKind kind, int32_t hash, const scripting::Ref<NetworkDataReader>& reader);
    static void RegisterInvoker(NetworkInvokeKind kind, const scripting::ScriptClass* invokeClass, int32_t hash,
                                const scripting::Ref<NetworkInvokeHandler>& handler, const std::string& handlerName);

    uint32_t m_DirtyBits = 0;
    float m_LastSendTime = 0.0f;
    // The identity lets its behaviours go when it is destroyed, which ends the pair's references.
    scripting::Ref<NetworkIdentity> m_Identity;
};
} // namespace QuarnEngine::Networking
