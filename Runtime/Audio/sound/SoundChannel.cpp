/*
 * Gives callers a counted handle to one playback and lets them configure it before the kit has a
 * channel for it. A call on the handle goes through a shared record to the playback object, or
 * answers with an invalid-handle error once that object is gone. Until SetFMODChannel attaches a
 * kit channel, setters store and mark their values in a buffer; attaching replays the marked
 * values, and later setters go straight to the kit. When the kit signals the end, the callback
 * detaches the channel and destroys the playback, which tells its owning source and empties the
 * shared record, so surviving handles see nothing behind them.
 */
#include "Runtime/Audio/sound/SoundChannel.h"

#include <algorithm>
#include <new>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr const char* kChannelSource = "Runtime/Audio/sound/SoundChannel";

using SharedChannel = WeakPtrSharedDataTpl<SoundChannelInstance>;

// The null test lets empty handles be built, copied and destroyed without a shared record behind
// them.
void ChannelAddReference(SharedChannel* shared)
{
    if (shared != nullptr)
        shared->AddReference();
}

void ChannelDropReference(SharedChannel* shared)
{
    if (shared != nullptr)
        shared->DropReference();
}

// Logs a kit error of a setter in the common form; the result goes back to the caller.
SoundKit::Result ChannelReport(SoundKit::Result result, int line, const char* callText)
{
    // This is a free function that uses nothing but its arguments, so Stop can still report after
    // the playback object has been destroyed inside the kit call.
    AudioReportKitResult(result, kChannelSource, line, callText);
    return result;
}

// A setter or getter of the handle's playback; 36 when it is gone.
template<class... Params, class... Args>
SoundKit::Result SoundChannelForward(const SoundChannel& channel, SoundKit::Result (SoundChannelInstance::*member)(Params...), Args... args)
{
    // The instance is looked up anew on each call and not kept, because a playback can end between
    // two calls on the same handle. Params and Args are deduced separately, so the arguments only
    // have to convert to the member's parameter types.
    SoundChannelInstance* instance = channel.Get();
    return instance != nullptr ? (instance->*member)(args...) : SoundKit::kErrInvalidHandle;
}
} // namespace

// SoundChannel.

SoundChannel::SoundChannel(WeakPtrSharedDataTpl<SoundChannelInstance>* shared) : m_Shared(shared) { ChannelAddReference(m_Shared); }

SoundChannel::SoundChannel(const SoundChannel& other) : m_Shared(other.m_Shared) { ChannelAddReference(m_Shared); }

// Handles that already share a record need no change of count, which also covers self-assignment.
// Otherwise the new reference is taken before the old one is dropped, so the record being adopted
// stays counted throughout.
SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    if (m_Shared != other.m_Shared)
    {
        ChannelAddReference(other.m_Shared);
        ChannelDropReference(m_Shared);
        m_Shared = other.m_Shared;
    }
    return *this;
}

SoundChannel::~SoundChannel() { ChannelDropReference(m_Shared); }

// Empties the handle early without ending the playback. The pointer must be cleared after the
// drop, or the destructor would drop the same reference a second time; calling Release again does
// nothing.
void SoundChannel::Release()
{
    ChannelDropReference(m_Shared);
    m_Shared = nullptr;
}

// Gives direct access to the playback, with a thread check that Get does not make. The result is
// null for an empty handle or an ended playback, and unlike the forwarding methods nothing here
// turns that into an error code, so test the handle with Get first.
SoundChannelInstance* SoundChannel::operator->() const
{
    AudioCheckMainThread("SoundChannelInstance* SoundChannel::operator->() const");
    return Get();
}

// An empty handle and a handle whose playback was destroyed look the same here: the first has no
// record, the second has a record whose target the instance's destructor set to null.
SoundChannelInstance* SoundChannel::Get() const { return m_Shared != nullptr ? m_Shared->Get() : nullptr; }

