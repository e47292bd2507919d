// Buses, the master volume and the group names the state actions walk.
#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/Internal/ManagerState.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
using scripting::Ref;

// Resolves the bus name to its number once, then hands the function the key and the group of each
// live group whose busNumber equals it. The mute, solo, pause, stop, mixer and pitch operations on
// a bus go through here, so for them a group is on a bus by number, not by name. An unknown bus is
// logged and the function never runs; a bus without groups does nothing and logs nothing.
template<class Function>
void SonvaneManager::ForEachGroupOnBus(const std::string& busName, Function&& function)
{
    const int32_t index = GetBusIndex(busName, true);
    if (index < 0)
        return;
    for (const auto& entry : State().groups->Entries())
        if (entry.value && IsAlive(entry.value->group) && entry.value->group->busNumber == index)
            function(entry.key, *entry.value->group);
}

// Takes the first bus of that name and skips null slots. It logs nothing itself, with or without a
// manager, so each caller picks its own message or stays silent.
Ref<SoundBus> SonvaneManager::FindBusByName(const std::string& name)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager)
        return nullptr;
    for (const Ref<SoundBus>& bus : *manager->buses)
        if (bus && bus->busName == name)
            return bus;
    return nullptr;
}

// A bus number is the position in the bus list plus 2: the first bus is 2, the third is 4. Null
// slots are passed over but still count as positions, which keeps the number in step with the
// list. Without a match, or without a manager, the answer is -1.
int32_t SonvaneManager::GetBusIndex(const std::string& name, bool logIfMissing)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (manager)
    {
        for (int32_t i = 0; i < manager->buses->Count(); ++i)
            if ((*manager->buses)[i] && (*manager->buses)[i]->busName == name)
                return i + 2;
    }
    if (logIfMissing)
        LogWarning("Sonvane has no bus " + Quoted(name) + ".");
    return -1;
}

// The inverse of GetBusIndex: number 4 reads list position 2. A number below 2 stands for no bus
// and gives null. Any other number has to belong to the present list, since DeleteBusByIndex
// renumbers the buses behind a removed one.
Ref<SoundBus> SonvaneManager::GetBusByIndex(int32_t index)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager || index < 2)
        return nullptr;
    return (*manager->buses)[index - 2];
}

// True means that a bus was added. A name already taken leaves the list as it is and gives false,
// with an error only if the caller asked for one.
bool SonvaneManager::CreateBus(const std::string& name, bool errorOnDuplicate)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager)
        return false;
    if (FindBusByName(name))
    {
        if (errorOnDuplicate)
            LogError("Sonvane already has a bus " + Quoted(name) + ".");
        return false;
    }
    manager->buses->Add(scripting::MakeRef<SoundBus>(name));
    // The bus must be in the list before this, because SetBusVolumeLevel finds it by name.
    if (const std::optional<float> saved = SavedAudioSettings::GetBusVolume(name))
        SetBusVolumeLevel(name, *saved);
    return true;
}

// Any found number is at least 2, so the test above 0 only turns away the -1 of a missing bus,
// which is passed over without a message.
void SonvaneManager::DeleteBusByName(const std::string& name)
{
    const int32_t index = GetBusIndex(name, false);
    if (index > 0)
        DeleteBusByIndex(index);
}

// Expects a number as GetBusIndex gives it, not a bare list position. Removing the entry moves the
// later buses down by one, so the group numbers have to be corrected in the same call or those
// groups would point at the wrong bus.
void SonvaneManager::DeleteBusByIndex(int32_t index)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager)
        return;
    manager->buses->RemoveAt(index - 2);
    for (const auto& entry : State().groups->Entries())
    {
        if (!entry.value || !IsAlive(entry.value->group))
            continue;
        SoundGroup& group = *entry.value->group;
        if (group.busNumber == -1)
            continue;
        // With bus 3 deleted, a group on 3 drops to -1 and is left without a bus, a group on 4
        // becomes 3 and follows its own bus, and a group on 2 stays as it is.
        if (group.busNumber == index)
        {
            group.busNumber = -1;
            // The null mixer group takes the group's sources off the mixer group they were routed
            // to.
            RouteGroupToMixerGroup(entry.key, nullptr);
        }
        else if (group.busNumber > index)
        {
            --group.busNumber;
        }
    }
}

