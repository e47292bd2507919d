// Sounds, channels, channel groups and DSP units.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/SoundKit/Internal/SoundKitInternal.h"

namespace SoundKit
{
using namespace detail;

namespace
{
// Locks the system of an object for one call.
struct KitLock
{
    // Holds the system's lock until the end of the enclosing scope. The system must outlive the
    // guard, which is why methods that destroy their own object fetch the system pointer first.
    explicit KitLock(SystemImpl* system) : guard(system->lock) {}
    Mutex::AutoLock guard;
};

// A count in a time unit as the kit's 32-bit answer. Lengths and rates come from files: what does
// not fit saturates, and what is not a number is 0.
uint32_t SaturatedCount(double value)
{
    // Written as a negated test because a comparison with NaN is false, so NaN lands here along
    // with zero and negative values.
    if (!(value > 0.0))
        return 0;
    // The bound is tested before the cast, since converting a double that does not fit is
    // undefined. Fractions are cut off: 44.1 becomes 44.
    return value >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Turns a position in a time unit into frames: 500 ms at 44100 Hz is 22050. Callers check
// ValidUnit first, because any unit not named here is taken as frames.
uint32_t FramesFrom(uint32_t value, uint32_t unit, float frequency, int32_t channels)
{
    if (unit == kTimeUnitMS)
        return SaturatedCount(static_cast<double>(value) * static_cast<double>(frequency) / 1000.0);
    // Bytes are counted as 16-bit samples whatever the sound's own format: a stereo frame is 4
    // bytes, so 4003 bytes are 1000 frames. At least one channel is assumed, to avoid dividing by
    // zero.
    if (unit == kTimeUnitPCMBytes)
        return value / static_cast<uint32_t>(std::max(channels, 1) * 2);
    return value;
}

// The reverse of FramesFrom, though cutting off fractions means a round trip can lose one: 1 ms at
// 44100 Hz is 44 frames, and 44 frames are 0 ms.
uint32_t FramesTo(double frames, uint32_t unit, float frequency, int32_t channels)
{
    if (unit == kTimeUnitMS)
        return frequency > 0.0f ? SaturatedCount(frames * 1000.0 / static_cast<double>(frequency)) : 0;
    if (unit == kTimeUnitPCMBytes)
        return SaturatedCount(frames * static_cast<double>(std::max(channels, 1)) * 2.0);
    return SaturatedCount(frames);
}

// Compares for equality, so a combination of unit bits is refused.
bool ValidUnit(uint32_t unit) { return unit == kTimeUnitMS || unit == kTimeUnitPCM || unit == kTimeUnitPCMBytes; }
} // namespace

namespace detail
{
// Finds out what the named data is and fills in the sound: subsounds for a bank, otherwise a
// stream decoder, encoded bytes or decoded frames. It takes no lock itself; CreateSound calls it
// with the system locked. On failure a bank may already have registered some subsounds, which the
// caller has to destroy.
Result SystemImpl::OpenSound(SoundImpl* sound, const char* name, uint32_t mode, const CreateSoundExInfo* exinfo)
{
    // The system's file callbacks are the default. A useropen in exinfo replaces the whole set, so
    // one file is not handled by a mixture of two.
    FileCallbacks callbacks = fileCallbacks;
    if (exinfo != nullptr && exinfo->useropen != nullptr)
        callbacks = FileCallbacks{exinfo->useropen, exinfo->userclose, exinfo->userread, exinfo->userseek};
    std::unique_ptr<ByteSource> source;
    // Offset and length select a window of the file, which is how one entry of a bank is opened.
    const uint32_t offset = exinfo != nullptr ? exinfo->fileoffset : 0;
    const uint32_t length = exinfo != nullptr ? exinfo->length : 0;
    Result result = OpenFileSource(name, callbacks, offset, length, source);
    if (result != kOK)
        return result;

    // What the data starts like.
    SoundType type = kSoundTypeRaw;
    uint8_t header[64] = {};
    uint32_t headerBytes = 0;
    // In raw mode the data is not examined and the type stays raw.
    if ((mode & kModeOpenRaw) == 0)
    {
        source->Read(header, sizeof(header), &headerBytes);
        // Back to the start, because the decoder or ReadAll has to see the header again.
        source->Seek(0);
        const SoundType suggested = exinfo != nullptr ? exinfo->suggestedsoundtype : kSoundTypeUnknown;
        const SoundType detected = DetectSoundType(header, headerBytes);
        // A caller that expects a bank gets an error for anything else rather than a plain sound
        // without subsounds.
        if (suggested == kSoundTypeBank && detected != kSoundTypeBank)
            return kErrFormat;
        // What the data shows wins over the caller's suggestion, which only fills in when
        // detection fails.
        type = detected != kSoundTypeUnknown ? detected : suggested;
        if (type == kSoundTypeUnknown && headerBytes > 0 && IsTrackerModule(*source))
            type = kSoundTypeMOD;
        // Separates an empty source from data of an unknown kind.
        if (type == kSoundTypeUnknown)
            return headerBytes == 0 ? kErrFileEOF : kErrFormat;
    }
    sound->type = type;
    sound->mode = mode;

    if (type == kSoundTypeBank)
    {
        // A bank inside a bank could hold its parent again, and so without end.
        if (sound->parent != nullptr)
            return kErrFormat;
        std::vector<uint8_t> bytes;
        result = ReadAll(*source, bytes);
        if (result != kOK)
            return result;
        std::vector<BankEntry> entries;
        if (!ParseBank(bytes.data(), bytes.size(), entries))
            return kErrFormat;
        // Each entry is opened as a sound of its own from the same name, through a narrower
        // window.
        for (const BankEntry& entry : entries)
        {
            auto subsound = std::make_unique<SoundImpl>();
            subsound->system = this;
            // Set before OpenSound, which relies on it to refuse a bank inside a bank.
            subsound->parent = sound;
            CreateSoundExInfo info;
            // Entry offsets count from the start of the bank, which may itself begin inside a
            // file: a bank at 1000 with an entry at 200 gives 1200.
            info.fileoffset = offset + entry.offset;
            info.length = entry.length;
            if (exinfo != nullptr)
            {
                info.useropen = exinfo->useropen;
                info.userclose = exinfo->userclose;
                info.userread = exinfo->userread;
                info.userseek = exinfo->userseek;
            }
            // The non-blocking flag is removed because the entry is opened right here, as part of
            // opening its parent.
            result = OpenSound(subsound.get(), name, mode & ~kModeNonBlocking, &info);
            if (result != kOK)
                return result;
            subsound->openState.store(kOpenStateReady);
            // The parent keeps a plain pointer while the system's list owns the subsound. The
            // pointer has to be taken before the move on the next line.
            sound->subsounds.push_back(subsound.get());
            sounds.push_back(std::move(subsound));
        }
        return kOK;
    }

    std::unique_ptr<Decoder> decoder;
    std::shared_ptr<std::vector<uint8_t>> encoded;
    // A stream hands the open source to its decoder and reads from it while playing. A sample is
    // read whole first, so its file is no longer needed after this call.
    if ((mode & kModeCreateStream) != 0)
        result = CreateDecoder(type, std::move(source), exinfo, sampleRate.load(), decoder);
    else
    {
        // Shared, because the sound may keep the same bytes that this decoder reads from.
        encoded = std::make_shared<std::vector<uint8_t>>();
        result = ReadAll(*source, *encoded);
        if (result == kOK)
            result = CreateDecoder(type, MakeMemorySource(encoded), exinfo, sampleRate.load(), decoder);
    }
    if (result != kOK)
        return result;
    sound->channels = decoder->channels;
    sound->frequency = static_cast<float>(decoder->sampleRate);
    sound->lengthFrames = decoder->lengthFrames;
    sound->format = decoder->format;
    sound->bits = decoder->bits;
    sound->data = std::make_shared<SampleData>();
    // A sample whose decoded frames would pass the budget (a damaged file or a module whose song
    // runs for hours says so in a few bytes) is kept encoded instead: each channel decodes it as it
    // plays, as a compressed sample does.
    const uint64_t frameBytes = static_cast<uint64_t>(std::max(sound->channels, 1)) * sizeof(float);
    // Divides the budget instead of multiplying the length, so a huge length from a damaged header
    // cannot overflow and slip under it. A stereo frame takes 2 * 4 = 8 bytes.
    const bool overBudget = sound->lengthFrames > kMaxDecodedSampleBytes / frameBytes;
    // Tested first, so the budget does not apply to streams; they hold no decoded sample, and they
    // leave encoded empty.
    if ((mode & kModeCreateStream) != 0)
        sound->streamDecoder = std::move(decoder);
    else if ((mode & kModeCreateCompressedSample) != 0 || overBudget)
        sound->data->encoded = encoded;
    else
    {
        // A sample: decoded now, once.
        std::vector<float>& frames = sound->data->frames;
        frames.resize(static_cast<size_t>(sound->lengthFrames) * static_cast<size_t>(sound->channels));
        uint64_t decoded = 0;
        bool notReady = false;
        while (decoded < sound->lengthFrames)
        {
            // At most 65536 frames at a time, which also keeps the count within 32 bits: 150000
            // frames are read as 65536, 65536 and 18928.
            const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(sound->lengthFrames - decoded, 65536));
            const uint32_t got = decoder->Read(frames.data() + static_cast<size_t>(decoded) * static_cast<size_t>(sound->channels), chunk, notReady);
            // Data that ends before its stated length would otherwise keep this loop running
            // forever.
            if (got == 0)
                break;
            decoded += got;
        }
        // The length becomes what was really decoded, and the resize below drops the zeros after
        // it, so playback does not run on into silence.
        sound->lengthFrames = decoded;
        frames.resize(static_cast<size_t>(decoded) * static_cast<size_t>(sound->channels));
        // When nothing was decoded, the resize alone would keep the full allocation.
        if (frames.empty())
            frames.shrink_to_fit();
    }
    sound->loopStart = 0;
    // The loop end is the last frame played, not one past it: 1000 frames give 999. An empty sound
    // gives 0 instead of wrapping below zero.
    sound->loopEnd = sound->lengthFrames > 0 ? static_cast<uint32_t>(sound->lengthFrames - 1) : 0;
    return kOK;
}
} // namespace detail

// Makes a sound and opens it now, or leaves the opening for later in non-blocking mode. The
// system's list owns the sound, and the caller gets a plain pointer to end with Sound::Release.
// Once past the argument check, a failure leaves the caller's pointer null.
Result System::CreateSound(const char* name, uint32_t mode, CreateSoundExInfo* exinfo, Sound** sound)
{
    SystemImpl* self = Impl(this);
    if (sound == nullptr || name == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    Mutex::AutoLock guard(self->lock);
    if (!self->initialized)
        return kErrInitialization;
    auto made = std::make_unique<SoundImpl>();
    made->system = self;
    made->mode = mode;
    if (exinfo != nullptr)
        made->userData = exinfo->userdata;
    // Success here means only that the request was taken. Whether the open worked shows later
    // through GetOpenState.
    if ((mode & kModeNonBlocking) != 0)
    {
        // Opened by the next Update.
        made->pendingName = name;
        made->pendingMode = mode;
        if (exinfo != nullptr)
        {
            made->pendingInfo = *exinfo;
            made->hasPendingInfo = true;
        }
        // Marked as loading before the caller sees the pointer, so GetNumSubSounds and GetSubSound
        // answer "not ready" until the open is done.
        made->openState.store(kOpenStateLoading);
        *sound = made.get();
        self->sounds.push_back(std::move(made));
        return kOK;
    }
    // The whole open runs under the lock, so other locked calls wait for it.
    const Result result = self->OpenSound(made.get(), name, mode, exinfo);
    if (result != kOK)
    {
        // Subsounds opened before the failure are already in the system's list and would outlive
        // their parent, which is destroyed on return. The loop walks a copy, so DestroySound may
        // change the parent's own list.
        for (SoundImpl* subsound : std::vector<SoundImpl*>(made->subsounds))
            self->DestroySound(subsound);
        return result;
    }
    made->openState.store(kOpenStateReady);
    *sound = made.get();
    self->sounds.push_back(std::move(made));
    return kOK;
}

// Sound.

Result Sound::GetOpenState(OpenState* state, uint32_t* percentBuffered, bool* starving)
{
    // Takes no lock, so polling does not wait for an open that holds it. The state is an
    // atomic-style value read with load.
    SoundImpl* self = Impl(this);
    if (state != nullptr)
        *state = static_cast<OpenState>(self->openState.load());
    // Only 0 or 100: there is no progress in between.
    if (percentBuffered != nullptr)
        *percentBuffered = self->openState.load() == kOpenStateReady ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    // Reports the failure of the open itself, so a caller that checks only the result still learns
    // of it.
    return self->openState.load() == kOpenStateError ? self->openResult : kOK;
}

Result Sound::GetNumSubSounds(int32_t* count)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    // The list is filled while the bank is being opened, so a count taken earlier would be wrong.
    if (self->openState.load() == kOpenStateLoading)
        return kErrNotReady;
    if (count != nullptr)
        *count = static_cast<int32_t>(self->subsounds.size());
    return kOK;
}

Result Sound::GetSubSound(int32_t index, Sound** subsound)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    if (subsound == nullptr)
        return kErrInvalidParam;
    *subsound = nullptr;
    if (self->openState.load() == kOpenStateLoading)
        return kErrNotReady;
    // Comes after the loading test, so a valid index asked for too early gives "not ready" rather
    // than a bad parameter.
    if (index < 0 || index >= static_cast<int32_t>(self->subsounds.size()))
        return kErrInvalidParam;
    *subsound = self->subsounds[static_cast<size_t>(index)];
    return kOK;
}

