/*
 * Opens, plays and describes audio clips, whether their samples come from a serialized resource or
 * from a web download. LoadSound releases the current handle and asks CreateSoundHandle for a new
 * one; serialized clips get there from PostLoad, web clips from InitStream. A serialized clip
 * picks the kit's mode bits from its fields in OpenResourceSound, while a web clip hands its
 * download to the audio manager. The kit then reads that download through the open, read, seek and
 * close callbacks at the end, which share one small record per opened file. Much of the clip code
 * first checks whether audio is disabled and then answers without touching the sound.
 */
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Web/WWW.h"

QUARN_IMPLEMENT_OBJECT_CLASS(SampleClip, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioClip, kConcreteClass);

namespace
{
constexpr const char* kClipSource = "Runtime/Audio/AudioClip";
// A post-load of this mode bit leaves the clip's sound unopened.
constexpr int32_t kPostLoadWithoutSound = 0x20;

// Without an audio manager, audio counts as enabled, so callers still have to test the managers
// they go on to use.
bool ClipAudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsAudioDisabled();
}

// What the kit reads of a download: the bytes that have arrived, from the record's position.
struct DownloadFile
{
    WWW* download = nullptr;
    // Offset of the next byte to read: reads advance it by what they copied, seeks set it
    // outright.
    uint32_t position = 0;
    // The size told to the kit at open. It is not updated as more bytes arrive, and seeks past it
    // are refused.
    uint32_t estimatedSize = 0;
};
} // namespace

// SampleClip.

SampleClip::SampleClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SampleClip::~SampleClip()
{
    m_Resource.m_Source.clear();
    m_Sound.Release();
}

void SampleClip::ReleaseBeforeDestroy()
{
    m_ModifiedClipNode.Unlink();
    NamedObject::ReleaseBeforeDestroy();
}

// The fields set here are the ones AudioClip::Transfer serializes. An open sound and
// m_LoadedOnDemand are left as they are, so a reset alone does not unload anything.
void SampleClip::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_Frequency = 0;
    m_Channels = 0;
    m_BitsPerSample = 0;
    m_IsTrackerFormat = false;
    m_Length = 0.0f;
    m_LoadType = kAudioClipDecompressOnLoad;
    m_SubsoundIndex = 0;
    m_PreloadAudioData = true;
    m_LoadInBackground = false;
    m_Legacy3D = false;
    m_Resource = StreamedResource();
    m_CompressionFormat = 0;
}

SoundHandle::LoadState SampleClip::GetLoadState() const
{
    if (ClipAudioDisabled())
        return SoundHandle::None;
    return m_Sound.GetLoadState();
}

// True means the request was accepted, or audio is disabled; it does not tell whether a sound was
// opened. A preloaded clip, or one already loaded on demand, returns false.
bool SampleClip::LoadAudioData()
{
    if (ClipAudioDisabled())
        return true;
    if (m_PreloadAudioData || m_LoadedOnDemand)
        return false;
    // Must be set before the open: OpenResourceSound returns at once for a clip that is neither
    // preloaded nor loaded on demand.
    m_LoadedOnDemand = true;
    OpenResourceSound();
    if (SoundManager* manager = GetSoundManager())
        manager->RegisterModifiedClip(*this);
    return true;
}

// Undoes LoadAudioData. A preloaded clip is refused with an error, and a clip that was not loaded
// on demand returns false quietly.
bool SampleClip::UnloadAudioData()
{
    if (ClipAudioDisabled())
        return true;
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", GetInstanceID());
        return false;
    }
    if (!m_LoadedOnDemand)
        return false;
    const SoundHandle::Instance* instance = m_Sound.GetInstance();
    // A failed load counts as finished here, so only a sound still on its way draws the warning,
    // and the unload goes ahead even then.
    if (instance != nullptr && instance->m_LoadState != SoundHandle::Loaded && instance->m_LoadState != SoundHandle::Failed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be "
                            "doing too many dynamic load/unload operations which will negatively affect performance.",
                            GetInstanceID());
    // From here on OpenResourceSound does nothing for this clip, so a later play cannot bring the
    // sound back until LoadAudioData is called again.
    m_LoadedOnDemand = false;
    if (SoundManager* manager = GetSoundManager())
        manager->UnloadDynamicClip(*this);
    else
        m_ModifiedClipNode.Unlink();
    return true;
}

