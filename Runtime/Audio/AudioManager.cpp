/*
 * Opens the sound kit with the stored settings, builds the channel groups, steps mixers, listeners
 * and sources, and closes the kit again. StartSoundSystem relies on OpenOutput and then builds the
 * groups; StopSoundSystem makes the owners let go before it closes; RestartSoundSystem joins the
 * two. m_CreatedSystem owns the system object across restarts, while m_FMODSystem holds the same
 * pointer during start-up and while the kit is open, so null there means no sound. Sources,
 * listeners and mixers sit in intrusive lists that do not own them. SystemCallback raises flags
 * that Update acts on.
 */
#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectWrapper.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Web/WWW.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AudioManager, kConcreteClass);

namespace
{
constexpr const char* kManagerSource = "Runtime/Audio/AudioManager";
constexpr uint32_t kVolumeMetaFlags = 2048;
constexpr int32_t kKitDecodeBufferSize = 16384;

// The engine's memory under the kit: labelled by the kind of memory the kit asks for.
MemoryLabel ManagerLabelForKitMemory(uint32_t memoryType)
{
    // The tests run in order, so a request with both a stream bit and the sample bit counts as
    // stream memory. Freeing derives the label from the type again, so it has to arrive with the
    // same type as the allocation.
    if ((memoryType & (SoundKit::kMemoryStreamFile | SoundKit::kMemoryStreamDecode)) != 0)
        return kMemFMODStream;
    if ((memoryType & SoundKit::kMemorySampleData) != 0)
        return kMemFMODSample;
    if ((memoryType & SoundKit::kMemoryDSPBuffer) != 0)
        return kMemFMODExtraDSP;
    return kMemFMOD;
}

void* ManagerKitAlloc(uint32_t size, uint32_t memoryType)
{
    return AllocateAlignedWithLabel(size, 16, ManagerLabelForKitMemory(memoryType), kAllocateOptionNone, "", __LINE__);
}

void* ManagerKitRealloc(void* block, uint32_t size, uint32_t memoryType)
{
    return ReallocateWithLabel(block, size, 16, ManagerLabelForKitMemory(memoryType), 0, "", __LINE__);
}

void ManagerKitFree(void* block, uint32_t memoryType) { FreeWithLabel(block, ManagerLabelForKitMemory(memoryType)); }

// The kit's files go through the engine's file layer.
SoundKit::Result ManagerFileOpen(const char* name, int, uint32_t* fileSize, void** handle, void** userData)
{
    // The accessor is built in labelled memory, so destructor and free are called by hand: below
    // when opening fails, otherwise in ManagerFileClose, which receives it as the handle.
    void* memory = AllocateAlignedWithLabel(sizeof(FileAccessor), alignof(FileAccessor), kMemAudio, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return SoundKit::kErrMemory;
    auto* file = new (memory) FileAccessor();
    const std::string path = ToAbsolutePath(std::string(name));
    if (!file->Open(path.c_str(), kFileRead))
    {
        file->~FileAccessor();
        FreeWithLabel(file, kMemAudio);
        return SoundKit::kErrFileNotFound;
    }
    // The kit takes a 32-bit size, so a larger file is reported as 4294967295 bytes instead of a
    // wrapped, far too small number.
    const uint64_t size = file->Size();
    *fileSize = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    *handle = file;
    *userData = nullptr;
    return SoundKit::kOK;
}

SoundKit::Result ManagerFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return SoundKit::kErrFileBad;
    auto* file = static_cast<FileAccessor*>(handle);
    // The result is kept first, because the accessor is destroyed and freed even when closing
    // fails.
    const bool closed = file->Close();
    file->~FileAccessor();
    FreeWithLabel(file, kMemAudio);
    return closed ? SoundKit::kOK : SoundKit::kErrFileBad;
}

SoundKit::Result ManagerFileRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void*)
{
    if (handle == nullptr)
        return SoundKit::kErrInternal;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(size, buffer, &read))
        return SoundKit::kErrFileBad;
    *bytesRead = static_cast<uint32_t>(read);
    // A short read still delivers its bytes: with 1000 left and 4096 asked for, bytesRead is 1000
    // and the result is end of file.
    return read < size ? SoundKit::kErrFileEOF : SoundKit::kOK;
}

SoundKit::Result ManagerFileSeek(void* handle, uint32_t position, void*)
{
    if (handle == nullptr)
        return SoundKit::kErrInternal;
    return static_cast<FileAccessor*>(handle)->Seek(position, SEEK_SET) ? SoundKit::kOK : SoundKit::kErrFileBad;
}

// The pass-through master unit: it only keeps the shared DSP tick moving.
int32_t MasterDSPProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
{
    // Length counts frames, so 1024 stereo frames copy 2048 floats while the tick below moves on
    // by 1024. The copy takes the output to be as wide as the input.
    std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(inChannels));
    // Relaxed order is enough, since the counter does not announce any other data to its readers.
    state->dspState->dspTick.fetch_add(length, std::memory_order_relaxed);
    return 0;
}

// What the phone's audio session is set up with; the kit here takes it and ignores it.
struct AudioSessionSettings
{
    int32_t category = 1;
    bool forceSpeakerOutput = false;
    bool mixWithOthers = true;
};

template<class T>
T ManagerClamp(T value, T low, T high)
{
    return std::min(std::max(value, low), high);
}

// Visits a list from its oldest member to its newest. A visit may unlink its own node but not the
// following one: that node, already saved, would still be visited, and its null link would then
// end the walk early.
template<class Visit>
void ManagerWalk(AudioListNode& head, Visit visit)
{
    // The next member is read first: a visit may unlink the one it is given.
    for (AudioListNode* node = head.next; node != nullptr && node != &head;)
    {
        AudioListNode* next = node->next;
        visit(*node);
        node = next;
    }
}

