// The play road: from a request to play a sound group by name to one variation's source starting,
// with the refusals, the choice of a variation from the group's pool, the retries, the volume and the
// bookkeeping after a play.
#include <algorithm>
#include <limits>
#include <memory>

#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/Internal/ManagerState.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"
#include "Scripts/Kits/Sonvane/VariationUpdater.h"

namespace Sonvane
{
using QuarnEngine::AudioSource;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// The public entries' shared checks: nothing without a manager, an error before it is ready.
bool CanTakeRequest(const std::string& groupName)
{
    if (!SonvaneManager::InstanceOrNull())
        return false;
    if (!SonvaneManager::IsReady())
    {
        KitLog(2, "Sonvane is not ready yet: sound group " + Quoted(groupName) + " cannot play before the manager has started.");
        return false;
    }
    return true;
}

Ref<PlayResult> PlayEntry(const std::string& groupName, const Ref<Transform>& source, bool follow, bool usePosition, Vector3 position, bool result,
                          float volume, std::optional<float> pitch, float delay, const std::string& variation, bool chain, bool waits)
{
    if (!CanTakeRequest(groupName))
        return nullptr;
    PlaySoundRequest request;
    request.groupName = groupName;
    request.volumePercentage = volume;
    request.pitch = pitch;
    request.sourceTransform = source;
    request.variationName = variation;
    request.followSource = follow;
    request.usePosition = usePosition;
    request.returnResult = result;
    request.position = position;
    request.delay = delay;
    request.isChainStep = chain;
    request.callerWaitsForEnd = waits;
    return SonvaneManager::PlaySoundInternal(request);
}

void PlayLinkedGroups(SoundGroup& group, const PlaySoundRequest& request)
{
    if (!group.linkedGroupNames)
        return;
    for (const std::string& linked : std::vector(group.linkedGroupNames->Items()))
    {
        PlaySoundRequest linkedRequest = request;
        linkedRequest.variationName.clear();
        linkedRequest.returnResult = false;
        linkedRequest.isChainStep = false;
        linkedRequest.callerWaitsForEnd = false;
        linkedRequest.isLinkedPlay = true;
        linkedRequest.groupName = linked;
        SonvaneManager::PlaySoundInternal(linkedRequest);
    }
}
} // namespace

void SonvaneManager::PlaySound(const std::string& groupName, float volumePercentage, std::optional<float> pitch, float delay,
                               const std::string& variationName)
{
    PlayEntry(groupName, nullptr, false, false, Vector3(), false, volumePercentage, pitch, delay, variationName, false, false);
}

void SonvaneManager::PlaySoundAndForget(const std::string& groupName, float volumePercentage, std::optional<float> pitch, float delay,
                                        const std::string& variationName)
{
    PlayEntry(groupName, nullptr, false, false, Vector3(), false, volumePercentage, pitch, delay, variationName, false, false);
}

void SonvaneManager::PlaySoundAtPosition(const std::string& groupName, Vector3 position, float volumePercentage, std::optional<float> pitch,
                                         float delay, const std::string& variationName)
{
    PlayEntry(groupName, nullptr, false, true, position, false, volumePercentage, pitch, delay, variationName, false, false);
}

Ref<PlayResult> SonvaneManager::PlaySoundAtPositionWithResult(const std::string& groupName, Vector3 position, float volumePercentage,
                                                              std::optional<float> pitch, float delay, const std::string& variationName)
{
    return PlayEntry(groupName, nullptr, false, true, position, true, volumePercentage, pitch, delay, variationName, false, false);
}

void SonvaneManager::PlaySoundAtTransform(const std::string& groupName, const Ref<Transform>& sourceTransform, float volumePercentage,
                                          std::optional<float> pitch, float delay, const std::string& variationName)
{
    PlayEntry(groupName, sourceTransform, false, false, Vector3(), false, volumePercentage, pitch, delay, variationName, false, false);
}