// Works in the sound's own rate: 44100 frames at 44100 Hz are 1000 ms. A length too big for 32
// bits is reported as the largest value.
Result Sound::GetLength(uint32_t* length, uint32_t unit)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    if (length == nullptr || !ValidUnit(unit))
        return kErrInvalidParam;
    *length = FramesTo(self->lengthFrames, unit, self->frequency, self->channels);
    return kOK;
}

// Only the frequency comes from the data; volume 1, centre pan and priority 128 are the same for
// each sound. Null pointers skip a value.
Result Sound::GetDefaults(float* frequency, float* volume, float* pan, int32_t* priority)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    if (frequency != nullptr)
        *frequency = self->frequency;
    if (volume != nullptr)
        *volume = 1.0f;
    if (pan != nullptr)
        *pan = 0.0f;
    if (priority != nullptr)
        *priority = 128;
    return kOK;
}

Result Sound::GetFormat(SoundType* type, SoundFormat* format, int32_t* channels, int32_t* bits)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    if (type != nullptr)
        *type = self->type;
    if (format != nullptr)
        *format = self->format;
    if (channels != nullptr)
        *channels = self->channels;
    if (bits != nullptr)
        *bits = self->bits;
    return kOK;
}

Result Sound::GetMode(uint32_t* mode)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = self->mode;
    return kOK;
}