SoundChannel SampleClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (ClipAudioDisabled())
        return SoundChannel();
    // A clip without a sound opens its file again at every play: a file that is missing is reported
    // at each play, and one that has come back plays.
    if (m_Sound.GetInstance() == nullptr)
        OpenResourceSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // The 64-bit DSP clock time goes to the kit as two 32-bit halves: 0x100000002 becomes high
    // word 1 and low word 2. A start time of 0 means no delay is set.
    if (channel.Get() != nullptr && startTime != 0)
        AudioReportKitResult(channel->setDelay(SoundKit::kDelayDSPClockStart, Quarn_HiWord(startTime), Quarn_LoWord(startTime)), kClipSource,
                             __LINE__, "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Quarn_HiWord(startTime), Quarn_LoWord(startTime))");
    return channel;
}

float SampleClip::GetLengthSeconds() const { return m_Length; }

// Counts samples per channel, as the channel count plays no part: 1.5 s at 44100 Hz gives 66150. A
// zero or negative product gives 0, which keeps the conversion to unsigned in range.
uint32_t SampleClip::GetSampleCount() const
{
    const float samples = m_Length * static_cast<float>(m_Frequency);
    return samples > 0.0f ? static_cast<uint32_t>(samples) : 0;
}

uint32_t SampleClip::GetFrequency() const { return m_Frequency > 0 ? static_cast<uint32_t>(m_Frequency) : 0; }

void SampleClip::ReleaseSound() { m_Sound.Release(); }

void SampleClip::RevertModifications()
{
    m_ModifiedClipNode.Unlink();
    // A clip made at run time has no file to read again: its sound is opened anew from what it holds.
    PersistentManager* manager = GetPersistentManagerPtr();
    if (IsPersistent() && manager != nullptr)
        manager->RereadObject(*this, GetInstanceID());
    else
        LoadSound();
}

// The old handle goes first, so when nothing can be opened the clip ends up without a sound
// instead of keeping the old one. True only says that an instance exists; with background loading
// it may still be loading.
bool SampleClip::LoadSound()
{
    m_Sound.Release();
    m_Sound = CreateSoundHandle();
    return m_Sound.GetInstance() != nullptr;
}

// OpenResourceSound stores its result in m_Sound, and that same member is returned, so LoadSound
// assigns back what is already there.
SoundHandle SampleClip::CreateSoundHandle()
{
    if (ClipAudioDisabled() || GetSoundManager() == nullptr)
        return SoundHandle();
    OpenResourceSound();
    return m_Sound;
}