// Collects the objects into a vector before the caller acts on them. The cast is unchecked, so
// classID has to name T or a class derived from it.
template<class T>
std::vector<T*> ManagerObjectsOfClass(int32_t classID)
{
    std::vector<Object*> objects;
    FindObjectsOfClass(classID, &objects, false);
    std::vector<T*> result;
    for (Object* object : objects)
        result.push_back(static_cast<T*>(object));
    return result;
}
} // namespace

// Dereferences without a test; where the manager may be absent, GetAudioManagerPtr is the one to
// call.
AudioManager& GetAudioManager() { return *GetAudioManagerPtr(); }

AudioManager* GetAudioManagerPtr() { return static_cast<AudioManager*>(GetGlobalManager(kAudioManagerSlot)); }

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // A head has to point at itself before use: LinkAtTail follows the head's prev link, which
    // starts out null.
    m_PlayingSources.MakeHead();
    m_Listeners.MakeHead();
    m_ScheduledSources.MakeHead();
    m_Mixers.MakeHead();
}

AudioManager::~AudioManager() = default;

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The name strings are the keys of the stored settings, spaces included, so changing one cuts
    // off the data saved under it.
    transfer.Transfer(m_Volume, "m_Volume", kVolumeMetaFlags);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    // Pads after the one-byte flag, so whatever follows starts aligned.
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(AudioManager)

void AudioManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = SoundKit::kSpeakerModeStereo;
    // Zero for the rate and the buffer size means that OpenOutput keeps the value the kit reports.
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_DisableAudio = false;
}

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored values are forced into range: a volume of 1.7 becomes 1, and 0 real voices become 1.
    // Zero stays legal for the sample rate and buffer size, where it selects the kit's own value.
    m_Volume = ManagerClamp(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = ManagerClamp(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = ManagerClamp(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = ManagerClamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = ManagerClamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = ManagerClamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = ManagerClamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = ManagerClamp(m_RealVoiceCount, 1, 255);
}

// Turns a kit result into a bool for chained conditions. A failure is logged with the given
// message and kept as the last error, both text and code.
bool AudioManager::CheckKitResult(SoundKit::Result result, const char* message)
{
    if (result == SoundKit::kOK)
        return true;
    m_LastErrorText = SoundKit::ErrorText(result);
    m_LastErrorCode = result;
    ErrorString(std::string(message) + m_LastErrorText);
    return false;
}

// Brings the kit up in stages and returns true once everything stands. When a stage fails,
// m_FMODSystem is null again, while m_CreatedSystem is kept for the next attempt.
bool AudioManager::StartSoundSystem()
{
    if (m_DisableAudio)
        return false;
    const std::string debugLevel = GetFirstCommandLineValue("fmoddebuglevel");
    // Text that is not a number gives 0 through atoi, the same as no option.
    SoundKit::DebugSetLevel(debugLevel.empty() ? 0 : std::atoi(debugLevel.c_str()));
    // Memory and file hooks are installed along with the one system object, not on restarts. The
    // memory hooks come before SystemCreate, since creating the system already allocates.
    if (m_CreatedSystem == nullptr)
    {
        SoundKit::MemoryInitialize(&ManagerKitAlloc, &ManagerKitRealloc, &ManagerKitFree);
        if (!CheckKitResult(SoundKit::SystemCreate(&m_CreatedSystem), "FMOD failed to initialize ... "))
            return false;
        m_CreatedSystem->SetFileSystem(&ManagerFileOpen, &ManagerFileClose, &ManagerFileRead, &ManagerFileSeek, -1);
    }
    // OpenOutput works through m_FMODSystem, so it is set first and taken back on failure. The
    // last step that can fail there is Init, so a false return leaves no open kit to close.
    m_FMODSystem = m_CreatedSystem;
    if (!OpenOutput())
    {
        m_FMODSystem = nullptr;
        return false;
    }
    // A start-up that stops once the kit is initialised closes it again: the system object is kept for
    // the next start-up, and the kit refuses to initialise a system that is still open, so without the
    // close audio could never start again.
    const auto failed = [this](SoundKit::Result result, const char* message) {
        // The sense is the reverse of CheckKitResult: true means failure, and by then the kit is
        // closed.
        if (CheckKitResult(result, message))
            return false;
        m_FMODSystem->Close();
        m_FMODSystem = nullptr;
        return true;
    };
    // The chain has to stop at the first failure, because failed() sets m_FMODSystem to null and
    // the next operand calls through it.
    if (failed(m_FMODSystem->SetStreamBufferSize(64000, SoundKit::kTimeUnitPCMBytes), "FMOD failed to initialize ... ") ||
        failed(m_FMODSystem->SetCallback(&AudioManager::SystemCallback), "FMOD failed to setup system callbacks ... ") ||
        failed(m_FMODSystem->Set3DRolloffCallback(&AudioSource::RolloffCallback), "FMOD failed to setup channel callbacks ... ") ||
        failed(m_FMODSystem->GetMasterChannelGroup(&m_ChannelGroup_FMODMaster), "FMOD failed to setup channel groups ... "))
        return false;

    // The shared rate and tick are filled before the master unit is added, so its counting goes on
    // from the kit's clock. Words of high 1 and low 5 give tick 4294967301.
    AudioDSPState& shared = GetAudioDSPState();
    int32_t rate = 0;
    m_FMODSystem->GetSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    shared.sampleRate.store(static_cast<uint32_t>(rate));
    uint32_t high = 0, low = 0;
    m_FMODSystem->GetDSPClock(&high, &low);
    shared.dspTick.store(AudioTickFromWords(high, low));

    // The master unit, made through the effect wrapper like every engine unit.
    AudioEffectDefinition master;
    std::strncpy(master.name, "MasterDSP", sizeof(master.name) - 1);
    master.process = &MasterDSPProcess;
    // The wrapper outlives a stop; a restart reuses it and makes a new unit from it for the
    // reopened kit.
    if (m_MasterDSPWrapper == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(AudioEffectWrapper), kMemAudio, alignof(AudioEffectWrapper), "", __LINE__);
        m_MasterDSPWrapper = new (memory) AudioEffectWrapper();
        m_MasterDSPWrapper->Init(master, false);
    }
    SoundKit::DSP* masterDSP = m_MasterDSPWrapper->CreateInstance(m_FMODSystem, nullptr, nullptr);
    // A missing master unit does not stop the start-up: sound still plays, but the shared tick is
    // not moved on.
    if (masterDSP != nullptr)
        AUDIO_REPORT(kManagerSource, "m_ChannelGroup_FMODMaster->addDSP(masterDSP, NULL)", m_ChannelGroup_FMODMaster->AddDSP(masterDSP, nullptr));

    // Two branches hang under the master: FX_IgnoreVol with FX_UseVol inside it, and
    // NoFX_IgnoreVol with NoFX_UseVol inside it. Listener filters sit on FX_IgnoreVol and so reach
    // both FX groups, while the listener volume is set on the two inner groups.
    if (failed(m_FMODSystem->CreateChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVol), "FMOD failed to setup channel groups ... ") ||
        failed(m_FMODSystem->CreateChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVol), "FMOD failed to setup channel groups ... ") ||
        failed(m_FMODSystem->CreateChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVol), "FMOD failed to setup channel groups ... ") ||
        failed(m_FMODSystem->CreateChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVol), "FMOD failed to setup channel groups ... ") ||
        failed(m_ChannelGroup_FMODMaster->AddGroup(m_ChannelGroup_FX_IgnoreVol), "FMOD failed to setup channel groups ... ") ||
        failed(m_ChannelGroup_FX_IgnoreVol->AddGroup(m_ChannelGroup_FX_UseVol), "FMOD failed to setup channel groups ... ") ||
        failed(m_ChannelGroup_FMODMaster->AddGroup(m_ChannelGroup_NoFX_IgnoreVol), "FMOD failed to setup channel groups ... ") ||
        failed(m_ChannelGroup_NoFX_IgnoreVol->AddGroup(m_ChannelGroup_NoFX_UseVol), "FMOD failed to setup channel groups ... "))
    {
        // The kit has been closed by failed(), so the pointers are dropped without a Release call.
        m_ChannelGroup_FMODMaster = m_ChannelGroup_FX_IgnoreVol = m_ChannelGroup_FX_UseVol = nullptr;
        m_ChannelGroup_NoFX_IgnoreVol = m_ChannelGroup_NoFX_UseVol = nullptr;
        return false;
    }
    // Finds its target by position in the unit graph, so it runs after the master unit and the
    // groups are attached.
    RerouteSFXReverb();
    // Records the requested settings, not what the device settled for. If OpenOutput fell back to
    // stereo and that stayed here, PostLoad would see a difference from the request and restart
    // the kit on each load.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    // Made last, so a start-up that failed earlier leaves no SoundManager behind; StopSoundSystem
    // destroys and frees it by hand.
    void* memory = AllocateWithLabel(sizeof(SoundManager), kMemAudio, alignof(SoundManager), "", __LINE__);
    m_SoundManager = new (memory) SoundManager(m_FMODSystem);
    return true;
}

