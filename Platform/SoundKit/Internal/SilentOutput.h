#pragma once
#include <vector>

#include "Platform/SoundKit/SoundDevice.h"
#include "Runtime/Threads/Thread.h"

namespace SoundKit::detail
{
// The no-sound output: a thread that mixes block after block in real time and drops the samples.
class SilentOutput
{
public:
    SilentOutput();
    ~SilentOutput();
    SilentOutput(const SilentOutput&) = delete;
    SilentOutput& operator=(const SilentOutput&) = delete;

    void Start(const DeviceFormat& format, DeviceRenderer& renderer);
    void Stop();

private:
    struct Pacer;
    static void* ThreadMain(void* self);

    Pacer* m_Pacer;
    Thread m_Thread;
    DeviceFormat m_Format;
    DeviceRenderer* m_Renderer = nullptr;
    std::vector<float> m_Buffer;
    bool m_Running = false;
};
} // namespace SoundKit::detail
