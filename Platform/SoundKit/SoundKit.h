#pragma once
#include <cstddef>
#include <cstdint>

// The sound kit: decoding, mixing and output of every sound the engine plays. A system owns a tree of
// channel groups whose heads feed the output; channels play sounds under a group; DSP units (built in,
// or custom with callbacks) process a group's submix in the order they were added. Results are kit codes,
// 0 for success; ErrorString gives the text of a code.
//
// Threads: every operation may be called from the main thread; the output device mixes on a thread of
// its own (or, for the scripted device, on whichever thread asks it to render). The graph is guarded by
// the system's lock, which the mixer holds for each block: custom DSP read callbacks run under it on the
// mixing thread. Channel end callbacks and non-blocking opens are delivered by System::Update and by
// Channel::Stop on the calling thread, never by the mixer. The format queries (software format, DSP
// buffer size) take no lock: their values only change before Init.
namespace SoundKit
{
using Result = int32_t;

enum : Result
{
    kOK = 0,
    kErrBadCommand = 2,
    kErrChannelAlloc = 10,
    kErrChannelStolen = 11,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileDiskEjected = 21,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    kErrFileUnwanted = 24,
    kErrFormat = 25,
    kErrHttp = 26,
    kErrInitialization = 31,
    kErrInitialized = 32,
    kErrInternal = 33,
    kErrInvalidFloat = 34,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrInvalidPosition = 38,
    kErrInvalidSpeaker = 39,
    kErrMemory = 43,
    kErrNeeds3D = 46,
    kErrNetSocketError = 51,
    kErrNotReady = 54,
    kErrOutputAllocated = 55,
    kErrOutputCreateBuffer = 56,
    kErrOutputDriverCall = 57,
    kErrOutputFormat = 59,
    kErrOutputInit = 60,
    kErrOutputNoDrivers = 64,
    kErrPluginMissing = 67,
    kErrSubsounds = 78,
    kErrTooManyChannels = 79,
    kErrUnsupported = 80,
    kErrVersion = 83,
    kErrCodeCount = 96,
};

// The text of a code; codes from 96 on read "Unknown error.".
const char* ErrorText(Result result);

// Open and play modes (bit flags).
enum : uint32_t
{
    kModeDefault = 0x0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kModeLoopBidi = 0x4,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeHardware = 0x20,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeAccurateTime = 0x4000,
    kModeNonBlocking = 0x10000,
    kModeOpenRaw = 0x100000,
    kModeMpegSearch = 0x200000,
    kModeIgnoreTags = 0x400000,
    kModeLoopMask = kModeLoopOff | kModeLoopNormal | kModeLoopBidi,
};

// Sound types: what a createSound suggestion asks for and what getFormat reports.
enum SoundType : int32_t
{
    kSoundTypeUnknown = 0,
    kSoundTypeBank = 8,     // the kit's sound bank: a container of subsounds
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypeUser = 24,
};

enum SoundFormat : int32_t
{
    kSoundFormatNone = 0,
    kSoundFormatPCM8 = 1,
    kSoundFormatPCM16 = 2,
    kSoundFormatPCM24 = 3,
    kSoundFormatPCM32 = 4,
    kSoundFormatPCMFloat = 5,
};

enum TimeUnit : uint32_t
{
    kTimeUnitMS = 0x1,
    kTimeUnitPCM = 0x2,
    kTimeUnitPCMBytes = 0x4,
};

enum OpenState : int32_t
{
    kOpenStateReady = 0,
    kOpenStateLoading = 1,
    kOpenStateError = 2,
};

enum DelayType : int32_t
{
    kDelayEndMS = 0,
    kDelayDSPClockStart = 1,
    kDelayDSPClockEnd = 2,
    kDelayDSPClockPause = 3,
    kDelayTypeCount = 4,
};

enum OutputType : int32_t
{
    kOutputAutoDetect = 0,
    kOutputNoSound = 2,
};

enum SpeakerMode : int32_t
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeMatrixStereo = 7, // a multi-speaker mix encoded into two channels
};

