/*
 * Cuts outgoing text to the caller's size, and checks the incoming count against the reader's size
 * before copying. The std::string overloads go through the char versions, so text ends at its
 * first zero byte.
 */
#include "Platform/PeerKit/StringCompressor.h"

#include <cstring>
#include <vector>

#include "Platform/PeerKit/BitStream.h"

namespace PeerKit
{
namespace
{
constexpr size_t kLargestEncodedText = 0xFFFF;
}

void StringCompressor::EncodeString(const char* text, size_t maxBytes, BitStream& stream)
{
    size_t length = text != nullptr ? std::strlen(text) : 0;
    // Zero is handled apart because 0 - 1 would wrap to the largest size_t and lift the limit.
    const size_t limit = maxBytes == 0 ? 0 : maxBytes - 1;
    if (length > limit)
        length = limit;
    // Uncapped, a length of 65536 would be written as count 0 with its bytes still following.
    if (length > kLargestEncodedText)
        length = kLargestEncodedText;
    stream.Write(static_cast<uint16_t>(length));
    stream.WriteBytes(text, length);
}

void StringCompressor::EncodeString(const std::string& text, size_t maxBytes, BitStream& stream)
{
    EncodeString(text.c_str(), maxBytes, stream);
}

bool StringCompressor::DecodeString(char* output, size_t maxBytes, BitStream& stream)
{
    if (maxBytes == 0)
        return false;
    output[0] = '\0';
    const size_t start = stream.GetReadOffset();
    uint16_t length = 0;
    if (!stream.Read(length))
        return false;
    // Counts whole bytes: 20 unread bits hold 2, so a length of 3 is refused.
    if (length > maxBytes - 1 || stream.GetNumberOfUnreadBits() / 8 < length)
    {
        stream.SetReadOffset(start);
        return false;
    }
    stream.ReadBytes(output, length);
    output[length] = '\0';
    return true;
}

bool StringCompressor::DecodeString(std::string& output, size_t maxBytes, BitStream& stream)
{
    output.clear();
    if (maxBytes == 0)
        return false;
    std::vector<char> buffer(maxBytes);
    if (!DecodeString(buffer.data(), maxBytes, stream))
        return false;
    output.assign(buffer.data());
    return true;
}
} // namespace PeerKit