// The forwarding methods are const because they change the shared playback and not the handle, so
// a setting made through one copy is seen through every other copy.
SoundKit::Result SoundChannel::set3DAttributes(const SoundKit::Vector* position, const SoundKit::Vector* velocity) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::set3DAttributes, position, velocity);
}
SoundKit::Result SoundChannel::set3DConeOrientation(const SoundKit::Vector* orientation) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::set3DConeOrientation, orientation);
}
SoundKit::Result SoundChannel::set3DConeSettings(float insideConeAngle, float outsideConeAngle, float outsideVolume) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::set3DConeSettings, insideConeAngle, outsideConeAngle, outsideVolume);
}
SoundKit::Result SoundChannel::set3DDopplerLevel(float level) const { return SoundChannelForward(*this, &SoundChannelInstance::set3DDopplerLevel, level); }
SoundKit::Result SoundChannel::set3DMinMaxDistance(float minDistance, float maxDistance) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::set3DMinMaxDistance, minDistance, maxDistance);
}
SoundKit::Result SoundChannel::set3DPanLevel(float level) const { return SoundChannelForward(*this, &SoundChannelInstance::set3DPanLevel, level); }
SoundKit::Result SoundChannel::set3DSpread(float spread) const { return SoundChannelForward(*this, &SoundChannelInstance::set3DSpread, spread); }
SoundKit::Result SoundChannel::setChannelGroup(SoundKit::ChannelGroup* group) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::setChannelGroup, group);
}
SoundKit::Result SoundChannel::setDelay(int32_t delayType, uint32_t delayHigh, uint32_t delayLow) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::setDelay, delayType, delayHigh, delayLow);
}
SoundKit::Result SoundChannel::setMute(bool mute) const { return SoundChannelForward(*this, &SoundChannelInstance::setMute, mute); }
SoundKit::Result SoundChannel::setPan(float pan) const { return SoundChannelForward(*this, &SoundChannelInstance::setPan, pan); }
SoundKit::Result SoundChannel::setPriority(int32_t priority) const { return SoundChannelForward(*this, &SoundChannelInstance::setPriority, priority); }
SoundKit::Result SoundChannel::setReverbProperties(const SoundKit::ReverbChannelProperties* properties) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::setReverbProperties, properties);
}
SoundKit::Result SoundChannel::SetPositionPCM(uint32_t position) const { return SoundChannelForward(*this, &SoundChannelInstance::SetPositionPCM, position); }
SoundKit::Result SoundChannel::SetPositionMS(uint32_t position) const { return SoundChannelForward(*this, &SoundChannelInstance::SetPositionMS, position); }
SoundKit::Result SoundChannel::SetLoop(bool loop) const { return SoundChannelForward(*this, &SoundChannelInstance::SetLoop, loop); }
// When the playback is gone the error comes back and *playing is left unwritten, so initialise the
// variable or look at the result. A live playback without a kit channel writes false and answers
// kOK instead.
SoundKit::Result SoundChannel::isPlaying(bool* playing) const { return SoundChannelForward(*this, &SoundChannelInstance::isPlaying, playing); }
SoundKit::Result SoundChannel::GetPositionPCM(uint32_t* position) const { return SoundChannelForward(*this, &SoundChannelInstance::GetPositionPCM, position); }
SoundKit::Result SoundChannel::GetPositionMS(uint32_t* position) const { return SoundChannelForward(*this, &SoundChannelInstance::GetPositionMS, position); }
SoundKit::Result SoundChannel::getDelay(int32_t delayType, uint32_t* delayHigh, uint32_t* delayLow) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::getDelay, delayType, delayHigh, delayLow);
}
SoundKit::Result SoundChannel::getReverbProperties(SoundKit::ReverbChannelProperties* properties) const
{
    return SoundChannelForward(*this, &SoundChannelInstance::getReverbProperties, properties);
}

// Makes a playback with no kit channel yet; settings made through the returned handle are buffered
// until SetFMODChannel. The handle refers to the object through the shared record, and the object
// itself ends in DestroySoundChannelInstance.
SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    AudioCheckMainThread("static SoundChannel SoundChannel::Create(const SoundHandle &, bool)");
    void* memory = AllocateWithLabel(sizeof(SoundChannelInstance), kMemAudio, alignof(SoundChannelInstance), "", __LINE__);
    SoundChannelInstance* instance = new (memory) SoundChannelInstance(sound, paused);
    return instance->GetHandle();
}

// Counterpart of the placement new in Create: the destructor is run by hand and the memory goes
// back under the same label it was allocated with. A plain delete would not match that allocation.
// Null is accepted and ignored.
void DestroySoundChannelInstance(SoundChannelInstance* instance)
{
    if (instance == nullptr)
        return;
    instance->~SoundChannelInstance();
    FreeWithLabel(instance, kMemAudio);
}

// SoundChannelInstance.