void SonvaneManager::PlaySoundFollowTransform(const std::string& groupName, const Ref<Transform>& sourceTransform, float volumePercentage,
                                              std::optional<float> pitch, float delay, const std::string& variationName)
{
    PlayEntry(groupName, sourceTransform, true, false, Vector3(), false, volumePercentage, pitch, delay, variationName, false, false);
}

Ref<PlayResult> SonvaneManager::PlaySoundWithResult(const std::string& groupName, float volumePercentage, std::optional<float> pitch, float delay,
                                                    const std::string& variationName, bool isChaining, bool singleListenerPlay)
{
    return PlayEntry(groupName, nullptr, false, false, Vector3(), true, volumePercentage, pitch, delay, variationName, isChaining, singleListenerPlay);
}

Ref<PlayResult> SonvaneManager::PlaySoundAtTransformWithResult(const std::string& groupName, const Ref<Transform>& sourceTransform,
                                                               float volumePercentage, std::optional<float> pitch, float delay,
                                                               const std::string& variationName, bool isChaining, bool singleListenerPlay)
{
    return PlayEntry(groupName, sourceTransform, false, false, Vector3(), true, volumePercentage, pitch, delay, variationName, isChaining,
                     singleListenerPlay);
}

Ref<PlayResult> SonvaneManager::PlaySoundFollowTransformWithResult(const std::string& groupName, const Ref<Transform>& sourceTransform,
                                                                   float volumePercentage, std::optional<float> pitch, float delay,
                                                                   const std::string& variationName, bool isChaining, bool singleListenerPlay)
{
    return PlayEntry(groupName, sourceTransform, true, false, Vector3(), true, volumePercentage, pitch, delay, variationName, isChaining,
                     singleListenerPlay);
}

Ref<scripting::IEnumerator> SonvaneManager::PlaySoundAndWaitUntilFinished(std::string groupName, float volumePercentage, std::optional<float> pitch,
                                                                          float delay, std::string variationName)
{
    return WaitUntilFinished(0, std::move(groupName), nullptr, volumePercentage, pitch, delay, std::move(variationName));
}

Ref<scripting::IEnumerator> SonvaneManager::PlaySoundAtTransformAndWaitUntilFinished(std::string groupName, Ref<Transform> sourceTransform,
                                                                                     float volumePercentage, std::optional<float> pitch, float delay,
                                                                                     std::string variationName)
{
    return WaitUntilFinished(1, std::move(groupName), std::move(sourceTransform), volumePercentage, pitch, delay, std::move(variationName));
}

Ref<scripting::IEnumerator> SonvaneManager::PlaySoundFollowTransformAndWaitUntilFinished(std::string groupName, Ref<Transform> sourceTransform,
                                                                                         float volumePercentage, std::optional<float> pitch,
                                                                                         float delay, std::string variationName)
{
    return WaitUntilFinished(2, std::move(groupName), std::move(sourceTransform), volumePercentage, pitch, delay, std::move(variationName));
}

Ref<scripting::IEnumerator> SonvaneManager::WaitUntilFinished(int form, std::string groupName, Ref<Transform> source, float volumePercentage,
                                                              std::optional<float> pitch, float delay, std::string variationName)
{
    if (!Exists())
        co_return;
    if (!IsReady())
    {
        KitLog(2, "Sonvane is not ready yet: sound group " + Quoted(groupName) + " cannot play before the manager has started.");
        co_return;
    }
    Ref<PlayResult> result;
    if (form == 0)
        result = PlaySoundWithResult(groupName, volumePercentage, pitch, delay, variationName, false, true);
    else if (form == 1)
        result = PlaySoundAtTransformWithResult(groupName, source, volumePercentage, pitch, delay, variationName, false, true);
    else
        result = PlaySoundFollowTransformWithResult(groupName, source, volumePercentage, pitch, delay, variationName, false, true);
    if (!result || !result->playingVariation)
        co_return;
    const auto finished = std::make_shared<bool>(false);
    result->playingVariation->AddPlayFinished(PlayFinishedHandler::FromFunction([finished]() { *finished = true; }));
    while (!*finished)
        co_yield EndOfFrame();
}

