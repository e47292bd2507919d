/*
 * Converts floats to halves with two tables indexed by the 8-bit exponent: one gives the half's
 * exponent bits, the other how far to shift the mantissa. The tables are filled once and then only
 * read.
 */
#include "Runtime/Utilities/HalfFloat.h"

#include <cstring>

void BuildFloatToHalfTables(FloatToHalfTables& tables)
{
    for (int k = 0; k < 256; ++k)
    {
        const int e = k - 127;
        if (e < -24)
        {
            // Too small for a half: shifting the 23-bit mantissa by 24 leaves just the signed
            // zero.
            tables.base[k] = 0;
            tables.shift[k] = 24;
        }
        else if (e < -14)
        {
            // Subnormal halves: the implicit leading 1 moves into the base. For 2^-15, e = -15
            // gives base 512 and shift 14, and 512 × 2^-24 = 2^-15.
            tables.base[k] = static_cast<uint16_t>(1024 >> (-e - 14));
            tables.shift[k] = static_cast<uint8_t>(-e - 1);
        }
        else if (e <= 15)
        {
            tables.base[k] = static_cast<uint16_t>((e + 15) << 10);
            tables.shift[k] = 13;
        }
        else if (e < 128)
        {
            tables.base[k] = 0x7C00;
            tables.shift[k] = 24;
        }
        else
        {
            tables.base[k] = 0x7C00;
            tables.shift[k] = 13;
        }
    }
    tables.built = true;
}

uint16_t FloatToHalfTruncated(FloatToHalfTables& tables, float value)
{
    if (!tables.built)
        BuildFloatToHalfTables(tables);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t k = (bits >> 23) & 0xFF;
    return static_cast<uint16_t>(tables.base[k] | ((bits >> 16) & 0x8000) | ((bits & 0x7FFFFF) >> tables.shift[k]));
}

uint16_t FloatToHalfTruncated(float value)
{
    static FloatToHalfTables tables = [] {
        FloatToHalfTables t;
        BuildFloatToHalfTables(t);
        return t;
    }();
    return FloatToHalfTruncated(tables, value);
}
