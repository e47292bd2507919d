// libFuzzer targets over the sound kit's decoders: the input is a sound file, opened through the kit's
// file callbacks as a decoded sample, as a compressed sample and as a stream, then played (each
// subsound of a bank too), moved to its middle and mixed on the scripted device. One program per
// decoder family (SOUND_FUZZ_FAMILY): each suggests its family's type, which the kit takes when the
// bytes do not say what they are, and has seeds of its own. With QUARN_FUZZ_SEEDS naming a folder,
// the program first writes its family's seeds there, encoded with the libraries the tests use.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sndfile.h>

#include "Platform/SoundKit/ScriptedSoundDevice.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Tests/Audio/SoundFixtures.h"

namespace
{
using namespace SoundKit;
namespace fx = sound_fixtures;

// SOUND_FUZZ_FAMILY has to be defined by the build as one of these numbers. Any value without a
// case of its own acts as the bank family, in the suggested type as well as in the seeds.
enum SoundFuzzFamily
{
    kSoundFuzzVorbis = 1,
    kSoundFuzzMpeg = 2,
    kSoundFuzzSndfile = 3,
    kSoundFuzzTracker = 4,
    kSoundFuzzBank = 5,
};

constexpr SoundType SoundFuzzSuggestedType()
{
    switch (SOUND_FUZZ_FAMILY)
    {
    case kSoundFuzzVorbis: return kSoundTypeOggVorbis;
    case kSoundFuzzMpeg: return kSoundTypeMPEG;
    case kSoundFuzzSndfile: return kSoundTypeWAV;
    case kSoundFuzzTracker: return kSoundTypeMOD;
    default: return kSoundTypeBank;
    }
}

// The input, read through the kit's file callbacks: each open gets a cursor of its own.
const uint8_t* g_SoundInput = nullptr;
// The bytes are borrowed from libFuzzer for one run and not copied, so no sound may outlive the
// call that opened it.
uint32_t g_SoundInputSize = 0;

// Holds only a position. Since the bytes are shared and the position is not, two handles open at
// once do not disturb each other.
struct SoundFuzzCursor
{
    uint32_t position = 0;
};

// Ignores the name and opens the current input whatever it is asked for. The cursor belongs to the
// handle until SoundFuzzClose deletes it.
Result SoundFuzzOpen(const char*, int, uint32_t* fileSize, void** handle, void** userData)
{
    *fileSize = g_SoundInputSize;
    *handle = new SoundFuzzCursor();
    *userData = nullptr;
    return kOK;
}
Result SoundFuzzClose(void* handle, void*)
{
    delete static_cast<SoundFuzzCursor*>(handle);
    return kOK;
}
Result SoundFuzzRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void*)
{
    auto* cursor = static_cast<SoundFuzzCursor*>(handle);
    // The position is clamped before the subtraction, which is unsigned and would otherwise wrap
    // to a huge count.
    const uint32_t available = g_SoundInputSize - std::min(cursor->position, g_SoundInputSize);
    const uint32_t count = std::min(size, available);
    // The copy is skipped at the end of the input and for an empty one, where the input pointer
    // may be null.
    if (count > 0)
        std::memcpy(buffer, g_SoundInput + cursor->position, count);
    cursor->position += count;
    *bytesRead = count;
    // A short read still delivers its bytes along with the end-of-file result. With 100 bytes and
    // the cursor at 90, a request for 20 copies 10 and returns kErrFileEOF; a request for exactly
    // 10 returns kOK.
    return count < size ? kErrFileEOF : kOK;
}
Result SoundFuzzSeek(void* handle, uint32_t position, void*)
{
    auto* cursor = static_cast<SoundFuzzCursor*>(handle);
    // Seeking to the very end is allowed, and the next read then gets 0 bytes. A seek beyond it
    // fails and leaves the cursor where it was.
    if (position > g_SoundInputSize)
        return kErrFileCouldNotSeek;
    cursor->position = position;
    return kOK;
}

// The device and the system are set up once and serve every input, so whatever a run opens has to
// be released before the next.
ScriptedSoundDevice g_SoundDevice;
System* g_SoundSystem = nullptr;

