#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The legacy peer-to-peer network layer and its master-server client from state machines: servers and
// connections, the settings, players and pings, the peer's role, objects on every peer, buffered calls,
// host registration and host lists, and the machine's last network message.
namespace Quarn::StateMachine::Actions
{
// The address MasterServerSetProperties and NetworkConnect start with: this machine.
inline constexpr const char* kDefaultNetworkAddress = "127.0.0.1";

// The name texts of the codes (decimal text for a code without a name).
std::string NetworkConnectionErrorName(int32_t code);
std::string NetworkDisconnectionName(int32_t code);

#define NETWORK_HOST_DATA_FIELDS(FIELD)                                   \
    FIELD(public, scripting::Ref<FsmBool>, natRequired, , FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmString>, gameType, , FSM_RESULT)      \
    FIELD(public, scripting::Ref<FsmString>, gameName, , FSM_RESULT)      \
    FIELD(public, scripting::Ref<FsmInteger>, connectedPlayers, , FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmInteger>, playerLimit, , FSM_RESULT)  \
    FIELD(public, scripting::Ref<FsmString>, ipAddress, , FSM_RESULT)     \
    FIELD(public, scripting::Ref<FsmInteger>, port, , FSM_RESULT)         \
    FIELD(public, scripting::Ref<FsmBool>, passwordProtected, , FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmString>, comment, , FSM_RESULT)       \
    FIELD(public, scripting::Ref<FsmString>, guid, , FSM_RESULT)

#define NETWORK_PLAYER_PROPERTY_FIELDS(FIELD)                              \
    FIELD(public, scripting::Ref<FsmString>, ipAddress, , FSM_RESULT)      \
    FIELD(public, scripting::Ref<FsmInteger>, port, , FSM_RESULT)          \
    FIELD(public, scripting::Ref<FsmString>, guid, , FSM_RESULT)           \
    FIELD(public, scripting::Ref<FsmString>, externalIPAddress, , FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmInteger>, externalPort, , FSM_RESULT)

#define NETWORK_ONCE_ACTION(Type, FIELDS)             \
    class Type : public FsmAction                     \
    {                                                 \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);          \
        FSM_ONCE_ACTION_OPS                           \
    };

#define NETWORK_EVERY_FRAME_ACTION(Type, FIELDS)      \
    class Type : public FsmAction                     \
    {                                                 \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);          \
        FSM_EVERY_FRAME_ACTION_OPS                    \
    };

// Master server
#define MASTER_SERVER_CLEAR_HOST_LIST_FIELDS(FIELD)
NETWORK_ONCE_ACTION(MasterServerClearHostList, MASTER_SERVER_CLEAR_HOST_LIST_FIELDS)

#define MASTER_SERVER_GET_HOST_COUNT_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmInteger>, hostCount, , FSM_RESULT)
NETWORK_ONCE_ACTION(MasterServerGetHostCount, MASTER_SERVER_GET_HOST_COUNT_FIELDS)

#define MASTER_SERVER_GET_HOST_DATA_FIELDS(FIELD)                      \
    FIELD(public, scripting::Ref<FsmInteger>, hostIndex, , FSM_REQUIRED) \
    NETWORK_HOST_DATA_FIELDS(FIELD)
NETWORK_ONCE_ACTION(MasterServerGetHostData, MASTER_SERVER_GET_HOST_DATA_FIELDS)

#define MASTER_SERVER_GET_NEXT_HOST_DATA_FIELDS(FIELD)                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, loopEvent, )           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishedEvent, )       \
    FIELD(public, scripting::Ref<FsmInteger>, index, , FSM_RESULT)      \
    NETWORK_HOST_DATA_FIELDS(FIELD)                                     \
    FIELD(private, int32_t, nextItemIndex, 0)
NETWORK_ONCE_ACTION(MasterServerGetNextHostData, MASTER_SERVER_GET_NEXT_HOST_DATA_FIELDS)