// Built-in DSP types for System::CreateDSPByType.
enum DSPType : int32_t
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1,      // passes its input through
    kDSPTypeLowPass = 3,    // 0 cutoff (Hz), 1 resonance (Q)
    kDSPTypeHighPass = 5,   // 0 cutoff (Hz), 1 resonance (Q)
    kDSPTypeEcho = 6,       // 0 delay (ms), 1 decay ratio, 2 max channels, 3 dry mix, 4 wet mix
    kDSPTypeDistortion = 8, // 0 level
    kDSPTypeChorus = 12,    // 0 dry mix, 1-3 wet taps, 4 delay (ms), 5 rate (Hz), 6 depth, 7 feedback
    kDSPTypeSFXReverb = 17, // 0 dry, 1 room, 2 room HF (mB), 3 decay (s), 4 decay HF ratio, 5 reflections (mB),
                            // 6 reflections delay (s), 7 reverb (mB), 8 reverb delay (s), 9 diffusion (%),
                            // 10 density (%), 11 HF reference (Hz), 12 room LF (mB), 13 LF reference (Hz)
};

enum : int32_t
{
    kChannelFree = -1, // playSound on any free channel
    kChannelCallbackEnd = 0,
    kSystemCallbackDeviceListChanged = 0,
    kInitProfileEnable = 32,
    kCapsNone = 0,
};

struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A channel's send into the system reverb: room level in hundredths of a decibel, -10000 silent.
struct ReverbChannelProperties
{
    int32_t direct = 0;
    int32_t room = 0;
    uint32_t flags = 0;
    void* connectionPoint = nullptr;
};

class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;

// Memory and file callbacks. A handle of 0 from open means nothing was opened.
using AllocCallback = void* (*)(uint32_t size, uint32_t memoryType);
using ReallocCallback = void* (*)(void* block, uint32_t size, uint32_t memoryType);
using FreeCallback = void (*)(void* block, uint32_t memoryType);
using FileOpenCallback = Result (*)(const char* name, int unicode, uint32_t* fileSize, void** handle, void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, uint32_t position, void* userData);

// Memory types the kit names when it allocates.
enum : uint32_t
{
    kMemoryNormal = 0x0,
    kMemoryStreamFile = 0x1,
    kMemoryStreamDecode = 0x2,
    kMemorySampleData = 0x4,
    kMemoryDSPBuffer = 0x8,
};

using SystemCallback = Result (*)(System* system, int32_t type, void* data1, void* data2);
using ChannelCallback = Result (*)(Channel* channel, int32_t type, void* data1, void* data2);
// A channel's whole distance attenuation (0 to 1) at the distance.
using RolloffCallback = float (*)(Channel* channel, float distance);

// What createSound takes beyond the name and mode. Fields left zero keep the kit's choice.
struct CreateSoundExInfo
{
    int32_t cbsize = sizeof(CreateSoundExInfo);
    uint32_t length = 0;     // bytes to read from fileoffset (0: to the end)
    uint32_t fileoffset = 0;
    int32_t numchannels = 0; // raw data
    int32_t defaultfrequency = 0;
    SoundFormat format = kSoundFormatNone;
    uint32_t decodebuffersize = 0;
    SoundType suggestedsoundtype = kSoundTypeUnknown;
    void* userdata = nullptr;
    // Per-sound file callbacks; with them the name is handed to the open callback as it stands.
    FileOpenCallback useropen = nullptr;
    FileCloseCallback userclose = nullptr;
    FileReadCallback userread = nullptr;
    FileSeekCallback userseek = nullptr;
};

// The state a custom DSP's callbacks receive: the unit itself and the callbacks' own data.
struct DSPState
{
    DSP* instance = nullptr;
    void* plugindata = nullptr;
};

using DSPCreateCallback = Result (*)(DSPState* state);
using DSPReleaseCallback = Result (*)(DSPState* state);
using DSPResetCallback = Result (*)(DSPState* state);
// Interleaved float blocks of length frames; the kit hands equal input and output channel counts.
using DSPReadCallback = Result (*)(DSPState* state, float* in, float* out, uint32_t length, int32_t inChannels,
                                   int32_t outChannels);
