/*
 * Converts between UTF-8 and UTF-16 in one pass over caller-provided buffers, decoding each
 * sequence to a code point and encoding that again. Neither direction checks the output's size, so
 * the caller must provide the worst case. The UTF-8 reader is strict, while the UTF-16 reader
 * accepts any units.
 */
#include "Runtime/Utilities/UnicodeConversion.h"

bool ConvertUTF8ToUTF16(const char* bytes, int32_t byteCount, uint16_t* output, int32_t* unitCount)
{
    const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes);
    int32_t pos = 0;
    int32_t written = 0;
    while (pos < byteCount)
    {
        const uint8_t b = in[pos];
        // A stray continuation byte (0x80 to 0xBF) gets length 1 here and is refused by the check
        // below.
        int length = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : b < 0xFC ? 5 : 6;
        // Must come before the continuation bytes are read, as it keeps those reads inside the
        // input.
        if (byteCount - pos < length)
            break; // incomplete tail: dropped
        // 0xC0 and 0xC1 could only start overlong forms of ASCII; leads above 0xF4 would pass
        // U+10FFFF.
        bool malformed = length >= 5 || (b >= 0x80 && b <= 0xC1) || b > 0xF4;
        for (int i = 1; i < length && !malformed; ++i)
            malformed = in[pos + i] < 0x80 || in[pos + i] > 0xBF;
        if (!malformed && length >= 3)
        {
            // The second byte alone decides these limits: E0 A0 starts at U+0800, ED 9F ends at
            // U+D7FF, F0 90 starts at U+10000 and F4 8F ends at U+10FFFF.
            const uint8_t second = in[pos + 1];
            malformed = (b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
                        (b == 0xF4 && second > 0x8F);
        }
        // Units written so far stay in the output, but the count of 0 disowns them.
        if (malformed)
        {
            *unitCount = 0;
            return false;
        }
        uint32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        for (int i = 1; i < length; ++i)
            c = (c << 6) | (in[pos + i] & 0x3F);
        if (c <= 0xFFFF)
            output[written++] = static_cast<uint16_t>(c);
        else
        {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits 0x3D give 0xD83D, the lower ten
            // 0x200 give 0xDE00.
            output[written++] = static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
            output[written++] = static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        pos += length;
    }
    *unitCount = written;
    return true;
}

bool ConvertUTF16ToUTF8(const uint16_t* units, int32_t unitCount, char* output, int32_t* byteCount)
{
    uint8_t* out = reinterpret_cast<uint8_t*>(output);
    int32_t written = 0;
    for (int32_t i = 0; i < unitCount; ++i)
    {
        uint32_t c = units[i];
        // A high surrogate without a low one after it keeps its own value and takes the three-byte
        // branch below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < unitCount && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80)
            out[written++] = static_cast<uint8_t>(c);
        else if (c < 0x800)
        {
            out[written++] = static_cast<uint8_t>(0xC0 | (c >> 6));
            out[written++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out[written++] = static_cast<uint8_t>(0xE0 | (c >> 12));
            out[written++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            out[written++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
        else
        {
            out[written++] = static_cast<uint8_t>(0xF0 | (c >> 18));
            out[written++] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
            out[written++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            out[written++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
    }
    *byteCount = written;
    return true;
}