void SonvaneManager::SetBusVolumeLevel(const std::string& name, float volume)
{
    const Ref<SoundBus> bus = FindBusByName(name);
    if (!bus)
    {
        KitLog(2, "Sonvane has no bus " + Quoted(name) + " to set the volume of.");
        return;
    }
    SetBusVolume(bus, volume);
}

// Stores the volume, then pushes it to the variations that are playing on the bus now. The others
// are left alone here.
void SonvaneManager::SetBusVolume(const Ref<SoundBus>& bus, float volume)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!bus || !manager)
        return;
    bus->volume = volume;
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
    {
        if (!info || !IsAlive(info->group))
            continue;
        SoundGroup& group = *info->group;
        // Membership is judged by the name of the group's assigned bus here, not by number as in
        // ForEachGroupOnBus.
        const Ref<SoundBus> groupBus = group.AssignedBus();
        if (!groupBus || groupBus->busName != bus->busName)
            continue;
        for (const Ref<VariationSourceInfo>& entry : *info->sources)
        {
            if (!IsAlive(entry->variation) || !entry->variation->IsPlaying() || !IsAlive(entry->source))
                continue;
            // A group at 0.5 on a bus at 0.8 under a master of 0.5 gives 0.2. This product leaves
            // out the variation's own volume and is also what the variation is told as its
            // effective group volume.
            const float groupVolume = group.groupVolume * bus->volume * manager->masterVolume;
            entry->source->set_volume(entry->lastRandomVolume + groupVolume * (entry->lastPercentageVolume * entry->baseVolume));
            entry->variation->SetEffectiveGroupVolume(groupVolume);
        }
    }
}

void SonvaneManager::FadeBusToVolume(const std::string& name, float targetVolume, float seconds, const Ref<SonvaneCallback>& completionCallback)
{
    if (targetVolume < 0.0f || targetVolume > 1.0f)
    {
        KitLog(2, "Illegal volume " + std::to_string(targetVolume) + " to fade bus " + Quoted(name) + " to; only 0 to 1 is allowed.");
        return;
    }
    // At 0.1 seconds or less no fade is queued: the volume is set at once and the callback runs
    // before this returns.
    if (seconds <= 0.1f)
    {
        SetBusVolumeLevel(name, targetVolume);
        if (completionCallback)
            completionCallback->Invoke();
        return;
    }
    const Ref<SoundBus> bus = FindBusByName(name);
    if (!bus)
    {
        KitLog(0, "Sonvane has no bus " + Quoted(name) + " to fade.");
        return;
    }
    ManagerState& state = State();
    // The running fade of the bus gives way: a fade replaced earlier in the frame is still listed
    // (inactive) until the next step, so the first of the name may not be the running one.
    for (const Ref<BusFade>& fade : state.busFades)
        if (fade->isActive && fade->busName == name)
            fade->isActive = false;
    // The fade is stored as a fixed step per frame. If the frame time were 0.02, a fade from 1.0
    // to 0.5 over 2 seconds would take 100 frames of -0.005 each. StepBusFades applies the step
    // and ends the fade at the target.
    const float frames = seconds / AudioHelpers::FadeFrameTime();
    state.busFades.push_back(scripting::MakeRef<BusFade>(name, bus, targetVolume, (targetVolume - bus->volume) / frames, completionCallback));
}

void SonvaneManager::MuteBus(const std::string& name)
{
    const int32_t index = GetBusIndex(name, true);
    if (index < 0)
        return;
    const Ref<SoundBus> bus = GetBusByIndex(index);
    bus->isMuted = true;
    // Mute and solo exclude each other on a bus. The solo is lifted from the bus and its groups
    // first, then the walk below mutes the groups.
    if (bus->isSoloed)
        UnsoloBus(name);
    ForEachGroupOnBus(name, [](const std::string& groupName, SoundGroup&) { MuteGroup(groupName); });
}

void SonvaneManager::UnmuteBus(const std::string& name)
{
    const int32_t index = GetBusIndex(name, true);
    if (index < 0)
        return;
    GetBusByIndex(index)->isMuted = false;
    ForEachGroupOnBus(name, [](const std::string& groupName, SoundGroup&) { UnmuteGroup(groupName); });
}