// Picks the output and its format, then initialises the kit. The speaker mode, buffer size, sample
// format and voice count are set before Init, because the kit fixes them when it opens.
bool AudioManager::OpenOutput()
{
    int32_t drivers = 0;
    if (!CheckKitResult(m_FMODSystem->GetNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without a device is not an error: the start-up goes on with the silent output, and
    // the rest of the code finds an open kit as usual.
    if (drivers == 0 || m_DisableAudio)
    {
        LogPrintf("No sound output device was found: sound plays on the silent output\n");
        if (!CheckKitResult(m_FMODSystem->SetOutput(SoundKit::kOutputNoSound), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    int32_t driver = 0;
    m_FMODSystem->GetDriver(&driver);
    if (!CheckKitResult(m_FMODSystem->GetDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &m_DriverSpeakerMode),
                        "FMOD failed to get driver capabilities ... "))
        return false;
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    // A device with a lower mode than the one asked for wins, which relies on the order of the
    // enum values. Matrix stereo is exempt and stays as requested.
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != SoundKit::kSpeakerModeMatrixStereo)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;

    uint32_t flags = HasCommandLineFlag("fmodprofiler") ? SoundKit::kInitProfileEnable : 0;
    AudioSessionSettings session;
    const PlayerSettings* settings = GetPlayerSettings();
    const bool overrideMusic = settings != nullptr && settings->overrideIPodMusic;
    // Preparing for recording wins over overriding music; with neither, or without settings, the
    // category is 1.
    session.category = settings != nullptr && settings->prepareIOSForRecording ? 4 : (overrideMusic ? 2 : 1);
    session.forceSpeakerOutput = false;
    session.mixWithOthers = !overrideMusic;

    SoundKit::Result result = m_FMODSystem->SetSpeakerMode(m_ActiveSpeakerMode);
    if (result != SoundKit::kOK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        // The second result replaces the first, so the check below fails only when stereo is
        // refused as well.
        result = m_FMODSystem->SetSpeakerMode(SoundKit::kSpeakerModeStereo);
        if (result == SoundKit::kOK)
            m_ActiveSpeakerMode = SoundKit::kSpeakerModeStereo;
    }
    if (!CheckKitResult(result, "FMOD failed to set speaker mode ... "))
        return false;
    // Zero leaves the kit's buffers alone. Otherwise the present count is read and handed back
    // unchanged, so just the length differs.
    if (m_DSPBufferSize != 0)
    {
        uint32_t length = 0;
        int32_t count = 0;
        if (!CheckKitResult(m_FMODSystem->GetDSPBufferSize(&length, &count), "FMOD failed to get DSP Buffer size ... ") ||
            !CheckKitResult(m_FMODSystem->SetDSPBufferSize(static_cast<uint32_t>(m_DSPBufferSize), count), "FMOD failed to set DSP Buffer size ... "))
            return false;
    }
    int32_t deviceRate = 0;
    SoundKit::SoundFormat format = SoundKit::kSoundFormatPCM16;
    int32_t resampler = 0;
    if (!CheckKitResult(m_FMODSystem->GetSoftwareFormat(&deviceRate, &format, nullptr, nullptr, &resampler, nullptr),
                        "FMOD failed to get driver capabilities ... "))
        return false;
    // A stored rate of 0 takes the device rate, say 48000. A stored 44100 is tried first, and the
    // device rate follows only when the kit calls the parameters invalid; other errors go straight
    // to the check.
    result = m_FMODSystem->SetSoftwareFormat(m_ActiveSampleRate != 0 ? m_ActiveSampleRate : deviceRate, format, 0, 8, resampler);
    if (result == SoundKit::kErrInvalidParam)
        result = m_FMODSystem->SetSoftwareFormat(deviceRate, format, 0, 8, resampler);
    if (!CheckKitResult(result, "FMOD failed to get driver capabilities ... "))
        return false;
    // Real voices are the channels mixed at once, virtual voices the channels the kit can track:
    // with 512 and 32, up to 512 may play while 32 are mixed.
    m_FMODSystem->SetSoftwareChannels(m_RealVoiceCount);
    result = m_FMODSystem->Init(m_VirtualVoiceCount, flags, &session);
    if (result == SoundKit::kErrNetSocketError)
    {
        // The profiler cannot open its connection: it is switched off.
        flags = 0;
        result = m_FMODSystem->Init(m_VirtualVoiceCount, flags, &session);
    }
    if (result != SoundKit::kOK)
    {
        // The last fallback is the silent output, so a device that cannot be opened costs the
        // sound but not the start-up.
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->SetOutput(SoundKit::kOutputNoSound);
        result = m_FMODSystem->Init(m_VirtualVoiceCount, flags, &session);
    }
    if (!CheckKitResult(result, "FMOD failed to initialize ... "))
        return false;
    // Read from the flags and not the command line, because the retry above may have cleared the
    // profiler bit.
    m_ProfilerEnabled = (flags & SoundKit::kInitProfileEnable) != 0;
    return true;
}

// Moves the kit's reverb unit from beside the master group's head to a place two inputs below it,
// so the reverb's output runs through the master group's units. A failed or empty lookup on the
// way leaves the graph as it was.
void AudioManager::RerouteSFXReverb()
{
    SoundKit::DSP* dspMaster = nullptr;
    if (!AUDIO_REPORT(kManagerSource, "m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)", m_ChannelGroup_FMODMaster->GetDSPHead(&dspMaster)) ||
        dspMaster == nullptr)
        return;
    SoundKit::DSP* dspMasterParent = nullptr;
    if (!AUDIO_REPORT(kManagerSource, "dspMaster->getOutput(0, &dspMasterParent, NULL)", dspMaster->GetOutput(0, &dspMasterParent, nullptr)) ||
        dspMasterParent == nullptr)
        return;
    SoundKit::DSP* dspTarget = nullptr;
    if (!AUDIO_REPORT(kManagerSource, "dspMaster->getInput(0, &dspTarget, NULL)", dspMaster->GetInput(0, &dspTarget, nullptr)) || dspTarget == nullptr)
        return;
    // The variable is both start and result: it steps from the head's first input to that unit's
    // own first input.
    if (!AUDIO_REPORT(kManagerSource, "dspTarget->getInput(0, &dspTarget, NULL)", dspTarget->GetInput(0, &dspTarget, nullptr)) || dspTarget == nullptr)
        return;
    int32_t numInputs = 0;
    AUDIO_REPORT(kManagerSource, "dspMasterParent->getNumInputs(&numInputs)", dspMasterParent->GetNumInputs(&numInputs));
    for (int32_t n = 0; n < numInputs; ++n)
    {
        SoundKit::DSP* dspToBeRerouted = nullptr;
        AUDIO_REPORT(kManagerSource, "dspMasterParent->getInput(n, &dspToBeRerouted, NULL)", dspMasterParent->GetInput(n, &dspToBeRerouted, nullptr));
        if (dspToBeRerouted == nullptr)
            continue;
        char namebuf[32] = {};
        AUDIO_REPORT(kManagerSource, "dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL)",
                     dspToBeRerouted->GetInfo(namebuf, nullptr, nullptr, nullptr, nullptr));
        if (std::strcmp(namebuf, "SFX Reverb") != 0)
            continue;
        // The arguments stand for inputs and outputs: just the outputs are cut, so whatever feeds
        // the reverb stays connected while it moves.
        AUDIO_REPORT(kManagerSource, "dspToBeRerouted->disconnectAll(false, true)", dspToBeRerouted->DisconnectAll(false, true));
        AUDIO_REPORT(kManagerSource, "dspTarget->addInput(dspToBeRerouted, NULL)", dspTarget->AddInput(dspToBeRerouted, nullptr));
        // The parent has one input fewer now: walking on to the count read before would ask it for an
        // input past its end, which the kit refuses, and log that as an error on every start-up.
        break;
    }
}

// Applies loaded settings: starts the kit if it is not open, restarts it when a setting fixed at
// start-up has changed, and then sets the values that can change on a running kit.
void AudioManager::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        StartSoundSystem();
        m_ListenerPaused = false;
        // A failed start is not final, since the null pointer lets the next load try again.
        if (m_FMODSystem == nullptr)
            return;
    }
    // Compares the request with the values of the last start. After a fresh start they are equal,
    // so one load does not start the kit twice.
    if (m_ActiveSampleRate != m_SampleRate || m_ActiveDSPBufferSize != m_DSPBufferSize || m_ActiveSpeakerMode != m_DefaultSpeakerMode ||
        m_ActiveVirtualVoiceCount != m_VirtualVoiceCount || m_ActiveRealVoiceCount != m_RealVoiceCount)
    {
        RestartSoundSystem();
        if (m_FMODSystem == nullptr)
            return;
    }
    // Volume and 3D settings come after a possible restart, which builds new groups that have not
    // been given the volume yet.
    m_ActiveListenerVolume = m_Volume;
    ApplyListenerVolume(m_Volume);
    m_FMODSystem->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::ApplyListenerVolume(float volume)
{
    // Just the inner groups are scaled, so sources in the two IgnoreVol groups keep their level.
    // The groups are null while the kit is down.
    if (m_ChannelGroup_FX_UseVol != nullptr)
        m_ChannelGroup_FX_UseVol->SetVolume(volume);
    if (m_ChannelGroup_NoFX_UseVol != nullptr)
        m_ChannelGroup_NoFX_UseVol->SetVolume(volume);
}

// Closes and reopens the kit, then rebuilds what the stop released: clips, sources, listener
// chains and script filter units, in that order. It does nothing when the kit is not open.
void AudioManager::RestartSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    StopSoundSystem();
    StartSoundSystem();
    // Clips come before sources, so a source set up again does not meet a clip that still waits
    // for its turn.
    for (AudioClip* clip : ManagerObjectsOfClass<AudioClip>(ClassIDs::AudioClip))
        clip->RevertModifications();
    for (AudioSource* source : ManagerObjectsOfClass<AudioSource>(ClassIDs::AudioSource))
        source->PostLoad(kPostLoadDefault);
    ManagerWalk(m_Listeners, [](AudioListNode& node) { node.Owner<AudioListener>()->ApplyFilters(); });
    for (ScriptBehaviour* behaviour : ManagerObjectsOfClass<ScriptBehaviour>(ClassIDs::ScriptBehaviour))
    {
        // StopSoundSystem released the old unit, so this makes a new one, and the bypass state
        // saved before the stop has to be put back.
        SoundKit::DSP* dsp = behaviour->GetOrCreateDSP();
        if (dsp == nullptr)
            continue;
        void* userData = nullptr;
        const SoundKit::Result result = dsp->GetUserData(&userData);
        auto* customFilter = static_cast<AudioCustomFilter*>(userData);
        if (result == SoundKit::kOK && customFilter != nullptr)
            AUDIO_REPORT(kManagerSource, "dsp->setBypass(customFilter->m_SavedBypassState)", dsp->SetBypass(customFilter->m_SavedBypassState));
        else
        {
            AudioReportKitResult(result, kManagerSource, __LINE__, "result = dsp->getUserData((void**)&customFilter)");
            // Without a record there is no saved state, so the bypass follows whether the
            // behaviour is enabled.
            AUDIO_REPORT(kManagerSource, "dsp->setBypass(!behaviour->GetEnabled())", dsp->SetBypass(!behaviour->GetEnabled()));
        }
    }
    // Reports the restart at once. When a device change led here, its pending notice is used up
    // too, so the call at the end of Update does not report it again.
    m_ConfigurationChangedPending = true;
    InvokeConfigurationChanged();
}

// Makes the holders of kit objects let go while the kit is still open, then closes it. The system
// object itself stays in m_CreatedSystem for the next start.
void AudioManager::StopSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    // The list is used twice: first to save bypass states while the units still exist, later to
    // release those units.
    const std::vector<ScriptBehaviour*> behaviours = ManagerObjectsOfClass<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
    for (ScriptBehaviour* behaviour : behaviours)
    {
        // GetDSP and not GetOrCreateDSP: a stop must not make units just to free them again.
        SoundKit::DSP* dsp = behaviour->GetDSP();
        if (dsp == nullptr)
            continue;
        void* userData = nullptr;
        AUDIO_REPORT(kManagerSource, "result = dsp->getUserData((void**)&customFilter)", dsp->GetUserData(&userData));
        if (auto* customFilter = static_cast<AudioCustomFilter*>(userData))
            AUDIO_REPORT(kManagerSource, "result = dsp->getBypass(&customFilter->m_SavedBypassState)", dsp->GetBypass(&customFilter->m_SavedBypassState));
    }
    for (AudioSource* source : ManagerObjectsOfClass<AudioSource>(ClassIDs::AudioSource))
        source->ReleaseChannelGroups();
    for (AudioListener* listener : ManagerObjectsOfClass<AudioListener>(ClassIDs::AudioListener))
        if (listener->GetGameObjectPtr() != nullptr)
            ReleaseFilterDSPs(listener->GetGameObject());
    for (AudioMixer* mixer : ManagerObjectsOfClass<AudioMixer>(ClassIDs::AudioMixer))
        mixer->ReleaseRuntime();
    // Closing the kit frees every unit it made: a script filter that kept its unit would hand the
    // restart's GetOrCreateDSP a freed unit, so each lets go of it here and the restart makes a new one.
    for (ScriptBehaviour* behaviour : behaviours)
        if (AudioCustomFilter* filter = behaviour->GetAudioCustomFilter())
            filter->ReleaseDSP();
    // Walks the addresses of the members, so that each one is set to null after its release and
    // ApplyFilters and ApplyListenerVolume see that the group is gone.
    for (SoundKit::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVol, &m_ChannelGroup_NoFX_IgnoreVol, &m_ChannelGroup_FX_UseVol,
                                           &m_ChannelGroup_NoFX_UseVol})
    {
        if (*group != nullptr)
            (*group)->Release();
        *group = nullptr;
    }
    // This group came from the kit through GetMasterChannelGroup and was not created here, so it
    // is dropped without a release.
    m_ChannelGroup_FMODMaster = nullptr;
    for (AudioClip* clip : ManagerObjectsOfClass<AudioClip>(ClassIDs::AudioClip))
        clip->ReleaseSound();
    if (m_SoundManager != nullptr)
    {
        // Destroyed after the clips have released their sounds and before the system it was built
        // with is closed.
        m_SoundManager->~SoundManager();
        FreeWithLabel(m_SoundManager, kMemAudio);
        m_SoundManager = nullptr;
    }
    m_FMODSystem->Close();
    m_FMODSystem = nullptr;
}

