#pragma once
#include <cstddef>
#include <cstdint>

// Triangle k of a strip of 16-bit indices is (k, k + 1, k + 2). Triangles with two equal indices
// join strip pieces and are dropped; the others come out as a list, every odd one with its first
// two corners swapped so that all keep the winding of the first. The parity is the strip position,
// not the count emitted so far.

// The number of non-degenerate triangles.
int CountTrianglesInStrip(const uint16_t* indices, int count);
// Three indices per non-degenerate triangle; the output holds 3 × CountTrianglesInStrip entries.
// Both return the number of indices written.
int StripToTriangles16(const uint16_t* indices, int count, uint16_t* out);
int StripToTriangles32(const uint16_t* indices, int count, uint32_t* out);

// Appends the strip's triangles to a growable array of 32-bit indices (size, resize and data).
template <class UInt32Array>
void AppendStripAsTriangles(const uint16_t* indices, int count, UInt32Array& out)
{
    const size_t start = out.size();
    out.resize(start + 3 * static_cast<size_t>(CountTrianglesInStrip(indices, count)));
    StripToTriangles32(indices, count, out.data() + start);
}
