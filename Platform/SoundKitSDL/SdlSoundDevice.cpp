/*
 * Plays the kit's mix through an SDL audio device. The queries and Start first bring up SDL's
 * audio subsystem through EnsureAudio, which keeps the outcome of its one attempt. Start opens a
 * device with Pull as its callback, and from then on SDL asks for sound by calling Pull, which
 * hands the buffer to the renderer given to Start. That renderer must stay alive until Stop, the
 * next Start or the destructor closes the device.
 */
#include "Platform/SoundKitSDL/SdlSoundDevice.h"

#include <SDL.h>

namespace
{
int32_t SdlSpeakerModeFor(int channels)
{
    switch (channels)
    {
    case 1: return SoundKit::kSpeakerModeMono;
    case 4: return SoundKit::kSpeakerModeQuad;
    case 5: return SoundKit::kSpeakerModeSurround;
    case 6: return SoundKit::kSpeakerMode5Point1;
    case 8: return SoundKit::kSpeakerMode7Point1;
    default: return SoundKit::kSpeakerModeStereo;
    }
}
}

SdlSoundDevice::~SdlSoundDevice()
{
    // The device closes before the subsystem it belongs to; the quit balances the one successful
    // init.
    Stop();
    if (m_Available)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundDevice::EnsureAudio()
{
    if (!m_Tried)
    {
        m_Tried = true;
        m_Available = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return m_Available;
}

int32_t SdlSoundDevice::GetDriverCount()
{
    if (!EnsureAudio())
        return 0;
    // Some back ends cannot list their devices (-1) but still open the default one.
    const int count = SDL_GetNumAudioDevices(0);
    // For example -1 becomes 1, 0 stays 0 and 3 stays 3.
    return count != 0 ? (count < 0 ? 1 : count) : 0;
}

int32_t SdlSoundDevice::GetSpeakerMode(int32_t driver)
{
    SDL_AudioSpec spec{};
    if (EnsureAudio() && SDL_GetAudioDeviceSpec(driver, 0, &spec) == 0)
        return SdlSpeakerModeFor(spec.channels);
    return SoundKit::kSpeakerModeStereo;
}

int32_t SdlSoundDevice::GetSampleRate(int32_t driver)
{
    SDL_AudioSpec spec{};
    if (EnsureAudio() && SDL_GetAudioDeviceSpec(driver, 0, &spec) == 0 && spec.freq > 0)
        return spec.freq;
    return 48000;
}

SoundKit::Result SdlSoundDevice::Start(int32_t driver, const SoundKit::DeviceFormat& format, SoundKit::DeviceRenderer& renderer)
{
    Stop();
    if (!EnsureAudio())
        return SoundKit::kErrOutputInit;
    SDL_AudioSpec wanted{};
    wanted.freq = format.sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = static_cast<Uint16>(format.blockFrames);
    wanted.callback = &SdlSoundDevice::Pull;
    wanted.userdata = this;
    // Pull reads both members, so they are set before the device exists and can call back.
    m_Renderer = &renderer;
    m_Channels = format.channels;
    // SDL converts to whatever the device takes; the kit always mixes in its own format.
    const int count = SDL_GetNumAudioDevices(0);
    // A null name opens the default device, which also covers an index past the end of the list.
    const char* name = count > 0 && driver < count ? SDL_GetAudioDeviceName(driver, 0) : nullptr;
    SDL_AudioSpec obtained{};
    m_Device = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
    if (m_Device == 0)
    {
        m_Renderer = nullptr;
        return SoundKit::kErrOutputInit;
    }
    // SDL opens devices paused; no callback comes before this.
    SDL_PauseAudioDevice(m_Device, 0);
    return SoundKit::kOK;
}

void SdlSoundDevice::Stop()
{
    if (m_Device != 0)
    {
        // Closing waits for a running callback, so the renderer pointer is cleared only once Pull
        // can no longer use it.
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
    m_Renderer = nullptr;
}

void SdlSoundDevice::Pull(void* self, uint8_t* stream, int length)
{
    auto* device = static_cast<SdlSoundDevice*>(self);
    // With 2 channels, 4096 bytes are 4096 / (4 * 2) = 512 frames.
    const uint32_t frames = static_cast<uint32_t>(length) / (sizeof(float) * static_cast<uint32_t>(device->m_Channels));
    device->m_Renderer->Render(reinterpret_cast<float*>(stream), frames);
}