// Final teardown: empties the lists, stops and releases the kit, then frees the helper objects
// built by hand.
void AudioManager::ReleaseBeforeDestroy()
{
    // The nodes live inside objects that may outlast the manager, and their links would point at
    // heads in freed memory. The stop below does not need the lists, since it looks its objects up
    // by class.
    for (AudioListNode* list : {&m_PlayingSources, &m_Listeners, &m_ScheduledSources, &m_Mixers})
        list->UnlinkAll();
    if (m_CreatedSystem != nullptr)
    {
        if (m_FMODSystem != nullptr)
            StopSoundSystem();
        // Also covers a system that was created but whose start-up failed, where there is nothing
        // to stop.
        m_CreatedSystem->Release();
        m_CreatedSystem = nullptr;
        m_FMODSystem = nullptr;
    }
    if (m_MasterDSPWrapper != nullptr)
    {
        // Follows the release of the system, so the master unit made from this wrapper is gone
        // before the wrapper is.
        m_MasterDSPWrapper->~AudioEffectWrapper();
        FreeWithLabel(m_MasterDSPWrapper, kMemAudio);
        m_MasterDSPWrapper = nullptr;
    }
    if (m_ScriptAudioBuffers != nullptr)
    {
        m_ScriptAudioBuffers->~ScriptAudioBuffers();
        FreeWithLabel(m_ScriptAudioBuffers, kMemAudio);
        m_ScriptAudioBuffers = nullptr;
    }
    Super::ReleaseBeforeDestroy();
}

