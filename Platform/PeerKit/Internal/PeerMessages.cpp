/*
 * Writes and parses the hello and accept messages of the handshake, and decides which refusal IDs
 * and partner messages may pass. Writer and reader of a message must keep the same fields in the
 * same order, because nothing in the bytes tells them apart. The writers put the kind byte first,
 * while the readers expect the caller to have consumed it.
 */
#include "Platform/PeerKit/Internal/PeerMessages.h"

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"

namespace PeerKit
{
// The password a partner may present is bounded like the one a peer may set.
constexpr uint16_t kLongestPassword = 1024;

void WriteHello(const HelloMessage& hello, BitStream& stream)
{
    stream.Write(static_cast<uint8_t>(kControlHello));
    stream.Write(hello.version);
    stream.Write(hello.guid);
    stream.Write(static_cast<uint8_t>(hello.security ? 1 : 0));
    const uint16_t length = hello.password.size() > kLongestPassword ? kLongestPassword : static_cast<uint16_t>(hello.password.size());
    stream.Write(length);
    stream.WriteBytes(hello.password.data(), length);
    stream.Write(hello.time);
}

bool ReadHello(BitStream& stream, HelloMessage& hello)
{
    HelloMessage read;
    uint8_t security = 0;
    uint16_t length = 0;
    // The length comes from the partner, so it is held against the limit and the unread bytes
    // before the resize: a claim of 1000 with 20 bytes left fails here.
    if (!stream.Read(read.version) || !stream.Read(read.guid) || !stream.Read(security) || !stream.Read(length) ||
        length > kLongestPassword || stream.GetNumberOfUnreadBits() / 8 < length)
        return false;
    read.password.resize(length);
    if (!stream.ReadBytes(read.password.data(), length) || !stream.Read(read.time))
        return false;
    read.security = security != 0;
    hello = std::move(read);
    return true;
}

void WriteAccept(const AcceptMessage& accept, BitStream& stream)
{
    stream.Write(static_cast<uint8_t>(kControlAccept));
    stream.Write(accept.guid);
    stream.WriteBytes(&accept.externalAddress, 4);
    stream.Write(accept.externalPort);
    stream.Write(accept.time);
}

bool ReadAccept(BitStream& stream, AcceptMessage& accept)
{
    AcceptMessage read;
    if (!stream.Read(read.guid) || !stream.ReadBytes(&read.externalAddress, 4) || !stream.Read(read.externalPort) ||
        !stream.Read(read.time))
        return false;
    accept = read;
    return true;
}

bool IsRefusalID(uint8_t id)
{
    return id == kMsgAlreadyConnected || id == kMsgNoFreeIncomingConnections || id == kMsgSecurityMismatch ||
           id == kMsgConnectionBanned || id == kMsgInvalidPassword;
}

bool IsDeliverable(const uint8_t* data, size_t length)
{
    if (length == 0 || IsLayerMessageID(data[0]))
        return false;
    // A marker is 1 ID byte plus 8 time bytes, so the real ID sits at index 9. A second marker
    // there is refused because only the first is converted to local time.
    if (data[0] == kMsgTimestamp && length >= 10 && (IsLayerMessageID(data[9]) || data[9] == kMsgTimestamp))
        return false;
    return true;
}
} // namespace PeerKit
