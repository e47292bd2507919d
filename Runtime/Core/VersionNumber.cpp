#include "Runtime/Core/VersionNumber.h"

namespace
{
// Characters are taken as digits without a check; the unsigned wrap keeps a stray character's
// value defined, and only its last decimal digit is packed.
inline uint32_t DigitValue(char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)) - '0'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

uint32_t ReleaseTypeCode(char letter)
{
    switch (letter)
    {
        case 'a': case 'A': return 0x4;
        case 'b': case 'B': return 0x6;
        case 'd': case 'D': return 0x2;
        case 'f': case 'F': return 0x8;
        case 'p': case 'P': return 0xA;
        case 'r': case 'R': return 0x8;
        default: return 0x0;
    }
}

constexpr uint32_t kReleaseCode = 0x8;

uint32_t Pack(uint32_t major, uint32_t minor, uint32_t revision, uint32_t type, uint32_t build)
{
    return ((major / 10) % 10) << 28 | (major % 10) << 24 | (minor % 10) << 20 | (revision % 10) << 16 |
           (type & 0xF) << 12 | ((build / 100) % 10) << 8 | ((build / 10) % 10) << 4 | (build % 10);
}

// One ".N" component. Answers false when a '.' ends the text, which ends parsing as a release.
bool ParseComponent(const char*& p, uint32_t& value)
{
    value = 0;
    if (*p != '.')
        return true;
    if (p[1] == '\0')
        return false;
    value = DigitValue(p[1]);
    p += 2;
    return true;
}
}

uint32_t ParseVersionNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;

    const char* p = text;
    uint32_t major = DigitValue(*p++);
    if (IsDigit(*p))
        major = major * 10 + DigitValue(*p++);

    uint32_t minor = 0;
    uint32_t revision = 0;
    if (!ParseComponent(p, minor) || !ParseComponent(p, revision) || *p == '\0')
        return Pack(major, minor, revision, kReleaseCode, 0);

    const uint32_t type = ReleaseTypeCode(*p++);
    uint32_t build = 0;
    for (int i = 0; i < 3 && *p != '\0'; ++i)
        build = build * 10 + DigitValue(*p++);
    return Pack(major, minor, revision, type, build);
}