ScriptAudioBuffers& AudioManager::GetScriptAudioBuffers()
{
    // Built on first request and kept until ReleaseBeforeDestroy, with the system pointer as it is
    // at that moment, or null when audio is disabled.
    if (m_ScriptAudioBuffers == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(ScriptAudioBuffers), kMemAudio, alignof(ScriptAudioBuffers), "", __LINE__);
        m_ScriptAudioBuffers = new (memory) ScriptAudioBuffers(m_DisableAudio ? nullptr : m_FMODSystem);
    }
    return *m_ScriptAudioBuffers;
}

// Creates a kit sound that reads its data from a download through the four callbacks instead of
// the engine's file hooks. It returns null when the kit is not open or refuses the data.
SoundKit::Sound* AudioManager::CreateSound(WWW* download, int32_t type, int32_t format, int32_t frequency, int32_t channels, bool stream,
                                           bool compressed)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    SoundKit::CreateSoundExInfo info;
    info.decodebuffersize = kKitDecodeBufferSize;
    info.suggestedsoundtype = static_cast<SoundKit::SoundType>(type);
    info.defaultfrequency = frequency;
    info.format = static_cast<SoundKit::SoundFormat>(format);
    info.numchannels = channels;
    info.userdata = download;
    info.useropen = &AudioClipDownloadOpen;
    info.userclose = &AudioClipDownloadClose;
    info.userread = &AudioClipDownloadRead;
    info.userseek = &AudioClipDownloadSeek;
    uint32_t mode = SoundKit::kModeLoopNormal | SoundKit::kMode3D | SoundKit::kModeSoftware;
    // Streaming wins over the compressed flag, which counts only for sounds loaded whole.
    mode |= stream ? SoundKit::kModeCreateStream : (compressed ? SoundKit::kModeCreateCompressedSample : SoundKit::kModeCreateSample);
    mode |= type == kAudioTypeMPEG ? SoundKit::kModeMpegSearch : SoundKit::kModeIgnoreTags;
    // Raw data has no header, so the kit depends on the rate, format and channel count filled in
    // above.
    if (type == kAudioTypeRaw)
        mode |= SoundKit::kModeOpenRaw;
    SoundKit::Sound* sound = nullptr;
    // The name argument carries the download pointer, not a path, and the open callback receives
    // it. A stream goes on reading after this call, so its download has to stay alive.
    const SoundKit::Result result = m_FMODSystem->CreateSound(reinterpret_cast<const char*>(download), mode, &info, &sound);
    if (result != SoundKit::kOK)
    {
        // Unlike CheckKitResult, this records the error without logging it.
        m_LastErrorText = SoundKit::ErrorText(result);
        m_LastErrorCode = result;
        return nullptr;
    }
    // The sound is opened with looping on and handed over with it off, so a caller who wants a
    // loop has to turn it on.
    sound->SetMode(SoundKit::kModeLoopOff);
    return sound;
}