using DSPSetPositionCallback = Result (*)(DSPState* state, uint32_t position);
using DSPSetParamCallback = Result (*)(DSPState* state, int32_t index, float value);
using DSPGetParamCallback = Result (*)(DSPState* state, int32_t index, float* value, char* valueText);

struct DSPParameterDesc
{
    float min = 0.0f;
    float max = 0.0f;
    float defaultval = 0.0f;
    char name[16] = {};
    char label[16] = {};
    const char* description = nullptr;
};

struct DSPDescription
{
    char name[32] = {};
    uint32_t version = 0;
    int32_t channels = 0; // 0: whatever the chain carries
    DSPCreateCallback create = nullptr;
    DSPReleaseCallback release = nullptr;
    DSPResetCallback reset = nullptr;
    DSPReadCallback read = nullptr;
    DSPSetPositionCallback setposition = nullptr;
    int32_t numparameters = 0;
    DSPParameterDesc* paramdesc = nullptr;
    DSPSetParamCallback setparameter = nullptr;
    DSPGetParamCallback getparameter = nullptr;
    void* userdata = nullptr; // becomes the unit's user data
};

Result MemoryInitialize(AllocCallback alloc, ReallocCallback realloc, FreeCallback free);
Result SystemCreate(System** system);
// Only counts: the kit writes no diagnostics.
Result DebugSetLevel(int32_t level);

class System
{
public:
    Result SetFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek,
                         int32_t blockAlign);
    Result GetNumDrivers(int32_t* count);
    Result GetDriver(int32_t* driver);
    Result SetDriver(int32_t driver);
    // The driver's capability bits and the speaker mode its device is configured for.
    Result GetDriverCaps(int32_t driver, int32_t* caps, int32_t* minFrequency, int32_t* maxFrequency, int32_t* speakerMode);
    Result SetOutput(int32_t output);
    Result GetOutput(int32_t* output);
    Result SetSpeakerMode(int32_t speakerMode);
    Result GetSpeakerMode(int32_t* speakerMode);
    Result GetDSPBufferSize(uint32_t* bufferLength, int32_t* numBuffers);
    Result SetDSPBufferSize(uint32_t bufferLength, int32_t numBuffers);
    Result GetSoftwareFormat(int32_t* sampleRate, SoundFormat* format, int32_t* numOutputChannels, int32_t* maxInputChannels,
                             int32_t* resampleMethod, int32_t* bits);
    Result SetSoftwareFormat(int32_t sampleRate, SoundFormat format, int32_t numOutputChannels, int32_t maxInputChannels,
                             int32_t resampleMethod);
    Result SetSoftwareChannels(int32_t count);
    Result SetStreamBufferSize(uint32_t size, uint32_t unit);
    Result Init(int32_t maxChannels, uint32_t flags, void* extraDriverData);
    Result Update();
    Result Close();
    Result Release();
    Result SetCallback(SystemCallback callback);
    Result Set3DRolloffCallback(RolloffCallback callback);
    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Set3DListenerAttributes(int32_t listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                   const Vector* up);
    Result GetMasterChannelGroup(ChannelGroup** group);
    Result CreateChannelGroup(const char* name, ChannelGroup** group);
    Result GetDSPClock(uint32_t* high, uint32_t* low);
    Result CreateSound(const char* name, uint32_t mode, CreateSoundExInfo* exinfo, Sound** sound);
    Result PlaySound(int32_t channelIndex, Sound* sound, bool paused, Channel** channel);
    Result PlayDSP(int32_t channelIndex, DSP* dsp, bool paused, Channel** channel);
    Result CreateDSP(const DSPDescription* description, DSP** dsp);
    Result CreateDSPByType(int32_t type, DSP** dsp);

protected:
    System() = default;
    ~System() = default;
};

class Sound
{
public:
    Result GetOpenState(OpenState* state, uint32_t* percentBuffered, bool* starving);
    Result GetNumSubSounds(int32_t* count);
    Result GetSubSound(int32_t index, Sound** subsound);
    Result GetLength(uint32_t* length, uint32_t unit);
    Result GetDefaults(float* frequency, float* volume, float* pan, int32_t* priority);
    Result GetFormat(SoundType* type, SoundFormat* format, int32_t* channels, int32_t* bits);
    Result GetMode(uint32_t* mode);
    Result SetMode(uint32_t mode);
    Result SetLoopPoints(uint32_t start, uint32_t startUnit, uint32_t end, uint32_t endUnit);
    Result GetLoopPoints(uint32_t* start, uint32_t startUnit, uint32_t* end, uint32_t endUnit);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);
    Result Release();