uint32_t SoundChannelInstance::UserDataTag()
{
    // Computed once on first use. The constructor writes this tag into the user data and the end
    // callback compares against it, so both must take it from here.
    static const uint32_t s_Tag = SoundUserDataTagOf("static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]");
    return s_Tag;
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused) : m_Sound(sound), m_Paused(paused)
{
    AudioCheckMainThread("SoundChannelInstance::SoundChannelInstance(SoundHandle, bool)");
    m_UserData.tag = UserDataTag();
    m_UserData.owner = this;
    m_UserData.typeName = "SoundChannelInstance";
    // The shared record is a separate allocation because handles may outlive the instance. The
    // instance keeps one reference of its own, which its destructor drops.
    void* memory = AllocateWithLabel(sizeof(SharedChannel), kMemAudio, alignof(SharedChannel), "", __LINE__);
    m_Shared = new (memory) SharedChannel(kMemAudio, this);
    // Without a sound manager the playback still works as an object but is linked into no channel
    // list.
    if (SoundManager* manager = GetSoundManager())
        m_ManagerNode.LinkAtTail(manager->m_Channels);
}

// The order matters: the owner is told while handles still resolve to this object, then the object
// leaves its lists, then the shared record loses its target, and the sound is released last.
SoundChannelInstance::~SoundChannelInstance()
{
    AudioCheckMainThread("virtual SoundChannelInstance::~SoundChannelInstance()");
    if (m_Owner != nullptr)
    {
        // The owner pointer is copied and cleared before the call, so this object no longer names
        // an owner while ChannelEnded runs. The handle passed along still resolves, which lets the
        // owner recognise which playback ended.
        AudioSource* owner = m_Owner;
        m_Owner = nullptr;
        owner->ChannelEnded(GetHandle());
    }
    m_InstanceNode.Unlink();
    m_WaitNode.Unlink();
    m_ManagerNode.Unlink();
    if (m_Shared != nullptr)
    {
        // The target is cleared before the reference is dropped because other handles may keep the
        // record alive. From here on their Get returns null and their forwarded calls answer
        // kErrInvalidHandle.
        m_Shared->SetTarget(nullptr);
        m_Shared->DropReference();
        m_Shared = nullptr;
    }
    m_Sound.Release();
}

SoundChannel SoundChannelInstance::GetHandle() const { return SoundChannel(m_Shared); }