bool SonvaneManager::IsLoggingFor(SoundGroup& group)
{
    if (IsWarmingUp())
        return false;
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager || manager->loggingOff)
        return false;
    return group.logPlays || manager->logEverySound;
}

void SonvaneManager::LogPlaybackEvent(const std::string& text)
{
    KitLog(0, "Sonvane at " + std::to_string(QuarnEngine::Time::get_time()) + ": " + text);
}

void SonvaneManager::RecordGroupPlayed(SoundGroupRuntimeInfo& info)
{
    info.lastPlayedTime = QuarnEngine::Time::get_realtimeSinceStartup();
    info.lastPlayedFrame = QuarnEngine::Time::get_frameCount();
}

float SonvaneManager::GetBusVolume(SoundGroup& group)
{
    if (group.busNumber < 2)
        return 1.0f;
    const Ref<SoundBus> bus = group.AssignedBus();
    return bus ? bus->volume : 1.0f;
}

Ref<PlayResult> SonvaneManager::PlaySoundInternal(const PlaySoundRequest& request)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager || !manager->isReady)
        return nullptr;
    const std::string& groupName = request.groupName;
    if (groupName.empty() || groupName == Texts::kNoneName)
        return nullptr;
    ManagerState& state = State();
    Ref<SoundGroupRuntimeInfo> info;
    if (!state.groups->TryGetValue(groupName, info) || !info || !IsAlive(info->group))
    {
        std::string text = "Sonvane could not find the sound group " + Quoted(groupName);
        if (request.sourceTransform)
            text += " asked for by " + Quoted(NameOrNone(request.sourceTransform));
        LogWarning(text + ".");
        return nullptr;
    }
    const Ref<SoundGroup> group = info->group;
    const bool logging = IsLoggingFor(*group);
    auto trace = [&](const std::string& text) {
        if (logging)
            LogPlaybackEvent(text);
    };

    if (group->linkedGroupMode == 1 && !request.isLinkedPlay)
        PlayLinkedGroups(*group, request);

    if (manager->allGroupsMuted)
    {
        trace("sound group " + Quoted(groupName) + " not played: every group is muted.");
        return nullptr;
    }
    if (group->isMuted)
    {
        trace("sound group " + Quoted(groupName) + " not played: it is muted.");
        return nullptr;
    }
    if (!state.soloedGroups.empty() && std::find(state.soloedGroups.begin(), state.soloedGroups.end(), group) == state.soloedGroups.end())
    {
        trace("sound group " + Quoted(groupName) + " not played: other groups are soloed.");
        return nullptr;
    }
    info->playedDuringWarmUp = IsWarmingUp();

    const GroupPlayMode mode = group->PlayMode();
    if (mode == GroupPlayMode::Normal)
    {
        if (group->playLimitMode == 1 && QuarnEngine::Time::get_frameCount() - info->lastPlayedFrame < group->framesBetweenPlays)
        {
            trace("sound group " + Quoted(groupName) + " not played: it played fewer than " + std::to_string(group->framesBetweenPlays) +
                  " frames ago.");
            return nullptr;
        }
        if (group->playLimitMode == 2 && group->secondsBetweenPlays > 0.0f &&
            QuarnEngine::Time::get_realtimeSinceStartup() < info->lastPlayedTime + group->secondsBetweenPlays)
        {
            trace("sound group " + Quoted(groupName) + " not played: it played less than " + std::to_string(group->secondsBetweenPlays) +
                  " seconds ago.");
            return nullptr;
        }
    }
    RecordGroupPlayed(*info);

    VariationSourceInfoList& entries = *info->sources;
    if (entries.Count() == 0)
    {
        trace("sound group " + Quoted(groupName) + " not played: it has no variations.");
        return nullptr;
    }
    if (mode == GroupPlayMode::Normal && group->voiceLimitOn)
    {
        int32_t playing = 0;
        for (const Ref<VariationSourceInfo>& entry : entries)
        {
            if (IsAlive(entry->source) && entry->source->get_isPlaying())
                ++playing;
            if (playing >= group->groupVoiceLimit)
            {
                trace("sound group " + Quoted(groupName) + " not played: its voice limit is reached.");
                return nullptr;
            }
        }
    }
    if (const Ref<SoundBus> bus = group->AssignedBus(); bus && bus->VoiceLimitReached())
    {
        if (bus->stopOldestAtLimit)
        {
            StopOldestVoice(bus);
        }
        else
        {
            trace("sound group " + Quoted(groupName) + " not played: the voice limit of its bus " + Quoted(bus->busName) + " is reached.");
            return nullptr;
        }
    }

    int32_t chosenIndex = -1;
    std::optional<int32_t> poolPosition;
    bool singleChainStep = false;
    const bool usesRetries = entries.Count() > 1 && request.variationName.empty();
    Ref<IndexList> retries;
    if (entries.Count() == 1)
    {
        trace("sound group " + Quoted(groupName) + " has only one variation; playing it.");
        chosenIndex = 0;
        singleChainStep = mode == GroupPlayMode::LoopedChain;
    }
    else
    {
        const Ref<IndexList> pool = IndexListOf(state.pools, groupName);
        if (!pool)
        {
            KitLog(0, "Sonvane has no variation pool for the sound group " + Quoted(groupName) + ".");
            return nullptr;
        }
        if (request.variationName.empty())
        {
            // The refill after every play keeps the pool filled; should it be empty all the same (a
            // group whose pool lost its entries), taking its first index would read past its end.
            if (pool->Count() == 0)
            {
                KitLog(0, "Sonvane has no variation left in the pool of the sound group " + Quoted(groupName) + ".");
                return nullptr;
            }
            chosenIndex = (*pool)[0];
            poolPosition = 0;
            retries = IndexListOf(state.retries, groupName);
            if (retries)
                retries->Remove(chosenIndex);
            trace("sound group " + Quoted(groupName) + ": variation " + std::to_string(chosenIndex) + " chosen from the pool.");
        }
        else
        {
            int32_t busy = 0;
            for (int32_t i = 0; i < entries.Count(); ++i)
            {
                const Ref<VariationSourceInfo>& entry = entries[i];
                if (!IsAlive(entry->source) || entry->source->get_gameObject()->get_name() != request.variationName)
                    continue;
                if (entry->variation && entry->variation->CanPlayNow())
                {
                    chosenIndex = i;
                    trace("sound group " + Quoted(groupName) + ": variation " + Quoted(request.variationName) + " chosen by name.");
                    break;
                }
                ++busy;
            }
            if (chosenIndex < 0)
            {
                if (busy == 0)
                    trace("sound group " + Quoted(groupName) + " has no variation " + Quoted(request.variationName) + ".");
                else
                    trace("sound group " + Quoted(groupName) + ": no variation " + Quoted(request.variationName) + " is free to play.");
                return nullptr;
            }
        }
    }

    Ref<VariationSourceInfo> entry = entries[chosenIndex];
    if (!entry->variation)
        return nullptr;
    if (entry->variation->Origin() == ClipOrigin::SourceClip && (!IsAlive(entry->source) || !IsAlive(entry->source->get_clip())))
    {
        trace("variation " + Quoted(NameOrNone(entry->source)) + " of sound group " + Quoted(groupName) + " has no clip.");
        AfterVariationPlayed(*info, poolPosition, groupName, chosenIndex, logging, false);
        return nullptr;
    }
    if (mode == GroupPlayMode::Dialog)
    {
        if (group->dialogFadeOn)
            FadeOutAllOfSoundGroup(groupName, group->dialogFadeSeconds);
        else
            StopAllOfSoundGroup(groupName);
    }

    bool success = false;
    Ref<PlayResult> result;
    for (;;)
    {
        result = PlayVariation(*entry, success, request, *group);
        const bool played = request.returnResult ? (result && (result->played || result->scheduled)) : success;
        if (played)
            break;
        if (usesRetries)
        {
            if (!retries || retries->Count() == 0)
                break;
            const int32_t next = (*retries)[0];
            retries->RemoveAt(0);
            if (next < 0 || next >= entries.Count())
                break;
            entry = entries[next];
            trace("sound group " + Quoted(groupName) + ": trying variation " + Quoted(NameOrNone(entry->source)) + " instead.");
            continue;
        }
        if (!request.variationName.empty())
            trace("sound group " + Quoted(groupName) + ": variation " + Quoted(request.variationName) + " failed to play.");
        break;
    }
    const bool played = request.returnResult ? (result && (result->played || result->scheduled)) : success;
    if (!played)
    {
        trace("sound group " + Quoted(groupName) + ": no variation could play.");
        return result;
    }
    if (!IsWarmingUp())
        AfterVariationPlayed(*info, poolPosition, groupName, chosenIndex, logging, singleChainStep);
    if (group->linkedGroupMode == 2 && !request.isLinkedPlay && !IsWarmingUp())
        PlayLinkedGroups(*group, request);
    if (group->playedEventOn)
        FireCustomEvent(group->playedEventName, OwnTransform()->get_position(), true);
    return result;
}

