#pragma once
#include <cstdint>

// Where a program takes one of the per-draw matrices: its uniform location or byte offset, its size,
// and for a member of a constant buffer that buffer's key. A table holds one per per-draw matrix.
struct PerDrawMatrixSlot
{
    int32_t index = -1; // -1 absent
    int16_t rowCount = 0;
    int16_t columnCount = 0;
    int32_t bufferKey = 0; // 0 top level; else the buffer's nameId | size << 16
};