// Attaches the kit channel that will play this sound, or detaches with null, after which setters
// buffer again. Attaching replays at once whatever was set while there was no channel.
void SoundChannelInstance::SetFMODChannel(SoundKit::Channel* channel)
{
    AudioCheckMainThread("void SoundChannelInstance::SetFMODChannel(SoundKit::Channel *)");
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    // The kit gets the address of a member, so this record is valid only as long as the instance.
    // The end callback therefore takes the pointer back from the channel before it destroys the
    // instance.
    ChannelReport(channel->SetUserData(&m_UserData), __LINE__, "channel->setUserData(&m_UserData)");
    ChannelReport(channel->SetCallback(&SoundChannelInstance::FMODChannelCallback), __LINE__, "channel->setCallback(FMODChannelCallback)");
    // The base frequency has to be read before the buffered parameters are applied, because
    // UpdatePitch overwrites the channel's frequency. Read afterwards, it would already contain
    // the pitch, and the next UpdatePitch would multiply it in again.
    ChannelReport(channel->GetFrequency(&m_BaseFrequency), __LINE__, "channel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    AudioCheckMainThread("void SoundChannelInstance::ApplyBufferedParameters()");
    if (m_FMODChannel == nullptr)
        return;
    // Volume, pitch and pause are fields of the instance and carry no marks, so they are sent each
    // time, whatever the buffer holds. Pause comes last: a kit channel handed over paused starts
    // to sound only after its position, group, volume and pitch are set.
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

// Sends each marked value to the kit channel and drops its mark. Unmarked fields are left alone,
// so the kit keeps its own defaults for whatever nobody set.
void SoundChannelInstance::ParameterBuffer::Apply(SoundKit::Channel* channel)
{
    AudioCheckMainThread("void SoundChannelInstance::ParameterBuffer::Apply(SoundKit::Channel *)");
    if (!IsPending(kAnyPending))
        return;
    // The individual marks have to survive this call, because each test below reads its own mark
    // to decide what to send.
    Clear(kAnyPending);
    // The kit call is an argument of send, so it runs before the marks are cleared. The marks go
    // whatever the kit answered: a refused value is logged and not sent again by a later Apply.
    // The line is passed in so that the log names the call site and not this lambda.
    const auto send = [this](uint64_t marks, SoundKit::Result result, int line, const char* text) {
        Clear(marks);
        AudioReportKitResult(result, kChannelSource, line, text);
    };
    if (IsPending(kMute))
        send(kMute, channel->SetMute(mute), __LINE__, "channel->setMute(mute)");
    if (IsPending(kCallback))
        send(kCallback, channel->SetCallback(callback), __LINE__, "channel->setCallback(callback)");
    if (IsPending(kLoop))
    {
        channel->SetMode(loop ? SoundKit::kModeLoopNormal : SoundKit::kModeLoopOff);
        Clear(kLoop);
    }
    // At most one of the two position marks is set, since each position setter clears both before
    // it marks its own. After SetPositionPCM(1000) and then SetPositionMS(500), only the 500 ms
    // are sent.
    if (IsPending(kPositionPCM))
        send(kPositionPCM, channel->SetPosition(positionPCM, SoundKit::kTimeUnitPCM), __LINE__, "channel->setPosition(position_pcm, SoundKit::kTimeUnitPCM)");
    if (IsPending(kPositionMS))
        send(kPositionMS, channel->SetPosition(positionMS, SoundKit::kTimeUnitMS), __LINE__, "channel->setPosition(position_ms, SoundKit::kTimeUnitMS)");
    if (IsPending(kChannelGroup))
        send(kChannelGroup, channel->SetChannelGroup(channelGroup), __LINE__, "channel->setChannelGroup(channelgroup)");
    if (IsPending(kPriority))
        send(kPriority, channel->SetPriority(priority), __LINE__, "channel->setPriority(priority)");
    if (IsPending(kReverb))
        send(kReverb, channel->SetReverbProperties(&reverbProperties), __LINE__, "channel->setReverbProperties(&reverbproperties)");
    // Delay type 0 is kept but never sent.
    for (int32_t type = SoundKit::kDelayDSPClockStart; type <= SoundKit::kDelayDSPClockPause; ++type)
        if (IsPending(kDelayHigh0 << type))
            send((kDelayHigh0 << type) | (kDelayLow0 << type), channel->SetDelay(type, delayHigh[type], delayLow[type]), __LINE__,
                 "channel->setDelay(delaytype, delayhi, delaylo)");
    if (IsPending(kPan))
        send(kPan, channel->SetPan(pan), __LINE__, "channel->setPan(pan)");
    if (IsPending(kPosition))
        send(kPosition | kVelocity, channel->Set3DAttributes(&position, &velocity), __LINE__, "channel->set3DAttributes(&pos, &vel)");
    if (IsPending(kConeOrientation))
        send(kConeOrientation, channel->Set3DConeOrientation(&coneOrientation), __LINE__, "channel->set3DConeOrientation(&orientation)");
    // The kit takes the three cone values in one call, so a mark on any of them sends all three
    // from the buffer and drops the three marks together.
    if (IsPending(kInsideAngle | kOutsideAngle | kOutsideVolume))
        send(kInsideAngle | kOutsideAngle | kOutsideVolume, channel->Set3DConeSettings(insideConeAngle, outsideConeAngle, outsideVolume),
             __LINE__, "channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)");
    if (IsPending(kDopplerLevel))
        send(kDopplerLevel, channel->Set3DDopplerLevel(dopplerLevel), __LINE__, "channel->set3DDopplerLevel(dopplerlevel)");
    // Both distances travel in one kit call, so either mark sends the pair.
    if (IsPending(kMinDistance | kMaxDistance))
        send(kMinDistance | kMaxDistance, channel->Set3DMinMaxDistance(minDistance, maxDistance), __LINE__,
             "channel->set3DMinMaxDistance(minDist, maxDist)");
    if (IsPending(kPanLevel))
        send(kPanLevel, channel->Set3DPanLevel(panLevel), __LINE__, "channel->set3DPanLevel(panlevel)");
    if (IsPending(kSpread))
        send(kSpread, channel->Set3DSpread(spread), __LINE__, "channel->set3DSpread(spread)");
}

// The setters share one rule: on a missing kit channel the value is buffered and marked, else sent.
#define SOUND_CHANNEL_SETTER(signature, store, marks, call, text) \
    AudioCheckMainThread(signature);                                \
    store;                                                          \
    if (m_FMODChannel == nullptr)                                   \
    {                                                               \
        m_Buffer.Mark(marks);                                       \
        return SoundKit::kOK;                                       \
    }                                                               \
    m_Buffer.Clear(marks);                                          \
    return ChannelReport(call, __LINE__, text)

// Either pointer may be null, which leaves that vector as stored and unmarked. With a position and
// a null velocity, only kPosition is marked.
SoundKit::Result SoundChannelInstance::set3DAttributes(const SoundKit::Vector* position, const SoundKit::Vector* velocity)
{
    const uint64_t marks = (position != nullptr ? uint64_t(ParameterBuffer::kPosition) : 0u) | (velocity != nullptr ? uint64_t(ParameterBuffer::kVelocity) : 0u);
    // The macro expands to several statements that end in a return, so it has to be the last thing
    // in a body and cannot sit under an unbraced if. The preprocessor splits arguments at commas
    // that braces do not protect, so a store block must not contain a comma outside parentheses.
    SOUND_CHANNEL_SETTER(
        "SoundKit::Result SoundChannelInstance::set3DAttributes(const SoundKit::Vector *, const SoundKit::Vector *)",
        {
            if (position != nullptr)
                m_Buffer.position = *position;
            if (velocity != nullptr)
                m_Buffer.velocity = *velocity;
        },
        marks, m_FMODChannel->Set3DAttributes(position, velocity), "channel->set3DAttributes(pos, vel)");
}

SoundKit::Result SoundChannelInstance::set3DConeOrientation(const SoundKit::Vector* orientation)
{
    // A null orientation stores nothing and yields an empty set of marks. With a kit channel
    // attached, the null is still handed to the kit, and its answer is returned.
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::set3DConeOrientation(SoundKit::Vector *)",
                         if (orientation != nullptr) m_Buffer.coneOrientation = *orientation,
                         orientation != nullptr ? uint64_t(ParameterBuffer::kConeOrientation) : 0u, m_FMODChannel->Set3DConeOrientation(orientation),
                         "channel->set3DConeOrientation(orientation)");
}

SoundKit::Result SoundChannelInstance::set3DConeSettings(float insideConeAngle, float outsideConeAngle, float outsideVolume)
{
    // The three marks are set and cleared as one group, matching the single kit call that carries
    // all three values.
    SOUND_CHANNEL_SETTER(
        "SoundKit::Result SoundChannelInstance::set3DConeSettings(float, float, float)",
        {
            m_Buffer.insideConeAngle = insideConeAngle;
            m_Buffer.outsideConeAngle = outsideConeAngle;
            m_Buffer.outsideVolume = outsideVolume;
        },
        ParameterBuffer::kInsideAngle | ParameterBuffer::kOutsideAngle | ParameterBuffer::kOutsideVolume,
        m_FMODChannel->Set3DConeSettings(insideConeAngle, outsideConeAngle, outsideVolume),
        "channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)");
}

SoundKit::Result SoundChannelInstance::set3DDopplerLevel(float level)
{
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::set3DDopplerLevel(float)", m_Buffer.dopplerLevel = level,
                         ParameterBuffer::kDopplerLevel, m_FMODChannel->Set3DDopplerLevel(level), "channel->set3DDopplerLevel(dopplerlevel)");
}

