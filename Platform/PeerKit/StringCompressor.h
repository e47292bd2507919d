#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace PeerKit
{
class BitStream;

// Texts inside messages: a 16-bit byte count (big-endian), then the bytes, wherever the stream stands.
// A buffer of n bytes holds at most n - 1 text bytes and the terminating zero.
class StringCompressor
{
public:
    // Writes at most maxBytes - 1 bytes of the text.
    static void EncodeString(const char* text, size_t maxBytes, BitStream& stream);
    static void EncodeString(const std::string& text, size_t maxBytes, BitStream& stream);
    // Fills output (maxBytes long, always zero-terminated) and answers true when a whole text that fits
    // was there; otherwise output is empty and the stream has not moved.
    static bool DecodeString(char* output, size_t maxBytes, BitStream& stream);
    static bool DecodeString(std::string& output, size_t maxBytes, BitStream& stream);
};
} // namespace PeerKit
