/*
 * Converts between bytes and Base64 text by packing three bytes into a 24-bit group and reading it
 * as four 6-bit indexes, or the reverse. Decoding first copies the text without blanks, so the
 * length check and the search for the last group count only significant characters. Bad input
 * throws midway, and the partly filled result is dropped.
 */
#include "Platform/ScriptRuntime/Base64.h"

#include "Platform/ScriptRuntime/Exception.h"

namespace scripting
{
namespace
{
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The offsets 26, 52, 62 and 63 must follow the order of kBase64Alphabet: 'b' gives 1 + 26 = 27.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

[[noreturn]] void ThrowBadBase64()
{
    throw System::FormatException("The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
                                  "characters, or an illegal character among the padding characters.");
}
} // namespace

std::string EncodeBase64(const uint8_t* bytes, size_t count)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3)
    {
        const uint32_t b0 = bytes[i];
        // Bytes past the end count as zero, so the input is not overread. The single byte 0x4D
        // gives indexes 19 and 16, then two pads: "TQ==".
        const uint32_t b1 = i + 1 < count ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < count ? bytes[i + 2] : 0;
        const uint32_t group = b0 << 16 | b1 << 8 | b2;
        text.push_back(kBase64Alphabet[(group >> 18) & 63]);
        text.push_back(kBase64Alphabet[(group >> 12) & 63]);
        text.push_back(i + 1 < count ? kBase64Alphabet[(group >> 6) & 63] : '=');
        text.push_back(i + 2 < count ? kBase64Alphabet[group & 63] : '=');
    }
    return text;
}

std::vector<uint8_t> DecodeBase64(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact.push_back(c);
    // Empty or all-blank text passes, skips the loop and yields no bytes.
    if (compact.size() % 4 != 0)
        ThrowBadBase64();
    std::vector<uint8_t> bytes;
    bytes.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4)
    {
        const bool last = i + 4 == compact.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k)
        {
            const char c = compact[i + static_cast<size_t>(k)];
            if (c == '=')
            {
                // Padding only in the last group's final one or two places.
                if (!last || k < 2)
                    ThrowBadBase64();
                ++padding;
                values[k] = 0;
                continue;
            }
            // Once a pad is seen only '=' may follow, so "TQ=A" fails here.
            if (padding > 0)
                ThrowBadBase64();
            values[k] = Base64Value(c);
            if (values[k] < 0)
                ThrowBadBase64();
        }
        const uint32_t group = static_cast<uint32_t>(values[0]) << 18 | static_cast<uint32_t>(values[1]) << 12 |
                               static_cast<uint32_t>(values[2]) << 6 | static_cast<uint32_t>(values[3]);
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        // Each pad takes one byte off the group: "TQ==" yields just 0x4D.
        if (padding < 2)
            bytes.push_back(static_cast<uint8_t>((group >> 8) & 0xFF));
        if (padding < 1)
            bytes.push_back(static_cast<uint8_t>(group & 0xFF));
    }
    return bytes;
}
} // namespace scripting
