#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace PeerKit
{
class BitStream;

// The layer's own handshake messages on the control channel, and the check every partner message
// passes before it is delivered. The readers start behind the kind byte and take nothing on bad data.
enum ControlKind : uint8_t
{
    kControlHello = 1,
    kControlAccept = 2,
    kControlReject = 3,
};
constexpr uint8_t kHandshakeVersion = 1;

struct HelloMessage
{
    uint8_t version = kHandshakeVersion;
    uint64_t guid = 0;
    bool security = false;
    std::string password;
    uint64_t time = 0;
};

struct AcceptMessage
{
    uint64_t guid = 0;
    uint32_t externalAddress = 0; // network order
    uint16_t externalPort = 0;
    uint64_t time = 0;
};

void WriteHello(const HelloMessage& hello, BitStream& stream);
bool ReadHello(BitStream& stream, HelloMessage& hello);
void WriteAccept(const AcceptMessage& accept, BitStream& stream);
bool ReadAccept(BitStream& stream, AcceptMessage& accept);
// The IDs a refusal may carry: 16, 18, 21, 22, 23.
bool IsRefusalID(uint8_t id);
// A partner's message may be delivered when it is not empty and neither its first byte nor, behind a
// whole time marker, its ID is one the layer makes itself.
bool IsDeliverable(const uint8_t* data, size_t length);
} // namespace PeerKit