// Turns the serialized fields into the kit's mode bits and a load type. Each early return leaves
// m_Sound untouched, as does an unknown load type.
void SampleClip::OpenResourceSound()
{
    if (!m_PreloadAudioData && !m_LoadedOnDemand)
        return;
    if (m_Resource.m_Source.empty())
        return;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return;
    uint32_t mode = (m_CompressionFormat == 4 || m_CompressionFormat == 5) ? (SoundKit::kModeHardware | SoundKit::kMode3D | SoundKit::kModeLoopNormal)
                                                                            : (SoundKit::kModeSoftware | SoundKit::kMode3D | SoundKit::kModeLoopNormal);
    uint32_t flags = 0;
    if (m_IsTrackerFormat)
    {
        mode |= SoundKit::kModeAccurateTime;
        // Used only by the two sample cases below; the streaming case always passes the
        // one-playback flag itself.
        flags = m_LoadType == kAudioClipCompressedInMemory ? SoundHandle::Instance::kFlagOnePlaybackPerSound : 0;
        // A tracker clip takes this branch and so never gets the non-blocking bit: it still loads,
        // but the caller waits for it.
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the system. Consider "
                              "changing the load type of the AudioClip such that it is loaded when the scene is initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= SoundKit::kModeNonBlocking;
    // A local copy, so m_LoadType keeps its serialized value. A clip with 6 channels, compressed
    // in memory and with format 1, is opened as a stream; with format 0, or with 2 channels, it
    // stays a compressed sample.
    int32_t loadType = m_LoadType;
    if (m_Channels > 2 && m_LoadType == kAudioClipCompressedInMemory && m_CompressionFormat != 0)
        loadType = kAudioClipStreaming;
    switch (loadType)
    {
    case kAudioClipStreaming:
        m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, mode | SoundKit::kModeCreateStream,
                                     SoundHandle::Instance::kFlagOnePlaybackPerSound, this);
        break;
    case kAudioClipCompressedInMemory:
        m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, mode | SoundKit::kModeCreateCompressedSample, flags, this);
        break;
    case kAudioClipDecompressOnLoad:
        m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, mode | SoundKit::kModeCreateSample, flags, this);
        break;
    default: break;
    }
}

// AudioClip.

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : SampleClip(label, mode) {}

// The record was built with placement new in labelled memory, so it is destroyed and freed by hand
// under the same label. Its download reference is dropped earlier, in ReleaseBeforeDestroy.
AudioClip::~AudioClip()
{
    if (m_LegacyData != nullptr)
    {
        m_LegacyData->~LegacyData();
        FreeWithLabel(m_LegacyData, kMemAudio);
        m_LegacyData = nullptr;
    }
}

// The order of these calls is the serialized layout, so moving a field changes how existing data
// is read. The first two Align calls close a run of bools, one flag and then three, so that the
// field after them starts aligned.
template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(AudioClip)

void AudioClip::PostLoad(int32_t loadMode)
{
    // The base part runs first, and the sound is opened last because opening depends on the fields
    // just read.
    SampleClip::PostLoad(loadMode);
    if ((loadMode & kPostLoadWithoutSound) == 0)
        LoadSound();
}

void AudioClip::PostLoadOnLoadingThread() {}

void AudioClip::ReleaseBeforeDestroy()
{
    // The sound is let go before the download it may read from.
    m_Sound.Release();
    if (m_LegacyData != nullptr && m_LegacyData->stream != nullptr)
    {
        // The back pointer is cleared while the clip still holds its reference: after
        // DropReference the download may be gone, or may live on through other holders and must
        // not point at a dying clip.
        m_LegacyData->stream->streamingAudioClip = nullptr;
        m_LegacyData->stream->DropReference();
        m_LegacyData->stream = nullptr;
    }
    SampleClip::ReleaseBeforeDestroy();
}

// A web clip has no serialized length to rely on, so it asks the sound: 2500 ms gives 2.5 s. With
// audio disabled the stored field is returned instead.
float AudioClip::GetLengthSeconds() const
{
    if (!IsWebClip() || ClipAudioDisabled())
        return m_Length;
    return m_Sound.GetLengthMS() * 0.001f;
}

uint32_t AudioClip::GetSampleCount() const
{
    if (!IsWebClip() || ClipAudioDisabled())
        return SampleClip::GetSampleCount();
    return m_Sound.GetLengthPCM();
}

uint32_t AudioClip::GetFrequency() const
{
    if (!IsWebClip() || ClipAudioDisabled())
        return SampleClip::GetFrequency();
    const float frequency = m_Sound.GetFrequency();
    return frequency > 0.0f ? static_cast<uint32_t>(frequency) : 0;
}

// Makes the record on first use and returns the same one afterwards, so clips that never go
// through InitStream do not pay for it.
AudioClip::LegacyData& AudioClip::MakeLegacyData()
{
    if (m_LegacyData == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(LegacyData), kMemAudio, alignof(LegacyData), "", __LINE__);
        m_LegacyData = new (memory) LegacyData();
    }
    return *m_LegacyData;
}