// Bits in other groups are ignored rather than refused, so a caller may pass a full mode word.
Result Sound::SetMode(uint32_t mode)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    // Only the loop and 2D/3D choices can change after opening.
    const uint32_t changeable = kModeLoopMask | kMode2D | kMode3D;
    uint32_t next = self->mode;
    // The loop bits are replaced as a group, so two loop choices cannot pile up. A mode without
    // loop bits keeps the current one, and the 2D/3D pair works likewise.
    if ((mode & kModeLoopMask) != 0)
        next = (next & ~kModeLoopMask) | (mode & kModeLoopMask);
    if ((mode & (kMode2D | kMode3D)) != 0)
        next = (next & ~(kMode2D | kMode3D)) | (mode & (kMode2D | kMode3D));
    self->mode = (self->mode & ~changeable) | (next & changeable);
    return kOK;
}

// Both points are converted and checked before either is stored, so a refused call leaves the old
// loop in place.
Result Sound::SetLoopPoints(uint32_t start, uint32_t startUnit, uint32_t end, uint32_t endUnit)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    if (!ValidUnit(startUnit) || !ValidUnit(endUnit))
        return kErrInvalidParam;
    const uint32_t first = FramesFrom(start, startUnit, self->frequency, self->channels);
    const uint32_t last = FramesFrom(end, endUnit, self->frequency, self->channels);
    // The end is the last frame of the loop and has to exist: with 1000 frames, 0 to 999 is
    // accepted and 0 to 1000 is not. Points in milliseconds may fall on the same frame and are
    // then refused.
    if (first >= last || last >= self->lengthFrames)
        return kErrInvalidParam;
    self->loopStart = first;
    self->loopEnd = last;
    return kOK;
}

