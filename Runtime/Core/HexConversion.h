#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// 2 x count lower-case hex characters, high nibble of each byte first.
std::string BytesToHex(const void* data, size_t count);

// Decodes count bytes from the first 2 x count characters of text, the first of each pair giving
// the high nibble; '0'-'9', 'a'-'f' and 'A'-'F' are accepted. Any other character (the end of the
// text included) makes it answer false and leave the output untouched.
bool HexToBytes(const char* text, size_t count, void* output);
