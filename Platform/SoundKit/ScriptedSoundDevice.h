#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "Platform/SoundKit/SoundDevice.h"

// The device tests install: it never pulls by itself. A test renders frames on its own thread with
// Render and reads the mixed samples back; what the device reports (drivers, configured speaker mode,
// refused modes, a failing start) is set beforehand.
namespace SoundKit
{
class ScriptedSoundDevice : public SoundDevice
{
public:
    int32_t driverCount = 1;
    int32_t speakerMode = kSpeakerModeStereo;
    int32_t sampleRate = 48000;
    // Speaker modes the device cannot be opened with.
    std::set<int32_t> refusedSpeakerModes;
    // Results of the next starts, used up in order; kOK after them.
    std::vector<Result> startResults;

    int32_t GetDriverCount() override { return driverCount; }
    int32_t GetSpeakerMode(int32_t) override { return speakerMode; }
    bool SupportsSpeakerMode(int32_t mode) override;
    int32_t GetSampleRate(int32_t) override { return sampleRate; }
    Result Start(int32_t driver, const DeviceFormat& format, DeviceRenderer& renderer) override;
    void Stop() override;

    bool IsStarted() const { return m_Renderer != nullptr; }
    const DeviceFormat& GetFormat() const { return m_Format; }
    int32_t GetStartedDriver() const { return m_Driver; }
    int32_t GetStartCount() const { return m_StartCount; }
    // Mixes the frames on the calling thread: frames × channels interleaved samples; silence when the
    // device is not started.
    std::vector<float> Render(uint32_t frames);

private:
    DeviceRenderer* m_Renderer = nullptr;
    DeviceFormat m_Format;
    int32_t m_Driver = -1;
    int32_t m_StartCount = 0;
};
} // namespace SoundKit
