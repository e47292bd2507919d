#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

// The value types and the attribute of the legacy multiplayer layer's script side.
namespace QuarnEngine
{
// Marks a script method as a remote procedure: only such methods run when a call arrives.
class RPC : public System::Attribute
{
};

// A player by index: -1 no player, -2 the server behind the proxy.
struct NetworkPlayer
{
    int32_t m_Index = -1;

    // Own player: this peer's local address, port and GUID; others: those of the player list.
    std::string get_ipAddress() const;
    int32_t get_port() const;
    std::string get_guid() const;
    std::string get_externalIP() const;
    int32_t get_externalPort() const;
    static NetworkPlayer get_unassigned() { return NetworkPlayer{}; }
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const { return m_Index; }
    std::string ToString() const { return std::to_string(m_Index); }
};

// A network view's identity: level prefix, number and kind (1 scene, 0 allocated).
struct NetworkViewID
{
    int32_t m_LevelPrefix = 0;
    int32_t m_ID = 0;
    int32_t m_Type = 0;

    static NetworkViewID get_unassigned();
    bool get_isMine() const;
    NetworkPlayer get_owner() const;
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const { return m_LevelPrefix ^ m_ID ^ m_Type; }
    std::string ToString() const;
};

// What a remote call, a state and an instantiation tell their scripts about the message.
struct NetworkMessageInfo
{
    double m_TimeStamp = -1.0;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    double get_timestamp() const { return m_TimeStamp; }
    NetworkPlayer get_sender() const { return m_Sender; }
    NetworkViewID get_viewID() const { return m_ViewID; }
};

// What a server start or a connect answers (0 on success).
enum class NetworkConnectionError : int32_t
{
    InternalDirectConnectFailed = -5,
    EmptyConnectTarget = -4,
    IncorrectParameters = -3,
    SocketFailure = -2,
    AlreadyConnectedToAnotherServer = -1,
    NoError = 0,
    ConnectionFailed = 15,
    AlreadyConnectedToThisServer = 16,
    ServerFull = 18,
    PublicKeyMismatch = 21,
    Banned = 22,
    InvalidPassword = 23,
    NatTargetNotConnected = 69,
    NatTargetConnectionLost = 71,
    NatPunchthroughFailed = 73,
};

// Why a connection ended.
enum class NetworkDisconnection : int32_t
{
    Closed = 19,
    ConnectionLost = 20,
};

enum class NetworkPeerType : int32_t
{
    Disconnected = 0,
    Server = 1,
    Client = 2,
    Connecting = 3,
};

// The master-server client's events.
enum class MasterServerEvent : int32_t
{
    EmptyGameType = 0,
    EmptyGameName = 1,
    NoServerRunning = 2,
    RegistrationSucceeded = 3,
    HostListReceived = 4,
};

enum class NetworkLogLevel : int32_t
{
    Off = 0,
    Informational = 1,
    Full = 2,
};

// The network view component: its view ID and, through it, whether this peer owns it.
class NetworkView : public Behaviour
{
public:
    NetworkViewID get_viewID();
    bool get_isMine() { return get_viewID().get_isMine(); }
    NetworkPlayer get_owner() { return get_viewID().get_owner(); }
};

class GameObject;
class Object;

// One host of the master server's list.
class HostData : public scripting::ScriptObject
{
public:
    bool useNat = false;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    scripting::Ref<scripting::Array<std::string>> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// The legacy multiplayer layer's peer: server start, connect, players, instantiation and destruction
// on every peer, buffered calls and the layer's settings.
class Network
{
public:
    static NetworkConnectionError InitializeServer(int32_t connections, int32_t listenPort, bool useNat);
    static void set_incomingPassword(const std::string& password);
    static void set_logLevel(NetworkLogLevel level);
    static void InitializeSecurity();
    static NetworkConnectionError Connect(const std::string& ip, int32_t remotePort, const std::string& password);
    static NetworkConnectionError Connect(const std::string& ip, int32_t remotePort) { return Connect(ip, remotePort, std::string()); }
    static void Disconnect(int32_t timeout);
    static void Disconnect() { Disconnect(200); }
    static void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification);
    static NetworkPlayer get_player();
    // A new array of the connections' players, in the manager's order (a client's holds the server).
    static scripting::Ref<scripting::Array<NetworkPlayer>> get_connections();
    static scripting::Ref<Object> Instantiate(const scripting::Ref<Object>& prefab, Vector3 position, Quaternion rotation, int32_t group);
    static void Destroy(NetworkViewID viewID);
    // Nothing for a null or destroyed game object; by its NetworkView's ID when it has a live one;
    // otherwise an error in the log.
    static void Destroy(const scripting::Ref<GameObject>& gameObject);
    static void DestroyPlayerObjects(NetworkPlayer player);
    static void RemoveRPCs(NetworkPlayer player);
    static void RemoveRPCs(NetworkViewID viewID);
    static bool get_isClient();
    static bool get_isServer();
    static NetworkPeerType get_peerType();
    static void SetLevelPrefix(int32_t prefix);
    static int32_t GetLastPing(NetworkPlayer player);
    static int32_t GetAveragePing(NetworkPlayer player);
    static float get_sendRate();
    static void set_sendRate(float rate);
    static bool get_isMessageQueueRunning();
    static void set_isMessageQueueRunning(bool running);
    static double get_time();
    static int32_t get_minimumAllocatableViewIDs();
    static void set_minimumAllocatableViewIDs(int32_t minimum);
    static bool HavePublicAddress();
    static int32_t get_maxConnections();
    static void set_maxConnections(int32_t connections);
};

// The master-server client: its address, host registration and host lists.
class MasterServer
{
public:
    static std::string get_ipAddress();
    static void set_ipAddress(const std::string& address);
    static int32_t get_port();
    static void set_port(int32_t port);
    static void RequestHostList(const std::string& gameType);
    // A new array with one record per received host, empty until a list has arrived.
    static scripting::Ref<scripting::Array<scripting::Ref<HostData>>> PollHostList();
    static void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    static void RegisterHost(const std::string& gameType, const std::string& gameName) { RegisterHost(gameType, gameName, std::string()); }
    static void UnregisterHost();
    static void ClearHostList();
    static int32_t get_updateRate();
    static void set_updateRate(int32_t rate);
    static bool get_dedicatedServer();
    static void set_dedicatedServer(bool dedicated);
};
} // namespace QuarnEngine