#define MASTER_SERVER_GET_PROPERTIES_FIELDS(FIELD)                         \
    FIELD(public, scripting::Ref<FsmString>, ipAddress, , FSM_RESULT)      \
    FIELD(public, scripting::Ref<FsmInteger>, port, , FSM_RESULT)          \
    FIELD(public, scripting::Ref<FsmInteger>, updateRate, , FSM_RESULT)    \
    FIELD(public, scripting::Ref<FsmBool>, dedicatedServer, , FSM_RESULT)  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, dedicatedServerEvent, )   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notDedicatedServerEvent, )
NETWORK_ONCE_ACTION(MasterServerGetProperties, MASTER_SERVER_GET_PROPERTIES_FIELDS)

#define MASTER_SERVER_SET_PROPERTIES_FIELDS(FIELD)                    \
    FIELD(public, scripting::Ref<FsmString>, ipAddress, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmInteger>, port, , FSM_REQUIRED)   \
    FIELD(public, scripting::Ref<FsmInteger>, updateRate, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmBool>, dedicatedServer, , FSM_REQUIRED)
NETWORK_ONCE_ACTION(MasterServerSetProperties, MASTER_SERVER_SET_PROPERTIES_FIELDS)

#define MASTER_SERVER_REGISTER_HOST_FIELDS(FIELD)                      \
    FIELD(public, scripting::Ref<FsmString>, gameTypeName, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmString>, gameName, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmString>, comment, )
NETWORK_ONCE_ACTION(MasterServerRegisterHost, MASTER_SERVER_REGISTER_HOST_FIELDS)

#define MASTER_SERVER_UNREGISTER_HOST_FIELDS(FIELD)
NETWORK_ONCE_ACTION(MasterServerUnregisterHost, MASTER_SERVER_UNREGISTER_HOST_FIELDS)

#define MASTER_SERVER_REQUEST_HOST_LIST_FIELDS(FIELD)                   \
    FIELD(public, scripting::Ref<FsmString>, gameTypeName, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, hostListArrivedEvent, )

class MasterServerRequestHostList : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MasterServerRequestHostList, MASTER_SERVER_REQUEST_HOST_LIST_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

// Connections and servers
#define NETWORK_CONNECT_FIELDS(FIELD)                                   \
    FIELD(public, scripting::Ref<FsmString>, remoteIP, , FSM_REQUIRED)  \
    FIELD(public, scripting::Ref<FsmInteger>, remotePort, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmString>, password, )                \
    FIELD(public, scripting::Ref<FsmNamedEvent>, errorEvent, )          \
    FIELD(public, scripting::Ref<FsmString>, errorString, , FSM_RESULT)
NETWORK_ONCE_ACTION(NetworkConnect, NETWORK_CONNECT_FIELDS)

#define NETWORK_DISCONNECT_FIELDS(FIELD)
NETWORK_ONCE_ACTION(NetworkDisconnect, NETWORK_DISCONNECT_FIELDS)

#define NETWORK_CLOSE_CONNECTION_FIELDS(FIELD)                             \
    FIELD(public, scripting::Ref<FsmInteger>, connectionIndex, )           \
    FIELD(public, scripting::Ref<FsmString>, connectionGUID, )             \
    FIELD(public, bool, sendDisconnectionNotification, true)
NETWORK_ONCE_ACTION(NetworkCloseConnection, NETWORK_CLOSE_CONNECTION_FIELDS)

#define LAUNCH_SERVER_FIELDS(FIELD)                                      \
    FIELD(public, scripting::Ref<FsmInteger>, connections, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmInteger>, listenPort, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmString>, incomingPassword, )         \
    FIELD(public, scripting::Ref<FsmBool>, useNat, )                     \
    FIELD(public, scripting::Ref<FsmBool>, useSecurityLayer, )           \
    FIELD(public, scripting::Ref<FsmBool>, runInBackground, )            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, errorEvent, )           \
    FIELD(public, scripting::Ref<FsmString>, errorString, , FSM_RESULT)
