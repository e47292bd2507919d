#pragma once
#include <cstdint>

#include "Runtime/SkeletalAnimation/OffsetPtr.h"

namespace skarvel::memory
{
class Allocator;
}
struct Clip;

// Evaluation of a clip's curves at a time in seconds. Streamed curves are cubic segments in one word
// stream read forward through time; each Animator keeps, per clip, the segment in force for every
// streamed curve, so that playing forward reads each block once. A block is (time, key count, keys of
// curve index and four coefficients); the stream ends with a block later than any sampling time.
struct ClipKeyCache
{
    // Per streamed curve: block time, c0, c1, c2, c3.
    float (*keys)[5] = nullptr;
    uint32_t keyCount = 0;
    // Time of the last advance; -infinity after creation and after a rewind.
    float cachedTime = 0.0f;
    // Byte offset of the first block not yet read.
    int32_t nextBlock = 0;
    // Constant curves taken when sampling all curves.
    uint32_t constantCount = 0;
};

// The samples of all curves of one clip at a time; shared by all the clips of an Animator.
struct ClipSampleBuffer
{
    float* values = nullptr;
    uint32_t count = 0;
};

ClipKeyCache* CreateClipKeyCache(const Clip& clip, uint32_t curveCount, skarvel::memory::Allocator& allocator);
void DestroyClipKeyCache(ClipKeyCache* memory, skarvel::memory::Allocator& allocator);
ClipSampleBuffer* CreateClipSampleBuffer(uint32_t count, skarvel::memory::Allocator& allocator);
void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, skarvel::memory::Allocator& allocator);

// Every curve's value at the time into output, in curve numbering (streamed, dense, constant).
void EvaluateClip(const Clip& clip, float time, ClipKeyCache& memory, float* output);
// One curve's value at the time.
float EvaluateClipCurve(const Clip& clip, float time, ClipKeyCache& memory, uint32_t curveIndex);
