#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/SkeletalAnimation/Allocator.h"

struct AnimatorMemory;

// An Animator's recording: one-block copies of its memory tree with time stamps, in a ring of a fixed
// frame count or appended without limit. Main thread only.
class AvatarPlayback
{
public:
    static constexpr int32_t kMaxFrames = 10000;

    struct Frame
    {
        AnimatorMemory* memory = nullptr;
        float time = 0.0f;
    };

    explicit AvatarPlayback(MemoryLabel label) : m_Allocator(label) {}
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Below 1: without limit; above 10000: 10000, with a warning.
    void Reset(int32_t frameCount);
    void RecordFrame(const AnimatorMemory& memory, float deltaTime);
    // The last frame whose time does not exceed the time, clamped to the first and last; null when empty.
    const Frame* FrameAt(float time);
    float CurrentTime() const;
    float StartTime() const;
    float StopTime() const;
    int32_t GetCursorIndex() const { return m_CursorIndex; }
    int32_t GetFrameCapacity() const { return m_FrameCapacity; }
    size_t GetFrameCount() const { return m_Frames.size(); }

private:
    void Release();

    std::vector<Frame> m_Frames;
    int32_t m_FrameCapacity = -1;
    int32_t m_StartIndex = -1;
    int32_t m_StopIndex = -1;
    int32_t m_CursorIndex = -1;
    skarvel::memory::SkarvelAllocator m_Allocator;
};
