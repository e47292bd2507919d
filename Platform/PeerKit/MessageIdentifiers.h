#pragma once
#include <cstdint>

namespace PeerKit
{
// The first byte of a delivered packet. The connection, NAT and time-marker IDs are made by the layer
// itself and never pass through from a partner's data; the database IDs are what the database
// client sends and what a database server answers.
enum MessageID : uint8_t
{
    kMsgPing = 1,
    kMsgRemoteCall = 11,
    kMsgConnectionRequestAccepted = 14,
    kMsgConnectionAttemptFailed = 15,
    kMsgAlreadyConnected = 16,
    kMsgNewIncomingConnection = 17,
    kMsgNoFreeIncomingConnections = 18,
    kMsgDisconnectionNotification = 19,
    kMsgConnectionLost = 20,
    kMsgSecurityMismatch = 21,
    kMsgConnectionBanned = 22,
    kMsgInvalidPassword = 23,
    kMsgModifiedPacket = 26,
    // Followed by a 64-bit time in milliseconds of the receiver's clock, then the message's own ID.
    kMsgTimestamp = 27,
    kMsgPong = 28,
    kMsgNatTargetNotConnected = 69,
    kMsgNatConnectionToTargetLost = 71,
    kMsgNatPunchthroughFailed = 73,
    kMsgNatPunchthroughSucceeded = 74,
    kMsgDatabaseQuery = 75,
    kMsgDatabaseUpdateRow = 76,
    kMsgDatabaseRemoveRow = 77,
    kMsgDatabaseQueryReply = 78,
    kMsgDatabaseUnknownTable = 79,
    kMsgDatabaseIncorrectPassword = 80,
};

// True for the IDs only the layer itself delivers.
bool IsLayerMessageID(uint8_t id);
} // namespace PeerKit
