// The audio manager kit's state actions: each forwards to one manager operation; the shared shape of
// the all-or-named actions lives in the helpers below.
#include "Scripts/StateMachine/Actions/Sonvane/SonvaneActions.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
using Sonvane::PlaylistController;
using Sonvane::SonvaneManager;
using NameOperation = std::function<void(const std::string&)>;

// An absent variable counts as false, so an option field that was not filled in acts as switched
// off and callers need no null check.
bool FlagOf(const scripting::Ref<FsmBool>& variable) { return variable && variable->ReadValue(); }
// The fallback stands in only for an absent variable; a variable that holds 0 is returned as 0.
// NumberOf(volume, 1.0f) therefore gives 1 when volume is null and 0 when it is set to 0. Each
// caller picks the fallback that suits its operation: 1 for the levels and pitches that are set, 0
// for fade targets, fade times and delays.
float NumberOf(const scripting::Ref<FsmFloat>& variable, float fallback = 0.0f) { return variable ? variable->ReadValue() : fallback; }

// Outputs are written only when they name a machine variable.
template<class V, class T>
void WriteOutput(const scripting::Ref<V>& output, T&& value)
{
    // A null output, or one that holds a plain value of its own, is passed over without a log
    // line, so callers can offer every property they have. The value is computed before this test,
    // because it is an argument: a bus is asked for its active voices even when nobody stores
    // them.
    if (output && output->RefersToVariable())
        output->WriteValue(std::forward<T>(value));
}

// The names are copied into a vector of their own before anything is done with them, so an
// operation that changes the manager's list cannot disturb the caller's loop. A null list gives an
// empty vector, which the all-option then treats as nothing to do.
std::vector<std::string> NamesOf(const scripting::Ref<Sonvane::StringList>& list)
{
    std::vector<std::string> names;
    if (list)
        for (int32_t i = 0; i < list->Count(); ++i)
            names.push_back((*list)[i]);
    return names;
}

// The all-or-named shape: without a name and without the all-option the action logs and stays
// unfinished; otherwise it runs the operation for every name (read afresh for each) or the one given.
void ForEachNamed(FsmAction& action, bool all, const std::string& name, const char* nameNeeded, const std::vector<std::string>& allNames,
                  const NameOperation& operation)
{
    // The all-option wins over a name: with both set, the name is ignored. Only the combination of
    // no option and an empty name is refused.
    if (!all && name.empty())
    {
        action.WriteError(nameNeeded);
        // Returning before MarkFinished is what keeps the action unfinished after the error; the
        // caller gets no result to tell it so.
        return;
    }
    if (all)
        for (const std::string& each : allNames)
            operation(each);
    else
        operation(name);
    // Reached also when the all-option found no names: the operation then ran zero times and the
    // action still counts as done. The finish comes after the last operation, so the whole list
    // has been handled within one Enter.
    action.MarkFinished();
}

// Binds the all-or-named shape to buses: it supplies the error text and the list of names, and
// leaves the decision and the finishing to ForEachNamed. An action's Enter should therefore not
// call MarkFinished again after it.
void ForBuses(FsmAction& action, const scripting::Ref<FsmBool>& all, const scripting::Ref<FsmString>& name, const NameOperation& operation)
{
    // The flag is read once and used for both the decision and the list. Two separate reads could
    // disagree and pair the all-option with an empty list. The manager is asked for its bus names
    // only when they are needed.
    const bool everyBus = FlagOf(all);
    ForEachNamed(action, everyBus, TextOf(name), kSonvaneBusNameNeeded, everyBus ? NamesOf(SonvaneManager::AllBusNames()) : std::vector<std::string>(),
                 operation);
}

// The sound-group counterpart of ForBuses, with the group error text and the manager's group
// names. The two must stay apart because the same text can be passed as a bus name or a group
// name, and nothing in the types tells them apart.
void ForGroups(FsmAction& action, const scripting::Ref<FsmBool>& all, const scripting::Ref<FsmString>& name, const NameOperation& operation)
{
    // Read once for the same reason as in ForBuses: the flag and the list built from it have to
    // agree.
    const bool everyGroup = FlagOf(all);
    ForEachNamed(action, everyGroup, TextOf(name), kSonvaneGroupNameNeeded,
                 everyGroup ? NamesOf(SonvaneManager::AllGroupNames()) : std::vector<std::string>(), operation);
}

// Collects the names first, so the operations run over a finished copy and not over the live list
// of controllers. Null entries are left out. Names are not made unique: two controllers that share
// a name put it in the list twice, and the named operation then runs twice with that name.
std::vector<std::string> ControllerNames()
{
    std::vector<std::string> names;
    for (const scripting::Ref<PlaylistController>& controller : PlaylistController::Instances())
        if (controller)
            names.push_back(controller->ControllerName());
    return names;
}

// The playlist shape: the all-option walks the controllers by name (or calls the manager's
// all-controllers form when one is given); an empty name calls the nameless form, which acts on the
// scene's single controller; no name is reported missing.
void ForControllers(FsmAction& action, const scripting::Ref<FsmBool>& all, const scripting::Ref<FsmString>& name, const std::function<void()>& nameless,
                    const NameOperation& named, const std::function<void()>& everyController = nullptr)
{
    // Three ways out of one choice, tested in this order: the all-option, then an empty name, then
    // the given name. With the all-option set, a name in the field has no effect. The manager's
    // own all-controllers form is preferred when one was passed, and the walk by name is used when
    // everyController is empty.
    if (FlagOf(all))
    {
        if (everyController)
            everyController();
        else
            for (const std::string& each : ControllerNames())
                named(each);
    }
    else if (const std::string controllerName = TextOf(name); controllerName.empty())
    {
        // Unlike the bus and group shape, an empty name is a valid request here, so nothing is
        // logged and the action goes on to finish.
        nameless();
    }
    else
    {
        named(controllerName);
    }
    // All three branches end here, so a playlist action of this shape finishes in its Enter
    // whether or not a controller was found to act on.
    action.MarkFinished();
}

// Resets an all-flag and its name field together. In spite of the name it also serves the
// sound-group and playlist actions, whose fields have the same two types, so a change to these
// defaults reaches them too. The fields are replaced by new variables and not written through,
// which drops any link to a machine variable they held.
void BusDefaults(scripting::Ref<FsmBool>& all, scripting::Ref<FsmString>& name)
{
    all = FsmBool::FromBool(false);
    name = FsmString::FromString("");
}

