#pragma once
#include <cstdint>
#include <string>

// A 128-bit identifier: four 32-bit words in memory order. All zero means no GUID.
struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
    friend bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
    friend bool operator<(const GUID& a, const GUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");

// A new random GUID: the 16 bytes of a fresh random UUID from the system, unchanged.
void CreateGUID(GUID& guid);

// 32 lower-case hex characters without separators: each word in memory order, written lowest
// nibble first (0x12345678 gives "87654321"). Caches name their entries with this text.
std::string GUIDToString(const GUID& guid);