// Each point has its own unit and may be skipped with null, but both units must be valid even
// then.
Result Sound::GetLoopPoints(uint32_t* start, uint32_t startUnit, uint32_t* end, uint32_t endUnit)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    if (!ValidUnit(startUnit) || !ValidUnit(endUnit))
        return kErrInvalidParam;
    if (start != nullptr)
        *start = FramesTo(self->loopStart, startUnit, self->frequency, self->channels);
    if (end != nullptr)
        *end = FramesTo(self->loopEnd, endUnit, self->frequency, self->channels);
    return kOK;
}

Result Sound::SetUserData(void* userData)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    self->userData = userData;
    return kOK;
}

Result Sound::GetUserData(void** userData)
{
    SoundImpl* self = Impl(this);
    KitLock guard(self->system);
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = self->userData;
    return kOK;
}

// Ends the sound and its playing channels. The pointer is dead afterwards.
Result Sound::Release()
{
    SoundImpl* self = Impl(this);
    SystemImpl* system = self->system;
    // Channels playing it (or one of its subsounds) end first, each telling its owner.
    while (true)
    {
        // Finds one channel per pass and searches again from the start, because Stop runs with the
        // lock released and the channel list may change meanwhile.
        Channel* playing = nullptr;
        {
            KitLock guard(system);
            // Also matches channels whose sound has this one as parent, as releasing a bank ends
            // its subsounds too.
            for (const std::unique_ptr<ChannelImpl>& channel : system->channels)
                if (channel->sound != nullptr && (channel->sound == self || channel->sound->parent == self))
                {
                    playing = channel.get();
                    break;
                }
        }
        if (playing == nullptr)
            break;
        // Outside the lock, since Stop locks for itself and calls the owner's callback.
        playing->Stop();
    }
    KitLock guard(system);
    system->DestroySound(self);
    return kOK;
}

// Channel. A channel the mix has ended lives on, unheard, until the next update tells its end and
// frees it: until then it takes every call as a playing channel does, since its owner has not heard of
// the end yet and meets no error for it.

#define SOUNDKIT_LOCKED_CHANNEL(self) KitLock guard((self)->system)

Result Channel::SetUserData(void* userData)
{
    ChannelImpl* self = Impl(this);
    KitLock guard(self->system);
    self->userData = userData;
    return kOK;
}

Result Channel::GetUserData(void** userData)
{
    ChannelImpl* self = Impl(this);
    KitLock guard(self->system);
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = self->userData;
    return kOK;
}

// Null removes the callback. Stop reads it under the same lock, so it sees either the old or the
// new one.
Result Channel::SetCallback(ChannelCallback callback)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    self->callback = callback;
    return kOK;
}

Result Channel::GetFrequency(float* frequency)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (frequency == nullptr)
        return kErrInvalidParam;
    *frequency = self->frequency;
    return kOK;
}

// A negative frequency is kept only for a channel without an active decoder, whose frames are all
// in memory; with a decoder it becomes 0.
Result Channel::SetFrequency(float frequency)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    // Refused here because a NaN would spread into the playing position and from then on spoil
    // every later one.
    if (!std::isfinite(frequency))
        return kErrInvalidFloat;
    // A stream or compressed sample decodes forwards only.
    if (frequency < 0.0f && self->ActiveDecoder() != nullptr)
        frequency = 0.0f;
    self->frequency = frequency;
    return kOK;
}

Result Channel::SetVolume(float volume)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    // Unlike a group's volume, a channel's cannot go above 1: 1.5 is stored as 1. NaN was refused
    // above because clamp would let it through.
    self->volume = std::clamp(volume, 0.0f, 1.0f);
    return kOK;
}

Result Channel::GetVolume(float* volume)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (volume == nullptr)
        return kErrInvalidParam;
    *volume = self->volume;
    return kOK;
}

Result Channel::SetMute(bool mute)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    self->mute = mute;
    return kOK;
}

Result Channel::SetPaused(bool paused)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    self->paused = paused;
    return kOK;
}

Result Channel::GetPaused(bool* paused)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (paused == nullptr)
        return kErrInvalidParam;
    *paused = self->paused;
    return kOK;
}

// Changes this channel only; the sound keeps its mode. When both 2D and 3D are passed, 3D wins,
// and when neither is, the current choice stays.
Result Channel::SetMode(uint32_t mode)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if ((mode & kModeLoopMask) != 0)
        self->loopMode = mode & kModeLoopMask;
    if ((mode & kMode3D) != 0)
        self->is3D = true;
    else if ((mode & kMode2D) != 0)
        self->is3D = false;
    return kOK;
}