// Registries.

void AudioManager::AddSource(AudioSource& source) { source.GetPlayingNode().LinkAtTail(m_PlayingSources); }

void AudioManager::RemoveSource(AudioSource& source)
{
    // A source waiting for its start has to leave this list too, or StartScheduledSources would
    // still start it. Unlinking a node that is not linked does nothing.
    source.GetScheduledNode().Unlink();
    source.GetPlayingNode().Unlink();
}

void AudioManager::UnscheduleSource(AudioSource& source) { source.GetScheduledNode().Unlink(); }

// Queues a source for the next StartScheduledSources. A positive time is a point on the GetDSPTime
// scale, a negative one a delay from now, and zero starts without a delay. Scheduling again
// replaces the time and moves the source to the end.
void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    source.GetScheduledNode().Unlink();
    source.SetScheduledTime(time);
    source.GetScheduledNode().LinkAtTail(m_ScheduledSources);
}

void AudioManager::AddListener(AudioListener& listener) { listener.GetListNode().LinkAtTail(m_Listeners); }

void AudioManager::RemoveListener(AudioListener& listener) { listener.GetListNode().Unlink(); }

AudioListener* AudioManager::GetLastListener() const
{
    // The head's prev link is the newest member; in an empty list it is the head itself, which has
    // no listener to return.
    return m_Listeners.prev != nullptr && m_Listeners.prev != &m_Listeners ? m_Listeners.prev->Owner<AudioListener>() : nullptr;
}

