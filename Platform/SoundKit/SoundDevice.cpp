// The installed device, the silent output and the scripted device.
#include "Platform/SoundKit/SoundDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "Platform/SoundKit/Internal/SilentOutput.h"
#include "Platform/SoundKit/ScriptedSoundDevice.h"
#include "Runtime/Core/Log.h"

namespace SoundKit
{
namespace
{
// Neither owned nor locked here: whoever installs a device must keep it alive for as long as it
// stays installed.
SoundDevice* g_Device = nullptr;
}

void SetSoundDevice(SoundDevice* device) { g_Device = device; }
SoundDevice* GetSoundDevice() { return g_Device; }

// Raw, stereo, matrix stereo and values outside the enum all come out as 2, so the answer is never
// 0.
int32_t SpeakerModeChannelCount(int32_t speakerMode)
{
    switch (speakerMode)
    {
    case kSpeakerModeMono: return 1;
    case kSpeakerModeQuad: return 4;
    case kSpeakerModeSurround: return 5;
    case kSpeakerMode5Point1: return 6;
    case kSpeakerMode7Point1: return 8;
    default: return 2;
    }
}

bool ScriptedSoundDevice::SupportsSpeakerMode(int32_t mode)
{
    return SoundDevice::SupportsSpeakerMode(mode) && refusedSpeakerModes.count(mode) == 0;
}

Result ScriptedSoundDevice::Start(int32_t driver, const DeviceFormat& format, DeviceRenderer& renderer)
{
    // Counted before the outcome is known, so refused starts count too.
    ++m_StartCount;
    if (!startResults.empty())
    {
        const Result result = startResults.front();
        // A scripted kOK is used up as well. With {kErrOutputInit, kOK} the first start fails, and
        // the second and later ones succeed. A failing start leaves the driver, format and
        // renderer as they were.
        startResults.erase(startResults.begin());
        if (result != kOK)
            return result;
    }
    m_Driver = driver;
    m_Format = format;
    m_Renderer = &renderer;
    return kOK;
}

void ScriptedSoundDevice::Stop()
{
    m_Renderer = nullptr;
    m_Driver = -1;
}

std::vector<float> ScriptedSoundDevice::Render(uint32_t frames)
{
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(m_Renderer != nullptr ? m_Format.channels : 2), 0.0f);
    if (m_Renderer != nullptr)
        m_Renderer->Render(samples.data(), frames);
    return samples;
}

namespace detail
{
// The silent output mixes a block whenever the wall clock reaches the block's start, so channels end and
// the DSP clock moves as they would on a device.
struct SilentOutput::Pacer
{
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
};

SilentOutput::SilentOutput() : m_Pacer(new Pacer) {}

SilentOutput::~SilentOutput()
{
    Stop();
    delete m_Pacer;
}

void SilentOutput::Start(const DeviceFormat& format, DeviceRenderer& renderer)
{
    // A running thread reads the format, the buffer and the renderer without a lock, so it has to
    // be joined before they change.
    Stop();
    m_Format = format;
    m_Renderer = &renderer;
    m_Buffer.assign(static_cast<size_t>(format.blockFrames) * static_cast<size_t>(format.channels), 0.0f);
    {
        std::lock_guard<std::mutex> guard(m_Pacer->mutex);
        // Left true from the last Stop, this would end the new thread after one block.
        m_Pacer->quit = false;
    }
    m_Thread.SetName("Silent sound output");
    m_Running = true;
    if (m_Thread.TryStartThread(&SilentOutput::ThreadMain, this))
        return;
    // Without a thread, Pump does the mixing from here on; it returns at once unless this is set.
    m_Pumped = true;
    m_NextBlock = std::chrono::steady_clock::now();
    static std::atomic<bool> s_Told{false};
    if (s_Told.exchange(true))
        return;
    char reason[128] = {};
    WarningString(FormatToString("The Silent sound output thread could not start (%s); sound is mixed in the frame update",
                                 strerror_r(m_Thread.GetStartError(), reason, sizeof(reason))));
}

// Catches up with the clock on the caller's thread: it mixes the blocks whose start time has
// passed, perhaps none, perhaps several.
void SilentOutput::Pump()
{
    if (!m_Running || !m_Pumped)
        return;
    using Clock = std::chrono::steady_clock;
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(m_Format.blockFrames) / static_cast<double>(m_Format.sampleRate)));
    const Clock::time_point now = Clock::now();
    // Limits the backlog after a stall. At 48000 Hz and 1024 frames a block lasts about 21.3 ms,
    // so a five second pause costs 47 blocks, not 235.
    if (now - m_NextBlock > std::chrono::seconds(1))
        m_NextBlock = now - std::chrono::seconds(1);
    while (m_NextBlock <= now)
    {
        m_Renderer->Render(m_Buffer.data(), m_Format.blockFrames);
        m_NextBlock += blockTime;
    }
}

void SilentOutput::Stop()
{
    if (!m_Running)
        return;
    {
        std::lock_guard<std::mutex> guard(m_Pacer->mutex);
        // Set under the mutex so the thread cannot test the flag, miss the notification and then
        // sleep until its deadline.
        m_Pacer->quit = true;
    }
    m_Pacer->wake.notify_all();
    // The thread may be in the middle of a mix; the renderer can be dropped only once it has
    // ended.
    m_Thread.Join(true);
    m_Running = false;
    m_Pumped = false;
    m_Renderer = nullptr;
}

void* SilentOutput::ThreadMain(void* self)
{
    auto* output = static_cast<SilentOutput*>(self);
    using Clock = std::chrono::steady_clock;
    const auto blockTime = std::chrono::duration<double>(static_cast<double>(output->m_Format.blockFrames) /
                                                         static_cast<double>(output->m_Format.sampleRate));
    auto next = Clock::now();
    while (true)
    {
        // Mixed without the pacer's mutex, so Stop can raise the flag meanwhile.
        output->m_Renderer->Render(output->m_Buffer.data(), output->m_Format.blockFrames);
        // Counted from the last deadline, not from now, so mixing time does not add up as drift.
        // After a late block the wait ends at once.
        next += std::chrono::duration_cast<Clock::duration>(blockTime);
        std::unique_lock<std::mutex> guard(output->m_Pacer->mutex);
        // True means quit and false means the deadline passed; the flag is tested even when the
        // deadline is already behind.
        if (output->m_Pacer->wake.wait_until(guard, next, [output] { return output->m_Pacer->quit; }))
            break;
    }
    return nullptr;
}
} // namespace detail
} // namespace SoundKit