// Positions are counted at the sound's own rate, not at the channel's current frequency, so 500 ms
// names the same frame however fast the channel plays.
Result Channel::SetPosition(uint32_t position, uint32_t unit)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (!ValidUnit(unit))
        return kErrInvalidParam;
    if (self->sound == nullptr)
        return kOK;
    const uint32_t frame = FramesFrom(position, unit, self->sound->frequency, self->sound->channels);
    // The first frame past the end is refused: of 1000 frames, 999 is the last allowed. A sound of
    // length 0 has no end to compare with, so any position passes.
    if (frame >= self->sound->lengthFrames && self->sound->lengthFrames > 0)
        return kErrInvalidPosition;
    self->position = static_cast<double>(frame);
    return kOK;
}

// The position is cut to a whole frame before conversion. At 10.75 in a stereo sound this gives 10
// * 4 = 40 bytes; without the floor it would give 43, which is inside a frame.
Result Channel::GetPosition(uint32_t* position, uint32_t unit)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (position == nullptr || !ValidUnit(unit))
        return kErrInvalidParam;
    if (self->sound == nullptr)
    {
        *position = 0;
        return kOK;
    }
    *position = FramesTo(std::floor(self->position), unit, self->sound->frequency, self->sound->channels);
    return kOK;
}

// Null sends the channel back to the master group, so it is not left without an output.
Result Channel::SetChannelGroup(ChannelGroup* group)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    self->system->AttachChannel(self, group != nullptr ? Impl(group) : self->system->master);
    return kOK;
}

Result Channel::GetChannelGroup(ChannelGroup** group)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (group == nullptr)
        return kErrInvalidParam;
    *group = self->group;
    return kOK;
}

Result Channel::SetPriority(int32_t priority)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    // Both ends, 0 and 256, are allowed.
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    self->priority = priority;
    return kOK;
}

Result Channel::SetReverbProperties(const ReverbChannelProperties* properties)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (properties == nullptr)
        return kErrInvalidParam;
    self->reverb = *properties;
    return kOK;
}

Result Channel::GetReverbProperties(ReverbChannelProperties* properties)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (properties == nullptr)
        return kErrInvalidParam;
    *properties = self->reverb;
    return kOK;
}

// Two 32-bit halves make one 64-bit value: high 1 and low 2 give 4294967298. The high half is
// widened before the shift, since shifting a 32-bit value by 32 is undefined.
Result Channel::SetDelay(int32_t delayType, uint32_t delayHigh, uint32_t delayLow)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (delayType < 0 || delayType >= kDelayTypeCount)
        return kErrInvalidParam;
    self->delays[delayType] = (static_cast<uint64_t>(delayHigh) << 32) | delayLow;
    return kOK;
}

// Splits the value again under the lock, so the two halves belong to the same setting. Either half
// may be skipped.
Result Channel::GetDelay(int32_t delayType, uint32_t* delayHigh, uint32_t* delayLow)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (delayType < 0 || delayType >= kDelayTypeCount)
        return kErrInvalidParam;
    if (delayHigh != nullptr)
        *delayHigh = static_cast<uint32_t>(self->delays[delayType] >> 32);
    if (delayLow != nullptr)
        *delayLow = static_cast<uint32_t>(self->delays[delayType] & 0xFFFFFFFFu);
    return kOK;
}

Result Channel::SetPan(float pan)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (!std::isfinite(pan))
        return kErrInvalidFloat;
    // From -1 to 1; values beyond are pulled in rather than refused.
    self->pan = std::clamp(pan, -1.0f, 1.0f);
    return kOK;
}

// Null leaves that vector as it is, so position and velocity can be set separately. A 2D channel
// is refused and keeps both.
Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (!self->is3D)
        return kErrNeeds3D;
    if (position != nullptr)
        self->position3D = *position;
    if (velocity != nullptr)
        self->velocity3D = *velocity;
    return kOK;
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    // isfinite is needed beside the comparisons, because NaN would pass them all as false. Equal
    // distances are allowed.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParam;
    self->minDistance = minDistance;
    self->maxDistance = maxDistance;
    return kOK;
}

Result Channel::Set3DPanLevel(float level)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (!std::isfinite(level) || level < 0.0f || level > 1.0f)
        return kErrInvalidParam;
    self->panLevel = level;
    return kOK;
}

Result Channel::Set3DSpread(float angle)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (!std::isfinite(angle) || angle < 0.0f || angle > 360.0f)
        return kErrInvalidParam;
    self->spread = angle;
    return kOK;
}

Result Channel::Set3DDopplerLevel(float level)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (!std::isfinite(level) || level < 0.0f || level > 5.0f)
        return kErrInvalidParam;
    self->dopplerLevel = level;
    return kOK;
}

// All three values are checked before the first is stored, so the cone does not end up half
// changed. The inside angle may equal the outside one.
Result Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (!std::isfinite(insideAngle) || !std::isfinite(outsideAngle) || !std::isfinite(outsideVolume) || insideAngle < 0.0f ||
        outsideAngle < insideAngle || outsideVolume < 0.0f || outsideVolume > 1.0f)
        return kErrInvalidParam;
    self->coneInside = insideAngle;
    self->coneOutside = outsideAngle;
    self->coneOutsideVolume = outsideVolume;
    return kOK;
}