// Follows the flag of the bus alone; groups on it that were muted or unmuted one by one do not
// influence the direction.
void SonvaneManager::ToggleMuteBus(const std::string& name)
{
    const int32_t index = GetBusIndex(name, true);
    if (index < 0)
        return;
    if (GetBusByIndex(index)->isMuted)
        UnmuteBus(name);
    else
        MuteBus(name);
}

void SonvaneManager::SoloBus(const std::string& name)
{
    const int32_t index = GetBusIndex(name, true);
    if (index < 0)
        return;
    const Ref<SoundBus> bus = GetBusByIndex(index);
    bus->isSoloed = true;
    // The mirror of MuteBus: a muted bus is unmuted, with its groups, before the groups are
    // soloed.
    if (bus->isMuted)
        UnmuteBus(name);
    ForEachGroupOnBus(name, [](const std::string& groupName, SoundGroup&) { SoloGroup(groupName); });
}

void SonvaneManager::UnsoloBus(const std::string& name)
{
    const int32_t index = GetBusIndex(name, true);
    if (index < 0)
        return;
    GetBusByIndex(index)->isSoloed = false;
    ForEachGroupOnBus(name, [](const std::string& groupName, SoundGroup&) { UnsoloGroup(groupName); });
}

void SonvaneManager::PauseBus(const std::string& name)
{
    ForEachGroupOnBus(name, [](const std::string& groupName, SoundGroup&) { PauseSoundGroup(groupName); });
}

void SonvaneManager::UnpauseBus(const std::string& name)
{
    ForEachGroupOnBus(name, [](const std::string& groupName, SoundGroup&) { UnpauseSoundGroup(groupName); });
}

void SonvaneManager::StopBus(const std::string& name)
{
    ForEachGroupOnBus(name, [](const std::string& groupName, SoundGroup&) { StopAllOfSoundGroup(groupName); });
}

void SonvaneManager::RouteBusToMixerGroup(const std::string& name, const Ref<QuarnEngine::Audio::AudioMixerGroup>& mixerGroup)
{
    // Outside play mode this returns before the bus is looked up, so an unknown name is not logged
    // either.
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    ForEachGroupOnBus(name, [&](const std::string& groupName, SoundGroup&) { RouteGroupToMixerGroup(groupName, mixerGroup); });
}

void SonvaneManager::SetBusPitch(const std::string& name, float pitch)
{
    // With changeAll true, EntryMatches accepts every entry without looking at the variation name.
    ForEachGroupOnBus(name, [&](const std::string& groupName, SoundGroup&) { SetGroupPitch(groupName, true, "", pitch); });
}

// Callers always get a list, never null: it is empty without a manager or outside play mode.
Ref<StringList> SonvaneManager::AllBusNames()
{
    Ref<StringList> names = StringList::New();
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager || !QuarnEngine::Application::get_isPlaying())
        return names;
    for (const Ref<SoundBus>& bus : *manager->buses)
        if (bus)
            names->Add(bus->busName);
    return names;
}

Ref<StringList> SonvaneManager::AllGroupNames()
{
    Ref<StringList> names = StringList::New();
    if (!QuarnEngine::Application::get_isPlaying())
        return names;
    for (const std::string& name : GroupNamesInOrder())
        names->Add(name);
    return names;
}

// Without a manager the answer is 1, which leaves a volume unchanged when multiplied;
// SetGroupVolume falls back to the same value.
float SonvaneManager::GetMasterLevel()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    return manager ? manager->masterVolume : 1.0f;
}

void SonvaneManager::SetMasterLevel(float volume)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager)
        return;
    // Stored before the walk because SetGroupVolume reads masterVolume again for each source.
    // Outside play mode the stored value is all that changes.
    manager->masterVolume = volume;
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    // Giving each group its own volume again changes no group setting; it only makes
    // SetGroupVolume recompute the sources with the new master.
    for (const auto& entry : State().groups->Entries())
        if (entry.value && IsAlive(entry.value->group))
            SetGroupVolume(entry.key, entry.value->group->groupVolume);
}
} // namespace Sonvane