// Plays the sound from its start and from its middle, mixing a few blocks each time.
void SoundFuzzPlay(Sound* sound)
{
    uint32_t length = 0;
    sound->GetLength(&length, kTimeUnitPCM);
    // This query and the format query are made for the kit code they run; only the length in
    // samples is used further down.
    uint32_t milliseconds = 0;
    sound->GetLength(&milliseconds, kTimeUnitMS);
    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kSoundFormatNone;
    int32_t channels = 0, bits = 0;
    sound->GetFormat(&type, &format, &channels, &bits);
    Channel* channel = nullptr;
    if (g_SoundSystem->PlaySound(kChannelFree, sound, false, &channel) != kOK || channel == nullptr)
        return;
    // Rendering is what pulls the sound through the mixer: 1024 frames are four blocks of the 256
    // set at start-up.
    g_SoundDevice.Render(1024);
    g_SoundDevice.Render(1024);
    channel->SetPosition(length / 2, kTimeUnitPCM);
    // Twice the mixing rate of 48000, so that the mixer has to step through the sound at two of
    // its frames for each one put out.
    channel->SetFrequency(96000.0f);
    g_SoundDevice.Render(1024);
    uint32_t position = 0;
    channel->GetPosition(&position, kTimeUnitPCM);
    channel->Stop();
}

// One full life of a sound in the given mode. An input the kit refuses to open is a normal outcome
// and simply ends the attempt.
void SoundFuzzOpenAndPlay(uint32_t mode)
{
    CreateSoundExInfo info;
    info.suggestedsoundtype = SoundFuzzSuggestedType();
    info.useropen = &SoundFuzzOpen;
    info.userclose = &SoundFuzzClose;
    info.userread = &SoundFuzzRead;
    info.userseek = &SoundFuzzSeek;
    Sound* sound = nullptr;
    if (g_SoundSystem->CreateSound("fuzz input", mode, &info, &sound) != kOK || sound == nullptr)
        return;
    int32_t subsounds = 0;
    sound->GetNumSubSounds(&subsounds);
    // A sound with subsounds is played through them and not itself. The limit of 4 bounds the time
    // per input, since the count comes from the fuzzed bytes: a bank claiming 1000 entries still
    // costs at most four plays.
    if (subsounds == 0)
        SoundFuzzPlay(sound);
    for (int32_t i = 0; i < std::min(subsounds, 4); ++i)
    {
        Sound* subsound = nullptr;
        if (sound->GetSubSound(i, &subsound) == kOK && subsound != nullptr)
            SoundFuzzPlay(subsound);
    }
    // Reached whether or not anything could be played. Only the parent is released here; the
    // subsounds were obtained from it.
    sound->Release();
}

// libsndfile writing into memory, for the formats the sound fixtures do not make.
struct SoundSeedFile
{
    // The buffer grows as libsndfile writes, and the position is shared by reading, writing and
    // seeking.
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};
sf_count_t SoundSeedLength(void* user) { return static_cast<sf_count_t>(static_cast<SoundSeedFile*>(user)->bytes.size()); }
sf_count_t SoundSeedSeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<SoundSeedFile*>(user);
    const sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file->position + offset : SoundSeedLength(user) + offset;
    file->position = std::max<sf_count_t>(target, 0);
    return file->position;
}
sf_count_t SoundSeedRead(void* buffer, sf_count_t count, void* user)
{
    auto* file = static_cast<SoundSeedFile*>(user);
    const sf_count_t got = std::min(count, std::max<sf_count_t>(SoundSeedLength(user) - file->position, 0));
    std::memcpy(buffer, file->bytes.data() + file->position, static_cast<size_t>(got));
    file->position += got;
    return got;
}
sf_count_t SoundSeedWrite(const void* buffer, sf_count_t count, void* user)
{
    // Writes over existing bytes and grows the buffer only past its end, so the encoder can go
    // back and fill in a header without cutting off the data behind it.
    auto* file = static_cast<SoundSeedFile*>(user);
    const size_t end = static_cast<size_t>(file->position + count);
    if (file->bytes.size() < end)
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, buffer, static_cast<size_t>(count));
    file->position += count;
    return count;
}
sf_count_t SoundSeedTell(void* user) { return static_cast<SoundSeedFile*>(user)->position; }