// For a web clip both the record and its download must be set by now; InitStream fills them before
// it calls LoadSound.
SoundHandle AudioClip::CreateSoundHandle()
{
    if (ClipAudioDisabled())
        return SoundHandle();
    if (!IsWebClip())
        return SampleClip::CreateSoundHandle();
    // A web clip that is not streamed needs the whole download.
    if (!m_LegacyData->streamed && m_LegacyData->stream->GetProgress() != 1.0f)
        return SoundHandle();
    AudioManager* manager = GetAudioManagerPtr();
    SoundManager* sounds = GetSoundManager();
    if (manager == nullptr || sounds == nullptr)
        return SoundHandle();
    SoundKit::Sound* sound = manager->CreateSound(m_LegacyData->stream, m_LegacyData->audioType, 0, m_Frequency, m_Channels,
                                                  m_LegacyData->streamed, m_LegacyData->compressed);
    return sounds->GetHandleFromFMODSound(sound, 0, this);
}

// Expects the extension without its dot, in either case: "MP3" gives MPEG, while ".mp3" is
// unknown.
int32_t AudioClip::AudioTypeFromExtension(const std::string& extension)
{
    const std::string lower = LowercaseCopy(extension);
    if (lower == "ogg")
        return kAudioTypeOggVorbis;
    if (lower == "mp2" || lower == "mp3")
        return kAudioTypeMPEG;
    if (lower == "wav")
        return kAudioTypeWAV;
    if (lower == "it")
        return kAudioTypeIT;
    if (lower == "xm")
        return kAudioTypeXM;
    if (lower == "s3m")
        return kAudioTypeS3M;
    if (lower == "mod")
        return kAudioTypeMOD;
    return kAudioTypeUnknown;
}

// Ogg Vorbis is recognized by type but excluded here, in line with InitStream, which refuses it.
bool AudioClip::IsSupportedAudioExtension(const std::string& extension)
{
    const int32_t type = AudioTypeFromExtension(extension);
    return type != kAudioTypeUnknown && type != kAudioTypeOggVorbis;
}

// Ties the clip to a download after checking the type. A type given by the caller wins over the
// URL's extension: a URL ending in "song.XM" with no type given becomes XM, and is then refused if
// streaming was asked for.
bool AudioClip::InitStream(WWW* download, bool stream, bool compressed, int32_t audioType)
{
    // Made before the checks, so a refused call still leaves the record with its audio type
    // written, but its source fields unchanged.
    LegacyData& legacy = MakeLegacyData();
    const std::string url = download != nullptr ? download->GetUrl() : std::string();
    const std::string extension = LowercaseCopy(GetPathExtension(url));
    if (audioType == kAudioTypeUnknown)
        audioType = AudioTypeFromExtension(extension);
    legacy.audioType = audioType;
    if (audioType == kAudioTypeUnknown)
    {
        ErrorStringObject(FormatToString("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str()),
                          GetInstanceID());
        return false;
    }
    if (stream && (audioType == kAudioTypeIT || audioType == kAudioTypeMOD || audioType == kAudioTypeS3M || audioType == kAudioTypeXM))
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.",
                          GetInstanceID());
        return false;
    }
    if (audioType == kAudioTypeOggVorbis)
    {
        ErrorStringObject(FormatToString("Streaming of '%s' on this platform is not supported", extension.c_str()), GetInstanceID());
        return false;
    }
    if (download == nullptr)
        return false;
    // This reference belongs to the clip and keeps the download alive until ReleaseBeforeDestroy
    // drops it.
    download->AddReference();
    legacy.stream = download;
    download->streamingAudioClip = this;
    legacy.hasSource = true;
    legacy.streamed = stream;
    legacy.compressed = compressed;
    // The result is not passed on: true means the download was accepted, even if too little has
    // arrived for a sound to exist yet.
    LoadSound();
    return true;
}