Result Channel::Set3DConeOrientation(const Vector* orientation)
{
    ChannelImpl* self = Impl(this);
    SOUNDKIT_LOCKED_CHANNEL(self);
    if (orientation == nullptr)
        return kErrInvalidParam;
    self->coneOrientation = *orientation;
    return kOK;
}

// Unlike the other getters, this one shows the end at once, even before the owner's callback has
// been told.
Result Channel::IsPlaying(bool* playing)
{
    ChannelImpl* self = Impl(this);
    KitLock guard(self->system);
    if (playing == nullptr)
        return kErrInvalidParam;
    // A paused channel still counts as playing; one that ended does not.
    *playing = !self->ended;
    return kOK;
}

// Works in three steps: mark the end under the lock, tell the owner without it, then lock again
// and free the channel. The pointer should not be used after a successful call.
Result Channel::Stop()
{
    ChannelImpl* self = Impl(this);
    SystemImpl* system = self->system;
    ChannelCallback callback = nullptr;
    {
        KitLock guard(system);
        // An ended channel still listed is waiting to have its end told, and this call may take
        // that over. One that is no longer listed has its end told already or being told: a
        // callback that stops its own channel is refused here instead of being called again.
        if (self->ended && std::find(system->endedChannels.begin(), system->endedChannels.end(), self) == system->endedChannels.end())
            return kErrInvalidHandle;
        // The end is told now, not by the next Update.
        self->ended = true;
        // Taken off the list so that the next update does not tell the same end a second time.
        auto at = std::find(system->endedChannels.begin(), system->endedChannels.end(), self);
        if (at != system->endedChannels.end())
            system->endedChannels.erase(at);
        // Copied while locked, because SetCallback may change it once the lock is released.
        callback = self->callback;
    }
    // Called without the lock, so the owner can use other kit methods from it. The channel is not
    // freed until afterwards, so it can still be read there.
    if (callback != nullptr)
        callback(self, kChannelCallbackEnd, nullptr, nullptr);
    KitLock guard(system);
    system->FreeChannel(self);
    return kOK;
}

#undef SOUNDKIT_LOCKED_CHANNEL

// ChannelGroup.

Result ChannelGroup::AddGroup(ChannelGroup* child)
{
    // Moves the child under this group. Channels and subgroups of the child stay with it.
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (child == nullptr || child == this)
        return kErrInvalidParam;
    GroupImpl* added = Impl(child);
    // The master is the root of the tree and has no place below another group.
    if (added->isMaster)
        return kErrInvalidParam;
    // A group cannot go under one of its own descendants.
    for (GroupImpl* above = self; above != nullptr; above = above->parent)
        if (above == added)
            return kErrInvalidParam;
    // Reached only when the walk up the parents has not met the child. With C under B under A,
    // adding A to C walks C, B, A and stops there, so the tree stays free of loops.
    self->system->AttachGroup(added, self);
    return kOK;
}

Result ChannelGroup::GetParentGroup(ChannelGroup** parent)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (parent == nullptr)
        return kErrInvalidParam;
    *parent = self->parent;
    return kOK;
}

// The index is a place in the current list of children and may name another group once that list
// changes. On a bad index the caller's pointer is left untouched.
Result ChannelGroup::GetGroup(int32_t index, ChannelGroup** group)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (group == nullptr || index < 0 || index >= static_cast<int32_t>(self->children.size()))
        return kErrInvalidParam;
    *group = self->children[static_cast<size_t>(index)];
    return kOK;
}

Result ChannelGroup::GetNumGroups(int32_t* count)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int32_t>(self->children.size());
    return kOK;
}

// Counts only the channels attached to this group itself, not those of its subgroups.
Result ChannelGroup::GetChannel(int32_t index, Channel** channel)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (channel == nullptr || index < 0 || index >= static_cast<int32_t>(self->channels.size()))
        return kErrInvalidParam;
    *channel = self->channels[static_cast<size_t>(index)];
    return kOK;
}

Result ChannelGroup::GetNumChannels(int32_t* count)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int32_t>(self->channels.size());
    return kOK;
}

// Puts an effect into the group's signal path, directly before the head. Adding A and then B gives
// A, B, head, so units run in the order they were added.
Result ChannelGroup::AddDSP(DSP* dsp, DSPConnection** connection)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (dsp == nullptr)
        return kErrInvalidParam;
    NodeImpl* unit = Impl(dsp);
    // Only effects that no channel is playing can join; other kinds of node have their own place
    // in the network.
    if (unit->kind != NodeKind::Effect || unit->playedBy != nullptr)
        return kErrInvalidParam;
    SystemImpl* system = self->system;
    // A unit in use elsewhere is taken out first, so its old links do not carry the group's signal
    // into another place.
    if (!unit->inputs.empty() || !unit->outputs.empty() || unit->chainOf != nullptr)
        system->RemoveFromNetwork(unit);
    // The unit goes just below the head and takes over everything that fed the head.
    NodeImpl* head = self->head;
    for (ConnectionImpl* input : std::vector<ConnectionImpl*>(head->inputs))
    {
        // The existing connections are redirected instead of made anew, so their mix levels and
        // the handles that callers hold stay good. The feeding nodes list the same connection
        // objects and need no change.
        input->output = unit;
        unit->inputs.push_back(input);
    }
    // Must come before Connect, which adds the new link to the head; clearing later would drop it.
    head->inputs.clear();
    ConnectionImpl* made = system->Connect(unit, head);
    self->chain.push_back(unit);
    // Lets a later AddDSP see that the unit belongs to a chain and remove it first.
    unit->chainOf = self;
    if (connection != nullptr)
        *connection = made;
    return kOK;
}

