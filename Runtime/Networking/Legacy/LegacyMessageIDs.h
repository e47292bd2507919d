#pragma once
#include <cstdint>

// The legacy layer's own message IDs, on top of the peer layer's.
enum LegacyMessageID : uint8_t
{
    ID_CONNECTION_TEST_RESULT = 108,
    ID_STATE_UPDATE = 127,
    ID_STATE_INITIAL = 128,
    ID_CLIENT_INIT = 129,
    ID_REMOVE_RPCS = 130,
    ID_REQUEST_CLIENT_INIT = 131,
    ID_PROXY_INIT_CLIENT = 132,
    ID_PROXY_CLIENT_MESSAGE = 133,
    ID_PROXY_SERVER_MESSAGE = 134,
    ID_PROXY_MESSAGE = 135,
    ID_PROXY_INIT_SERVER = 136,
    ID_MASTERSERVER_IDENTIFIER = 200,
    ID_MASTERSERVER_REDIRECT = 201,
    ID_MASTERSERVER_MSG = 202,
    ID_CONNECTION_TEST_REQUEST = 253,
    ID_CONNECTION_TEST_DONE = 254,
};

// The script events' codes (NetworkConnectionError, NetworkDisconnection, MasterServerEvent).
enum NetworkConnectionErrorCode : int32_t
{
    kNetworkNoError = 0,
    kNetworkCreateSocketOrThreadFailure = -2,
    kNetworkIncorrectParameters = -3,
    kNetworkEmptyConnectTarget = -4,
    kNetworkInternalDirectConnectFailed = -5,
};
