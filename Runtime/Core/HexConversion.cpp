#include "Runtime/Core/HexConversion.h"

namespace
{
const char kHexDigits[] = "0123456789abcdef";

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

std::string BytesToHex(const void* data, size_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::string text(count * 2, '0');
    for (size_t i = 0; i < count; ++i)
    {
        text[2 * i] = kHexDigits[bytes[i] >> 4];
        text[2 * i + 1] = kHexDigits[bytes[i] & 0xF];
    }
    return text;
}

bool HexToBytes(const char* text, size_t count, void* output)
{
    // Check every character before writing, so that a bad text changes nothing: any other character
    // would decode to a meaningless nibble, a wrong byte that the caller could not tell from a good one.
    // A NUL is not a hex digit, so a text shorter than 2 x count stops here too, without reading past
    // its end.
    for (size_t i = 0; i < count * 2; ++i)
        if (HexDigitValue(text[i]) < 0)
            return false;
    uint8_t* bytes = static_cast<uint8_t*>(output);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(HexDigitValue(text[2 * i]) << 4 | HexDigitValue(text[2 * i + 1]));
    return true;
}