Ref<PlayResult> SonvaneManager::PlayVariation(VariationSourceInfo& entry, bool& success, const PlaySoundRequest& request, SoundGroup& group)
{
    success = false;
    const Ref<AudioSource> source = entry.source;
    const Ref<SoundGroupVariation> variation = entry.variation;
    if (!IsAlive(source) || !IsAlive(variation))
        return nullptr;
    const Ref<SonvaneManager> manager = InstanceOrNull();
    const GroupPlayMode mode = group.PlayMode();
    if (mode == GroupPlayMode::Normal && source->get_isPlaying() && AudioHelpers::PlayedPercent(source) < static_cast<float>(group.retriggerPercent))
        return nullptr;
    variation->Stop(false);
    variation->SetFollowTarget(nullptr);

    bool clipAge = false;
    if (manager->prioritizeByDistance)
        clipAge = manager->prioritizeAllGroupsByDistance || group.agePriorityOn;

    const Ref<Transform> sourceTransform = source->get_transform();
    bool rateByDistance = true;
    if (request.usePosition)
    {
        sourceTransform->set_position(request.position);
    }
    else if (!request.sourceTransform)
    {
        if (manager->prioritizeByDistance)
            VariationUpdater::SetPriorityHigh(source);
        sourceTransform->set_localPosition(Vector3::get_zero());
        rateByDistance = false;
    }
    else if (request.followSource)
    {
        variation->SetFollowTarget(request.sourceTransform);
    }
    else
    {
        sourceTransform->set_position(request.sourceTransform->get_position());
        variation->SetTriggerSource(request.sourceTransform);
    }
    if (rateByDistance && manager->prioritizeByDistance)
        VariationUpdater::SetDistancePriority(*variation, clipAge);

    float base = entry.baseVolume;
    float random = 0.0f;
    if (variation->randomVolumeOn)
    {
        random = QuarnEngine::Random::Range(variation->volumeSpreadMin, variation->volumeSpreadMax);
        if (variation->randomVolumeKind == 1)
            base = random;
        else if (variation->randomVolumeKind == 0)
            base += random;
    }
    const float volume = GetBusVolume(group) * (group.groupVolume * base) * manager->masterVolume * request.volumePercentage;
    source->set_volume(volume);
    entry.lastPercentageVolume = request.volumePercentage;
    entry.lastRandomVolume = random;

    if (!variation->get_gameObject()->get_activeInHierarchy())
        return nullptr;

    Ref<PlayResult> result;
    if (request.returnResult)
    {
        result = scripting::MakeRef<PlayResult>();
        result->playingVariation = variation;
        if (request.delay > 0.0f)
            result->scheduled = true;
        else
            result->played = true;
    }
    else
    {
        success = true;
    }

    if (mode == GroupPlayMode::LoopedChain)
    {
        if (!request.isChainStep)
            group.SetChainCount(0);
        const Ref<Transform> followTarget = variation->GetFollowTarget();
        if (group.ActiveVoices() > 0 && !request.isChainStep)
            StopAllOfSoundGroup(group.GameObjectName());
        variation->SetFollowTarget(followTarget);
    }
    variation->Play(request.pitch, request.groupName, request.pitch, request.sourceTransform, request.followSource, request.isChainStep,
                    request.callerWaitsForEnd, volume, request.volumePercentage, volume, request.delay);
    return result;
}

