/*
 * Opens, plays and frees the kit's sounds. A SoundHandle holds a counted reference on a small
 * shared block that points at a SoundHandle::Instance, and the instance owns the kit sound and
 * lists the channels playing it. GetHandle opens a resource, then SoundManager::Update moves its
 * load state forward and starts the channels that waited for it. Freeing takes two steps:
 * DisposeSound moves an instance to the disposed list, and a later Update deletes it once its load
 * has ended. Update therefore has to keep running for background loads to finish and for disposed
 * sounds to be freed.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include <new>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr const char* kSoundManagerSource = "Runtime/Audio/sound/SoundManager";

using SharedInstance = WeakPtrSharedDataTpl<SoundHandle::Instance>;

// Set at the end of the manager's constructor and cleared at the end of its destructor, so it is
// null outside that span and users have to check it.
SoundManager* g_SoundManager = nullptr;

// Uses placement new on labelled memory, so the result must go back through DeleteInstance and not
// through a plain delete.
SoundHandle::Instance* NewInstance(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode, uint32_t flags, SampleClip* clip)
{
    void* memory = AllocateWithLabel(sizeof(SoundHandle::Instance), kMemAudio, alignof(SoundHandle::Instance), "", __LINE__);
    return new (memory) SoundHandle::Instance(resource, subsoundIndex, mode, flags, clip);
}

// Runs the destructor by hand and then frees under the label NewInstance used. The destructor also
// unlinks the instance from its manager list, so callers need not do that first.
void DeleteInstance(SoundHandle::Instance* instance)
{
    instance->~Instance();
    FreeWithLabel(instance, kMemAudio);
}

int32_t ClipInstanceID(const SoundHandle::Instance& instance) { return instance.GetClipInstanceID(); }

// Lack of channels and a stream that is not ready are warnings, other results are errors. It only
// logs: the caller decides whether the channel is dropped or left waiting.
void ReportPlayFailure(SoundKit::Result result, const SoundHandle::Instance& instance)
{
    if (result == SoundKit::kErrChannelAlloc)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", ClipInstanceID(instance));
    else if (result == SoundKit::kErrNotReady)
        WarningStringObject(FormatToString("Streaming system overload -- deferring playback. FMOD Error: %s", SoundKit::ErrorText(result)),
                            ClipInstanceID(instance));
    else
        ErrorStringObject(FormatToString("Sound could not be played. FMOD Error: %s", SoundKit::ErrorText(result)), ClipInstanceID(instance));
}
} // namespace

// Can return null before the manager is built and after it is gone, which is why the callers in
// SoundHandle::Instance test the result.
SoundManager* GetSoundManager()
{
    AudioCheckMainThread("SoundManager *GetSoundManager()");
    return g_SoundManager;
}

// SoundHandle.

// Making, copying and dropping a handle that holds a sound belong to the main thread. An empty handle
// touches nothing and is checked for nothing: clips are made and read on the loading threads, their
// handles still empty.

SoundHandle::SoundHandle(Instance* instance) : m_Shared(instance != nullptr ? instance->m_Shared : nullptr)
{
    // Besides a null instance, this covers an instance that has already dropped its shared block
    // on disposal: the new handle is then simply empty.
    if (m_Shared == nullptr)
        return;
    AudioCheckMainThread("SoundHandle::SoundHandle(SoundHandle::Instance *)");
    m_Shared->AddReference();
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Shared(other.m_Shared)
{
    if (m_Shared == nullptr)
        return;
    AudioCheckMainThread("SoundHandle::SoundHandle(const SoundHandle &)");
    m_Shared->AddReference();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    // Two handles on the same block need no count change, and this also covers self-assignment and
    // two empty handles.
    if (m_Shared == other.m_Shared)
        return *this;
    AudioCheckMainThread("SoundHandle &SoundHandle::operator=(const SoundHandle &)");
    if (other.m_Shared != nullptr)
        other.m_Shared->AddReference();
    SharedInstance* old = m_Shared;
    m_Shared = other.m_Shared;
    if (old != nullptr)
    {
        // The target is read before the reference is dropped, since the block may be gone
        // afterwards. By then m_Shared already names the new sound, so whatever the release sets
        // off sees this handle in its final state.
        Instance* instance = old->Get();
        old->DropReference();
        if (instance != nullptr)
            instance->ReleaseIfNotReferenced();
    }
    return *this;
}

SoundHandle::~SoundHandle()
{
    if (m_Shared != nullptr)
        AudioCheckMainThread("SoundHandle::~SoundHandle()");
    Release();
}

// Can be called again without effect: m_Shared is cleared before the old reference is dropped. If
// only the instance's own reference is left, ReleaseIfNotReferenced queues the sound for disposal.
void SoundHandle::Release()
{
    SharedInstance* old = m_Shared;
    if (old == nullptr)
        return;
    AudioCheckMainThread("void SoundHandle::Release()");
    m_Shared = nullptr;
    Instance* instance = old->Get();
    old->DropReference();
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

// Null has two meanings here: the handle is empty, or it still holds a block whose sound was
// disposed and whose target was cleared by DropShared.
SoundHandle::Instance* SoundHandle::GetInstance() const { return m_Shared != nullptr ? m_Shared->Get() : nullptr; }

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    AudioCheckMainThread("SoundChannel SoundHandle::CreateChannel(bool)");
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == Failed)
        return SoundChannel();
    // The handle goes in by reference because the instance may point it at a fresh copy of the
    // sound, so after this call the handle can name another instance than before.
    return instance->CreateChannel(*this, paused);
}

SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    AudioCheckMainThread("SoundHandle::LoadState SoundHandle::GetLoadState() const");
    const Instance* instance = GetInstance();
    // An empty handle and one whose sound is gone both answer None, so a caller cannot tell them
    // apart here.
    return instance != nullptr ? instance->m_LoadState : None;
}

uint32_t SoundHandle::GetLengthPCM() const
{
    AudioCheckMainThread("uint32_t SoundHandle::GetLengthPCM() const");
    const Instance* instance = GetInstance();
    uint32_t length = 0;
    // m_Sound may already be set while the subsound is still opening, so the load state is tested
    // and not the pointer. Until then the length is 0.
    if (instance != nullptr && instance->m_LoadState == Loaded)
        AUDIO_REPORT(kSoundManagerSource, "m_Sound->getLength(&length, SoundKit::kTimeUnitPCM)", instance->m_Sound->GetLength(&length, SoundKit::kTimeUnitPCM));
    return length;
}

float SoundHandle::GetLengthMS() const
{
    AudioCheckMainThread("float SoundHandle::GetLengthMS() const");
    const Instance* instance = GetInstance();
    uint32_t length = 0;
    if (instance != nullptr && instance->m_LoadState == Loaded)
        AUDIO_REPORT(kSoundManagerSource, "m_Sound->getLength(&length, SoundKit::kTimeUnitMS)", instance->m_Sound->GetLength(&length, SoundKit::kTimeUnitMS));
    // A float holds whole milliseconds exactly up to 16,777,216, about 4.6 hours. Longer sounds
    // come back rounded.
    return static_cast<float>(length);
}

float SoundHandle::GetFrequency() const
{
    AudioCheckMainThread("float SoundHandle::GetFrequency() const");
    const Instance* instance = GetInstance();
    float frequency = 0.0f;
    if (instance != nullptr && instance->m_LoadState == Loaded)
        AUDIO_REPORT(kSoundManagerSource, "m_Sound->getDefaults(&frequency, NULL, NULL, NULL)",
                     instance->m_Sound->GetDefaults(&frequency, nullptr, nullptr, nullptr));
    return frequency;
}

// SoundHandle::Instance.

uint32_t SoundHandle::Instance::UserDataTag()
{
    // Worked out on the first call and kept, so later instances reuse the same tag.
    static const uint32_t s_Tag = SoundUserDataTagOf("static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]");
    return s_Tag;
}

SoundHandle::Instance::Instance(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode, uint32_t flags, SampleClip* clip)
    : m_SubsoundIndex(subsoundIndex), m_Mode(mode), m_Clip(clip), m_Flags(flags), m_Resource(resource)
{
    m_UserData.tag = UserDataTag();
    // The kit is given the address of m_UserData, which points back here, so an instance must stay
    // at one address for as long as the kit sound lives.
    m_UserData.owner = this;
    m_UserData.typeName = "SoundHandle::Instance";
    // The ID is stored apart from the clip pointer so that messages can name the clip without
    // touching it. 0 means there is no clip.
    m_ClipInstanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    m_Channels.MakeHead();
    m_WaitingChannels.MakeHead();
    void* memory = AllocateWithLabel(sizeof(SharedInstance), kMemAudio, alignof(SharedInstance), "", __LINE__);
    // The new block carries the instance's own reference, which DropShared gives back. A count of
    // 1 therefore means that no handle is left.
    m_Shared = new (memory) SharedInstance(kMemAudio, this);
}

SoundHandle::Instance::~Instance()
{
    AudioCheckMainThread("SoundHandle::Instance::~Instance()");
    // Channels ending below drop their handles on this sound, which leads back into
    // ReleaseIfNotReferenced. The flag makes that call, and Dispose, return at once.
    m_Destroying = true;
    // Channels still on the sound end first: a playing one through the kit (its end callback destroys it),
    // a waiting one that never got a kit channel here and now, since nothing else would free it.
    AudioLoopGuard guard(kSoundManagerSource, __LINE__);
    while (!m_Channels.IsEmptyHead())
    {
        guard.Step();
        auto* channel = m_Channels.next->Owner<SoundChannelInstance>();
        if (channel->GetFMODChannel() != nullptr)
            channel->Stop();
        // Compares addresses only, because Stop may already have destroyed the channel. If the
        // same one is still at the front, it is destroyed directly, which also guarantees that the
        // loop moves on.
        if (!m_Channels.IsEmptyHead() && m_Channels.next->Owner<SoundChannelInstance>() == channel)
            DestroySoundChannelInstance(channel);
    }
    m_WaitingChannels.UnlinkAll();
    DropShared();
    LeaveCopyRing();
    // While m_FSB is set, m_Sound is a subsound taken from it, so only the container is released.
    // A sound without subsounds was moved from m_FSB to m_Sound on loading, and a wrapped kit
    // sound never had an m_FSB. Either way there is one release.
    if (m_FSB != nullptr)
        AUDIO_REPORT(kSoundManagerSource, "m_FSB->release()", m_FSB->Release());
    else if (m_Sound != nullptr)
        AUDIO_REPORT(kSoundManagerSource, "m_Sound->release()", m_Sound->Release());
    m_Node.Unlink();
}

void SoundHandle::Instance::DropShared()
{
    // Dispose and the destructor both come through here, so the second call must find nothing to
    // do.
    if (m_Shared == nullptr)
        return;
    // The target is cleared before the reference goes, so handles that still hold the block read
    // null from now on.
    m_Shared->SetTarget(nullptr);
    m_Shared->DropReference();
    m_Shared = nullptr;
}

void SoundHandle::Instance::LeaveCopyRing()
{
    // With a ring A-B-C, removing B links A and C to each other and leaves B pointing at itself.
    // An instance that is alone already points at itself, so a repeated call changes nothing.
    m_CopyPrevious->m_CopyNext = m_CopyNext;
    m_CopyNext->m_CopyPrevious = m_CopyPrevious;
    m_CopyPrevious = m_CopyNext = this;
}

// Moves the load forward by at most one state per call: LoadingContainer to LoadingSubsound or
// Loaded, then LoadingSubsound to Loaded. An open error in either state ends in Failed. Other
// states are left as they are, so it may be called on a finished sound.
void SoundHandle::Instance::UpdateLoadState()
{
    AudioCheckMainThread("void SoundHandle::Instance::UpdateLoadState()");
    if (m_LoadState == LoadingContainer)
    {
        SoundKit::OpenState state = SoundKit::kOpenStateReady;
        if (m_FSB == nullptr)
            return;
        // The error state is read before the call's result: a failed open answers with the open's
        // own error code. Left as it is on a kit error, the instance would stay loading for ever, and
        // AwaitLoading would answer success for a sound that never opened.
        const SoundKit::Result result = m_FSB->GetOpenState(&state, nullptr, nullptr);
        if (state == SoundKit::kOpenStateError)
        {
            m_LoadState = Failed;
            return;
        }
        if (result != SoundKit::kOK || state != SoundKit::kOpenStateReady)
            return;
        AUDIO_REPORT(kSoundManagerSource, "m_FSB->setUserData(&m_UserData)", m_FSB->SetUserData(&m_UserData));
        int32_t count = 0;
        if (!AUDIO_REPORT(kSoundManagerSource, "m_FSB->getNumSubSounds(&numSubSounds)", m_FSB->GetNumSubSounds(&count)))
            count = 0;
        // No subsounds means the opened file is itself the playable sound. Clearing m_FSB hands
        // ownership to m_Sound, so the destructor does not release the same object twice.
        if (count < 1)
        {
            m_Sound = m_FSB;
            m_FSB = nullptr;
            m_LoadState = Loaded;
            return;
        }
        // The subsound has an open state of its own, so it is polled by the next call. If it
        // cannot be fetched, the state stays LoadingContainer and the next call asks again.
        if (m_FSB->GetSubSound(m_SubsoundIndex, &m_Sound) == SoundKit::kOK)
            m_LoadState = LoadingSubsound;
        return;
    }
    if (m_LoadState == LoadingSubsound)
    {
        SoundKit::OpenState state = SoundKit::kOpenStateReady;
        const SoundKit::Result result = m_Sound->GetOpenState(&state, nullptr, nullptr);
        if (state == SoundKit::kOpenStateError)
        {
            m_LoadState = Failed;
            return;
        }
        if (result != SoundKit::kOK || state != SoundKit::kOpenStateReady)
            return;
        // The subsound is a separate kit object from the container, so it gets the user data as
        // well.
        AUDIO_REPORT(kSoundManagerSource, "m_Sound->setUserData(&m_UserData)", m_Sound->SetUserData(&m_UserData));
        m_LoadState = Loaded;
    }
}

// Returns a playing channel, a waiting one or an empty one. An empty channel means that nothing
// will play: the sound failed or was disposed, no manager exists, or the kit refused for a reason
// other than not being ready.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    AudioCheckMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    SoundManager* manager = GetSoundManager();
    if (m_LoadState == Failed || manager == nullptr)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorStringObject("Error: Trying to play disposed sound!\n", m_ClipInstanceID);
        return SoundChannel();
    }
    if ((m_Flags & kFlagOnePlaybackPerSound) != 0 && !m_Channels.IsEmptyHead())
    {
        // A stream plays once per kit sound: a further playback opens a copy of the resource.
        SoundHandle copy = manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_Flags, m_Clip, true);
        Instance* made = copy.GetInstance();
        if (made == nullptr)
            return SoundChannel();
        // Inserts the copy right after this instance. Starting with A alone, copy B gives A-B-A.
        // The caller's handle then names B, so its next overlapping playback adds C behind B:
        // A-B-C-A. DynamicUnload walks this ring to find every copy.
        made->m_CopyPrevious = this;
        made->m_CopyNext = m_CopyNext;
        m_CopyNext->m_CopyPrevious = made;
        m_CopyNext = made;
        if (made->m_LoadState == Failed)
        {
            made->Dispose();
            return SoundChannel();
        }
        // The caller's handle moves to the copy before a channel is made, so the channel is
        // created from a handle on the sound it will really play.
        handle = copy;
        if (made->m_LoadState == Loaded)
            return made->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        channel.Get()->m_WaitNode.LinkAtTail(made->m_WaitingChannels);
        channel.Get()->m_InstanceNode.LinkAtTail(made->m_Channels);
        return channel;
    }
    if (m_LoadState == Loaded)
    {
        SoundChannel channel = SoundChannel::Create(handle, paused);
        SoundKit::Channel* kitChannel = nullptr;
        // The third argument starts the kit channel paused, so nothing is heard before volume,
        // position and pause state have been set.
        const SoundKit::Result result = GetAudioManager().GetFMODSystem()->PlaySound(SoundKit::kChannelFree, m_Sound, true, &kitChannel);
        if (result == SoundKit::kOK)
        {
            channel.Get()->m_InstanceNode.LinkAtTail(m_Channels);
            channel.Get()->SetFMODChannel(kitChannel);
            return channel;
        }
        ReportPlayFailure(result, *this);
        // The sound is loaded but its stream cannot start yet, so the channel is kept and listed
        // as waiting instead of being destroyed.
        if (result == SoundKit::kErrNotReady)
        {
            channel.Get()->m_WaitNode.LinkAtTail(m_WaitingChannels);
            channel.Get()->m_InstanceNode.LinkAtTail(m_Channels);
            return channel;
        }
        // The channel was made before the kit was asked and is in neither list of this instance,
        // so it has to be freed here.
        DestroySoundChannelInstance(channel.Get());
        return SoundChannel();
    }
    // Still loading: the channel waits until the manager's update finds the sound ready.
    SoundChannel channel = SoundChannel::Create(handle, paused);
    channel.Get()->m_WaitNode.LinkAtTail(m_WaitingChannels);
    // A waiting channel sits in both lists: m_WaitingChannels decides whether it gets started,
    // while m_Channels lets Dispose and the destructor find it.
    channel.Get()->m_InstanceNode.LinkAtTail(m_Channels);
    return channel;
}

void SoundHandle::Instance::Dispose()
{
    AudioCheckMainThread("void SoundHandle::Instance::Dispose()");
    if (m_Destroying)
        return;
    // The extra reference keeps the count above 1 while stopped channels drop their handles, so
    // they do not queue the sound halfway through. When it ends, the target is already null and it
    // triggers no further release.
    SoundHandle keep(this);
    AudioLoopGuard guard(kSoundManagerSource, __LINE__);
    // Stopping may destroy channels, which unlink themselves: walk from a copy of the members.
    std::vector<SoundChannelInstance*> channels;
    for (AudioListNode* node = m_Channels.next; node != &m_Channels; node = node->next)
    {
        guard.Step();
        channels.push_back(node->Owner<SoundChannelInstance>());
    }
    for (SoundChannelInstance* channel : channels)
    {
        // Stopping one channel may destroy others in the copied list. The live list is searched by
        // address before each Stop, so a stale pointer is never followed.
        bool stillThere = false;
        for (AudioListNode* node = m_Channels.next; node != &m_Channels; node = node->next)
            stillThere = stillThere || node->owner == channel;
        if (stillThere)
            channel->Stop();
    }
    // Existing handles go null now, although the instance itself lives on until an Update deletes
    // it from the disposed list.
    DropShared();
    LeaveCopyRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    AudioCheckMainThread("void SoundHandle::Instance::ReleaseIfNotReferenced()");
    if (m_Destroying || m_Shared == nullptr)
        return;
    // A count of 1 is the instance's own reference. A sound that is still loading is not queued
    // from here.
    if (m_Shared->GetReferenceCount() == 1 && (m_LoadState == Loaded || m_LoadState == Failed))
        if (SoundManager* manager = GetSoundManager())
            manager->DisposeSound(this);
}

// SoundManager.

SoundManager::SoundManager(SoundKit::System* system) : m_System(system)
{
    AudioCheckMainThread("SoundManager::SoundManager()");
    m_Channels.MakeHead();
    m_Loading.MakeHead();
    m_Loaded.MakeHead();
    m_Disposed.MakeHead();
    m_ModifiedClips.MakeHead();
    GetEngineHookTable()->reserved17.Register(&SoundManager::OnExitPlayModeStatic);
    // Published last, after the list heads are ready and the hook is registered.
    g_SoundManager = this;
}

SoundManager::~SoundManager()
{
    AudioCheckMainThread("SoundManager::~SoundManager()");
    // Unregistered first, so that leaving play mode cannot call into a manager that is being torn
    // down.
    GetEngineHookTable()->reserved17.Unregister(&SoundManager::OnExitPlayModeStatic);
    AudioLoopGuard loadingGuard(kSoundManagerSource, __LINE__);
    // Sounds still opening are waited for, not cut off. Update moves each one to the loaded or the
    // disposed list when its load ends, which empties this list.
    while (!m_Loading.IsEmptyHead())
    {
        loadingGuard.Step();
        Update();
        m_System->Update();
    }
    // Copied first because Dispose moves the instance's node to the disposed list while this loop
    // would still be walking the loaded one.
    std::vector<SoundHandle::Instance*> loaded;
    for (AudioListNode* node = m_Loaded.next; node != &m_Loaded; node = node->next)
        loaded.push_back(node->Owner<SoundHandle::Instance>());
    for (SoundHandle::Instance* instance : loaded)
        instance->Dispose();
    FlushDisposedSounds();
    m_Channels.UnlinkAll();
    m_Loading.UnlinkAll();
    m_Loaded.UnlinkAll();
    m_Disposed.UnlinkAll();
    m_ModifiedClips.UnlinkAll();
    // Cleared last: Dispose and ReleaseIfNotReferenced reach the manager through GetSoundManager,
    // and the flush above still destroys instances.
    g_SoundManager = nullptr;
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode, uint32_t flags, SampleClip* clip,
                                    bool)
{
    AudioCheckMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, uint32_t, uint32_t, SampleClip *, bool)");
    // The path comes from data: it is opened only inside the data folder.
    std::string path;
    if (!resource.ResolveSourcePath(path))
        return SoundHandle();
    SoundHandle::Instance* instance = NewInstance(resource, subsoundIndex, mode, flags, clip);
    const bool blocking = (mode & SoundKit::kModeNonBlocking) == 0;
    // Sounds opened in the background go on the loading list, which Update polls. A blocking open
    // is finished within this call, so it goes straight to the loaded list.
    instance->m_Node.LinkAtTail(blocking ? m_Loaded : m_Loading);
    SoundKit::CreateSoundExInfo info;
    info.userdata = &instance->m_UserData;
    info.fileoffset = static_cast<uint32_t>(resource.m_Offset);
    info.length = static_cast<uint32_t>(resource.m_Size);
    if (blocking)
        info.suggestedsoundtype = SoundKit::kSoundTypeBank;
    SoundKit::System* system = GetAudioManager().GetFMODSystem();
    SoundKit::Result result = system->CreateSound(path.c_str(), mode, &info, &instance->m_FSB);
    // The suggested type did not fit the data, so the open is tried once more with no type
    // suggested. For a non-blocking open the type was never suggested, and this is a plain second
    // try.
    if (result == SoundKit::kErrFormat)
    {
        info.suggestedsoundtype = SoundKit::kSoundTypeUnknown;
        result = system->CreateSound(path.c_str(), mode, &info, &instance->m_FSB);
    }
    if (result != SoundKit::kOK)
    {
        ErrorStringObject(FormatToString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", EscapeStoredText(resource.m_Source).c_str(),
                                         SoundKit::ErrorText(result)),
                          clip != nullptr ? clip->GetInstanceID() : 0);
        // No handle exists yet, so nothing else would free the instance on this path.
        DeleteInstance(instance);
        return SoundHandle();
    }
    if (blocking && !AwaitLoading(instance))
    {
        DeleteInstance(instance);
        return SoundHandle();
    }
    // A format that primes its decoder loops past the priming samples. The kit object the fix reaches
    // is the playable sound when it is known already (blocking opens), else the container.
    if (clip != nullptr && clip->GetCompressionFormat() == 7)
    {
        SoundKit::Sound* target = instance->m_Sound != nullptr ? instance->m_Sound : instance->m_FSB;
        // Length times rate gives the sample count, and the end moves back by the same 2112
        // samples that the start skips. For a length of 2 at 44100, the loop runs from 2112 to
        // 90312, which is 88200 samples.
        const float end = clip->GetLengthField() * static_cast<float>(clip->GetFrequencyField()) + 2112.0f;
        if (target != nullptr)
            target->SetLoopPoints(2112, SoundKit::kTimeUnitPCM, static_cast<uint32_t>(end), SoundKit::kTimeUnitPCM);
    }
    return SoundHandle(instance);
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundKit::Sound* sound, uint32_t flags, SampleClip* clip)
{
    AudioCheckMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundKit::Sound *, uint32_t, SampleClip *)");
    if (sound == nullptr)
        return SoundHandle();
    // A kit sound that is already wrapped gets a handle on the existing instance. Two instances on
    // one kit sound would each release it when destroyed.
    for (AudioListNode* node = m_Loaded.next; node != &m_Loaded; node = node->next)
    {
        auto* instance = node->Owner<SoundHandle::Instance>();
        if (instance->m_LoadState == SoundHandle::Loaded && instance->m_Sound == sound)
            return SoundHandle(instance);
    }
    SoundHandle::Instance* instance = NewInstance(StreamedResource(), 0, 0, flags, clip);
    // m_FSB stays null, so from here on the instance owns the given sound and its destructor
    // releases it. There is no load to wait for, so the state is set to Loaded directly.
    instance->m_Sound = sound;
    AUDIO_REPORT(kSoundManagerSource, "sound->getMode(&instance->m_Mode)", sound->GetMode(&instance->m_Mode));
    instance->m_LoadState = SoundHandle::Loaded;
    instance->m_Node.LinkAtTail(m_Loaded);
    return SoundHandle(instance);
}

// Returns false when the kit refuses, and then leaves the channel on the waiting list with its
// buffered values untouched.
bool SoundManager::StartWaitingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel)
{
    SoundKit::Channel* kitChannel = nullptr;
    const SoundKit::Result result = GetAudioManager().GetFMODSystem()->PlaySound(SoundKit::kChannelFree, instance.m_Sound, true, &kitChannel);
    if (result != SoundKit::kOK)
    {
        ReportPlayFailure(result, instance);
        return false;
    }
    channel.SetFMODChannel(kitChannel);
    // The order matters: the kit channel starts paused, the buffered settings and the volume
    // follow, and the pause state comes last, so the sound is not heard with default settings.
    channel.ApplyBufferedParameters();
    channel.UpdateVolume();
    channel.UpdatePauseState();
    channel.m_WaitNode.Unlink();
    return true;
}

// Runs in three passes: channels, loading sounds, disposed sounds. A sound whose load fails in the
// second pass is queued at once and so is deleted by the third pass of the same call.
void SoundManager::Update()
{
    AudioCheckMainThread("void SoundManager::Update()");
    UpdateChannels();
    AudioLoopGuard loadingGuard(kSoundManagerSource, __LINE__);
    for (AudioListNode* node = m_Loading.next; node != &m_Loading;)
    {
        loadingGuard.Step();
        // Read in advance because the node may move to the loaded or disposed list below, after
        // which its own next pointer belongs to that list.
        AudioListNode* next = node->next;
        auto* instance = node->Owner<SoundHandle::Instance>();
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::Loaded)
        {
            bool anyWaiting = false;
            bool allStopped = true;
            for (AudioListNode* waiting = instance->m_WaitingChannels.next; waiting != &instance->m_WaitingChannels;)
            {
                loadingGuard.Step();
                AudioListNode* nextWaiting = waiting->next;
                auto* channel = waiting->Owner<SoundChannelInstance>();
                anyWaiting = true;
                if (channel->m_StoppedWhileWaiting)
                    waiting->Unlink();
                else
                {
                    allStopped = false;
                    StartWaitingChannel(*instance, *channel);
                }
                waiting = nextWaiting;
            }
            // If two channels waited and both were stopped, nobody wants the sound and it is
            // disposed. If one of them was not stopped, or none ever waited, as with a preloaded
            // clip, it is kept.
            if (anyWaiting && allStopped)
                DisposeSound(instance);
            else
                instance->m_Node.LinkAtTail(m_Loaded);
        }
        else if (instance->m_LoadState == SoundHandle::Failed)
            DisposeSound(instance);
        node = next;
    }
    AudioLoopGuard disposedGuard(kSoundManagerSource, __LINE__);
    for (AudioListNode* node = m_Disposed.next; node != &m_Disposed;)
    {
        disposedGuard.Step();
        AudioListNode* next = node->next;
        auto* instance = node->Owner<SoundHandle::Instance>();
        // One whose load still runs stays listed until the load ends: the kit may still be opening it.
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::Loaded || instance->m_LoadState == SoundHandle::Failed)
        {
            // Destroying may end channels and so unlink other members: read the next one again after it.
            DeleteInstance(instance);
            // Starting again at the head may meet sounds that are still loading a second time, but
            // each restart follows a deletion.
            next = m_Disposed.next;
        }
        node = next;
    }
}

void SoundManager::UpdateChannels()
{
    AudioCheckMainThread("void SoundManager::UpdateChannels()");
    AudioLoopGuard guard(kSoundManagerSource, __LINE__);
    for (AudioListNode* node = m_Channels.next; node != &m_Channels; node = node->next)
    {
        guard.Step();
        node->Owner<SoundChannelInstance>()->Update();
    }
}

// Only queues the instance; the deletion happens in Update. Callers further up, such as a handle
// being released, may therefore still be using it. The flag makes a second call harmless, and
// CreateChannel reads it to refuse new playbacks.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    AudioCheckMainThread("void SoundManager::DisposeSound(SoundHandle::Instance *)");
    if (instance->m_Disposed)
        return;
    instance->m_Node.LinkAtTail(m_Disposed);
    instance->m_Disposed = true;
}

void SoundManager::FlushDisposedSounds()
{
    AudioCheckMainThread("void SoundManager::FlushDisposedSounds()");
    AudioLoopGuard guard(kSoundManagerSource, __LINE__);
    while (!m_Disposed.IsEmptyHead())
    {
        guard.Step();
        Update();
        m_System->Update();
        // Disposed sounds may still be opening, so the loop pauses between tries, but not after
        // the last one has gone.
        if (!m_Disposed.IsEmptyHead())
            ThreadSleep(0.01);
    }
}

bool SoundManager::AwaitLoading(SoundHandle::Instance* instance)
{
    AudioCheckMainThread("bool SoundManager::AwaitLoading(SoundHandle::Instance *)");
    if (instance == nullptr)
        return true;
    // Two tries match the two steps of UpdateLoadState. A bank with subsounds reaches
    // LoadingSubsound on the first and Loaded on the second; a plain sound is done after one.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::Loaded || instance->m_LoadState == SoundHandle::Failed)
            break;
    }
    // Only Failed answers false. A null instance and one that is still loading both answer true.
    return instance->m_LoadState != SoundHandle::Failed;
}

void SoundManager::RegisterModifiedClip(SampleClip& clip)
{
    AudioCheckMainThread("void SoundManager::RegisterModifiedClip(SampleClip &)");
    clip.GetModifiedClipNode().LinkAtTail(m_ModifiedClips);
}

void SoundManager::UnloadDynamicClip(SampleClip& clip)
{
    AudioCheckMainThread("void SoundManager::UnloadDynamicClip(SampleClip &)");
    if (SoundHandle::Instance* instance = clip.GetSoundHandle().GetInstance())
        DynamicUnload(instance);
    // Done even if the clip has no live sound, so the clip always leaves the modified list.
    clip.GetModifiedClipNode().Unlink();
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    AudioCheckMainThread("void SoundManager::DynamicUnload(SoundHandle::Instance *)");
    // Collected before anything is disposed, because Dispose takes an instance out of the ring and
    // the walk would lose the rest. The pointers stay valid, since disposed instances are deleted
    // only by a later Update. A sound without copies gives an empty list.
    std::vector<SoundHandle::Instance*> ring;
    for (SoundHandle::Instance* copy = instance->m_CopyNext; copy != instance; copy = copy->m_CopyNext)
        ring.push_back(copy);
    instance->Dispose();
    for (SoundHandle::Instance* copy : ring)
        copy->Dispose();
}

void SoundManager::OnExitPlayMode()
{
    AudioCheckMainThread("void SoundManager::OnExitPlayMode()");
    // Copied because handling a clip can unlink it from the list being walked.
    std::vector<SampleClip*> clips;
    for (AudioListNode* node = m_ModifiedClips.next; node != &m_ModifiedClips; node = node->next)
        clips.push_back(node->Owner<SampleClip>());
    for (SampleClip* clip : clips)
    {
        // Clips that preload, or are not loaded on demand, get their changes reverted and keep
        // their place in use; the others just have their audio data unloaded.
        if (clip->GetPreloadAudioData() || !clip->IsLoadedOnDemand())
        {
            clip->GetModifiedClipNode().Unlink();
            clip->RevertModifications();
        }
        else
            clip->UnloadAudioData();
    }
}

// The hook table takes a plain function with no object, so the manager is found through the global
// pointer.
void SoundManager::OnExitPlayModeStatic()
{
    if (g_SoundManager != nullptr)
        g_SoundManager->OnExitPlayMode();
}