// An empty name stands for the scene's single controller, as in the playlist shape. The result can
// be null, and both callers test it before use.
scripting::Ref<PlaylistController> FindController(const std::string& name)
{
    return name.empty() ? SonvaneManager::SinglePlaylistController() : PlaylistController::InstanceByName(name, true);
}

// A duck depth given as a share of the music's volume, in decibels; silence is a deep cut.
float DecibelsOfShare(float share)
{
    constexpr float kDeepestCut = -80.0f;
    // Zero and negative shares are handled before the logarithm, which has no finite value at zero
    // and none at all below it.
    if (share <= 0.0f)
        return kDeepestCut;
    // The factor 20 is the one for amplitude ratios: a share of 1 gives 0 dB, 0.5 gives about -6
    // dB, 0.1 gives -20 dB and 0.0001 gives -80 dB. Smaller shares stay at -80. Only the lower end
    // is bounded, so a share of 2 gives about +6 dB, a boost.
    return std::max(kDeepestCut, 20.0f * std::log10(share));
}
} // namespace

// Buses.

FadeBusAction::~FadeBusAction() = default;
// With these defaults the action would ask for a fade to volume 0 over 0 seconds, and would first
// need a bus name or the all-option. Enter falls back to the same zeros when a variable is absent.
void FadeBusAction::RestoreDefaults()
{
    BusDefaults(allBuses, busName);
    targetVolume = FsmFloat::FromFloat(0.0f);
    fadeTime = FsmFloat::FromFloat(0.0f);
}
void FadeBusAction::Enter()
{
    // The lambda reads the volume and the time when it runs, once per bus. Capturing this is sound
    // because ForBuses calls the operation before it returns and does not keep it.
    ForBuses(*this, allBuses, busName, [this](const std::string& name) {
        SonvaneManager::FadeBusToVolume(name, NumberOf(targetVolume), NumberOf(fadeTime), nullptr);
    });
}

GetBusPropertiesAction::~GetBusPropertiesAction() = default;
// The outputs start as null and not as zero-valued variables, which WriteOutput takes as not
// wanted. A new output needs a line here and a matching WriteOutput in Enter.
void GetBusPropertiesAction::RestoreDefaults()
{
    busName = FsmString::FromString("");
    busVolumeOut = nullptr;
    busMutedOut = nullptr;
    busSoloedOut = nullptr;
    voiceLimitOut = nullptr;
    activeVoicesOut = nullptr;
    voiceLimitReachedOut = nullptr;
}
// Reads one bus at the moment of entering; there is no repetition, so the outputs do not follow
// later changes. Both failures, no name and no such bus, log an error, leave the outputs untouched
// and keep the action unfinished. Only a complete set of writes reaches MarkFinished.
void GetBusPropertiesAction::Enter()
{
    const std::string name = TextOf(busName);
    if (name.empty())
    {
        WriteError(kSonvaneBusNameNeeded);
        return;
    }
    const scripting::Ref<Sonvane::SoundBus> bus = SonvaneManager::FindBusByName(name);
    if (!bus)
    {
        // The name is appended to the text so that the log tells which bus was looked for; the
        // null test has to come before the reads below, which go through the bus.
        WriteError(kSonvaneNoBusNamed + name);
        return;
    }
    WriteOutput(busVolumeOut, bus->volume);
    WriteOutput(busMutedOut, bus->isMuted);
    WriteOutput(busSoloedOut, bus->isSoloed);
    WriteOutput(voiceLimitOut, bus->voiceLimit);
    WriteOutput(activeVoicesOut, bus->ActiveVoices());
    WriteOutput(voiceLimitReachedOut, bus->VoiceLimitReached());
    MarkFinished();
}

// Defines destructor, defaults and Enter for an action whose operation needs nothing but a bus
// name. The operation is pasted in as a call inside a lambda and not passed as a function pointer,
// so overloads and default arguments of the manager's function are resolved at the call. The field
// names allBuses and busName are fixed by the macro, and a class used with it must have both.
#define SONVANE_BUS_OPERATION_ACTION(Type, operation)                                           \
    Type::~Type() = default;                                                                    \
    void Type::RestoreDefaults() { BusDefaults(allBuses, busName); }                            \
    void Type::Enter()                                                                          \
    {                                                                                           \
        ForBuses(*this, allBuses, busName, [](const std::string& name) { operation(name); });   \
    }
// One entry per operation; the classes differ in nothing else here. A new one also needs its
// registration at the end, where these seven share the field list SONVANE_ALL_BUSES.
SONVANE_BUS_OPERATION_ACTION(MuteBusAction, SonvaneManager::MuteBus)
SONVANE_BUS_OPERATION_ACTION(PauseBusAction, SonvaneManager::PauseBus)
SONVANE_BUS_OPERATION_ACTION(SoloBusAction, SonvaneManager::SoloBus)
SONVANE_BUS_OPERATION_ACTION(StopBusAction, SonvaneManager::StopBus)
SONVANE_BUS_OPERATION_ACTION(UnmuteBusAction, SonvaneManager::UnmuteBus)
SONVANE_BUS_OPERATION_ACTION(UnpauseBusAction, SonvaneManager::UnpauseBus)
SONVANE_BUS_OPERATION_ACTION(UnsoloBusAction, SonvaneManager::UnsoloBus)
#undef SONVANE_BUS_OPERATION_ACTION

// Every-frame actions: Enter applies once and finishes unless everyFrame; an application that logged
// a missing name leaves the action unfinished and is not retried by Tick.
#define SONVANE_EVERY_FRAME_STEPS(Type)                \
    void Type::Enter()                                 \
    {                                                  \
        const bool applied = Apply();                  \
        m_Repeats = applied && everyFrame;             \
        if (applied && !everyFrame)                    \
            MarkFinished();                            \
    }                                                  \
    void Type::Tick()                                  \
    {                                                  \
        if (m_Repeats)                                 \
            Apply();                                   \
    }

