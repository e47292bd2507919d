#pragma once
// The kit's objects behind the public classes. Only the kit's own files include this.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/SoundKit/SoundDevice.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Threads/Mutex.h"

namespace SoundKit::detail
{
class SystemImpl;
class SoundImpl;
class ChannelImpl;
class GroupImpl;
class NodeImpl;

// The most channels a sound may have: the mixer reads a frame of a sound into buffers of this size,
// and the software format takes no more input channels. A file declaring more is refused.
constexpr int32_t kMaxSoundChannels = 16;

// Memory through the callbacks of MemoryInitialize (the C heap without them).
void* KitAllocate(size_t size, uint32_t memoryType);
void KitFree(void* block, uint32_t memoryType);

// A byte range the decoders read: a file (through the system's or a sound's callbacks, or stdio) or memory.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // bytesRead may be fewer at the end; kErrFileEOF then, kErrNotReady when data has not arrived yet.
    virtual Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) = 0;
    virtual Result Seek(uint32_t position) = 0;
    virtual uint32_t Size() const = 0;
    virtual uint32_t Tell() const = 0;
};

struct FileCallbacks
{
    FileOpenCallback open = nullptr;
    FileCloseCallback close = nullptr;
    FileReadCallback read = nullptr;
    FileSeekCallback seek = nullptr;
};

// Opens [offset, offset + length) of the named file (length 0: to the end).
Result OpenFileSource(const char* name, const FileCallbacks& callbacks, uint32_t offset, uint32_t length,
                      std::unique_ptr<ByteSource>& source);
std::unique_ptr<ByteSource> MakeMemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes);
// Reads the whole source into memory.
Result ReadAll(ByteSource& source, std::vector<uint8_t>& bytes);

// Decodes one encoded sound into float frames, sequentially, with seeking.
class Decoder
{
public:
    virtual ~Decoder() = default;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    uint64_t lengthFrames = 0;
    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kSoundFormatPCM16;
    int32_t bits = 16;
    // Frames written; fewer at the end; 0 with notReady set when a stream has no data yet.
    virtual uint32_t Read(float* out, uint32_t frames, bool& notReady) = 0;
    virtual bool Seek(uint64_t frame) = 0;
};

// The sound type the bytes start like, or unknown. A bank is recognised only by its own header.
SoundType DetectSoundType(const uint8_t* bytes, size_t count);
// Whether the whole source reads as a tracker module (its kind is told once it is opened).
bool IsTrackerModule(ByteSource& source);
// Opens a decoder of the type over the source (which the decoder then owns). Raw data takes the given
// channel count, rate and format.
Result CreateDecoder(SoundType type, std::unique_ptr<ByteSource> source, const CreateSoundExInfo* exinfo, int32_t outputRate,
                     std::unique_ptr<Decoder>& decoder);

// The most a sample decoded at load may take (interleaved float frames); a longer one stays encoded
// and is decoded while it plays.
constexpr uint64_t kMaxDecodedSampleBytes = uint64_t(64) << 20;

// The kit's sound bank: "QSNDBANK", version 1, a count and (offset, length) pairs from the bank's start.
// Each entry must lie after the table and inside the bank; a subsound that is itself a bank is refused
// when it is opened, so banks never nest.
struct BankEntry
{
    uint32_t offset = 0;
    uint32_t length = 0;
};
bool ParseBank(const uint8_t* bytes, size_t count, std::vector<BankEntry>& entries);

// A built-in DSP algorithm.
class BuiltinEffect
{
public:
    virtual ~BuiltinEffect() = default;
    virtual int32_t ParameterCount() const = 0;
    virtual void SetParameter(int32_t index, float value) = 0;
    virtual float GetParameter(int32_t index) const = 0;
    // In and out hold frames × channels samples; they may be the same buffer.
    virtual void Process(const float* in, float* out, uint32_t frames, int32_t channels, int32_t sampleRate) = 0;
    virtual void Reset() = 0;
};
std::unique_ptr<BuiltinEffect> CreateBuiltinEffect(int32_t type);

class ConnectionImpl : public DSPConnection
{
public:
    NodeImpl* input = nullptr;
    NodeImpl* output = nullptr;
    float mix = 1.0f;
};

enum class NodeKind
{
    Output,    // the device: the root of the graph
    GroupHead, // a channel group's head; applies the group's volume and mute
    GroupMix,  // where a group's channels and child groups meet, below its units
    Channel,   // a playing channel
    Effect,    // built-in or custom unit
    Silent,    // a unit that makes no sound (the system reverb)
};

