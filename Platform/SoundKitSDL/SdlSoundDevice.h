#pragma once
#include <cstdint>

#include "Platform/SoundKit/SoundDevice.h"

// The player's sound output: SDL2's audio device. When SDL finds no audio device (no sound hardware, no
// sound server) it reports no drivers, and the kit plays on its silent output instead.
class SdlSoundDevice : public SoundKit::SoundDevice
{
public:
    SdlSoundDevice() = default;
    ~SdlSoundDevice() override;
    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    int32_t GetDriverCount() override;
    int32_t GetSpeakerMode(int32_t driver) override;
    int32_t GetSampleRate(int32_t driver) override;
    SoundKit::Result Start(int32_t driver, const SoundKit::DeviceFormat& format, SoundKit::DeviceRenderer& renderer) override;
    void Stop() override;

private:
    bool EnsureAudio();
    static void Pull(void* self, uint8_t* stream, int length);

    bool m_Tried = false;
    bool m_Available = false;
    uint32_t m_Device = 0;
    int32_t m_Channels = 2;
    SoundKit::DeviceRenderer* m_Renderer = nullptr;
};
