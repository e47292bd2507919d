/*
 * Computes the box around a batch of segments and tests one segment's box against a list of boxes.
 * The test compares boxes, so a diagonal segment can count as overlapping a box it never touches.
 */
#include "Runtime/Utilities/SegmentBounds.h"

#include <cmath>
#include <limits>

void ComputeSegmentsBounds(const SegmentRecord* segments, size_t count, float outMin[3], float outMax[3])
{
    const float inf = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a)
    {
        // Inverted start values let the first point replace both.
        outMin[a] = inf;
        outMax[a] = -inf;
    }
    for (size_t i = 0; i < count; ++i)
        for (int a = 0; a < 3; ++a)
        {
            // fmin and fmax return the other operand when one is NaN, so NaN coordinates drop out.
            outMin[a] = std::fmin(outMin[a], std::fmin(segments[i].start[a], segments[i].end[a]));
            outMax[a] = std::fmax(outMax[a], std::fmax(segments[i].start[a], segments[i].end[a]));
        }
}

bool SegmentBoundsOverlapAny(const SegmentRecord& segment, const SegmentBox* boxes, size_t count)
{
    float center[3], extent[3];
    for (int a = 0; a < 3; ++a)
    {
        center[a] = (segment.start[a] + segment.end[a]) / 2.0f;
        extent[a] = std::fabs(segment.end[a] - segment.start[a]) / 2.0f;
    }
    for (size_t i = 0; i < count; ++i)
    {
        bool overlap = true;
        // One separated axis settles it: centres 5 apart with half-sizes 2 and 2 fail, since 5 >
        // 4.
        for (int a = 0; a < 3 && overlap; ++a)
            overlap = std::fabs(center[a] - boxes[i].center[a]) <= extent[a] + boxes[i].extent[a];
        if (overlap)
            return true;
    }
    return false;
}