NETWORK_ONCE_ACTION(LaunchServer, LAUNCH_SERVER_FIELDS)
NETWORK_ONCE_ACTION(StartServer, LAUNCH_SERVER_FIELDS)

// Players and connections
#define NETWORK_GET_CONNECTED_PLAYER_COUNT_FIELDS(FIELD)                  \
    FIELD(public, scripting::Ref<FsmInteger>, connectionsCount, , FSM_RESULT) \
    FIELD(public, bool, everyFrame, true)
NETWORK_EVERY_FRAME_ACTION(NetworkGetConnectedPlayerCount, NETWORK_GET_CONNECTED_PLAYER_COUNT_FIELDS)

#define NETWORK_GET_CONNECTED_PLAYER_PROPERTIES_FIELDS(FIELD)            \
    FIELD(public, scripting::Ref<FsmInteger>, connectionIndex, , FSM_REQUIRED) \
    NETWORK_PLAYER_PROPERTY_FIELDS(FIELD)
NETWORK_ONCE_ACTION(NetworkGetConnectedPlayerProperties, NETWORK_GET_CONNECTED_PLAYER_PROPERTIES_FIELDS)

#define NETWORK_GET_NEXT_CONNECTED_PLAYER_PROPERTIES_FIELDS(FIELD)      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, loopEvent, )           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishedEvent, )       \
    FIELD(public, scripting::Ref<FsmInteger>, index, , FSM_RESULT)      \
    NETWORK_PLAYER_PROPERTY_FIELDS(FIELD)                               \
    FIELD(private, int32_t, nextItemIndex, 0)
NETWORK_ONCE_ACTION(NetworkGetNextConnectedPlayerProperties, NETWORK_GET_NEXT_CONNECTED_PLAYER_PROPERTIES_FIELDS)

#define NETWORK_GET_LOCAL_PLAYER_PROPERTIES_FIELDS(FIELD) NETWORK_PLAYER_PROPERTY_FIELDS(FIELD)
NETWORK_ONCE_ACTION(NetworkGetLocalPlayerProperties, NETWORK_GET_LOCAL_PLAYER_PROPERTIES_FIELDS)

#define NETWORK_GET_MESSAGE_PLAYER_PROPERTIES_FIELDS(FIELD) NETWORK_PLAYER_PROPERTY_FIELDS(FIELD)
NETWORK_ONCE_ACTION(NetworkGetMessagePlayerProperties, NETWORK_GET_MESSAGE_PLAYER_PROPERTIES_FIELDS)

#define NETWORK_PING_FIELDS(FIELD, result)                                 \
    FIELD(public, scripting::Ref<FsmInteger>, playerIndex, , FSM_REQUIRED) \
    FIELD(public, bool, cachePlayerReference, true)                        \
    FIELD(public, scripting::Ref<FsmInteger>, result, , FSM_RESULT)        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, playerNotFoundEvent, )    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, playerFoundEvent, )       \
    FIELD(public, bool, everyFrame, false)                                 \
    FIELD(private, QuarnEngine::NetworkPlayer, cachedPlayer, )
#define NETWORK_GET_AVERAGE_PING_FIELDS(FIELD) NETWORK_PING_FIELDS(FIELD, averagePing)
#define NETWORK_GET_LAST_PING_FIELDS(FIELD) NETWORK_PING_FIELDS(FIELD, lastPing)
NETWORK_EVERY_FRAME_ACTION(NetworkGetAveragePing, NETWORK_GET_AVERAGE_PING_FIELDS)
NETWORK_EVERY_FRAME_ACTION(NetworkGetLastPing, NETWORK_GET_LAST_PING_FIELDS)

// Peer state and settings
#define NETWORK_IS_CLIENT_FIELDS(FIELD)                              \
    FIELD(public, scripting::Ref<FsmBool>, isClient, , FSM_RESULT)   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isClientEvent, )    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNotClientEvent, )