// The download callbacks run on the kit's threads: they touch only the download (under its lock) and
// their own record.

SoundKit::Result AudioClipDownloadOpen(const char* name, int, uint32_t* fileSize, void** handle, void** userData)
{
    // The kit's file name argument carries the WWW pointer itself and must not be read as text.
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr)
        return SoundKit::kErrInvalidParam;
    download->LockPartialData();
    const int64_t arrived = download->GetPartialSize();
    if (arrived <= 0)
    {
        download->UnlockPartialData();
        return SoundKit::kErrNotReady;
    }
    // No progress yet (or a size past 32 bits) would make the estimate infinite or too large to
    // convert: the bytes that arrived stand in, and the largest size caps it.
    const float progress = download->GetProgress();
    // Scales the arrived bytes by the progress: 1000 bytes at 0.25 give an estimated total of
    // 4000.
    const double estimate = progress > 0.0f ? (1.0 / static_cast<double>(progress)) * static_cast<double>(arrived) : static_cast<double>(arrived);
    const uint32_t size = estimate >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(estimate);
    // The kit hands this record back as userData to the other callbacks, and
    // AudioClipDownloadClose frees it.
    void* memory = AllocateWithLabel(sizeof(DownloadFile), kMemAudio, alignof(DownloadFile), "", __LINE__);
    auto* file = new (memory) DownloadFile{download, 0, size};
    *fileSize = size;
    *handle = download;
    *userData = file;
    download->UnlockPartialData();
    return SoundKit::kOK;
}

SoundKit::Result AudioClipDownloadClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return SoundKit::kErrInvalidParam;
    // Frees just the record; the download stays with the clip, which holds the reference.
    FreeWithLabel(userData, kMemAudio);
    return SoundKit::kOK;
}

SoundKit::Result AudioClipDownloadRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData)
{
    auto* download = static_cast<WWW*>(handle);
    auto* file = static_cast<DownloadFile*>(userData);
    *bytesRead = 0;
    if (download == nullptr || file == nullptr)
        return SoundKit::kErrInvalidParam;
    download->LockPartialData();
    const int64_t arrived = download->GetPartialSize();
    // Guards the unsigned subtraction below, which would wrap to a huge count if the position lay
    // past the arrived bytes.
    if (arrived < static_cast<int64_t>(file->position))
    {
        download->UnlockPartialData();
        return SoundKit::kErrNotReady;
    }
    const uint64_t available = static_cast<uint64_t>(arrived) - file->position;
    // With 1000 bytes arrived, a position of 900 and 200 asked for, 100 are copied, the position
    // becomes 1000 and the short read is reported as end of file.
    const uint32_t copied = static_cast<uint32_t>(std::min<uint64_t>(available, size));
    if (copied > 0)
        std::memcpy(buffer, download->GetPartialData() + file->position, copied);
    file->position += copied;
    download->UnlockPartialData();
    *bytesRead = copied;
    return copied < size ? SoundKit::kErrFileEOF : SoundKit::kOK;
}

SoundKit::Result AudioClipDownloadSeek(void* handle, uint32_t position, void* userData)
{
    auto* download = static_cast<WWW*>(handle);
    auto* file = static_cast<DownloadFile*>(userData);
    if (download == nullptr || file == nullptr)
        return SoundKit::kErrInvalidParam;
    download->LockPartialData();
    const int64_t arrived = download->GetPartialSize();
    // The position may equal the arrived size but not pass it. The estimate from open limits it
    // too: with an estimate of 4000, a seek to 4500 fails even after 5000 bytes have arrived.
    if (static_cast<int64_t>(position) > arrived || position > file->estimatedSize)
    {
        download->UnlockPartialData();
        return SoundKit::kErrFileCouldNotSeek;
    }
    file->position = position;
    download->UnlockPartialData();
    return SoundKit::kOK;
}
