#pragma once
#include <cstdint>

// Float to half by table lookup, truncating (no rounding); infinities and NaNs keep their class.
struct FloatToHalfTables
{
    uint16_t base[256];
    uint8_t shift[256];
    bool built = false;
};

void BuildFloatToHalfTables(FloatToHalfTables& tables);
// Builds the tables on first use.
uint16_t FloatToHalfTruncated(FloatToHalfTables& tables, float value);
// Through one process-wide table set.
uint16_t FloatToHalfTruncated(float value);
