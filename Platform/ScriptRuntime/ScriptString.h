#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Script strings are std::string in UTF-8. Code defined in UTF-16 units (lengths, indices,
// character codes) converts here.
namespace scripting
{
// Malformed UTF-8 (stray or missing continuation bytes, overlong forms, surrogates, values beyond
// U+10FFFF) becomes U+FFFD, one per maximal bad sequence; nothing is dropped silently.
std::u16string Utf8ToUtf16(std::string_view text);
// A surrogate pair becomes one four-byte sequence; a lone surrogate its own three-byte sequence.
std::string Utf16ToUtf8(std::u16string_view text);
// Number of UTF-16 units of the UTF-8 text (a script string's length).
size_t Utf16Length(std::string_view text);
// The culture-style order of the script runtime's string comparison: letters without regard to case
// first; on a tie, lower case before upper case. Negative, zero or positive.
int CultureCompare(std::string_view a, std::string_view b);
} // namespace scripting