// Returns an empty vector when libsndfile cannot write the format; the seed writer skips such an
// entry and carries on with the others.
std::vector<uint8_t> SoundSeedEncode(const std::vector<float>& samples, int32_t channels, int32_t rate, int format)
{
    SoundSeedFile file;
    SF_VIRTUAL_IO io{&SoundSeedLength, &SoundSeedSeek, &SoundSeedRead, &SoundSeedWrite, &SoundSeedTell};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* handle = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (handle == nullptr)
        return {};
    // The count is in frames, not in single samples: 600 interleaved stereo values are 300 frames.
    sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    // Closing completes the file through the callbacks, so the bytes may be taken only afterwards.
    sf_close(handle);
    return file.bytes;
}

// Short sounds, so that the seeds stay small: a tenth of a second or less.
std::vector<std::vector<uint8_t>> SoundFuzzSeeds()
{
    const std::vector<float> mono = fx::Sine(0.5f, 440.0f, 8000, 400);
    const std::vector<float> stereo = fx::Sine(0.25f, 220.0f, 11025, 300, 2);
    switch (SOUND_FUZZ_FAMILY)
    {
    case kSoundFuzzVorbis: return {fx::OggVorbis(mono, 1, 8000), fx::OggVorbis(stereo, 2, 11025)};
    // At these low rates a Layer III frame holds 576 samples per channel, so 1152 fill two frames.
    case kSoundFuzzMpeg: return {fx::Mp3(fx::Sine(0.5f, 440.0f, 8000, 1152), 1, 8000), fx::Mp3(fx::Sine(0.5f, 300.0f, 16000, 1152, 2), 2, 16000)};
    case kSoundFuzzSndfile:
        // The seeds differ in sample coding, byte order and container, so that the fuzzer starts
        // out with each of these paths open to it.
        return {fx::Wav16(mono, 1, 8000),
                SoundSeedEncode(stereo, 2, 11025, SF_FORMAT_WAV | SF_FORMAT_PCM_U8),
                SoundSeedEncode(mono, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_24 | SF_ENDIAN_BIG),
                SoundSeedEncode(mono, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT),
                SoundSeedEncode(mono, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM),
                SoundSeedEncode(stereo, 2, 11025, SF_FORMAT_AIFF | SF_FORMAT_PCM_16),
                SoundSeedEncode(mono, 1, 8000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16)};
    case kSoundFuzzTracker: return {fx::TrackerModule()};
    default:
        return {fx::Bank({fx::Wav16(mono, 1, 8000), fx::OggVorbis(mono, 1, 8000)}), fx::Bank({fx::TrackerModule()}),
                fx::Bank({fx::Mp3(fx::Sine(0.5f, 440.0f, 8000, 1152), 1, 8000)})};
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
    {
        // Counts only the seeds written, so the file numbers have no gaps when an encoder is
        // missing.
        int index = 0;
        for (const std::vector<uint8_t>& seed : SoundFuzzSeeds())
            if (!seed.empty())
                fx::WriteFile(std::string(folder) + "/seed-sound-" + std::to_string(index++), seed);
    }
    SetSoundDevice(&g_SoundDevice);
    // The order matters: the block size and the output format are set before Init starts the
    // system. Without a running system no input could be tested, hence the abort.
    if (SystemCreate(&g_SoundSystem) != kOK || g_SoundSystem->SetDSPBufferSize(256, 4) != kOK ||
        g_SoundSystem->SetSoftwareFormat(48000, kSoundFormatPCM16, 0, 8, 1) != kOK || g_SoundSystem->Init(8, 0, nullptr) != kOK)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Keeps sizes well inside 32 bits, so that adding a read count to a cursor's position cannot
    // overflow.
    if (size > UINT32_MAX / 2)
        return 0;
    g_SoundInput = data;
    g_SoundInputSize = static_cast<uint32_t>(size);
    SoundFuzzOpenAndPlay(kModeCreateSample | kModeSoftware | kModeLoopOff);
    // The compressed sample is the one that loops, so a short sound runs past its end and starts
    // again while it is mixed.
    SoundFuzzOpenAndPlay(kModeCreateCompressedSample | kModeSoftware | kModeLoopNormal);
    SoundFuzzOpenAndPlay(kModeCreateStream | kModeSoftware | kModeLoopOff);
    // Runs the kit's own update once per input, after all three sounds have been released.
    g_SoundSystem->Update();
    return 0;
}
