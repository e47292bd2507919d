#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Base64 (RFC 4648, with '=' padding) as the class library offers it to script code.
namespace scripting
{
std::string EncodeBase64(const uint8_t* bytes, size_t count);
// Blanks (space, tab, CR, LF) are skipped; any other character outside the alphabet, a length that
// is not a multiple of four, or misplaced padding raises System::FormatException.
std::vector<uint8_t> DecodeBase64(std::string_view text);
} // namespace scripting