SoundKit::Result SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    SOUND_CHANNEL_SETTER(
        "SoundKit::Result SoundChannelInstance::set3DMinMaxDistance(float, float)",
        {
            m_Buffer.minDistance = minDistance;
            m_Buffer.maxDistance = maxDistance;
        },
        ParameterBuffer::kMinDistance | ParameterBuffer::kMaxDistance, m_FMODChannel->Set3DMinMaxDistance(minDistance, maxDistance),
        "channel->set3DMinMaxDistance(minDist, maxDist)");
}

SoundKit::Result SoundChannelInstance::set3DPanLevel(float level)
{
    // The buffer keeps the value as given; the kit gets it clamped.
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::set3DPanLevel(float)", m_Buffer.panLevel = level, ParameterBuffer::kPanLevel,
                         m_FMODChannel->Set3DPanLevel(std::clamp(level, 0.0f, 1.0f)), "channel->set3DPanLevel(panlevel)");
}

SoundKit::Result SoundChannelInstance::set3DSpread(float spread)
{
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::set3DSpread(float)", m_Buffer.spread = spread, ParameterBuffer::kSpread,
                         m_FMODChannel->Set3DSpread(spread), "channel->set3DSpread(spread)");
}

SoundKit::Result SoundChannelInstance::setChannelGroup(SoundKit::ChannelGroup* group)
{
    // The buffer keeps the bare pointer, so a group set before the kit channel exists must still
    // be alive when Apply sends it. Null is stored and marked like any other value here, unlike
    // the null vectors of the 3D setters.
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::setChannelGroup(SoundKit::ChannelGroup *)", m_Buffer.channelGroup = group,
                         ParameterBuffer::kChannelGroup, m_FMODChannel->SetChannelGroup(group), "channel->setChannelGroup(channelgroup)");
}

