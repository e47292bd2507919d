/*
 * Fills identifiers with random bytes and writes them as fixed-length text, word by word.
 */
#include "Runtime/Core/GUID.h"

#include <cstring>
#include <uuid/uuid.h>

void CreateGUID(GUID& guid)
{
    uuid_t uuid;
    uuid_generate_random(uuid);
    static_assert(sizeof(uuid_t) == sizeof(guid.data), "a UUID is 16 bytes");
    std::memcpy(guid.data, uuid, sizeof(guid.data));
}

std::string GUIDToString(const GUID& guid)
{
    static const char kHexDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = guid.data[word];
        // The shift after each digit puts the lowest nibble first: data[1] equal to 1 fills
        // characters 8 to 15 with "10000000".
        for (int nibble = 0; nibble < 8; ++nibble, value >>= 4)
            text[word * 8 + nibble] = kHexDigits[value & 0xF];
    }
    return text;
}