void SonvaneManager::AfterVariationPlayed(SoundGroupRuntimeInfo& info, std::optional<int32_t> poolPosition, const std::string& groupName, int32_t index,
                                          bool logging, bool singleChainStep)
{
    const Ref<SoundGroup> group = info.group;
    if (singleChainStep)
    {
        group->SetChainCount(group->GetChainCount() + 1);
        return;
    }
    ManagerState& state = State();
    if (poolPosition)
    {
        const Ref<IndexList> pool = IndexListOf(state.pools, groupName);
        const Ref<IndexList> played = IndexListOf(state.played, groupName);
        if (pool && *poolPosition < pool->Count())
            pool->RemoveAt(*poolPosition);
        if (played)
            played->Add(index);
        if (pool && pool->Count() == 0)
        {
            if (logging)
                LogPlaybackEvent("sound group " + Quoted(groupName) + " has played every variation; refilling its pool.");
            RefillGroupPool(groupName);
        }
    }
    if (group->variationOrder == 1 && group->refillAfterIdle)
        StartPoolRefillTimer(groupName, group->idleSeconds);
}

void SonvaneManager::RefillGroupPool(const std::string& groupName)
{
    ManagerState& state = State();
    Ref<SoundGroupRuntimeInfo> info;
    if (!state.groups->TryGetValue(groupName, info) || !info || !IsAlive(info->group))
        return;
    const Ref<IndexList> pool = IndexListOf(state.pools, groupName);
    const Ref<IndexList> retries = IndexListOf(state.retries, groupName);
    const Ref<IndexList> played = IndexListOf(state.played, groupName);
    if (!pool || !retries || !played)
        return;
    for (int32_t index : pool->Items())
        played->Add(index);
    pool->Clear();
    const Ref<SoundGroup> group = info->group;
    if (group->variationOrder == 0)
    {
        const bool avoidRepeat = group->AvoidsRepeats() && played->Count() > 0;
        const int32_t last = played->Count() > 0 ? (*played)[played->Count() - 1] : -1;
        AudioHelpers::ShuffleList(*played);
        if (avoidRepeat && (*played)[0] == last)
        {
            played->RemoveAt(0);
            played->Insert(QuarnEngine::Random::RandomRangeInt(1, played->Count()), last);
        }
    }
    for (int32_t index : played->Items())
    {
        pool->Add(index);
        retries->Add(index);
    }
    played->Clear();
    if (group->PlayMode() == GroupPlayMode::LoopedChain)
        group->SetChainCount(group->GetChainCount() + 1);
}

