#include "Runtime/Animator/AvatarPlayback.h"

#include "Runtime/Core/Log.h"
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"

AvatarPlayback::~AvatarPlayback() { Release(); }

void AvatarPlayback::Release()
{
    for (Frame& frame : m_Frames)
    {
        if (frame.memory != nullptr)
            m_Allocator.Deallocate(frame.memory);
        frame = Frame();
    }
}

void AvatarPlayback::Reset(int32_t frameCount)
{
    Release();
    m_Frames.clear();
    if (frameCount < 1)
        m_FrameCapacity = 0;
    else
    {
        if (frameCount > kMaxFrames)
            ReportMessage("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.", 0, "", 0, kLogModeWarning, 0);
        const int32_t count = frameCount > kMaxFrames ? kMaxFrames : frameCount;
        m_Frames.assign(size_t(count), Frame());
        m_FrameCapacity = count;
    }
    m_StartIndex = m_StopIndex = m_CursorIndex = -1;
}

void AvatarPlayback::RecordFrame(const AnimatorMemory& memory, float deltaTime)
{
    if (m_FrameCapacity == -1)
    {
        ReportMessage("Could not record Animator. Frame allocation has failed.", 0, "", 0, kLogModeWarning, 0);
        return;
    }
    const float time = m_StartIndex == -1 ? 0.0f : m_Frames[size_t(m_CursorIndex)].time + deltaTime;
    size_t size = 0;
    AnimatorMemory* copy = CloneAnimatorMemory(memory, m_Allocator, size);
    int32_t next = m_CursorIndex + 1;
    if (m_FrameCapacity > 0)
        next %= m_FrameCapacity;
    m_CursorIndex = next;
    if (m_StartIndex == -1 || m_StartIndex == next)
    {
        m_StartIndex = m_StartIndex + 1;
        if (m_FrameCapacity > 0)
            m_StartIndex %= m_FrameCapacity;
    }
    m_StopIndex = next;
    // Without a limit a frame is appended only when the cursor is at the newest frame. After a seek back
    // (reverse recording, then forward again) appending would put the new frame past the stop index,
    // where no playback reaches it, and leave the old frame at the new stop: the recording made from
    // there on would be lost. It takes the place after the cursor instead, as in a ring.
    if (m_FrameCapacity == 0 && size_t(next) == m_Frames.size())
        m_Frames.push_back(Frame{copy, time});
    else
    {
        Frame& slot = m_Frames[size_t(next)];
        if (slot.memory != nullptr)
            m_Allocator.Deallocate(slot.memory);
        slot = Frame{copy, time};
    }
}

const AvatarPlayback::Frame* AvatarPlayback::FrameAt(float time)
{
    if (m_StartIndex == -1)
        return nullptr;
    const int32_t count = int32_t(m_Frames.size());
    int32_t answer = m_StopIndex;
    int32_t previous = m_StartIndex;
    for (int32_t i = m_StartIndex;;)
    {
        if (m_Frames[size_t(i)].time > time)
        {
            answer = i == m_StartIndex ? m_StartIndex : previous;
            break;
        }
        if (i == m_StopIndex)
            break;
        previous = i;
        i = m_FrameCapacity > 0 ? (i + 1) % count : i + 1;
    }
    m_CursorIndex = answer;
    return &m_Frames[size_t(answer)];
}

float AvatarPlayback::CurrentTime() const { return m_CursorIndex == -1 ? -1.0f : m_Frames[size_t(m_CursorIndex)].time; }
float AvatarPlayback::StartTime() const { return m_CursorIndex == -1 ? -1.0f : m_Frames[size_t(m_StartIndex)].time; }
float AvatarPlayback::StopTime() const { return m_CursorIndex == -1 ? -1.0f : m_Frames[size_t(m_StopIndex)].time; }
