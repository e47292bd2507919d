#pragma once
#include <chrono>
#include <vector>

#include "Platform/SoundKit/SoundDevice.h"
#include "Runtime/Threads/Thread.h"

namespace SoundKit::detail
{
// The no-sound output: a thread that mixes block after block in real time and drops the samples. When
// the system refuses the thread, the kit's update mixes the blocks the clock has reached instead.
class SilentOutput
{
public:
    SilentOutput();
    ~SilentOutput();
    SilentOutput(const SilentOutput&) = delete;
    SilentOutput& operator=(const SilentOutput&) = delete;

    void Start(const DeviceFormat& format, DeviceRenderer& renderer);
    void Stop();
    // Without the thread: mixes, on the calling thread, the blocks whose start the clock has passed
    // (at most a second of them; a longer wait is not made up). Nothing otherwise.
    void Pump();

private:
    struct Pacer;
    static void* ThreadMain(void* self);

    Pacer* m_Pacer;
    Thread m_Thread;
    DeviceFormat m_Format;
    DeviceRenderer* m_Renderer = nullptr;
    std::vector<float> m_Buffer;
    bool m_Running = false;
    bool m_Pumped = false; // running without the thread
    std::chrono::steady_clock::time_point m_NextBlock;
};
} // namespace SoundKit::detail