Result ChannelGroup::GetDSPHead(DSP** dsp)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (dsp == nullptr)
        return kErrInvalidParam;
    *dsp = self->head;
    return kOK;
}

Result ChannelGroup::SetVolume(float volume)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    // Only the lower end is limited, so a group can amplify: 2 doubles its signal.
    self->volume = std::max(volume, 0.0f);
    return kOK;
}

Result ChannelGroup::GetVolume(float* volume)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (volume == nullptr)
        return kErrInvalidParam;
    *volume = self->volume;
    return kOK;
}

Result ChannelGroup::SetPitch(float pitch)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    // A pitch of 0 is allowed; negative values are refused rather than raised to 0, unlike the
    // volume.
    if (!std::isfinite(pitch) || pitch < 0.0f)
        return kErrInvalidParam;
    self->pitch = pitch;
    return kOK;
}

Result ChannelGroup::SetMute(bool mute)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    self->mute = mute;
    return kOK;
}

Result ChannelGroup::GetName(char* name, int32_t length)
{
    GroupImpl* self = Impl(this);
    KitLock guard(self->system);
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    // Copies at most length - 1 characters and ends the text by hand, because strncpy adds no
    // terminator when it cuts: "Music" with length 5 becomes "Musi". It fills the rest with zeros,
    // so the buffer must really be that long.
    std::strncpy(name, self->name.c_str(), static_cast<size_t>(length) - 1);
    name[length - 1] = '\0';
    return kOK;
}

Result ChannelGroup::Release()
{
    GroupImpl* self = Impl(this);
    // Fetched first, since the group is gone before the lock is released at the end of the method.
    SystemImpl* system = self->system;
    KitLock guard(system);
    if (self->isMaster)
        return kErrInvalidParam;
    // Channels and subgroups move to the master and play on. Copies are walked because attaching
    // an item elsewhere changes the lists of this group.
    for (ChannelImpl* channel : std::vector<ChannelImpl*>(self->channels))
        system->AttachChannel(channel, system->master);
    for (GroupImpl* child : std::vector<GroupImpl*>(self->children))
        system->AttachGroup(child, system->master);
    // Its units stay alive, out of the network: they belong to whoever made them.
    for (NodeImpl* unit : std::vector<NodeImpl*>(self->chain))
        system->RemoveFromNetwork(unit);
    // The group leaves its parent and its nodes are destroyed before the erase below, which
    // deletes the group itself.
    system->DetachGroup(self);
    system->DestroyNode(self->mix);
    system->DestroyNode(self->head);
    system->groups.erase(std::remove_if(system->groups.begin(), system->groups.end(),
                                        [self](const std::unique_ptr<GroupImpl>& group) { return group.get() == self; }),
                         system->groups.end());
    return kOK;
}

// DSP.

Result DSP::GetInput(int32_t index, DSP** input, DSPConnection** connection)
{
    // Either answer may be skipped with null. The index is a place in the current list and can
    // shift when a connection is added or removed.
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (index < 0 || index >= static_cast<int32_t>(self->inputs.size()))
        return kErrInvalidParam;
    ConnectionImpl* found = self->inputs[static_cast<size_t>(index)];
    if (input != nullptr)
        *input = found->input;
    if (connection != nullptr)
        *connection = found;
    return kOK;
}

Result DSP::GetOutput(int32_t index, DSP** output, DSPConnection** connection)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (index < 0 || index >= static_cast<int32_t>(self->outputs.size()))
        return kErrInvalidParam;
    ConnectionImpl* found = self->outputs[static_cast<size_t>(index)];
    if (output != nullptr)
        *output = found->output;
    if (connection != nullptr)
        *connection = found;
    return kOK;
}

Result DSP::GetNumInputs(int32_t* count)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int32_t>(self->inputs.size());
    return kOK;
}

Result DSP::GetNumOutputs(int32_t* count)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int32_t>(self->outputs.size());
    return kOK;
}

// Connects the other unit's output to this one, next to the inputs it has. The connection carries
// the mix level and can be skipped with null.
Result DSP::AddInput(DSP* input, DSPConnection** connection)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (input == nullptr || input == this)
        return kErrInvalidParam;
    ConnectionImpl* made = self->system->Connect(Impl(input), self);
    if (connection != nullptr)
        *connection = made;
    return kOK;
}

// The two sides are independent; passing false for both changes nothing.
Result DSP::DisconnectAll(bool inputs, bool outputs)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (inputs)
        self->system->DisconnectInputs(self);
    if (outputs)
        self->system->DisconnectOutputs(self);
    return kOK;
}

// Takes an effect out of the network but keeps it alive, so it can be added again; Release
// destroys it. Other kinds of node are refused.
Result DSP::Remove()
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (self->kind != NodeKind::Effect)
        return kErrInvalidParam;
    self->system->RemoveFromNetwork(self);
    return kOK;
}