protected:
    Sound() = default;
    ~Sound() = default;
};

class Channel
{
public:
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);
    Result SetCallback(ChannelCallback callback);
    Result GetFrequency(float* frequency);
    Result SetFrequency(float frequency);
    Result SetVolume(float volume);
    Result GetVolume(float* volume);
    Result SetMute(bool mute);
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused);
    Result SetMode(uint32_t mode);
    Result SetPosition(uint32_t position, uint32_t unit);
    Result GetPosition(uint32_t* position, uint32_t unit);
    Result SetChannelGroup(ChannelGroup* group);
    Result GetChannelGroup(ChannelGroup** group);
    Result SetPriority(int32_t priority);
    Result SetReverbProperties(const ReverbChannelProperties* properties);
    Result GetReverbProperties(ReverbChannelProperties* properties);
    Result SetDelay(int32_t delayType, uint32_t delayHigh, uint32_t delayLow);
    Result GetDelay(int32_t delayType, uint32_t* delayHigh, uint32_t* delayLow);
    Result SetPan(float pan);
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);
    Result Set3DPanLevel(float level);
    Result Set3DSpread(float angle);
    Result Set3DDopplerLevel(float level);
    Result Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result Set3DConeOrientation(const Vector* orientation);
    Result IsPlaying(bool* playing);
    Result Stop();

protected:
    Channel() = default;
    ~Channel() = default;
};

class ChannelGroup
{
public:
    // Moves the child (and everything under it) under this group.
    Result AddGroup(ChannelGroup* child);
    Result GetParentGroup(ChannelGroup** parent);
    Result GetGroup(int32_t index, ChannelGroup** group);
    Result GetNumGroups(int32_t* count);
    Result GetChannel(int32_t index, Channel** channel);
    Result GetNumChannels(int32_t* count);
    // Inserts the unit just below the group's head: units process in the order they were added.
    Result AddDSP(DSP* dsp, DSPConnection** connection);
    Result GetDSPHead(DSP** dsp);
    Result SetVolume(float volume);
    Result GetVolume(float* volume);
    Result SetPitch(float pitch);
    Result SetMute(bool mute);
    Result GetName(char* name, int32_t length);
    // Channels and groups under it move to the master group.
    Result Release();

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

class DSP
{
public:
    Result GetInput(int32_t index, DSP** input, DSPConnection** connection);
    Result GetOutput(int32_t index, DSP** output, DSPConnection** connection);
    Result GetNumInputs(int32_t* count);
    Result GetNumOutputs(int32_t* count);
    Result AddInput(DSP* input, DSPConnection** connection);
    Result DisconnectAll(bool inputs, bool outputs);
    // Takes the unit out of the network, joining its inputs to its outputs.
    Result Remove();
    Result GetInfo(char* name, uint32_t* version, int32_t* channels, int32_t* configWidth, int32_t* configHeight);
    Result GetUserData(void** userData);
    Result SetUserData(void* userData);
    Result SetParameter(int32_t index, float value);
    Result GetParameter(int32_t index, float* value, char* valueText, int32_t valueTextLength);
    Result GetNumParameters(int32_t* count);
    Result GetBypass(bool* bypass);
    Result SetBypass(bool bypass);
    Result GetActive(bool* active);
    Result SetActive(bool active);
    Result GetSystemObject(System** system);
    Result GetType(int32_t* type);
    Result Release();

protected:
    DSP() = default;
    ~DSP() = default;
};

class DSPConnection
{
public:
    Result SetMix(float volume);
    Result GetMix(float* volume);
    Result GetInput(DSP** input);
    Result GetOutput(DSP** output);

protected:
    DSPConnection() = default;
    ~DSPConnection() = default;
};
} // namespace SoundKit
