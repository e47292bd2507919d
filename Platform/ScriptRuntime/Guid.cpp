/*
 * Converts a 16-byte identifier to and from its hyphenated text and registers the type with the
 * script runtime. Writing and reading share one byte order table and one hyphen rule, so text that
 * ToString makes is read back by TryParse into equal bytes.
 */
#include "Platform/ScriptRuntime/Guid.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace System
{
namespace
{
// The digits of the standard form come from the bytes in this order.
constexpr int kGuidTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit, which TryParse tests for.
int GuidHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes the position in the text, not the index into the byte array: after 4, 6, 8 and 10 bytes
// written.
bool GuidHyphenAfter(int byteIndex) { return byteIndex == 3 || byteIndex == 5 || byteIndex == 7 || byteIndex == 9; }
} // namespace

std::string Guid::ToString() const
{
    static const char* const digits = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t byte = bytes[static_cast<size_t>(kGuidTextOrder[i])];
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
        if (GuidHyphenAfter(i))
            text.push_back('-');
    }
    return text;
}

bool Guid::TryParse(const std::string& text, Guid& result)
{
    // 32 digits and 4 hyphens. The check also keeps every read in the loop inside the text, which
    // has no bounds test of its own.
    if (text.size() != 36)
        return false;
    // Filled apart from the result, so a failed parse leaves the caller's value untouched.
    Guid parsed;
    size_t at = 0;
    for (int i = 0; i < 16; ++i)
    {
        const int high = GuidHexValue(text[at]);
        const int low = GuidHexValue(text[at + 1]);
        if (high < 0 || low < 0)
            return false;
        parsed.bytes[static_cast<size_t>(kGuidTextOrder[i])] = static_cast<uint8_t>(high << 4 | low);
        at += 2;
        if (GuidHyphenAfter(i))
        {
            if (text[at] != '-')
                return false;
            ++at;
        }
    }
    result = parsed;
    return true;
}
} // namespace System

SCRIPT_REGISTER_CLASS(System::Guid, "corlib.dll", "System", "Guid")
{
    c.Method<&System::Guid::ToString>("ToString");
    c.Method<&System::Guid::Equals>("Equals");
}
