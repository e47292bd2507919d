#pragma once
#include <cstdint>

// UTF-8 held to the well-formed byte sequences: overlong forms, encoded surrogates and values above
// U+10FFFF fail the whole conversion (false, count 0); an incomplete sequence at the end is dropped.
// The output needs room for byteCount units.
bool ConvertUTF8ToUTF16(const char* bytes, int32_t byteCount, uint16_t* output, int32_t* unitCount);
// Lone surrogates pass through as the three-byte form of their value. The output needs room for
// 4 × unitCount bytes; no terminating zero is written. Always true.
bool ConvertUTF16ToUTF8(const uint16_t* units, int32_t unitCount, char* output, int32_t* byteCount);