void AudioManager::AddMixer(AudioMixer& mixer) { mixer.GetMixerNode().LinkAtTail(m_Mixers); }

void AudioManager::RemoveMixer(AudioMixer& mixer) { mixer.GetMixerNode().Unlink(); }

void AudioManager::UnloadMixersRoutedTo(AudioMixer& mixer)
{
    // The mixer may be on its way out and no longer resolvable: routing is matched by its instance ID.
    const int32_t mixerID = mixer.GetInstanceID();
    ManagerWalk(m_Mixers, [&mixer, mixerID](AudioListNode& node) {
        AudioMixer* routed = node.Owner<AudioMixer>();
        if (routed != &mixer && routed->IsRoutedTo(mixerID))
            routed->Unload();
    });
}

// Reconnects the registered sources and mixers to their outputs; a source outside the playing list
// is not touched.
void AudioManager::RerouteAllSources()
{
    ManagerWalk(m_PlayingSources, [](AudioListNode& node) { node.Owner<AudioSource>()->ReparentChannelGroups(); });
    ManagerWalk(m_Mixers, [](AudioListNode& node) { node.Owner<AudioMixer>()->ConnectOutput(); });
}

// Per frame.

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    const TimeManager* time = GetTimeManager();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Mixers go first, then due starts, listeners and sources. A source started here joins the
    // playing list in time for its own update in the same frame, and the kit's Update comes last
    // to take in the new values.
    ManagerWalk(m_Mixers, [deltaTime](AudioListNode& node) { node.Owner<AudioMixer>()->Update(deltaTime); });
    StartScheduledSources();
    ManagerWalk(m_Listeners, [](AudioListNode& node) { node.Owner<AudioListener>()->Update(); });
    ManagerWalk(m_PlayingSources, [](AudioListNode& node) { node.Owner<AudioSource>()->Update(); });
    AudioDSPState& shared = GetAudioDSPState();
    int32_t rate = 0;
    m_FMODSystem->GetSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    shared.sampleRate.store(static_cast<uint32_t>(rate));
    // Replaces the low two bits and keeps the rest: a stored 7 becomes 4, then 5, and 7 again
    // while the player is paused.
    uint32_t bits = shared.stateBits.load() & ~3u;
    bits |= 1u;
    if (GetPlayerPause() != 0)
        bits |= 2u;
    shared.stateBits.store(bits);
    m_FMODSystem->Update();
    // SystemCallback just asks for the restart, because it runs inside the kit; here the kit's
    // Update has returned and closing is possible.
    if (m_RestartRequested)
    {
        m_RestartRequested = false;
        RestartSoundSystem();
    }
    InvokeConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    // A listener acts in either this call or Update, depending on its velocity mode, so being
    // walked in both does not move it twice.
    ManagerWalk(m_Listeners, [](AudioListNode& node) { node.Owner<AudioListener>()->FixedUpdate(); });
    ManagerWalk(m_PlayingSources, [](AudioListNode& node) { node.Owner<AudioSource>()->FixedUpdate(); });
}

// Hands the waiting sources to the playing list and gives those with a time the exact clock tick
// at which their channel starts.
void AudioManager::StartScheduledSources()
{
    // Read once for the whole batch, so two sources with the same delay start on the same sample.
    const uint64_t now = GetDSPClock();
    ManagerWalk(m_ScheduledSources, [this, now](AudioListNode& node) {
        AudioSource& source = *node.Owner<AudioSource>();
        const double time = source.GetScheduledTime();
        if (time != 0.0)
        {
            int32_t rate = 0;
            m_FMODSystem->GetSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
            // At 48000 Hz with 4800 paused ticks, time 2.0 gives tick 100800; adding those ticks
            // undoes what GetDSPTime subtracts. Time -0.5 with the clock at 100000 gives tick
            // 124000.
            const uint64_t tick = time > 0.0 ? static_cast<uint64_t>(time * rate) + m_AccumulatedPauseTicks
                                             : static_cast<uint64_t>(-time * rate) + now;
            // Without a channel there is nothing to delay, yet the source is still marked and
            // moved to the playing list.
            if (SoundChannelInstance* channel = source.GetMainChannelInstance())
                channel->setDelay(SoundKit::kDelayDSPClockStart, Quarn_HiWord(tick), Quarn_LoWord(tick));
            source.MarkScheduledStart();
        }
        source.GetPlayingNode().LinkAtTail(m_PlayingSources);
        // Comes after the delay is set, so a channel that is let go here already carries its start
        // tick.
        source.UpdatePauseState();
    });
    // The walk linked the sources through their other node, so they are still in this list and
    // would start again next frame.
    m_ScheduledSources.UnlinkAll();
}

void AudioManager::SetListenerPause(bool pause)
{
    // Repeating the same state is ignored; the player's pause below works the same way, and either
    // one alone stops the audio clock.
    if (m_ListenerPaused == pause)
        return;
    m_ListenerPaused = pause;
    UpdatePauseState();
}

