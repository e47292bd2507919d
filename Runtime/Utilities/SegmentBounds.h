#pragma once
#include <cstddef>
#include <cstdint>

// One segment of a batched segment query: a tag, then start and end points.
struct SegmentRecord
{
    int32_t tag;
    float start[3];
    float end[3];
};

// An axis-aligned box as centre and half-size.
struct SegmentBox
{
    float center[3];
    float extent[3];
};

// Component-wise minimum and maximum over every start and end; (+inf, -inf) for no segments.
void ComputeSegmentsBounds(const SegmentRecord* segments, size_t count, float outMin[3], float outMax[3]);
// True at the first box that overlaps the segment's box (touching counts).
bool SegmentBoundsOverlapAny(const SegmentRecord& segment, const SegmentBox* boxes, size_t count);