SoundKit::Result SoundChannelInstance::setDelay(int32_t delayType, uint32_t delayHigh, uint32_t delayLow)
{
    // The buffer holds the four delay types only: another type would be written past its end.
    if (delayType < 0 || delayType >= SoundKit::kDelayTypeCount)
        return SoundKit::kErrInvalidParam;
    // The marks are found by shifting, so the high and low marks of the four types must each
    // occupy consecutive bits: type 2 uses kDelayHigh0 << 2 and kDelayLow0 << 2. Both are always
    // set together, which is why Apply tests only the high one. The range check above also keeps
    // the shift count from being negative.
    SOUND_CHANNEL_SETTER(
        "SoundKit::Result SoundChannelInstance::setDelay(SoundKit::DelayType, unsigned int, unsigned int)",
        {
            m_Buffer.delayHigh[delayType] = delayHigh;
            m_Buffer.delayLow[delayType] = delayLow;
        },
        (ParameterBuffer::kDelayHigh0 << delayType) | (ParameterBuffer::kDelayLow0 << delayType),
        m_FMODChannel->SetDelay(delayType, delayHigh, delayLow), "channel->setDelay(delaytype, delayhi, delaylo)");
}

SoundKit::Result SoundChannelInstance::setMute(bool mute)
{
    // With a kit channel the value is stored too, but its mark is cleared, so attaching another
    // channel later does not replay it. Without one the answer is kOK, and an error from the kit
    // can appear only in the log when Apply sends the value.
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::setMute(bool)", m_Buffer.mute = mute, ParameterBuffer::kMute,
                         m_FMODChannel->SetMute(mute), "channel->setMute(mute)");
}

SoundKit::Result SoundChannelInstance::setPan(float pan)
{
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::setPan(float)", m_Buffer.pan = pan, ParameterBuffer::kPan,
                         m_FMODChannel->SetPan(pan), "channel->setPan(pan)");
}

SoundKit::Result SoundChannelInstance::setPriority(int32_t priority)
{
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::setPriority(int)", m_Buffer.priority = priority, ParameterBuffer::kPriority,
                         m_FMODChannel->SetPriority(priority), "channel->setPriority(priority)");
}

SoundKit::Result SoundChannelInstance::setReverbProperties(const SoundKit::ReverbChannelProperties* properties)
{
    // Null properties keep the stored set and mark nothing; an attached kit channel still receives
    // the null.
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::setReverbProperties(const SoundKit::ReverbChannelProperties *)",
                         if (properties != nullptr) m_Buffer.reverbProperties = *properties,
                         properties != nullptr ? uint64_t(ParameterBuffer::kReverb) : 0u, m_FMODChannel->SetReverbProperties(properties),
                         "channel->setReverbProperties(reverbproperties)");
}

SoundKit::Result SoundChannelInstance::SetLoop(bool loop)
{
    SOUND_CHANNEL_SETTER("SoundKit::Result SoundChannelInstance::SetLoop(bool)", m_Buffer.loop = loop, ParameterBuffer::kLoop,
                         m_FMODChannel->SetMode(loop ? SoundKit::kModeLoopNormal : SoundKit::kModeLoopOff),
                         "channel->setMode(loop ? SoundKit::kModeLoopNormal : SoundKit::kModeLoopOff)");
}

#undef SOUND_CHANNEL_SETTER

// The position setters differ: a stream that cannot be placed yet keeps the position pending and a later
// Update tries again; they always answer success.
SoundKit::Result SoundChannelInstance::SetPositionPCM(uint32_t position)
{
    AudioCheckMainThread("SoundKit::Result SoundChannelInstance::SetPositionPCM(unsigned int)");
    // Both marks are cleared first so that the latest request wins, whichever unit it used. An
    // older position still waiting in the other unit would otherwise be sent later and override
    // this one.
    m_Buffer.Clear(ParameterBuffer::kPositionPCM | ParameterBuffer::kPositionMS);
    m_Buffer.positionPCM = position;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(ParameterBuffer::kPositionPCM);
        return SoundKit::kOK;
    }
    const SoundKit::Result result = m_FMODChannel->SetPosition(position, SoundKit::kTimeUnitPCM);
    // Only a not-ready answer keeps the position for Update to retry. Any other failure is logged
    // and dropped, and the caller cannot tell the cases apart because the return value is kOK in
    // each.
    if (result == SoundKit::kErrNotReady)
        m_Buffer.Mark(ParameterBuffer::kPositionPCM);
    else
        AudioReportKitResult(result, kChannelSource, __LINE__, "result");
    return SoundKit::kOK;
}