class NodeImpl : public DSP
{
public:
    SystemImpl* system = nullptr;
    NodeKind kind = NodeKind::Effect;
    std::string name;
    int32_t type = kDSPTypeUnknown; // built-in type, or -1 for a custom unit
    std::vector<ConnectionImpl*> inputs;
    std::vector<ConnectionImpl*> outputs;
    bool bypass = false;
    bool active = true;
    void* userData = nullptr;
    GroupImpl* headOf = nullptr;    // the group whose head this is
    GroupImpl* chainOf = nullptr;   // the group whose effect chain holds this unit
    ChannelImpl* channel = nullptr; // for channel nodes
    ChannelImpl* playedBy = nullptr; // a unit played as a generator
    std::unique_ptr<BuiltinEffect> builtin;
    DSPDescription description;
    DSPState state;
    // Processing, under the system lock.
    uint64_t processedBlock = UINT64_MAX;
    bool visiting = false;
    std::vector<float> buffer;
    std::vector<float> scratch;
};

class GroupImpl : public ChannelGroup
{
public:
    SystemImpl* system = nullptr;
    std::string name;
    NodeImpl* head = nullptr;
    NodeImpl* mix = nullptr;
    std::vector<NodeImpl*> chain; // added units between mix and head, first added deepest (processes first)
    GroupImpl* parent = nullptr;
    std::vector<GroupImpl*> children;
    std::vector<ChannelImpl*> channels;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool mute = false;
    bool isMaster = false;

    // The node channels and child groups feed.
    NodeImpl* InputNode() const { return mix; }
    float EffectivePitch() const;
};

// Decoded or encoded data that several channels of one sound share.
struct SampleData
{
    std::vector<float> frames; // interleaved, decoded samples
    std::shared_ptr<const std::vector<uint8_t>> encoded; // compressed samples
};

class SoundImpl : public Sound
{
public:
    SystemImpl* system = nullptr;
    uint32_t mode = 0;
    std::atomic<int32_t> openState{kOpenStateLoading};
    Result openResult = kOK;
    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kSoundFormatPCM16;
    int32_t bits = 16;
    int32_t channels = 0;
    float frequency = 0.0f; // the data's rate: the default channel frequency
    uint64_t lengthFrames = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    void* userData = nullptr;
    std::shared_ptr<SampleData> data;
    // Streams keep their decoder; one channel plays a stream at a time.
    std::unique_ptr<Decoder> streamDecoder;
    ChannelImpl* streamChannel = nullptr;
    std::vector<SoundImpl*> subsounds;
    SoundImpl* parent = nullptr;
    // What a non-blocking open still has to do.
    std::string pendingName;
    uint32_t pendingMode = 0;
    CreateSoundExInfo pendingInfo;
    bool hasPendingInfo = false;
};

class ChannelImpl : public Channel
{
public:
    SystemImpl* system = nullptr;
    SoundImpl* sound = nullptr;
    NodeImpl* sourceDSP = nullptr; // a unit played as a generator
    NodeImpl* node = nullptr;
    GroupImpl* group = nullptr;
    std::unique_ptr<Decoder> decoder; // a compressed sample's own decoder
    void* userData = nullptr;
    ChannelCallback callback = nullptr;
    bool ended = false;
    bool paused = true;
    bool mute = false;
    uint32_t loopMode = kModeLoopOff;
    float frequency = 48000.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t priority = 128;
    ReverbChannelProperties reverb;
    uint64_t delays[kDelayTypeCount] = {};
    bool is3D = false;
    Vector position3D;
    Vector velocity3D;
    Vector coneOrientation;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    float dopplerLevel = 1.0f;
    float coneInside = 360.0f;
    float coneOutside = 360.0f;
    float coneOutsideVolume = 1.0f;
    // Worked out on the main thread by System::Update (3D attenuation, pan and Doppler factor).
    float attenuation = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;
    bool virtualVoice = false;
    // Playback position in the data's frames.
    double position = 0.0;
    // Decoded frames of a decoder-fed channel: [cacheStart, cacheStart + cacheFrames).
    std::vector<float> cache;
    uint64_t cacheStart = 0;
    uint32_t cacheFrames = 0;
    bool decoderAtEnd = false;

    Decoder* ActiveDecoder() const;
};

enum class FrameFetch
{
    Ready,
    Missing, // outside the data, or a decoder that ran out
    Stall,   // a stream whose data has not arrived yet
};

