/*
 * Turns strips into triangle lists by sliding a window of three indices along the strip. Counting
 * and writing share the same degenerate test, so a buffer sized from the count fits the output
 * exactly.
 */
#include "Runtime/Geometry/TriangleStrip.h"

namespace
{
inline bool IsDegenerate(uint16_t a, uint16_t b, uint16_t c)
{
    return a == b || a == c || b == c;
}

template <class Index>
int StripToTriangles(const uint16_t* indices, int count, Index* out)
{
    int written = 0;
    for (int k = 0; k + 2 < count; ++k)
    {
        const uint16_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (IsDegenerate(a, b, c))
            continue;
        // k counts dropped triangles too, so the winding stays right after them. Strip 5, 6, 7, 8
        // gives 5, 6, 7 and then 7, 6, 8.
        if ((k & 1) == 0)
        {
            out[written++] = a;
            out[written++] = b;
        }
        else
        {
            out[written++] = b;
            out[written++] = a;
        }
        out[written++] = c;
    }
    return written;
}
}

int CountTrianglesInStrip(const uint16_t* indices, int count)
{
    int triangles = 0;
    for (int k = 0; k + 2 < count; ++k)
    {
        if (!IsDegenerate(indices[k], indices[k + 1], indices[k + 2]))
            ++triangles;
    }
    return triangles;
}

int StripToTriangles16(const uint16_t* indices, int count, uint16_t* out)
{
    return StripToTriangles(indices, count, out);
}

int StripToTriangles32(const uint16_t* indices, int count, uint32_t* out)
{
    return StripToTriangles(indices, count, out);
}