SoundKit::Result SoundChannelInstance::SetPositionMS(uint32_t position)
{
    AudioCheckMainThread("SoundKit::Result SoundChannelInstance::SetPositionMS(unsigned int)");
    // As in SetPositionPCM, a pending position in either unit is superseded by this one.
    m_Buffer.Clear(ParameterBuffer::kPositionPCM | ParameterBuffer::kPositionMS);
    m_Buffer.positionMS = position;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(ParameterBuffer::kPositionMS);
        return SoundKit::kOK;
    }
    const SoundKit::Result result = m_FMODChannel->SetPosition(position, SoundKit::kTimeUnitMS);
    if (result == SoundKit::kErrNotReady)
        m_Buffer.Mark(ParameterBuffer::kPositionMS);
    else
        AudioReportKitResult(result, kChannelSource, __LINE__, "result");
    return SoundKit::kOK;
}

SoundKit::Result SoundChannelInstance::isPlaying(bool* playing)
{
    AudioCheckMainThread("SoundKit::Result SoundChannelInstance::isPlaying(bool *)");
    // A playback still without a kit channel counts as not playing, and that is a successful
    // answer, not an error.
    if (m_FMODChannel == nullptr)
    {
        *playing = false;
        return SoundKit::kOK;
    }
    return ChannelReport(m_FMODChannel->IsPlaying(playing), __LINE__, "m_FMODChannel->isPlaying(isplaying)");
}

SoundKit::Result SoundChannelInstance::GetPositionPCM(uint32_t* position)
{
    AudioCheckMainThread("SoundKit::Result SoundChannelInstance::GetPositionPCM(unsigned int *)");
    // Before a kit channel exists the answer is the sample position last stored by SetPositionPCM.
    // The two units are kept in separate fields and are not converted into each other.
    if (m_FMODChannel == nullptr)
    {
        *position = m_Buffer.positionPCM;
        return SoundKit::kOK;
    }
    return ChannelReport(m_FMODChannel->GetPosition(position, SoundKit::kTimeUnitPCM), __LINE__,
                         "m_FMODChannel->getPosition(position, SoundKit::kTimeUnitPCM)");
}

SoundKit::Result SoundChannelInstance::GetPositionMS(uint32_t* position)
{
    AudioCheckMainThread("SoundKit::Result SoundChannelInstance::GetPositionMS(unsigned int *)");
    if (m_FMODChannel == nullptr)
    {
        *position = m_Buffer.positionMS;
        return SoundKit::kOK;
    }
    return ChannelReport(m_FMODChannel->GetPosition(position, SoundKit::kTimeUnitMS), __LINE__,
                         "m_FMODChannel->getPosition(position, SoundKit::kTimeUnitMS)");
}

// Answers from the buffer even when a kit channel is attached. This works because setDelay stores
// the value before it looks for a channel; the kit is not asked, so a delay it refused is returned
// all the same.
SoundKit::Result SoundChannelInstance::getDelay(int32_t delayType, uint32_t* delayHigh, uint32_t* delayLow)
{
    AudioCheckMainThread("SoundKit::Result SoundChannelInstance::getDelay(SoundKit::DelayType, unsigned int *, unsigned int *)");
    // As in setDelay: another type would be read from past the buffer's end.
    if (delayType < 0 || delayType >= SoundKit::kDelayTypeCount)
        return SoundKit::kErrInvalidParam;
    *delayHigh = m_Buffer.delayHigh[delayType];
    *delayLow = m_Buffer.delayLow[delayType];
    return SoundKit::kOK;
}

SoundKit::Result SoundChannelInstance::getReverbProperties(SoundKit::ReverbChannelProperties* properties)
{
    AudioCheckMainThread("SoundKit::Result SoundChannelInstance::getReverbProperties(SoundKit::ReverbChannelProperties *)");
    *properties = m_Buffer.reverbProperties;
    // The buffered copy is made before this test, so it is the full answer without a kit channel,
    // and with one the kit call receives an initialised structure to fill.
    if (m_FMODChannel == nullptr)
        return SoundKit::kOK;
    return ChannelReport(m_FMODChannel->GetReverbProperties(properties), __LINE__, "m_FMODChannel->getReverbProperties(reverbproperties)");
}

void SoundChannelInstance::UpdateVolume()
{
    AudioCheckMainThread("void SoundChannelInstance::UpdateVolume()");
    if (m_FMODChannel == nullptr)
        return;
    // The one-shot scale counts only when the flag is set: with a volume of 0.5 and a scale of 0.5
    // a one-shot plays at 0.25, any other playback at 0.5.
    const float mixVolume = (m_Flags & kFlagOneShot) != 0 ? m_Volume * m_OneShotVolumeScale : m_Volume;
    ChannelReport(m_FMODChannel->SetVolume(mixVolume), __LINE__, "m_FMODChannel->setVolume(mixVolume)");
}