class SystemImpl : public System, public DeviceRenderer
{
public:
    SystemImpl();
    ~SystemImpl() override;

    // Guards the graph: the mixer holds it for a whole block.
    Mutex lock;
    FileCallbacks fileCallbacks;
    bool initialized = false;
    int32_t output = kOutputAutoDetect;
    int32_t driver = 0;
    int32_t speakerMode = kSpeakerModeStereo;
    // Read without the lock: they only change before Init.
    std::atomic<int32_t> sampleRate{48000};
    std::atomic<int32_t> outputChannels{2};
    std::atomic<int32_t> maxInputChannels{6};
    std::atomic<uint32_t> blockLength{1024};
    std::atomic<int32_t> blockCount{4};
    SoundFormat softwareFormat = kSoundFormatPCM16;
    int32_t resampler = 1;
    bool sampleRateChosen = false;
    int32_t softwareChannels = 64;
    int32_t maxChannels = 0;
    uint32_t streamBufferSize = 16384;
    SystemCallback systemCallback = nullptr;
    RolloffCallback rolloffCallback = nullptr;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    Vector listenerPosition;
    Vector listenerVelocity;
    Vector listenerForward{0.0f, 0.0f, 1.0f};
    Vector listenerUp{0.0f, 1.0f, 0.0f};

    std::atomic<uint64_t> dspClock{0};
    uint64_t blockIndex = 0;
    NodeImpl* outputNode = nullptr;
    NodeImpl* reverbNode = nullptr;
    GroupImpl* master = nullptr;
    std::vector<std::unique_ptr<NodeImpl>> nodes;
    std::vector<std::unique_ptr<GroupImpl>> groups;
    std::vector<std::unique_ptr<SoundImpl>> sounds;
    std::vector<std::unique_ptr<ChannelImpl>> channels;
    std::vector<std::unique_ptr<ConnectionImpl>> connections;
    // Ended channels whose callbacks Update still has to deliver.
    std::vector<ChannelImpl*> endedChannels;

    // Device output.
    SoundDevice* device = nullptr;
    class SilentOutput* silent = nullptr;
    std::vector<float> pending; // mixed frames the device has not taken yet
    uint32_t pendingOffset = 0;

    void Render(float* out, uint32_t frames) override;

    // Graph operations, under the lock.
    NodeImpl* NewNode(NodeKind kind, const char* nodeName);
    ConnectionImpl* Connect(NodeImpl* input, NodeImpl* output);
    void Disconnect(ConnectionImpl* connection);
    void DisconnectInputs(NodeImpl* node);
    void DisconnectOutputs(NodeImpl* node);
    void RemoveFromNetwork(NodeImpl* node);
    void DestroyNode(NodeImpl* node);
    GroupImpl* NewGroup(const char* groupName);
    void AttachGroup(GroupImpl* child, GroupImpl* parent);
    void DetachGroup(GroupImpl* group);
    void AttachChannel(ChannelImpl* channel, GroupImpl* group);
    void DetachChannel(ChannelImpl* channel);
    Result NewChannel(int32_t channelIndex, bool paused, ChannelImpl*& channel);
    // Marks the channel ended; its callback goes out with the next Update (or at once from Stop).
    void EndChannel(ChannelImpl* channel);
    void FreeChannel(ChannelImpl* channel);
    void DestroySound(SoundImpl* sound);
    Result OpenSound(SoundImpl* sound, const char* name, uint32_t mode, const CreateSoundExInfo* exinfo);
    void Update3D(ChannelImpl* channel);
    void MixBlock(float* out);
    const float* Pull(NodeImpl* node);
    void RenderChannel(ChannelImpl* channel, float* out, uint32_t frames);
    FrameFetch FetchFrame(ChannelImpl* channel, int64_t frame, float* out);
    void ChooseVirtualVoices();
    Result StartOutput();
    void StopOutput();
    void CloseAll();
};

inline SystemImpl* Impl(System* system) { return static_cast<SystemImpl*>(system); }
inline SoundImpl* Impl(Sound* sound) { return static_cast<SoundImpl*>(sound); }
inline ChannelImpl* Impl(Channel* channel) { return static_cast<ChannelImpl*>(channel); }
inline GroupImpl* Impl(ChannelGroup* group) { return static_cast<GroupImpl*>(group); }
inline NodeImpl* Impl(DSP* dsp) { return static_cast<NodeImpl*>(dsp); }
inline ConnectionImpl* Impl(DSPConnection* connection) { return static_cast<ConnectionImpl*>(connection); }
} // namespace SoundKit::detail