void SonvaneManager::StartPoolRefillTimer(const std::string& groupName, float period)
{
    ManagerState& state = State();
    const float now = QuarnEngine::Time::get_realtimeSinceStartup();
    Ref<PoolRefillTimer> timer;
    if (state.refillTimers->TryGetValue(groupName, timer) && timer)
        timer->lastPlayTime = now;
    else
        state.refillTimers->Set(groupName, scripting::MakeRef<PoolRefillTimer>(now, period));
}

void SonvaneManager::StopOldestVoice(const Ref<SoundBus>& bus)
{
    const int32_t index = GetBusIndex(bus->busName, true);
    Ref<SoundGroupVariation> oldest;
    float oldestTime = std::numeric_limits<float>::max();
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
    {
        if (!info || !IsAlive(info->group) || info->group->busNumber != index || info->group->ActiveVoices() == 0)
            continue;
        for (const Ref<VariationSourceInfo>& entry : *info->sources)
        {
            const Ref<SoundGroupVariation>& variation = entry->variation;
            if (!IsAlive(variation) || !variation->IsPlaying())
                continue;
            if (!oldest || variation->GetLastPlayTime() < oldestTime)
            {
                oldest = variation;
                oldestTime = variation->GetLastPlayTime();
            }
        }
    }
    if (oldest)
        oldest->Stop(false);
}
} // namespace Sonvane