NETWORK_ONCE_ACTION(NetworkIsClient, NETWORK_IS_CLIENT_FIELDS)

#define NETWORK_IS_SERVER_FIELDS(FIELD)                              \
    FIELD(public, scripting::Ref<FsmBool>, isServer, , FSM_RESULT)   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isServerEvent, )    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNotServerEvent, )
NETWORK_ONCE_ACTION(NetworkIsServer, NETWORK_IS_SERVER_FIELDS)

#define NETWORK_SEND_PEER_TYPE_EVENT_FIELDS(FIELD)                     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, disconnectedEvent, )  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, serverEvent, )        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, clientEvent, )        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, connectingEvent, )    \
    FIELD(public, bool, everyFrame, false)
NETWORK_EVERY_FRAME_ACTION(NetworkSendPeerTypeEvent, NETWORK_SEND_PEER_TYPE_EVENT_FIELDS)

#define NETWORK_HAVE_PUBLIC_IP_ADDRESS_FIELDS(FIELD)                  \
    FIELD(public, scripting::Ref<FsmBool>, hasPublicIP, , FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, publicIpEvent, )     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, noPublicIpEvent, )
NETWORK_ONCE_ACTION(NetworkHavePublicIpAddress, NETWORK_HAVE_PUBLIC_IP_ADDRESS_FIELDS)

#define NETWORK_GET_IS_MESSAGE_QUEUE_RUNNING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmBool>, isMessageQueueRunning, , FSM_RESULT)
NETWORK_ONCE_ACTION(NetworkGetIsMessageQueueRunning, NETWORK_GET_IS_MESSAGE_QUEUE_RUNNING_FIELDS)

#define NETWORK_SET_IS_MESSAGE_QUEUE_RUNNING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmBool>, isMessageQueueRunning, , FSM_REQUIRED)
NETWORK_ONCE_ACTION(NetworkSetIsMessageQueueRunning, NETWORK_SET_IS_MESSAGE_QUEUE_RUNNING_FIELDS)

#define NETWORK_GET_MAXIMUM_CONNECTIONS_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmInteger>, maxConnections, , FSM_RESULT)
NETWORK_ONCE_ACTION(NetworkGetMaximumConnections, NETWORK_GET_MAXIMUM_CONNECTIONS_FIELDS)

#define NETWORK_SET_MAXIMUM_CONNECTIONS_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmInteger>, maxConnections, , FSM_REQUIRED)

class NetworkSetMaximumConnections : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(NetworkSetMaximumConnections, NETWORK_SET_MAXIMUM_CONNECTIONS_FIELDS);
    FSM_ONCE_ACTION_OPS
    std::string ProblemText() override;
};

#define NETWORK_GET_MINIMUM_ALLOCATABLE_VIEW_IDS_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmInteger>, minimumViewIDs, , FSM_RESULT)
NETWORK_ONCE_ACTION(NetworkGetMinimumAllocatableViewIDs, NETWORK_GET_MINIMUM_ALLOCATABLE_VIEW_IDS_FIELDS)

#define NETWORK_SET_MINIMUM_ALLOCATABLE_VIEW_IDS_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmInteger>, minimumViewIDs, , FSM_REQUIRED)
NETWORK_ONCE_ACTION(NetworkSetMinimumAllocatableViewIDs, NETWORK_SET_MINIMUM_ALLOCATABLE_VIEW_IDS_FIELDS)

#define NETWORK_GET_SEND_RATE_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmFloat>, sendRate, , FSM_RESULT)
NETWORK_ONCE_ACTION(NetworkGetSendRate, NETWORK_GET_SEND_RATE_FIELDS)

#define NETWORK_SET_SEND_RATE_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmFloat>, sendRate, , FSM_REQUIRED)
NETWORK_ONCE_ACTION(NetworkSetSendRate, NETWORK_SET_SEND_RATE_FIELDS)

#define NETWORK_GET_TIME_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmFloat>, networkTime, , FSM_RESULT)
NETWORK_ONCE_ACTION(NetworkGetTime, NETWORK_GET_TIME_FIELDS)

