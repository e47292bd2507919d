// The Animator's recording and playback of its runtime memory.
#include "Runtime/Animator/Animator.h"
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"

// Does nothing without runtime memory. During playback the mode and the recording stay as they
// are, though the memory has been compacted by then. In other modes Reset throws away the earlier
// frames, so a call during a recording starts it over.
void Animator::StartRecording(int32_t frameCount)
{
    if (m_AnimatorMemory == nullptr)
        return;
    CompactMemory();
    if (m_RecorderMode == kRecorderPlayback)
        return;
    m_AvatarPlayback.Reset(frameCount);
    m_RecorderMode = kRecorderRecord;
}

void Animator::StopRecording() { m_RecorderMode = kRecorderNormal; }

// A running recording wins: the call leaves the mode alone until StopRecording has been called.
void Animator::StartPlayback()
{
    if (m_RecorderMode != kRecorderRecord)
        m_RecorderMode = kRecorderPlayback;
}

void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderNormal;
    // A negative speed does not outlive playback; -1 becomes 0, while a positive speed is kept.
    if (m_Speed < 0.0f)
        m_Speed = 0.0f;
}

float Animator::GetPlaybackTime() const { return m_RecorderMode == kRecorderPlayback ? m_PlaybackTime : -1.0f; }

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderPlayback)
        SeekPlayback(time);
}

float Animator::GetRecorderStartTime() const { return m_AvatarPlayback.GetCursorIndex() == -1 ? -1.0f : m_AvatarPlayback.StartTime(); }

float Animator::GetRecorderStopTime() const { return m_AvatarPlayback.GetCursorIndex() == -1 ? -1.0f : m_AvatarPlayback.StopTime(); }

// Replaces the live memory with a copy of the recorded frame at or before the time and keeps the
// remainder as the delta. With frames at 0, 0.5 and 1, a seek to 0.7 restores the frame at 0.5 and
// leaves a delta of 0.2.
void Animator::SeekPlayback(float time)
{
    // FrameAt also moves the recording's cursor, so a frame recorded after this seek takes the
    // place behind the frame found here.
    const AvatarPlayback::Frame* frame = m_AvatarPlayback.FrameAt(time);
    if (frame == nullptr)
    {
        m_PlaybackDeltaTime = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    CompactMemory();
    m_PlaybackTime = time;
    const float frameTime = frame->time;
    const AnimatorMemory* source = frame->memory;
    AnimatorMemory* copy = nullptr;
    size_t size = 0;
    if (source != nullptr && m_AnimatorMemory != nullptr && m_MemoryBlockSize != 0)
    {
        skarvel::memory::InPlaceAllocator inPlace(m_AnimatorMemory, m_MemoryBlockSize);
        copy = CloneAnimatorMemory(*source, inPlace, size);
    }
    if (copy == nullptr)
    {
        // The recorded tree does not fit the current block: a block of its own size replaces it.
        if (m_AnimatorMemory != nullptr)
            m_Allocator.Deallocate(m_AnimatorMemory);
        m_AnimatorMemory = nullptr;
        m_MemoryBlockSize = 0;
        // The size is still 0 when the first clone was skipped, for instance because there was no
        // block. A clone into an allocator of zero bytes is made just to learn the size; its
        // result is ignored.
        if (source != nullptr && size == 0)
        {
            skarvel::memory::InPlaceAllocator probe(nullptr, 0);
            CloneAnimatorMemory(*source, probe, size);
        }
        void* block = source != nullptr && size != 0 ? m_Allocator.Allocate(size, 16) : nullptr;
        if (block != nullptr)
        {
            skarvel::memory::InPlaceAllocator inPlace(block, size);
            copy = CloneAnimatorMemory(*source, inPlace, size);
            if (copy == nullptr)
                m_Allocator.Deallocate(block);
        }
        if (copy == nullptr)
        {
            m_PlaybackDeltaTime = 0.0f;
            m_PlaybackTime = 0.0f;
            return;
        }
    }
    m_AnimatorMemory = copy;
    m_MemoryBlockSize = size;
    m_PlaybackDeltaTime = time - frameTime;
}
