/*
 * Builds 16-bit WAV data and sets up an audio manager over a scripted device. The constructor
 * makes the temporary folder the current directory, installs the device and then creates the
 * manager; MakeClip writes a WAV file there and loads a clip that refers to it by its bare file
 * name. The destructor takes this down starting with the clips and restores the directory last.
 */
#include "Tests/Support/ScriptedAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
// Appends the low `size` bytes of the value, least significant first: 0x1234 with size 2 becomes
// 0x34, 0x12.
void PutLE(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

std::vector<uint8_t> WaveFile16(const std::vector<float>& samples, int32_t channels, int32_t rate)
{
    std::vector<uint8_t> bytes;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes of the file: the 44 header bytes less 8 give 36.
    PutLE(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(bytes, 16, 4);
    PutLE(bytes, 1, 2);
    PutLE(bytes, static_cast<uint32_t>(channels), 2);
    PutLE(bytes, static_cast<uint32_t>(rate), 4);
    PutLE(bytes, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLE(bytes, static_cast<uint32_t>(channels * 2), 2);
    PutLE(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLE(bytes, dataBytes, 4);
    for (float sample : samples)
    {
        // Clamping keeps the product within -32767..32767, so it fits int16_t; 0.5 gives 16383.5,
        // which lround takes to 16384.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        PutLE(bytes, static_cast<uint32_t>(static_cast<int16_t>(value)) & 0xFFFF, 2);
    }
    return bytes;
}

ScriptedAudio::ScriptedAudio()
{
    m_PreviousDirectory = SetCurrentDirectory(m_Data.Path());
    m_Device.sampleRate = kRate;
    SoundKit::SetSoundDevice(&m_Device);
    m_Manager = static_cast<AudioManager*>(ProduceObject(ClassIDs::AudioManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kAudioManagerSlot, m_Manager);
    m_Manager->ResetToDefaults();
    m_Manager->SetDSPBufferSize(256);
    m_Manager->PostLoad(kPostLoadDefault);
}

ScriptedAudio::~ScriptedAudio()
{
    // Clips are kept as instance IDs, so one that a test has already destroyed is not found and is
    // skipped.
    for (int32_t id : m_Clips)
        if (Object* clip = InstanceIDMapFind(id))
            DestroyObjectNow(clip);
    DestroyObjectNow(m_Manager);
    SetGlobalManager(kAudioManagerSlot, nullptr);
    SoundKit::SetSoundDevice(nullptr);
    SetCurrentDirectory(m_PreviousDirectory);
}

AudioClip& ScriptedAudio::MakeClip(const std::vector<float>& samples)
{
    const std::string name = "clip" + std::to_string(m_Clips.size()) + ".wav";
    const std::vector<uint8_t> bytes = WaveFile16(samples, 1, kRate);
    FILE* file = std::fopen((m_Data / name).c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw std::runtime_error("cannot write " + name);
    std::fclose(file);
    auto* clip = static_cast<AudioClip*>(ProduceObject(ClassIDs::AudioClip, 0, kMemBaseObject, kCreateObjectDefault));
    clip->ResetToDefaults();
    StreamedResource resource;
    resource.m_Source = name;
    resource.m_Offset = 0;
    resource.m_Size = bytes.size();
    clip->SetResource(resource);
    // The last argument is the length in seconds: 24000 samples at 48000 give 0.5.
    clip->SetFormat(kRate, 1, 16, static_cast<float>(samples.size()) / static_cast<float>(kRate));
    clip->PostLoad(kPostLoadDefault);
    m_Clips.push_back(clip->GetInstanceID());
    return *clip;
}

// Scales by 32767 as WaveFile16 does but divides by 32768, so 1.0 comes back as 32767/32768, about
// 0.99997.
float ScriptedAudio::Stored16(float level) { return static_cast<float>(std::lround(level * 32767.0f)) / 32768.0f; }