void SoundChannelInstance::UpdatePitch()
{
    AudioCheckMainThread("void SoundChannelInstance::UpdatePitch()");
    if (m_FMODChannel == nullptr)
        return;
    // Pitch is a factor on the frequency the channel had when it was attached, not on its current
    // one, so repeated calls do not accumulate: a base of 44100 and a pitch of 2 give 88200 each
    // time.
    ChannelReport(m_FMODChannel->SetFrequency(m_Pitch * m_BaseFrequency), __LINE__, "m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency)");
}

// Without a kit channel nothing is lost by returning early: m_Paused stays in the instance and
// ApplyBufferedParameters sends it on attaching.
void SoundChannelInstance::UpdatePauseState()
{
    AudioCheckMainThread("void SoundChannelInstance::UpdatePauseState()");
    if (m_FMODChannel == nullptr)
        return;
    ChannelReport(m_FMODChannel->SetPaused(m_Paused), __LINE__, "m_FMODChannel->setPaused(m_Paused)");
}

// Ends the playback through the kit, whose end callback does the destruction. Callers must treat
// the object as gone once this returns, unless it had no kit channel.
void SoundChannelInstance::Stop()
{
    AudioCheckMainThread("void SoundChannelInstance::Stop()");
    // A playback still linked through its wait node may have no kit channel to stop, so the
    // request is recorded in a flag.
    if (m_WaitNode.IsLinked())
        m_StoppedWhileWaiting = true;
    // With no kit channel no end callback will come, so the object is still alive after this
    // return.
    if (m_FMODChannel == nullptr)
        return;
    // The kit's end callback destroys this object inside the call: nothing of it is touched afterwards.
    SoundKit::Channel* channel = m_FMODChannel;
    ChannelReport(channel->Stop(), __LINE__, "m_FMODChannel->stop()");
}

void SoundChannelInstance::Update()
{
    AudioCheckMainThread("void SoundChannelInstance::Update()");
    if (m_FMODChannel == nullptr)
        return;
    // Retries a position the kit was not ready for. Only kOK clears the mark; any other answer
    // leaves it for the next Update and is not logged, since repeated refusals are expected while
    // a stream gets ready.
    if (m_Buffer.IsPending(ParameterBuffer::kPositionPCM) && m_FMODChannel->SetPosition(m_Buffer.positionPCM, SoundKit::kTimeUnitPCM) == SoundKit::kOK)
        m_Buffer.Clear(ParameterBuffer::kPositionPCM);
    if (m_Buffer.IsPending(ParameterBuffer::kPositionMS) && m_FMODChannel->SetPosition(m_Buffer.positionMS, SoundKit::kTimeUnitMS) == SoundKit::kOK)
        m_Buffer.Clear(ParameterBuffer::kPositionMS);
}

// The kit calls this without an instance, so the playback is found through the channel's user
// data. It is the path by which both a natural end and Stop destroy the object.
SoundKit::Result SoundChannelInstance::FMODChannelCallback(SoundKit::Channel* channel, int32_t type, void*, void*)
{
    AudioCheckMainThread("static SoundKit::Result SoundChannelInstance::FMODChannelCallback(SoundKit::Channel *, int32_t, void *, void *)");
    void* userData = nullptr;
    ChannelReport(channel->GetUserData(&userData), __LINE__, "channel->getUserData(&userData)");
    auto* record = static_cast<SoundUserDataGeneric*>(userData);
    // The null test must come first, as it also covers a failed GetUserData, which leaves the
    // pointer at its initial null. The tag then tells this class's records from those of other
    // owners, and callbacks other than the end are acknowledged without effect.
    if (record == nullptr || record->tag != UserDataTag() || record->owner == nullptr || type != SoundKit::kChannelCallbackEnd)
        return SoundKit::kOK;
    // The record lives inside the instance, so the channel has to let go of it before the instance
    // is freed.
    ChannelReport(channel->SetUserData(nullptr), __LINE__, "channel->setUserData(NULL)");
    auto* instance = static_cast<SoundChannelInstance*>(record->owner);
    // The kit channel is gone: nothing may reach it through this instance any more.
    instance->m_FMODChannel = nullptr;
    // The destructor calls the owner while the handle still resolves. Because the channel pointer
    // is already null, a setter called from there only fills the buffer and a Stop does not
    // re-enter the kit. Nothing may use the instance after this line.
    DestroySoundChannelInstance(instance);
    return SoundKit::kOK;
}
