#include "Runtime/SkeletalAnimation/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"

namespace
{
float ClipWordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Reads the blocks up to the time into the key cache; a time before the cached one replays from the
// first block. The stream ends with a block later than every sampling time; a stream that does not is
// read no further than its last word.
void ClipAdvanceStreamed(const StreamedClip& streamed, ClipKeyCache& memory, float time)
{
    if (time == memory.cachedTime)
        return;
    if (time < memory.cachedTime)
    {
        memory.nextBlock = 0;
        memory.cachedTime = -std::numeric_limits<float>::infinity();
    }
    const uint32_t* words = streamed.data.data.Get();
    const uint32_t wordCount = streamed.data.count;
    for (;;)
    {
        const uint32_t at = uint32_t(memory.nextBlock) / 4;
        if (words == nullptr || at + 2 > wordCount)
            break;
        const float blockTime = ClipWordAsFloat(words[at]);
        if (blockTime > time)
            break;
        const uint32_t keyCount = words[at + 1];
        if (keyCount > (wordCount - at - 2) / 5)
            break;
        for (uint32_t k = 0; k < keyCount; ++k)
        {
            const uint32_t* key = words + at + 2 + 5 * k;
            const uint32_t curve = key[0];
            // A stored curve index past the streamed curves would write outside the key cache.
            if (curve >= memory.keyCount)
                continue;
            memory.keys[curve][0] = blockTime;
            for (int c = 0; c < 4; ++c)
                memory.keys[curve][c + 1] = ClipWordAsFloat(key[c + 1]);
        }
        memory.nextBlock += int32_t(8 + 20 * keyCount);
    }
    memory.cachedTime = time;
}

float ClipStreamedValue(const ClipKeyCache& memory, uint32_t curve, float time)
{
    const float* key = memory.keys[curve];
    const float d = time - key[0];
    return ((key[1] * d + key[2]) * d + key[3]) * d + key[4];
}

float ClipDenseValue(const DenseClip& dense, uint32_t curve, float time)
{
    if (dense.m_FrameCount <= 0 || dense.m_SampleArray.data.Get() == nullptr)
        return 0.0f;
    float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
    // Stored times and rates may put the position anywhere. Before it becomes a frame number, one that
    // is not a number reads the first frame, and one beyond the range of frame numbers is brought within
    // it, where the frame clamp below takes the nearest end.
    constexpr float kFrameNumberLimit = 2147483520.0f; // the largest float below 2^31
    if (std::isnan(f))
        f = 0.0f;
    f = std::clamp(f, -kFrameNumberLimit, kFrameNumberLimit);
    const float whole = float(int32_t(f));
    const float fraction = f - whole;
    const int32_t last = dense.m_FrameCount - 1;
    const auto clampFrame = [last](int32_t frame) { return frame < 0 ? 0 : frame > last ? last : frame; };
    const int32_t i0 = clampFrame(int32_t(whole));
    const int32_t i1 = clampFrame(int32_t(whole) + 1);
    const uint64_t stride = dense.m_CurveCount;
    const uint64_t lowerAt = uint64_t(i0) * stride + curve;
    const uint64_t upperAt = uint64_t(i1) * stride + curve;
    if (upperAt >= dense.m_SampleArray.count || lowerAt >= dense.m_SampleArray.count)
        return 0.0f;
    const float lower = dense.m_SampleArray[uint32_t(lowerAt)];
    const float upper = dense.m_SampleArray[uint32_t(upperAt)];
    return lower + fraction * (upper - lower);
}
} // namespace

ClipKeyCache* CreateClipKeyCache(const Clip& clip, uint32_t curveCount, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipKeyCache), 8);
    if (memory == nullptr)
        return nullptr;
    auto* cache = new (memory) ClipKeyCache();
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (streamed > 0)
        cache->keys = static_cast<float(*)[5]>(allocator.Allocate(sizeof(float[5]) * streamed, 4));
    cache->keyCount = cache->keys != nullptr ? streamed : 0;
    // Zero keys until the first block is read, so that a time before it reads 0, not stale memory.
    if (cache->keys != nullptr)
        std::memset(cache->keys, 0, sizeof(float[5]) * streamed);
    cache->cachedTime = -std::numeric_limits<float>::infinity();
    cache->nextBlock = 0;
    // A curve count below the streamed and dense curves would wrap to a huge constant count, and one
    // above the clip's constants would copy past their data; both take what the clip holds.
    const uint32_t others = streamed + clip.m_DenseClip.m_CurveCount;
    cache->constantCount = curveCount > others ? curveCount - others : 0;
    if (cache->constantCount > clip.m_ConstantClip.data.count)
        cache->constantCount = clip.m_ConstantClip.data.count;
    return cache;
}

void DestroyClipKeyCache(ClipKeyCache* memory, skarvel::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    if (memory->keys != nullptr)
        allocator.Deallocate(memory->keys);
    allocator.Deallocate(memory);
}

ClipSampleBuffer* CreateClipSampleBuffer(uint32_t count, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipSampleBuffer), 8);
    if (memory == nullptr)
        return nullptr;
    auto* buffer = new (memory) ClipSampleBuffer();
    if (count > 0)
        buffer->values = static_cast<float*>(allocator.Allocate(sizeof(float) * count, 4));
    buffer->count = buffer->values != nullptr ? count : 0;
    return buffer;
}

void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, skarvel::memory::Allocator& allocator)
{
    if (buffer == nullptr)
        return;
    if (buffer->values != nullptr)
        allocator.Deallocate(buffer->values);
    allocator.Deallocate(buffer);
}

void EvaluateClip(const Clip& clip, float time, ClipKeyCache& memory, float* output)
{
    if (memory.keyCount > 0)
    {
        ClipAdvanceStreamed(clip.m_StreamedClip, memory, time);
        for (uint32_t k = 0; k < memory.keyCount; ++k)
            *output++ = ClipStreamedValue(memory, k, time);
    }
    for (uint32_t k = 0; k < clip.m_DenseClip.m_CurveCount; ++k)
        *output++ = ClipDenseValue(clip.m_DenseClip, k, time);
    for (uint32_t k = 0; k < memory.constantCount; ++k)
        *output++ = clip.m_ConstantClip.data[k];
}

float EvaluateClipCurve(const Clip& clip, float time, ClipKeyCache& memory, uint32_t curveIndex)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (curveIndex < streamed)
    {
        if (curveIndex >= memory.keyCount)
            return 0.0f;
        ClipAdvanceStreamed(clip.m_StreamedClip, memory, time);
        return ClipStreamedValue(memory, curveIndex, time);
    }
    const uint32_t dense = clip.m_DenseClip.m_CurveCount;
    if (curveIndex - streamed < dense)
        return ClipDenseValue(clip.m_DenseClip, curveIndex - streamed, time);
    const uint32_t constant = curveIndex - streamed - dense;
    return constant < clip.m_ConstantClip.data.count ? clip.m_ConstantClip.data[constant] : 0.0f;
}