SetBusVolumeAction::~SetBusVolumeAction() = default;
// The default volume is 1 and not the 0 of the fades, so an untouched action leaves a bus at full
// level. It equals the fallback that Apply uses for an absent variable.
void SetBusVolumeAction::RestoreDefaults()
{
    BusDefaults(allBuses, busName);
    volume = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
// Does the all-or-named choice itself instead of calling ForBuses, because that helper marks the
// action finished, which would end an every-frame action after its first application. The result
// tells the shared steps whether there was a name to work with; false means an error was logged
// and nothing was set.
bool SetBusVolumeAction::Apply()
{
    const bool everyBus = FlagOf(allBuses);
    const std::string name = TextOf(busName);
    if (!everyBus && name.empty())
    {
        WriteError(kSonvaneBusNameNeeded);
        return false;
    }
    // Both sides of the choice are vectors of the same type, so a single loop serves them. With
    // the all-option the bus names are fetched anew in each application, so with everyFrame a bus
    // that joins the list later is picked up at the next Tick. The volume is read anew for each
    // bus too.
    for (const std::string& each : everyBus ? NamesOf(SonvaneManager::AllBusNames()) : std::vector<std::string>{name})
        SonvaneManager::SetBusVolumeLevel(each, NumberOf(volume, 1.0f));
    return true;
}
// Without everyFrame, Enter applies once and finishes, and Tick has nothing to do. With it, Enter
// applies once and each Tick applies again. The choice is fixed in m_Repeats at Enter, so
// switching everyFrame while the action runs has no effect until the next Enter. Tick ignores the
// result of Apply: if the name becomes empty during the run, an error is logged on each Tick and
// the setting resumes once a name is back.
SONVANE_EVERY_FRAME_STEPS(SetBusVolumeAction)

// Music ducking and the whole mix.

AddDuckingGroupAction::~AddDuckingGroupAction() = default;
// The manager's own fraction seeds both shares, and 0.5 is used when there is no manager, so
// resetting the action does not depend on one being present. A fraction of 0.25, for instance,
// sets the rise to start after a quarter of the clip and the ducked volume to a quarter, which
// Enter turns into a cut of about -12 dB.
void AddDuckingGroupAction::RestoreDefaults()
{
    const scripting::Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    const float fraction = manager ? manager->defaultRiseStartFraction : 0.5f;
    soundGroupName = FsmString::FromString("");
    unduckStart = FsmFloat::FromFloat(fraction);
    duckedVolume = FsmFloat::FromFloat(fraction);
    riseSeconds = FsmFloat::FromFloat(1.0f);
}
// The duckedVolume field holds a share, while the manager takes decibels, so the conversion
// belongs here and must happen once. Absent variables fall back to 0.5, 0.5 and 1 second, the same
// values as the defaults without a manager.
void AddDuckingGroupAction::Enter()
{
    // Handed over crosswise, duckedVolume as the rise start and unduckStart as the cut, the defaults
    // would make the duck a cut of +0.5 dB, the music louder while it is ducked, and start the rise at
    // the volume's share of the clip. So the rise starts after the unduck share of the clip, and the
    // ducked volume, a share of the music's, becomes the cut in decibels (one half is about -6 dB).
    SonvaneManager::AddDuckingGroup(TextOf(soundGroupName), NumberOf(unduckStart, 0.5f), DecibelsOfShare(NumberOf(duckedVolume, 0.5f)),
                                    NumberOf(riseSeconds, 1.0f));
    MarkFinished();
}

RemoveDuckingGroupAction::~RemoveDuckingGroupAction() = default;
void RemoveDuckingGroupAction::RestoreDefaults() { soundGroupName = FsmString::FromString(""); }
// The name is handed over as it stands, without the test for an empty one that the all-or-named
// actions make, and the action finishes in any case.
void RemoveDuckingGroupAction::Enter()
{
    SonvaneManager::RemoveDuckingGroup(TextOf(soundGroupName));
    MarkFinished();
}

SetDuckingAction::~SetDuckingAction() = default;
void SetDuckingAction::RestoreDefaults() { enableDucking = FsmBool::FromBool(false); }
// Without a manager this returns before MarkFinished, so the action stays unfinished and the
// ducking setting is not touched. An absent enableDucking counts as off.
void SetDuckingAction::Enter()
{
    // The instance accessor reports a missing manager.
    if (!SonvaneManager::Instance())
        return;
    SonvaneManager::SetMusicDuckingOn(FlagOf(enableDucking));
    MarkFinished();
}

// For operations on the whole mix, which take no argument. RestoreDefaults is empty because these
// actions have no fields to reset, and as there is no name that could be missing, Enter finishes
// each time.
#define SONVANE_MIX_ACTION(Type, operation) \
    Type::~Type() = default;                \
    void Type::RestoreDefaults() {}         \
    void Type::Enter()                      \
    {                                       \
        operation();                        \
        MarkFinished();                     \
    }
// Two groups of operations share the macro: the first five act on sound effects and playlists
// together, the last three on sound effects alone. Their registrations all use the empty field
// list.
SONVANE_MIX_ACTION(MuteEverythingAction, SonvaneManager::MuteAll)
SONVANE_MIX_ACTION(PauseEverythingAction, SonvaneManager::PauseAll)
SONVANE_MIX_ACTION(StopEverythingAction, SonvaneManager::StopAll)
SONVANE_MIX_ACTION(UnmuteEverythingAction, SonvaneManager::UnmuteAll)
SONVANE_MIX_ACTION(UnpauseEverythingAction, SonvaneManager::UnpauseAll)
SONVANE_MIX_ACTION(PauseSoundEffectsAction, SonvaneManager::PauseAllSoundEffects)
SONVANE_MIX_ACTION(StopSoundEffectsAction, SonvaneManager::StopAllSoundEffects)
SONVANE_MIX_ACTION(UnpauseSoundEffectsAction, SonvaneManager::UnpauseAllSoundEffects)
#undef SONVANE_MIX_ACTION

SetMasterVolumeAction::~SetMasterVolumeAction() = default;
void SetMasterVolumeAction::RestoreDefaults()
{
    volume = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
// There is no name to miss, so the result is true each time and the shared steps depend on
// everyFrame alone. An absent volume is taken as full level and not as silence.
bool SetMasterVolumeAction::Apply()
{
    SonvaneManager::SetMasterLevel(NumberOf(volume, 1.0f));
    return true;
}
SONVANE_EVERY_FRAME_STEPS(SetMasterVolumeAction)

// Sound groups.

FadeOutGroupAction::~FadeOutGroupAction() = default;
void FadeOutGroupAction::RestoreDefaults()
{
    BusDefaults(allSoundGroups, soundGroupName);
    fadeTime = FsmFloat::FromFloat(0.0f);
}
// Passes only a fade time, as the manager's operation has the end of the fade built in;
// FadeGroupAction is the one to use for another target volume. The time is read when the lambda
// runs, once for each group.
void FadeOutGroupAction::Enter()
{
    ForGroups(*this, allSoundGroups, soundGroupName,
              [this](const std::string& name) { SonvaneManager::FadeOutAllOfSoundGroup(name, NumberOf(fadeTime)); });
}

FadeGroupAction::~FadeGroupAction() = default;
void FadeGroupAction::RestoreDefaults()
{
    BusDefaults(allSoundGroups, soundGroupName);
    targetVolume = FsmFloat::FromFloat(0.0f);
    fadeTime = FsmFloat::FromFloat(0.0f);
}
void FadeGroupAction::Enter()
{
    // The target volume comes before the time in the call. Both are floats, so swapping them would
    // compile and fade to the wrong level.
    ForGroups(*this, allSoundGroups, soundGroupName, [this](const std::string& name) {
        SonvaneManager::FadeSoundGroupToVolume(name, NumberOf(targetVolume), NumberOf(fadeTime), nullptr);
    });
}

// The sound-group twin of the bus macro. It relies on the members allSoundGroups and
// soundGroupName, and pastes the operation in as a call for the same reason: the manager's
// function is then picked by its argument.
#define SONVANE_GROUP_OPERATION_ACTION(Type, operation)                                                         \
    Type::~Type() = default;                                                                                    \
    void Type::RestoreDefaults() { BusDefaults(allSoundGroups, soundGroupName); }                               \
    void Type::Enter()                                                                                          \
    {                                                                                                           \
        ForGroups(*this, allSoundGroups, soundGroupName, [](const std::string& name) { operation(name); });     \
    }
// The action names and the manager's names do not run in parallel throughout: pausing, unpausing
// and stopping go to PauseSoundGroup, UnpauseSoundGroup and StopAllOfSoundGroup, the others to
// functions named like the action.
SONVANE_GROUP_OPERATION_ACTION(MuteGroupAction, SonvaneManager::MuteGroup)
SONVANE_GROUP_OPERATION_ACTION(PauseGroupAction, SonvaneManager::PauseSoundGroup)
SONVANE_GROUP_OPERATION_ACTION(SoloGroupAction, SonvaneManager::SoloGroup)
SONVANE_GROUP_OPERATION_ACTION(UnmuteGroupAction, SonvaneManager::UnmuteGroup)
SONVANE_GROUP_OPERATION_ACTION(UnpauseGroupAction, SonvaneManager::UnpauseSoundGroup)
SONVANE_GROUP_OPERATION_ACTION(UnsoloGroupAction, SonvaneManager::UnsoloGroup)
SONVANE_GROUP_OPERATION_ACTION(StopGroupAction, SonvaneManager::StopAllOfSoundGroup)
#undef SONVANE_GROUP_OPERATION_ACTION

ToggleGroupMuteAction::~ToggleGroupMuteAction() = default;
void ToggleGroupMuteAction::RestoreDefaults() { BusDefaults(allSoundGroups, soundGroupName); }
// Each group is turned over by its own state and not brought to a common one. With the all-option,
// a muted group A and an unmuted group B end as A unmuted and B muted. A name without a group is
// skipped without a log line, and the action still finishes.
void ToggleGroupMuteAction::Enter()
{
    ForGroups(*this, allSoundGroups, soundGroupName, [](const std::string& name) {
        if (const scripting::Ref<Sonvane::SoundGroup> group = SonvaneManager::FindGroup(name))
        {
            if (group->isMuted)
                SonvaneManager::UnmuteGroup(name);
            else
                SonvaneManager::MuteGroup(name);
        }
    });
}

ToggleGroupSoloAction::~ToggleGroupSoloAction() = default;
void ToggleGroupSoloAction::RestoreDefaults() { BusDefaults(allSoundGroups, soundGroupName); }
// Works like the mute toggle, on the solo flag. The flag is looked up for each group just before
// its change, so if soloing one group altered the flag of a later one, the later one would be
// turned over from its new state.
void ToggleGroupSoloAction::Enter()
{
    ForGroups(*this, allSoundGroups, soundGroupName, [](const std::string& name) {
        if (const scripting::Ref<Sonvane::SoundGroup> group = SonvaneManager::FindGroup(name))
        {
            if (group->isSoloed)
                SonvaneManager::UnsoloGroup(name);
            else
                SonvaneManager::SoloGroup(name);
        }
    });
}

SetGroupVolumeAction::~SetGroupVolumeAction() = default;
void SetGroupVolumeAction::RestoreDefaults()
{
    BusDefaults(allSoundGroups, soundGroupName);
    volume = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
// Follows SetBusVolumeAction, with groups in place of buses: it makes the choice itself so that it
// can run repeatedly without being marked finished. Group names and volume are fetched again in
// each application.
bool SetGroupVolumeAction::Apply()
{
    const bool everyGroup = FlagOf(allSoundGroups);
    const std::string name = TextOf(soundGroupName);
    if (!everyGroup && name.empty())
    {
        WriteError(kSonvaneGroupNameNeeded);
        return false;
    }
    for (const std::string& each : everyGroup ? NamesOf(SonvaneManager::AllGroupNames()) : std::vector<std::string>{name})
        SonvaneManager::SetGroupVolume(each, NumberOf(volume, 1.0f));
    return true;
}
SONVANE_EVERY_FRAME_STEPS(SetGroupVolumeAction)

SetGroupPitchAction::~SetGroupPitchAction() = default;
// Starts with the variation option on, so a group name alone is enough to make the action usable;
// a variation name is needed only after that option is switched off.
void SetGroupPitchAction::RestoreDefaults()
{
    soundGroupName = FsmString::FromString("");
    allVariations = FsmBool::FromBool(true);
    variationName = NoneOf<FsmString>();
    pitch = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
// There is no option for all groups here, so a group name is required in each case, and the option
// only widens the choice of variations inside that group. The group is tested first, which means
// that one error is logged even when both names are missing.
bool SetGroupPitchAction::Apply()
{
    const std::string group = TextOf(soundGroupName);
    const bool all = FlagOf(allVariations);
    const std::string variation = TextOf(variationName);
    if (group.empty())
    {
        WriteError(kSonvaneGroupNameNeeded);
        return false;
    }
    if (!all && variation.empty())
    {
        WriteError(kSonvaneVariationNameNeeded);
        return false;
    }
    // Both the flag and the name are passed on, so with the option set the name still reaches the
    // manager, possibly empty. An absent pitch is taken as 1, the unchanged speed.
    SonvaneManager::SetGroupPitch(group, all, variation, NumberOf(pitch, 1.0f));
    return true;
}
SONVANE_EVERY_FRAME_STEPS(SetGroupPitchAction)

CheckGroupPlayingAction::~CheckGroupPlayingAction() = default;
// Raises exactly one of two events when the group is known. An empty name or an unknown group ends
// Enter without an event, a log line or MarkFinished. The state is sampled once: a group that
// falls silent later raises nothing more from here.
void CheckGroupPlayingAction::Enter()
{
    const std::string name = TextOf(soundGroupName);
    if (name.empty())
        return;
    const scripting::Ref<Sonvane::SoundGroupRuntimeInfo> info = SonvaneManager::FindGroupRuntimeInfo(name);
    if (!info || !info->group)
        return;
    // Each answer has its own event.
    RaiseInMachine(*this, info->group->ActiveVoices() > 0 ? playingEvent.Get() : notPlayingEvent.Get());
    MarkFinished();
}

StopTransformSoundsAction::~StopTransformSoundsAction() = default;
void StopTransformSoundsAction::RestoreDefaults()
{
    gameObject = scripting::MakeRef<FsmOwnerOrObject>();
    BusDefaults(allSoundGroups, soundGroupName);
}
// The name is checked before the target, so a missing name is reported even if there is no object
// either. Without a target nothing is stopped, yet the action finishes; only the missing name
// keeps it unfinished.
void StopTransformSoundsAction::Enter()
{
    const bool all = FlagOf(allSoundGroups);
    const std::string name = TextOf(soundGroupName);
    if (!all && name.empty())
    {
        WriteError(kSonvaneGroupNameNeeded);
        return;
    }
    if (const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get()))
    {
        if (all)
            SonvaneManager::StopTransformSounds(target->get_transform());
        else
            SonvaneManager::StopGroupOfTransform(target->get_transform(), name);
    }
    MarkFinished();
}

GetVariationPropertiesAction::~GetVariationPropertiesAction() = default;
void GetVariationPropertiesAction::RestoreDefaults()
{
    soundGroupName = FsmString::FromString("");
    variationName = FsmString::FromString("");
    variationPitchOut = nullptr;
    variationVolumeOut = nullptr;
}
// Looks a variation up by the name of the object that carries its audio source, since the entries
// are searched through their sources. Four different failures are told apart in the log: no group
// name, no variation name, no list for the group, and no match in the list. Each leaves the
// outputs as they were and the action unfinished.
void GetVariationPropertiesAction::Enter()
{
    const std::string group = TextOf(soundGroupName);
    const std::string variation = TextOf(variationName);
    if (group.empty())
    {
        WriteError(kSonvaneGroupNameNeeded);
        return;
    }
    if (variation.empty())
    {
        WriteError(kSonvaneVariationNameNeeded);
        return;
    }
    const scripting::Ref<Sonvane::VariationSourceInfoList> entries = SonvaneManager::VariationsOfGroup(group, false);
    if (!entries)
    {
        WriteError(kSonvaneNoVariationsInGroup + group);
        return;
    }
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        const scripting::Ref<QuarnEngine::AudioSource>& source = (*entries)[i]->source;
        // The source is tested before its object's name is read, and the short-circuit of the
        // condition keeps that order. Entries without a usable source are skipped and do not end
        // the search.
        if (!QuarnEngine::Object::OperatorBool(source) || source->get_gameObject()->get_name() != variation)
            continue;
        // The first match ends the search, so if two variations share a name the earlier one in
        // the list supplies the values.
        WriteOutput(variationPitchOut, source->get_pitch());
        WriteOutput(variationVolumeOut, source->get_volume());
        MarkFinished();
        return;
    }
    // Reached when the loop ran out without a match, also for an empty list. The message names
    // both the variation and the group, because the same variation name may occur in several
    // groups.
    WriteError(kSonvaneNoVariationNamed + variation + " (sound group " + group + ")");
}

// Playing.

PlaySoundAction::~PlaySoundAction() = default;
void PlaySoundAction::RestoreDefaults()
{
    gameObject = nullptr;
    soundGroupName = FsmString::FromString("");
    variationName = FsmString::FromString("");
    volume = FsmFloat::FromFloat(1.0f);
    delaySeconds = FsmFloat::FromFloat(0.0f);
    positionOption1 = FsmBool::FromBool(true);
    positionOption2 = FsmBool::FromBool(false);
    useFixedPitch = FsmBool::FromBool(false);
    fixedPitch = FsmFloat::FromFloat(1.0f);
}
void PlaySoundAction::Enter()
{
    // A live target is required although it is not passed to the manager below. Without one, Enter
    // returns before MarkFinished and plays nothing.
    if (!IsLiveObject(ResolveTarget(*this, gameObject.Get())))
        return;
    // Either position option leaves the sound unplayed: what they place is not settled.
    if (!FlagOf(positionOption1) && !FlagOf(positionOption2))
    {
        // The pitch is handed over as an optional: empty when no fixed pitch is wanted, which is
        // different from passing 1. With useFixedPitch on and no fixedPitch variable, the value is
        // 1.
        const std::optional<float> pitch = FlagOf(useFixedPitch) ? std::optional<float>(NumberOf(fixedPitch, 1.0f)) : std::nullopt;
        SonvaneManager::PlaySound(TextOf(soundGroupName), NumberOf(volume, 1.0f), pitch, NumberOf(delaySeconds), TextOf(variationName));
    }
    MarkFinished();
}

PlaySoundAndWaitAction::~PlaySoundAndWaitAction() = default;
// Resets only the volume and the event. The other fields keep what they held, and Enter covers
// absent ones with a pitch of 1 and a delay of 0.
void PlaySoundAndWaitAction::RestoreDefaults()
{
    volume = FsmFloat::FromFloat(1.0f);
    finishedEvent = nullptr;
}
// Starts the sound and keeps the result for Tick, which does the waiting. When the manager returns
// no result there is nothing to wait for, so the action finishes at once and finishedEvent is not
// raised. The pitch here is a plain number, 1 when absent, unlike the optional one of
// PlaySoundAction.
void PlaySoundAndWaitAction::Enter()
{
    playResult = SonvaneManager::PlaySoundWithResult(TextOf(soundGroupName), NumberOf(volume, 1.0f), NumberOf(fixedPitch, 1.0f), NumberOf(delaySeconds),
                                                     TextOf(variationName));
    if (!playResult)
        MarkFinished();
}
void PlaySoundAndWaitAction::Tick()
{
    if (!playResult)
    {
        MarkFinished();
        return;
    }
    if (FsmNamedEvent::IsNullOrEmpty(finishedEvent.Get()))
        return;
    // This refers to a member of the object behind playResult, so it must not be used once
    // playResult has been cleared. A variation that is missing or no longer usable counts as
    // having stopped, which keeps the action from waiting for a sound that is gone.
    const scripting::Ref<Sonvane::SoundGroupVariation>& variation = playResult->playingVariation;
    if (QuarnEngine::Object::OperatorBool(variation) && variation->IsPlaying())
        return;
    // Cleared before the event is raised, so whatever the event sets off finds no old result in
    // this action, and a further Tick cannot raise the event a second time.
    playResult = nullptr;
    RaiseInMachine(*this, finishedEvent.Get());
    MarkFinished();
}

FireCustomEventAction::~FireCustomEventAction() = default;
void FireCustomEventAction::RestoreDefaults()
{
    customEventName = FsmString::FromString("");
    origin = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
}
// An absent origin becomes a default Vector3. The event name is passed without a test for an empty
// one, and the action finishes in the same step.
void FireCustomEventAction::Enter()
{
    SonvaneManager::FireCustomEvent(TextOf(customEventName), origin ? origin->ReadValue() : QuarnEngine::Vector3(), true);
    MarkFinished();
}

// Playlists.

PlayPlaylistClipAction::~PlayPlaylistClipAction() = default;
void PlayPlaylistClipAction::RestoreDefaults()
{
    playlistControllerName = FsmString::FromString("");
    clipName = FsmString::FromString("");
}
// Chooses between two overloads: with no controller name the manager gets only the clip name,
// otherwise the controller comes first and the clip second. Both arguments are strings, so
// exchanging them would still compile.
void PlayPlaylistClipAction::Enter()
{
    const std::string controller = TextOf(playlistControllerName);
    if (controller.empty())
        SonvaneManager::PlayPlaylistClipByName(TextOf(clipName));
    else
        SonvaneManager::PlayPlaylistClipByName(controller, TextOf(clipName));
    MarkFinished();
}

// The same function name can be given for nameless and named, because each is pasted in as a call
// and the arguments pick the overload. The last argument is different: it is converted to a
// std::function, so it has to be nullptr or a function that is not overloaded and can be called
// without arguments.
#define SONVANE_PLAYLIST_ACTION(Type, nameless, named, everyController)                                                     \
    Type::~Type() = default;                                                                                                \
    void Type::RestoreDefaults() { BusDefaults(allPlaylistControllers, playlistControllerName); }                           \
    void Type::Enter()                                                                                                      \
    {                                                                                                                       \
        ForControllers(*this, allPlaylistControllers, playlistControllerName, [] { nameless(); },                          \
                       [](const std::string& name) { named(name); }, everyController);                                     \
    }
// The three mute actions pass an all-controllers form of the manager; the others pass nullptr, so
// their all-option calls the named form once for each controller name collected.
SONVANE_PLAYLIST_ACTION(NextPlaylistClipAction, SonvaneManager::PlayNextPlaylistClip, SonvaneManager::PlayNextPlaylistClip, nullptr)
SONVANE_PLAYLIST_ACTION(RandomPlaylistClipAction, SonvaneManager::PlayRandomPlaylistClip, SonvaneManager::PlayRandomPlaylistClip, nullptr)
SONVANE_PLAYLIST_ACTION(MutePlaylistAction, SonvaneManager::MutePlaylist, SonvaneManager::MutePlaylist, SonvaneManager::MuteAllPlaylists)
SONVANE_PLAYLIST_ACTION(UnmutePlaylistAction, SonvaneManager::UnmutePlaylist, SonvaneManager::UnmutePlaylist, SonvaneManager::UnmuteAllPlaylists)
SONVANE_PLAYLIST_ACTION(TogglePlaylistMuteAction, SonvaneManager::ToggleMutePlaylist, SonvaneManager::ToggleMutePlaylist,
                        SonvaneManager::ToggleMuteAllPlaylists)
SONVANE_PLAYLIST_ACTION(PausePlaylistAction, SonvaneManager::PausePlaylist, SonvaneManager::PausePlaylist, nullptr)
SONVANE_PLAYLIST_ACTION(UnpausePlaylistAction, SonvaneManager::UnpausePlaylist, SonvaneManager::UnpausePlaylist, nullptr)
SONVANE_PLAYLIST_ACTION(StopPlaylistAction, SonvaneManager::StopPlaylist, SonvaneManager::StopPlaylist, nullptr)
#undef SONVANE_PLAYLIST_ACTION

FadePlaylistAction::~FadePlaylistAction() = default;
void FadePlaylistAction::RestoreDefaults()
{
    BusDefaults(allPlaylistControllers, playlistControllerName);
    targetVolume = FsmFloat::FromFloat(0.0f);
    fadeTime = FsmFloat::FromFloat(0.0f);
}
// No all-controllers form is passed, so the all-option fades the controllers one after another by
// name. The nameless overload takes volume and time, the named one takes the name in front of
// them. Both lambdas capture this and run before ForControllers returns.
void FadePlaylistAction::Enter()
{
    ForControllers(
        *this, allPlaylistControllers, playlistControllerName,
        [this] { SonvaneManager::FadePlaylistToVolume(NumberOf(targetVolume), NumberOf(fadeTime)); },
        [this](const std::string& name) { SonvaneManager::FadePlaylistToVolume(name, NumberOf(targetVolume), NumberOf(fadeTime)); });
}

StartPlaylistAction::~StartPlaylistAction() = default;
void StartPlaylistAction::RestoreDefaults()
{
    playlistControllerName = FsmString::FromString("");
    playlistName = FsmString::FromString("");
}
// As in PlayPlaylistClipAction, the controller name decides which overload is called, and it comes
// before the playlist name when both are passed.
void StartPlaylistAction::Enter()
{
    const std::string controller = TextOf(playlistControllerName);
    if (controller.empty())
        SonvaneManager::StartPlaylist(TextOf(playlistName));
    else
        SonvaneManager::StartPlaylist(controller, TextOf(playlistName));
    MarkFinished();
}

SetPlaylistMasterVolumeAction::~SetPlaylistMasterVolumeAction() = default;
// The default is 0 here, while the master, bus and group volumes start at 1. An absent variable
// falls back to 0 in Apply as well, so the volume has to be filled in for the music to be heard.
void SetPlaylistMasterVolumeAction::RestoreDefaults()
{
    volume = FsmFloat::FromFloat(0.0f);
    everyFrame = false;
}
// Returns true each time, as no name is involved. Without everyFrame the shared steps therefore
// finish it in Enter, and with it the volume is read and set again on each Tick.
bool SetPlaylistMasterVolumeAction::Apply()
{
    SonvaneManager::SetMusicMasterVolume(NumberOf(volume));
    return true;
}
SONVANE_EVERY_FRAME_STEPS(SetPlaylistMasterVolumeAction)
#undef SONVANE_EVERY_FRAME_STEPS

GetPlaylistPropertiesAction::~GetPlaylistPropertiesAction() = default;
void GetPlaylistPropertiesAction::RestoreDefaults()
{
    playlistControllerName = FsmString::FromString("");
    playlistVolumeOut = FsmFloat::FromFloat(0.0f);
    clipPitchOut = FsmFloat::FromFloat(0.0f);
    clipVolumeOut = FsmFloat::FromFloat(0.0f);
}
void GetPlaylistPropertiesAction::Enter()
{
    const std::string name = TextOf(playlistControllerName);
    // An empty name is accepted as long as it is not ambiguous: with two controllers listed an
    // error asks for a name, with one the lookup below takes the single controller. This has to
    // precede the lookup, which would otherwise treat an empty name as a request for the single
    // controller.
    if (name.empty() && PlaylistController::Instances().size() > 1)
    {
        WriteError(kSonvaneControllerNameNeeded);
        return;
    }
    const scripting::Ref<PlaylistController> controller = FindController(name);
    if (!controller)
    {
        WriteError(kSonvaneNoControllerNamed + name);
        return;
    }
    const scripting::Ref<QuarnEngine::AudioSource> source = controller->ActiveSource();
    // Asked once and used for both clip values, so pitch and volume come either both from the
    // source or both from the substitute.
    const bool hasSource = QuarnEngine::Object::OperatorBool(source);
    WriteOutput(playlistVolumeOut, controller->ControllerVolume());
    // Without an active source, zeros are written instead of skipping the outputs, so the
    // machine's variables do not keep values from an earlier clip. The controller's volume does
    // not depend on the source and is written either way.
    WriteOutput(clipPitchOut, hasSource ? source->get_pitch() : 0.0f);
    WriteOutput(clipVolumeOut, hasSource ? source->get_volume() : 0.0f);
    MarkFinished();
}

GetPlaylistClipNameAction::~GetPlaylistClipNameAction() = default;
void GetPlaylistClipNameAction::RestoreDefaults()
{
    playlistControllerName = FsmString::FromString("");
    clipNameOut = FsmString::FromString("");
}
// Makes no test for several controllers, unlike GetPlaylistPropertiesAction; an empty name goes
// straight to the single-controller lookup. If no controller is found, the action stays unfinished
// and logs nothing itself.
void GetPlaylistClipNameAction::Enter()
{
    const scripting::Ref<PlaylistController> controller = FindController(TextOf(playlistControllerName));
    if (!controller)
        return;
    const scripting::Ref<QuarnEngine::AudioClip> clip = controller->ActiveClip();
    // No active clip is an answer too: empty text is written, which replaces the name of the clip
    // that played before, and the action finishes.
    WriteOutput(clipNameOut, QuarnEngine::Object::OperatorBool(clip) ? clip->get_name() : std::string());
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// Gives each registered class the same base, category and library, so only the type, the field
// list and the tooltip vary. It stands outside the namespace and spells the type out in full. The
// registered name is made from the C++ class name by #Type, so renaming a class changes the name
// it is registered under.
#define SONVANE_REGISTER_ACTION(Type, FIELDS, tooltip)                                                                    \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        using namespace Quarn::StateMachine;                                                                              \
        c.Base<FsmAction>();                                                                                              \
        c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Audio);                                                      \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                        \
    }
// Each action defined above has one entry here, and a new one needs its own. Actions with the same
// fields share one list, for instance SONVANE_ALL_GROUPS, so a field added to such a list reaches
// all the classes registered with it, and their RestoreDefaults has to be brought into line.
SONVANE_REGISTER_ACTION(FadeBusAction, FADE_BUS_ACTION_FIELDS, "Fade a Bus in Sonvane to a specific volume over X seconds.")
SONVANE_REGISTER_ACTION(GetBusPropertiesAction, GET_BUS_PROPERTIES_ACTION_FIELDS, "Get properties of a Bus in Sonvane.")
SONVANE_REGISTER_ACTION(MuteBusAction, SONVANE_ALL_BUSES, "Mute all Audio in a Bus in Sonvane")
SONVANE_REGISTER_ACTION(PauseBusAction, SONVANE_ALL_BUSES, "Pause all Audio in a Bus in Sonvane")
SONVANE_REGISTER_ACTION(SetBusVolumeAction, SET_BUS_VOLUME_ACTION_FIELDS, "Set a single bus volume level in Sonvane")
SONVANE_REGISTER_ACTION(SoloBusAction, SONVANE_ALL_BUSES, "Solo all Audio in a Bus in Sonvane")
SONVANE_REGISTER_ACTION(StopBusAction, SONVANE_ALL_BUSES, "Stop all Audio in a Bus in Sonvane")
SONVANE_REGISTER_ACTION(UnmuteBusAction, SONVANE_ALL_BUSES, "Unmute all Audio in a Bus in Sonvane")
SONVANE_REGISTER_ACTION(UnpauseBusAction, SONVANE_ALL_BUSES, "Unpause all Audio in a Bus in Sonvane")
SONVANE_REGISTER_ACTION(UnsoloBusAction, SONVANE_ALL_BUSES, "Unsolo all Audio in a Bus in Sonvane")
SONVANE_REGISTER_ACTION(AddDuckingGroupAction, ADD_DUCKING_GROUP_ACTION_FIELDS,
                        "Add a Sound Group in Sonvane to the list of sounds that cause music ducking.")
SONVANE_REGISTER_ACTION(RemoveDuckingGroupAction, SONVANE_GROUP_NAME,
                        "Remove a Sound Group in Sonvane from the list of sounds that cause music ducking.")
SONVANE_REGISTER_ACTION(SetDuckingAction, SET_DUCKING_ACTION_FIELDS, "Turn music ducking on or off in Sonvane.")
SONVANE_REGISTER_ACTION(MuteEverythingAction, SONVANE_NO_FIELDS, "Mute all sound effects and Playlists in Sonvane.")
SONVANE_REGISTER_ACTION(PauseEverythingAction, SONVANE_NO_FIELDS, "Pause all sound effects and Playlists in Sonvane.")
SONVANE_REGISTER_ACTION(StopEverythingAction, SONVANE_NO_FIELDS, "Stop all sound effects and Playlists in Sonvane.")
SONVANE_REGISTER_ACTION(UnmuteEverythingAction, SONVANE_NO_FIELDS, "Unmute all sound effects and Playlists in Sonvane.")
SONVANE_REGISTER_ACTION(UnpauseEverythingAction, SONVANE_NO_FIELDS, "Unpause all sound effects and Playlists in Sonvane.")
SONVANE_REGISTER_ACTION(PauseSoundEffectsAction, SONVANE_NO_FIELDS, "Pause all sound effects in Sonvane. Does not include Playlists.")
SONVANE_REGISTER_ACTION(StopSoundEffectsAction, SONVANE_NO_FIELDS, "Stop all sound effects in Sonvane. Does not include Playlists.")
SONVANE_REGISTER_ACTION(UnpauseSoundEffectsAction, SONVANE_NO_FIELDS, "Unpause all sound effects in Sonvane. Does not include Playlists.")
SONVANE_REGISTER_ACTION(SetMasterVolumeAction, SET_MASTER_VOLUME_ACTION_FIELDS, "Set master volume level in Sonvane")
SONVANE_REGISTER_ACTION(FadeOutGroupAction, FADE_OUT_GROUP_ACTION_FIELDS, "Fade all of a Sound Group in Sonvane to zero volume over X seconds")
SONVANE_REGISTER_ACTION(FadeGroupAction, FADE_GROUP_ACTION_FIELDS, "Fade a Sound Group in Sonvane to a specific volume over X seconds.")
SONVANE_REGISTER_ACTION(MuteGroupAction, SONVANE_ALL_GROUPS, "Mute a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(PauseGroupAction, SONVANE_ALL_GROUPS, "Pause all Audio in a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(SoloGroupAction, SONVANE_ALL_GROUPS, "Solo a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(UnmuteGroupAction, SONVANE_ALL_GROUPS, "Unmute a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(UnpauseGroupAction, SONVANE_ALL_GROUPS, "Unpause all Audio in a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(UnsoloGroupAction, SONVANE_ALL_GROUPS, "Unsolo a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(StopGroupAction, SONVANE_ALL_GROUPS, "Stop all of a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(ToggleGroupMuteAction, SONVANE_ALL_GROUPS, "Toggle the mute button of a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(ToggleGroupSoloAction, SONVANE_ALL_GROUPS, "Toggle the solo button of a Sound Group in Sonvane")
SONVANE_REGISTER_ACTION(SetGroupVolumeAction, SET_GROUP_VOLUME_ACTION_FIELDS, "Set a single Sound Group volume level in Sonvane")
SONVANE_REGISTER_ACTION(SetGroupPitchAction, SET_GROUP_PITCH_ACTION_FIELDS, "Set a single Sound Group's pitch in Sonvane")
SONVANE_REGISTER_ACTION(CheckGroupPlayingAction, CHECK_GROUP_PLAYING_ACTION_FIELDS,
                        "Check if a Sonvane Sound Group is playing, then fire events depending on that")
SONVANE_REGISTER_ACTION(StopTransformSoundsAction, STOP_TRANSFORM_SOUNDS_ACTION_FIELDS, "Stop sounds made by a Transform in Sonvane")
SONVANE_REGISTER_ACTION(GetVariationPropertiesAction, GET_VARIATION_PROPERTIES_ACTION_FIELDS, "Get properties of a Sound Group Variation in Sonvane.")
SONVANE_REGISTER_ACTION(PlaySoundAction, PLAY_SOUND_ACTION_FIELDS, "Play a Sound in Sonvane")
SONVANE_REGISTER_ACTION(PlaySoundAndWaitAction, PLAY_SOUND_AND_WAIT_ACTION_FIELDS,
                        "Play a Sound in Sonvane and wait till sound is finished, then fire events")
SONVANE_REGISTER_ACTION(FireCustomEventAction, FIRE_CUSTOM_EVENT_ACTION_FIELDS, "Fire a Custom Event in Sonvane")
SONVANE_REGISTER_ACTION(PlayPlaylistClipAction, PLAY_PLAYLIST_CLIP_ACTION_FIELDS, "Play a clip in the current Playlist by name in Sonvane")
SONVANE_REGISTER_ACTION(NextPlaylistClipAction, SONVANE_CONTROLLERS_A, "Play the next clip in a Playlist in Sonvane")
SONVANE_REGISTER_ACTION(RandomPlaylistClipAction, SONVANE_CONTROLLERS_A, "Play a random clip in a Playlist in Sonvane")
SONVANE_REGISTER_ACTION(FadePlaylistAction, FADE_PLAYLIST_ACTION_FIELDS, "Fade the Playlist volume in Sonvane to a specific volume over X seconds.")
SONVANE_REGISTER_ACTION(MutePlaylistAction, SONVANE_CONTROLLERS_A, "Mute a Playlist in Sonvane")
SONVANE_REGISTER_ACTION(UnmutePlaylistAction, SONVANE_CONTROLLERS_A, "Unmute a Playlist in Sonvane")
SONVANE_REGISTER_ACTION(TogglePlaylistMuteAction, SONVANE_CONTROLLERS_A, "Toggle mute on a Playlist in Sonvane")
SONVANE_REGISTER_ACTION(PausePlaylistAction, SONVANE_CONTROLLERS_A, "Pause a Playlist in Sonvane")
SONVANE_REGISTER_ACTION(UnpausePlaylistAction, SONVANE_CONTROLLERS_A, "Unpause a Playlist in Sonvane")
SONVANE_REGISTER_ACTION(StopPlaylistAction, SONVANE_CONTROLLERS_A, "Stop current Playlist in Sonvane")
SONVANE_REGISTER_ACTION(StartPlaylistAction, START_PLAYLIST_ACTION_FIELDS, "Start a Playlist by name in Sonvane")
SONVANE_REGISTER_ACTION(SetPlaylistMasterVolumeAction, SET_PLAYLIST_MASTER_VOLUME_ACTION_FIELDS,
                        "Set the Playlist Master volume in Sonvane to a specific volume.")
SONVANE_REGISTER_ACTION(GetPlaylistPropertiesAction, GET_PLAYLIST_PROPERTIES_ACTION_FIELDS, "Get properties of a Playlist Controller in Sonvane.")
SONVANE_REGISTER_ACTION(GetPlaylistClipNameAction, GET_PLAYLIST_CLIP_NAME_ACTION_FIELDS,
                        "Get the name of the currently playing Audio Clip in a Playlist in Sonvane")
#undef SONVANE_REGISTER_ACTION
