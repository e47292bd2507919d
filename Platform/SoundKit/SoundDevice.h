#pragma once
#include <atomic>
#include <cstdint>

#include "Platform/SoundKit/SoundKit.h"

// The output devices the kit mixes for. A system initialised with the autodetected output plays on the
// process's installed device (SetSoundDevice: the player installs the SDL2 one, tests a scripted one);
// with no device installed, or the no-sound output chosen, it mixes on its own silent output, which keeps
// the DSP clock running in real time.
namespace SoundKit
{
// What a started device pulls: interleaved float frames of the channel count it was started with.
class DeviceRenderer
{
public:
    virtual ~DeviceRenderer() = default;
    virtual void Render(float* out, uint32_t frames) = 0;
};

struct DeviceFormat
{
    int32_t sampleRate = 48000;
    int32_t channels = 2;
    uint32_t blockFrames = 1024; // the kit's DSP block; a device may pull any count
};

class SoundDevice
{
public:
    virtual ~SoundDevice() = default;

    // Output drivers the device offers; 0 when there is nowhere to play.
    virtual int32_t GetDriverCount() = 0;
    // The speaker mode (SpeakerMode) the driver's device is configured for.
    virtual int32_t GetSpeakerMode(int32_t driver) = 0;
    // Whether the device can be opened with this speaker mode; the kit refuses others.
    virtual bool SupportsSpeakerMode(int32_t speakerMode) { return speakerMode >= kSpeakerModeRaw && speakerMode <= kSpeakerModeMatrixStereo; }
    // The device's own rate, which the software format starts at.
    virtual int32_t GetSampleRate(int32_t driver) = 0;
    // Starts pulling from the renderer; kOK or a kit code (kErrOutputInit when the device cannot open).
    virtual Result Start(int32_t driver, const DeviceFormat& format, DeviceRenderer& renderer) = 0;
    // Stops pulling; Render is not called after it returns.
    virtual void Stop() = 0;

    // A device that notices its device list change says so; the system's next Update tells its callback.
    void NoteDeviceListChanged() { m_DeviceListChanged.store(true); }
    bool TakeDeviceListChanged() { return m_DeviceListChanged.exchange(false); }

private:
    std::atomic<bool> m_DeviceListChanged{false};
};

// The process's device; null: none (systems play on the silent output). Main thread, before Init.
void SetSoundDevice(SoundDevice* device);
SoundDevice* GetSoundDevice();

// The output channel count of a speaker mode.
int32_t SpeakerModeChannelCount(int32_t speakerMode);
} // namespace SoundKit