// The name buffer has to hold 32 bytes: strncpy fills 31, with zeros after a short name, and the
// last one is the terminator.
Result DSP::GetInfo(char* name, uint32_t* version, int32_t* channels, int32_t* configWidth, int32_t* configHeight)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (name != nullptr)
    {
        std::strncpy(name, self->name.c_str(), 31);
        name[31] = '\0';
    }
    if (version != nullptr)
        *version = self->description.version;
    if (channels != nullptr)
        *channels = self->description.channels;
    // Width and height of 0 tell the caller that there is no settings window to show.
    if (configWidth != nullptr)
        *configWidth = 0;
    if (configHeight != nullptr)
        *configHeight = 0;
    return kOK;
}

Result DSP::GetUserData(void** userData)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = self->userData;
    return kOK;
}

Result DSP::SetUserData(void* userData)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    self->userData = userData;
    return kOK;
}

// Goes to the built-in effect if there is one, otherwise to the callback in the unit's
// description. The callback runs with the system locked.
Result DSP::SetParameter(int32_t index, float value)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (self->builtin != nullptr)
    {
        // The effects use the index without a check of their own, so it has to be tested here.
        if (index < 0 || index >= self->builtin->ParameterCount())
            return kErrInvalidParam;
        self->builtin->SetParameter(index, value);
        return kOK;
    }
    if (self->description.setparameter == nullptr || index < 0 || index >= self->description.numparameters)
        return kErrInvalidParam;
    return self->description.setparameter(&self->state, index, value);
}

Result DSP::GetParameter(int32_t index, float* value, char* valueText, int32_t valueTextLength)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (self->builtin != nullptr)
    {
        if (index < 0 || index >= self->builtin->ParameterCount())
            return kErrInvalidParam;
        if (value != nullptr)
            *value = self->builtin->GetParameter(index);
        // Built-in effects have no text for a value, so the buffer is made an empty string rather
        // than left unset.
        if (valueText != nullptr && valueTextLength > 0)
            valueText[0] = '\0';
        return kOK;
    }
    if (self->description.getparameter == nullptr || index < 0 || index >= self->description.numparameters)
        return kErrInvalidParam;
    // The callback writes into a local buffer of 32 characters, because it is not told how long
    // the caller's is. The text is then cut to fit: with length 4, "12.5" becomes "12.".
    char text[32] = {};
    const Result result = self->description.getparameter(&self->state, index, value, text);
    if (valueText != nullptr && valueTextLength > 0)
    {
        std::strncpy(valueText, text, static_cast<size_t>(valueTextLength) - 1);
        valueText[valueTextLength - 1] = '\0';
    }
    return result;
}

Result DSP::GetNumParameters(int32_t* count)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (count == nullptr)
        return kErrInvalidParam;
    *count = self->builtin != nullptr ? self->builtin->ParameterCount() : self->description.numparameters;
    return kOK;
}

Result DSP::GetBypass(bool* bypass)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (bypass == nullptr)
        return kErrInvalidParam;
    *bypass = self->bypass;
    return kOK;
}

Result DSP::SetBypass(bool bypass)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    self->bypass = bypass;
    return kOK;
}

Result DSP::GetActive(bool* active)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (active == nullptr)
        return kErrInvalidParam;
    *active = self->active;
    return kOK;
}

Result DSP::SetActive(bool active)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    self->active = active;
    return kOK;
}

// Needs no lock: it only reads which system the unit belongs to, and the lock itself is reached
// through that pointer.
Result DSP::GetSystemObject(System** system)
{
    NodeImpl* self = Impl(this);
    if (system == nullptr)
        return kErrInvalidParam;
    *system = self->system;
    return kOK;
}

Result DSP::GetType(int32_t* type)
{
    NodeImpl* self = Impl(this);
    KitLock guard(self->system);
    if (type == nullptr)
        return kErrInvalidParam;
    *type = self->type;
    return kOK;
}

// Destroys an effect made by the caller. The system pointer is saved because the unit is gone
// before the guard unlocks.
Result DSP::Release()
{
    NodeImpl* self = Impl(this);
    SystemImpl* system = self->system;
    KitLock guard(system);
    if (self->kind != NodeKind::Effect)
        return kErrInvalidParam;
    // Runs before the node is destroyed, so the callback can still reach its state and free what
    // it holds there.
    if (self->description.release != nullptr)
        self->description.release(&self->state);
    system->DestroyNode(self);
    return kOK;
}

// DSPConnection.

Result DSPConnection::SetMix(float volume)
{
    ConnectionImpl* self = Impl(this);
    // A connection has no system pointer of its own, so it locks through the node on its input
    // side.
    KitLock guard(self->input->system);
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    // Stored without limits: above 1 amplifies, and a negative mix inverts the signal.
    self->mix = volume;
    return kOK;
}

Result DSPConnection::GetMix(float* volume)
{
    ConnectionImpl* self = Impl(this);
    KitLock guard(self->input->system);
    if (volume == nullptr)
        return kErrInvalidParam;
    *volume = self->mix;
    return kOK;
}

Result DSPConnection::GetInput(DSP** input)
{
    ConnectionImpl* self = Impl(this);
    if (input == nullptr)
        return kErrInvalidParam;
    *input = self->input;
    return kOK;
}

Result DSPConnection::GetOutput(DSP** output)
{
    ConnectionImpl* self = Impl(this);
    if (output == nullptr)
        return kErrInvalidParam;
    *output = self->output;
    return kOK;
}
} // namespace SoundKit