#define NETWORK_SET_LEVEL_PREFIX_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmInteger>, levelPrefix, , FSM_REQUIRED)
NETWORK_ONCE_ACTION(NetworkSetLevelPrefix, NETWORK_SET_LEVEL_PREFIX_FIELDS)

#define NETWORK_SET_LOG_LEVEL_FIELDS(FIELD) FIELD(public, QuarnEngine::NetworkLogLevel, logLevel, QuarnEngine::NetworkLogLevel::Off)
NETWORK_ONCE_ACTION(NetworkSetLogLevel, NETWORK_SET_LOG_LEVEL_FIELDS)

// The last network message
#define NETWORK_GET_DISCONNECTION_INFO_FIELDS(FIELD)                          \
    FIELD(public, scripting::Ref<FsmString>, disconnectionLabel, , FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, lostConnectionEvent, )       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, closedConnectionEvent, )
NETWORK_ONCE_ACTION(NetworkGetDisconnectionInfo, NETWORK_GET_DISCONNECTION_INFO_FIELDS)

#define NETWORK_GET_CONNECTION_ERROR_FIELDS(FIELD)                          \
    FIELD(public, scripting::Ref<FsmString>, errorLabel, , FSM_RESULT)      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, noErrorEvent, )            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, rsaKeyMismatchEvent, )     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, wrongPasswordEvent, )      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, connectionFailedEvent, )   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, serverFullEvent, )         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, bannedEvent, )             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, alreadyConnectedEvent, )   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, connectedToOtherServerEvent, ) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, networkInitFailedEvent, )  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, incorrectParametersEvent, ) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, noHostTargetEvent, )       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, internalConnectFailedEvent, ) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, natTargetNotConnectedEvent, ) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, natTargetLostEvent, )      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, natPunchthroughFailedEvent, )
NETWORK_ONCE_ACTION(NetworkGetConnectionError, NETWORK_GET_CONNECTION_ERROR_FIELDS)

// Objects on every peer
#define NETWORK_CREATE_GAME_OBJECT_FIELDS(FIELD)                             \
    FIELD(public, scripting::Ref<FsmGameObject>, prefab, , FSM_REQUIRED)     \
    FIELD(public, scripting::Ref<FsmGameObject>, spawnPoint, )               \
    FIELD(public, scripting::Ref<FsmVector3>, position, )                    \
    FIELD(public, scripting::Ref<FsmVector3>, rotation, )                    \
    FIELD(public, scripting::Ref<FsmGameObject>, storeObject, , FSM_RESULT)  \
    FIELD(public, scripting::Ref<FsmInteger>, networkGroup, )
NETWORK_ONCE_ACTION(NetworkCreateGameObject, NETWORK_CREATE_GAME_OBJECT_FIELDS)

#define NETWORK_DESTROY_FIELDS(FIELD)                                          \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmBool>, removeRPCs, )

class NetworkDestroy : public CachedComponentAction<QuarnEngine::NetworkView>
{
    SCRIPT_DECLARE_FIELDS(NetworkDestroy, NETWORK_DESTROY_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define REMOVE_RPC_CALLS_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)

class RemoveRpcCalls : public CachedComponentAction<QuarnEngine::NetworkView>
{
    SCRIPT_DECLARE_FIELDS(RemoveRpcCalls, REMOVE_RPC_CALLS_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define NETWORK_VIEW_IS_MINE_FIELDS(FIELD)                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmBool>, isMine, , FSM_RESULT)               \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isMineEvent, )                \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNotMineEvent, )             \
    FIELD(private, scripting::Ref<QuarnEngine::NetworkView>, networkView, )
NETWORK_ONCE_ACTION(NetworkViewIsMine, NETWORK_VIEW_IS_MINE_FIELDS)

#undef NETWORK_ONCE_ACTION
#undef NETWORK_EVERY_FRAME_ACTION
} // namespace Quarn::StateMachine::Actions