void AudioManager::SetPlayerPause(bool pause)
{
    if (m_PlayerPaused == pause)
        return;
    m_PlayerPaused = pause;
    UpdatePauseState();
}

// Keeps count of the ticks spent paused, so that GetDSPTime stands still meanwhile, then passes
// the state on to the playing sources.
void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t now = GetDSPClock();
    if (m_ListenerPaused || m_PlayerPaused)
    {
        // Zero means no pause is running, so a second reason keeps the first tick: listener paused
        // at 1000, player at 1500, both resumed by 4000 adds 3000 ticks.
        if (m_PauseStartTick == 0)
            m_PauseStartTick = now;
    }
    else if (m_PauseStartTick != 0)
    {
        m_AccumulatedPauseTicks += now - m_PauseStartTick;
        m_PauseStartTick = 0;
    }
    ManagerWalk(m_PlayingSources, [](AudioListNode& node) { node.Owner<AudioSource>()->UpdatePauseState(); });
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    uint32_t high = 0, low = 0;
    m_FMODSystem->GetDSPClock(&high, &low);
    return AudioTickFromWords(high, low);
}

// Gives the audio time in seconds without the paused stretches. It is the scale on which positive
// scheduled times are read.
double AudioManager::GetDSPTime() const
{
    if (m_FMODSystem == nullptr)
        return 0.0;
    int32_t rate = 0;
    m_FMODSystem->GetSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A kit that names no output rate gives no time, not a division by zero.
    if (rate <= 0)
        return 0.0;
    // During a pause the clock is held at the tick where it began. Paused at 96000 with 48000
    // ticks counted before, a 48000 Hz output reports 1.0 second for as long as the pause lasts.
    const uint64_t clock = (m_ListenerPaused || m_PlayerPaused) ? m_PauseStartTick : GetDSPClock();
    return static_cast<double>(clock - m_AccumulatedPauseTicks) / static_cast<double>(rate);
}

void AudioManager::SetListenerVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    // Changes the playing volume but not the stored m_Volume, so the next PostLoad puts the stored
    // value back.
    ApplyListenerVolume(volume);
    m_ActiveListenerVolume = volume;
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up)
{
    if (m_FMODSystem == nullptr)
        return;
    // Every listener writes to kit listener 0, so with several of them the last call wins; a walk
    // of the list ends with the newest.
    const SoundKit::Vector kitPosition{position.x, position.y, position.z};
    const SoundKit::Vector kitVelocity{velocity.x, velocity.y, velocity.z};
    const SoundKit::Vector kitForward{forward.x, forward.y, forward.z};
    const SoundKit::Vector kitUp{up.x, up.y, up.z};
    AUDIO_REPORT(kManagerSource, "m_FMODSystem->set3DListenerAttributes(0, &pos, &vel, &forward, &up)",
                 m_FMODSystem->Set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp));
}

// Returns 1 when the object or one of its ancestors has a Rigidbody, which moves it in fixed
// steps, and 2 otherwise. It does not return 0, which listeners use for not resolved yet.
int32_t AudioManager::ResolveVelocityUpdateMode(GameObject& gameObject)
{
    for (Transform* transform = QueryTransform(gameObject); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && owner->FindComponentExactClass(ClassIDs::Rigidbody) != nullptr)
            return 1;
    }
    // Without a Transform the loop above did not run, so the object itself has not been checked.
    if (QueryTransform(gameObject) == nullptr && gameObject.FindComponentExactClass(ClassIDs::Rigidbody) != nullptr)
        return 1;
    return 2;
}

// Reacts to a changed device list by selecting driver 0. Script notices and a restart are left to
// Update through flags, since the kit is in the middle of its own call here.
SoundKit::Result AudioManager::SystemCallback(SoundKit::System* system, int32_t type, void*, void*)
{
    if (type != SoundKit::kSystemCallbackDeviceListChanged)
        return SoundKit::kOK;
    int32_t drivers = 0;
    const SoundKit::Result counted = system->GetNumDrivers(&drivers);
    // With no device left there is nothing to select, and no change is reported either.
    if (counted != SoundKit::kOK || drivers == 0)
        return counted;
    const SoundKit::Result selected = system->SetDriver(0);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr)
    {
        manager->m_ConfigurationChangedPending = true;
        manager->m_DeviceWasChanged = true;
    }
    if (selected != SoundKit::kOK)
    {
        WarningString(FormatToString("Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset sound system.",
                                     SoundKit::ErrorText(selected)));
        // The new device could not be selected on the running kit, so the next Update closes and
        // reopens it.
        if (manager != nullptr)
            manager->m_RestartRequested = true;
    }
    return selected;
}

// Tells scripts about a changed audio configuration, once per pending notice, and whether a device
// change was behind it.
void AudioManager::InvokeConfigurationChanged()
{
    if (!m_ConfigurationChangedPending)
        return;
    // Both flags are cleared before the call, so a change that a handler causes counts as a new
    // one and is not wiped afterwards.
    m_ConfigurationChangedPending = false;
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    // A handler that restarts the audio comes back here before its own call has returned. Depths 0
    // and 1 still call the scripts; depth 2 logs the error instead, which ends the recursion.
    const int32_t depth = m_ConfigurationChangedDepth++;
    if (depth < 2)
    {
        ScriptingInvocation invocation("QuarnEngine.dll", "QuarnEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged");
        // An exception in a handler is logged against the audio manager.
        invocation.logInstanceID = GetInstanceID();
        if (invocation.method != nullptr)
        {
            invocation.Arguments().PushBool(deviceWasChanged);
            invocation.Invoke();
        }
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two "
                    "recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.");
    // Reached after the error branch as well, so the depth is back at 0 once the outermost call is
    // done.
    --m_ConfigurationChangedDepth;
}
