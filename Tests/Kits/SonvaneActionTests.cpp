// The audio manager kit's state actions in machines on the headless player over the scripted audio:
// the all-or-named shape and its missing-name errors, property getters writing bound outputs,
// every-frame setters, toggles, the wait for a sound's end, group-playing events and music ducking.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Sonvane/KitRecords.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"
#include "Scripts/StateMachine/Actions/Sonvane/SonvaneActions.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "SonvaneTestSupport.h"
#include "Tests/Support/FsmMachineBuilder.h"

namespace sonvanetest
{
namespace
{
using namespace Quarn::StateMachine;
using namespace Quarn::StateMachine::Actions;
using namespace Sonvane;

// Runs each action in a small machine of its own against the manager of the scripted audio scene.
// The name of the state a machine ends in tells the outcome: "Act" means the action did not
// finish, any other state shows which event was sent.
class SonvaneActions : public SonvaneSceneTest
{
protected:
    void TearDown() override
    {
        // Takes a copy of the component list, so that disabling components cannot disturb the loop
        // over it. Components already destroyed convert to false and are skipped; the rest are
        // switched off before the base class takes the scene down.
        const std::vector<Ref<PlovanFSM>> components = PlovanFSM::AllComponents()->Items();
        for (const Ref<PlovanFSM>& component : components)
            if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
                component->set_enabled(false);
        SonvaneSceneTest::TearDown();
        // Logging is a global switch, so it is left on for whatever runs next.
        FsmDebugLog::SetLoggingEnabled(true);
    }

    // Creates an action and fills in its default values, so a test sets only the fields it is
    // about. Some checks rest on these defaults, such as the unduck start of 0.5 in the ducking
    // test.
    template<class A>
    static Ref<A> Fresh()
    {
        Ref<A> action = scripting::MakeRef<A>();
        action->RestoreDefaults();
        return action;
    }
    // The action alone in state "Act", started at once; FINISHED leads to "Done", PLAYING, SILENT and
    // ENDED to states of those names.
    Ref<FsmInstance> Run(const Ref<FsmAction>& action)
    {
        // The target states hold no actions and no transitions, so a machine that gets there
        // stays, and its state name can be read at any later time.
        Ref<FsmInstance> machine = fsmtest::MakeMachine(
            "M", {{"Act", {action}, {{"FINISHED", "Done"}, {"PLAYING", "Playing"}, {"SILENT", "Silent"}, {"ENDED", "Ended"}}},
                  {"Done", {}, {}},
                  {"Playing", {}, {}},
                  {"Silent", {}, {}},
                  {"Ended", {}, {}}});
        Ref<PlovanFSM> component = QuarnEngine::GameObject::New("Host")->AddComponent<PlovanFSM>();
        component->SetMachine(machine);
        machine->Init(component.Get());
        // Logging has to be on before the machine starts, because an action may report its error
        // while its state is being entered and Errors reads only what was logged. Start enters
        // "Act", so an action that finishes on entry has already moved the machine to "Done" when
        // Run returns; many tests therefore check the state without running a frame.
        FsmDebugLog::SetLoggingEnabled(true);
        machine->OnEnable();
        machine->Start();
        return machine;
    }
    // Collects the error texts of one machine in the order they were logged. A machine without a
    // log gives an empty list, the same as one without errors.
    static std::vector<std::string> Errors(FsmInstance* machine)
    {
        std::vector<std::string> lines;
        if (FsmDebugLog* log = FsmDebugLog::GetLogFor(machine))
            for (const Ref<FsmDebugLogEntry>& entry : log->GetEntries()->Items())
                if (entry->GetKind() == FsmLogEntryKind::Error)
                {
                    // Without the "<action class>: " each line starts with.
                    const std::string& text = entry->GetText();
                    // Cuts after the first ": " only, so a colon further on in the message is
                    // kept. A line without one is returned whole.
                    const size_t colon = text.find(": ");
                    lines.push_back(colon == std::string::npos ? text : text.substr(colon + 2));
                }
        return lines;
    }
    static std::string StateOf(const Ref<FsmInstance>& machine) { return machine->GetCurrentStateName(); }
    template<class V>
    static Ref<V> Bound(const std::string& name)
    {
        // An output marked as a named variable, the form in which the getters are given their
        // outputs. It is not added to any machine; the test keeps the reference through the action
        // and reads the result from the same object.
        Ref<V> variable = scripting::MakeRef<V>();
        variable->SetUseVariable(true);
        variable->SetName(name);
        return variable;
    }
    static Ref<FsmNamedEvent> EventNamed(const std::string& name)
    {
        // The name must be one of the events Run wires to a state, since an event with no
        // transition would leave the machine in "Act" and look like an unfinished action.
        return FsmNamedEvent::GetOrCreate(name);
    }
    // A manager with the groups (each of one 2-second variation) on the buses, group i on bus i + 1.
    void ManagerWithBuses(const std::vector<std::string>& groups, const std::vector<std::string>& buses)
    {
        std::vector<std::pair<std::string, std::vector<VariationSpec>>> specs;
        for (const std::string& group : groups)
            specs.push_back({group, {VariationSpec(group + "Voice", 2.0f)}});
        ManagerWith(
            specs,
            [&](SonvaneManager& manager) {
                // Buses join the list in the order given, and the numbers assigned to the groups
                // below count on that order.
                for (const std::string& bus : buses)
                    manager.buses->Add(scripting::MakeRef<SoundBus>(bus));
            },
            [&](const std::string& name, SoundGroup& group) {
                // The group at index i gets bus number i + 2: with Shots and Steps on Weapons and
                // Feet, Shots gets 2 and Steps gets 3. Groups beyond the last bus keep the number
                // they had.
                for (size_t i = 0; i < groups.size() && i < buses.size(); ++i)
                    if (groups[i] == name)
                        group.busNumber = static_cast<int32_t>(i) + 2;
            });
    }
    Ref<Playlist> OneSongPlaylist(const std::string& name)
    {
        // The song is 20 seconds long, far more than the few frames these tests run, so it does
        // not end during a check. It is named after its playlist, "Day" giving "DaySong", which
        // shows which playlist a getter read.
        Ref<Playlist> playlist = scripting::MakeRef<Playlist>();
        playlist->playlistName = name;
        Ref<PlaylistClip> song = scripting::MakeRef<PlaylistClip>();
        song->clip = Clip(20.0f);
        song->clip->set_name(name + "Song");
        playlist->clips->Add(song);
        return playlist;
    }
};

TEST_F(SonvaneActions, TheAllOrNamedShapeFinishesOrLogsAMissingNameAndWaits)
{
    ManagerWith({});
    // No buses at all: the all-option has nothing to do and finishes.
    Ref<FadeBusAction> everyBus = Fresh<FadeBusAction>();
    everyBus->allBuses = FsmBool::FromBool(true);
    Ref<FsmInstance> machine = Run(everyBus);
    EXPECT_EQ(StateOf(machine), "Done");
    EXPECT_TRUE(Errors(machine.Get()).empty());

    // Each row leaves out one required name and gives the error that must follow. The bus, group
    // and variation names have separate messages, so a row also fails when the wrong name is asked
    // for.
    const struct
    {
        const char* what;
        Ref<FsmAction> action;
        const char* error;
    } cases[] = {
        {"a bus action without a name", Fresh<FadeBusAction>(), kSonvaneBusNameNeeded},
        {"a group action without a name", Fresh<MuteGroupAction>(), kSonvaneGroupNameNeeded},
        {"a bus getter without a name", Fresh<GetBusPropertiesAction>(), kSonvaneBusNameNeeded},
        {"a group pitch for one variation without its name",
         [] {
             Ref<SetGroupPitchAction> pitch = Fresh<SetGroupPitchAction>();
             pitch->soundGroupName = FsmString::FromString("Any");
             pitch->allVariations = FsmBool::FromBool(false);
             // With everyFrame set, the action would have a reason to run again in the next
             // frames. That makes the check for a single error meaningful: after the first failure
             // it must not try again.
             pitch->everyFrame = true;
             return Ref<FsmAction>(pitch);
         }(),
         kSonvaneVariationNameNeeded},
        {"a bus volume every frame without a name",
         [] {
             Ref<SetBusVolumeAction> volume = Fresh<SetBusVolumeAction>();
             volume->everyFrame = true;
             return Ref<FsmAction>(volume);
         }(),
         kSonvaneBusNameNeeded},
    };
    for (const auto& c : cases)
    {
        // The expectation comes before Run because the error is logged while the machine starts,
        // inside that call.
        harness.Log().ExpectError(c.error);
        Ref<FsmInstance> waiting = Run(c.action);
        Frames(3);
        EXPECT_EQ(StateOf(waiting), "Act") << c.what;
        EXPECT_EQ(Errors(waiting.Get()), std::vector<std::string>{c.error}) << c.what << ": one error, not retried each frame";
    }
}

TEST_F(SonvaneActions, BusActionsReachEveryBusOrTheNamedOneAndTheGetterWritesItsOutputs)
{
    ManagerWithBuses({"Shots", "Steps"}, {"Weapons", "Feet"});
    // Both voices last 2 seconds and are only two frames old when the stop comes, so their silence
    // afterwards is the work of the action and not the natural end of the sounds.
    SonvaneManager::PlaySound("Shots");
    SonvaneManager::PlaySound("Steps");
    Frames(2);

    Ref<StopBusAction> stop = Fresh<StopBusAction>();
    stop->allBuses = FsmBool::FromBool(true);
    EXPECT_EQ(StateOf(Run(stop)), "Done");
    Frames(1);
    EXPECT_TRUE(PlayingVariations("Shots").empty());
    EXPECT_TRUE(PlayingVariations("Steps").empty());

    // Solo goes to one bus and mute to the other, so the getter has to give opposite answers for
    // the two names. Mixing up the buses or the two outputs would show.
    Ref<SoloBusAction> solo = Fresh<SoloBusAction>();
    solo->busName = FsmString::FromString("Feet");
    Run(solo);
    Ref<MuteBusAction> mute = Fresh<MuteBusAction>();
    mute->busName = FsmString::FromString("Weapons");
    Run(mute);

    const struct
    {
        const char* bus;
        bool soloed;
        bool muted;
    } cases[] = {{"Feet", true, false}, {"Weapons", false, true}};
    for (const auto& c : cases)
    {
        Ref<GetBusPropertiesAction> get = Fresh<GetBusPropertiesAction>();
        get->busName = FsmString::FromString(c.bus);
        get->busSoloedOut = Bound<FsmBool>("soloed");
        get->busMutedOut = Bound<FsmBool>("muted");
        get->busVolumeOut = Bound<FsmFloat>("volume");
        get->voiceLimitOut = Bound<FsmInteger>("limit");
        // The outputs start at the opposite of the expected answer, so a getter that writes
        // nothing, or writes only true, cannot pass.
        get->busSoloedOut->WriteValue(!c.soloed);
        get->busMutedOut->WriteValue(!c.muted);
        EXPECT_EQ(StateOf(Run(get)), "Done") << c.bus;
        EXPECT_EQ(get->busSoloedOut->ReadValue(), c.soloed) << c.bus;
        EXPECT_EQ(get->busMutedOut->ReadValue(), c.muted) << c.bus;
        // No action here touched volume or voice limit, so these are the values of a bus made with
        // just a name: full volume and a limit of -1.
        EXPECT_FLOAT_EQ(get->busVolumeOut->ReadValue(), 1.0f) << c.bus;
        EXPECT_EQ(get->voiceLimitOut->ReadValue(), -1) << c.bus;
    }

    Ref<GetBusPropertiesAction> unknown = Fresh<GetBusPropertiesAction>();
    unknown->busName = FsmString::FromString("Nowhere");
    harness.Log().ExpectError(kSonvaneNoBusNamed);
    Ref<FsmInstance> machine = Run(unknown);
    EXPECT_EQ(StateOf(machine), "Act");
    // A name that matches no bus is a different error from a missing name. The text ends with the
    // name asked for, and the action stays unfinished here too.
    EXPECT_EQ(Errors(machine.Get()), std::vector<std::string>{std::string(kSonvaneNoBusNamed) + "Nowhere"});
}

TEST_F(SonvaneActions, EveryFrameSettersFollowTheirVariableUntilTheStateIsLeft)
{
    ManagerWithBuses({"Shots"}, {"Weapons"});
    // The test and the action hold the same variable object. Writing to it from outside is what
    // the action must notice in the following frame.
    Ref<FsmFloat> level = FsmFloat::FromFloat(0.8f);
    Ref<SetBusVolumeAction> busVolume = Fresh<SetBusVolumeAction>();
    busVolume->busName = FsmString::FromString("Weapons");
    busVolume->volume = level;
    busVolume->everyFrame = true;
    Ref<FsmInstance> machine = Run(busVolume);
    // The first value is in place before any frame has run, so the setter applies it on entering
    // the state and not only in the updates.
    EXPECT_FLOAT_EQ(SonvaneManager::FindBusByName("Weapons")->volume, 0.8f);
    // The last value is 0, which must be applied like any other volume and not be taken for an
    // unset one.
    for (const float next : {0.6f, 0.3f, 0.0f})
    {
        level->WriteValue(next);
        Frames(1);
        EXPECT_FLOAT_EQ(SonvaneManager::FindBusByName("Weapons")->volume, next);
    }
    EXPECT_EQ(StateOf(machine), "Act");

    // Without everyFrame the setter applies once and finishes.
    Ref<SetMasterVolumeAction> master = Fresh<SetMasterVolumeAction>();
    master->volume = FsmFloat::FromFloat(0.5f);
    EXPECT_EQ(StateOf(Run(master)), "Done");
    EXPECT_FLOAT_EQ(SonvaneManager::GetMasterLevel(), 0.5f);
}

TEST_F(SonvaneActions, TogglesRestoreTheStateTheyStartedFromAndTheAllControllersToggleFlipsEachOnce)
{
    ManagerWith({{"Birds", {VariationSpec("Tweet", 2.0f)}}}, [&](SonvaneManager& manager) {
        manager.playlists->Add(OneSongPlaylist("Day"));
        manager.playlists->Add(OneSongPlaylist("Night"));
    });
    // The group starts muted, so the first toggle has to unmute it. The same action object then
    // runs in a second machine and brings the mute back, so nothing kept from the first run may
    // decide the direction.
    SonvaneManager::MuteGroup("Birds");
    Ref<ToggleGroupMuteAction> toggle = Fresh<ToggleGroupMuteAction>();
    toggle->soundGroupName = FsmString::FromString("Birds");
    Run(toggle);
    EXPECT_FALSE(SonvaneManager::FindGroup("Birds")->isMuted);
    Run(toggle);
    EXPECT_TRUE(SonvaneManager::FindGroup("Birds")->isMuted);

    Ref<PlaylistController> day = AddController("DayMusic", "Day");
    Ref<PlaylistController> night = AddController("NightMusic", "Night");
    Frames(2);
    // Only one of the two controllers is muted beforehand. A toggle that gave both the same new
    // state would pass for one and fail for the other; each has to be flipped from its own state.
    day->MutePlaylist();
    Ref<TogglePlaylistMuteAction> toggleAll = Fresh<TogglePlaylistMuteAction>();
    toggleAll->allPlaylistControllers = FsmBool::FromBool(true);
    EXPECT_EQ(StateOf(Run(toggleAll)), "Done");
    EXPECT_FALSE(day->IsMuted());
    EXPECT_TRUE(night->IsMuted());

    // A named controller only.
    Ref<PausePlaylistAction> pause = Fresh<PausePlaylistAction>();
    // The other controller is checked as well, because pausing all of them would also satisfy the
    // check on the named one.
    pause->playlistControllerName = FsmString::FromString("NightMusic");
    Run(pause);
    EXPECT_EQ(night->State(), ControllerState::Paused);
    EXPECT_EQ(day->State(), ControllerState::Playing);
}

TEST_F(SonvaneActions, PlaylistGettersReadTheOnlyControllerAndNeedANameAmongSeveral)
{
    ManagerWith({}, [&](SonvaneManager& manager) {
        manager.playlists->Add(OneSongPlaylist("Day"));
        manager.playlists->Add(OneSongPlaylist("Night"));
    });
    Ref<PlaylistController> day = AddController("DayMusic", "Day", [](PlaylistController& c) { c.controllerVolume = 0.5f; });
    Frames(2);
    // No controller name is set. With a single controller in the scene the getter may take that
    // one, and it finishes on entry.
    Ref<GetPlaylistPropertiesAction> get = Fresh<GetPlaylistPropertiesAction>();
    get->playlistVolumeOut = Bound<FsmFloat>("volume");
    get->clipPitchOut = Bound<FsmFloat>("pitch");
    get->clipVolumeOut = Bound<FsmFloat>("clipVolume");
    EXPECT_EQ(StateOf(Run(get)), "Done");
    EXPECT_FLOAT_EQ(get->playlistVolumeOut->ReadValue(), 0.5f);
    EXPECT_FLOAT_EQ(get->clipPitchOut->ReadValue(), 1.0f);
    // The clip volume is compared with the live audio source instead of a fixed number, so the
    // check holds however the volume is worked out.
    EXPECT_FLOAT_EQ(get->clipVolumeOut->ReadValue(), day->ActiveSource()->get_volume());
    Ref<GetPlaylistClipNameAction> clipName = Fresh<GetPlaylistClipNameAction>();
    clipName->clipNameOut = Bound<FsmString>("clip");
    EXPECT_EQ(StateOf(Run(clipName)), "Done");
    EXPECT_EQ(clipName->clipNameOut->ReadValue(), "DaySong");

    // A second controller makes the nameless request ambiguous: the same getter that just
    // succeeded now logs an error and waits, while one with a name still works.
    AddController("NightMusic", "Night");
    Frames(1);
    harness.Log().ExpectError(kSonvaneControllerNameNeeded);
    Ref<FsmInstance> several = Run(Fresh<GetPlaylistPropertiesAction>());
    EXPECT_EQ(StateOf(several), "Act");
    EXPECT_EQ(Errors(several.Get()), std::vector<std::string>{kSonvaneControllerNameNeeded});
    Ref<GetPlaylistClipNameAction> named = Fresh<GetPlaylistClipNameAction>();
    named->playlistControllerName = FsmString::FromString("NightMusic");
    named->clipNameOut = Bound<FsmString>("clip");
    Run(named);
    EXPECT_EQ(named->clipNameOut->ReadValue(), "NightSong");
}

TEST_F(SonvaneActions, PlayAndWaitSendsItsEventWhenTheSoundEndsAndWaitsForeverWithoutOne)
{
    ManagerWith({{"Bell", {VariationSpec("Ding", 0.5f)}}});
    Ref<PlaySoundAndWaitAction> wait = Fresh<PlaySoundAndWaitAction>();
    wait->soundGroupName = FsmString::FromString("Bell");
    wait->finishedEvent = EventNamed("ENDED");
    Ref<FsmInstance> machine = Run(wait);
    // The frame counts depend on the 0.5 second sound: ten frames must be shorter than it, and
    // forty frames in all must be enough for it to end. A change to the clip length or the frame
    // time needs new counts.
    Frames(10);
    EXPECT_EQ(StateOf(machine), "Act") << "the sound still plays";
    Frames(30);
    EXPECT_EQ(StateOf(machine), "Ended");

    // Without a finished event there is nothing to send at the end of the sound, and the action
    // does not fall back to FINISHED. Sixty frames are more than the forty that ended the same
    // sound above.
    Ref<PlaySoundAndWaitAction> forever = Fresh<PlaySoundAndWaitAction>();
    forever->soundGroupName = FsmString::FromString("Bell");
    Ref<FsmInstance> waiting = Run(forever);
    Frames(60);
    EXPECT_EQ(StateOf(waiting), "Act");

    // An unknown group gives no result: finished at once.
    Ref<PlaySoundAndWaitAction> unknown = Fresh<PlaySoundAndWaitAction>();
    unknown->soundGroupName = FsmString::FromString("Nobody");
    EXPECT_EQ(StateOf(Run(unknown)), "Done");
}

// The sound plays only with both position options clear; a game object that cannot be resolved (none,
// or destroyed) stops the action unfinished.
TEST_F(SonvaneActions, PlaySoundPlaysWithoutPositionOptionsAndWaitsWithoutItsObject)
{
    ManagerWith({{"Bell", {VariationSpec("Ding", 2.0f)}}});
    const Ref<QuarnEngine::GameObject> gone = QuarnEngine::GameObject::New("Gone");
    // The reference itself stays non-null after this, so the last row tests an object that is gone
    // as opposed to one never given. The destruction is immediate so that it is complete before
    // the table is used.
    QuarnEngine::Object::DestroyImmediate(gone);
    struct Case
    {
        const char* name;
        Ref<QuarnEngine::GameObject> object;
        bool option1;
        bool option2;
        // State and sound are separate columns because they do not go together: a row can end in
        // "Done" without having played anything.
        const char* state;
        bool plays;
    } cases[] = {
        {"both options clear", QuarnEngine::GameObject::New("Speaker"), false, false, "Done", true},
        {"the first option, as by default", QuarnEngine::GameObject::New("Speaker"), true, false, "Done", false},
        {"the second option", QuarnEngine::GameObject::New("Speaker"), false, true, "Done", false},
        {"no object", nullptr, false, false, "Act", false},
        {"a destroyed object", gone, false, false, "Act", false},
    };
    for (const Case& c : cases)
    {
        // The voice of the previous row lasts 2 seconds and would still count as active. It is
        // stopped and given a frame to end, or a silent row could appear to play.
        SonvaneManager::StopAllOfSoundGroup("Bell");
        Frames(1);
        Ref<PlaySoundAction> play = Fresh<PlaySoundAction>();
        play->gameObject = scripting::MakeRef<FsmOwnerOrObject>();
        // The object comes from the variable set below and not from the machine's owner. With the
        // owner, the rows without an object would find the "Host" object of Run.
        play->gameObject->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
        play->gameObject->SetObjectVariable(FsmGameObject::FromGameObject(c.object));
        play->soundGroupName = FsmString::FromString("Bell");
        // Both options are written in every row, because the first one is set by default and would
        // otherwise keep the sound from playing.
        play->positionOption1 = FsmBool::FromBool(c.option1);
        play->positionOption2 = FsmBool::FromBool(c.option2);
        EXPECT_EQ(StateOf(Run(play)), c.state) << c.name;
        Frames(2);
        EXPECT_EQ(SonvaneManager::FindGroupRuntimeInfo("Bell")->group->ActiveVoices() > 0, c.plays) << c.name;
    }
}

TEST_F(SonvaneActions, CheckGroupPlayingAnswersEachCaseWithItsOwnEvent)
{
    ManagerWith({{"Bell", {VariationSpec("Ding", 0.5f)}}});
    // Each call builds a new action and a new machine, since a machine that has answered rests in
    // its target state and cannot be asked again. The answer is read without running a frame, so
    // the action must decide on entry.
    const auto check = [&] {
        Ref<CheckGroupPlayingAction> action = scripting::MakeRef<CheckGroupPlayingAction>();
        action->soundGroupName = FsmString::FromString("Bell");
        action->playingEvent = EventNamed("PLAYING");
        action->notPlayingEvent = EventNamed("SILENT");
        return StateOf(Run(action));
    };
    EXPECT_EQ(check(), "Silent");
    SonvaneManager::PlaySound("Bell");
    Frames(2);
    EXPECT_EQ(check(), "Playing");
}

TEST_F(SonvaneActions, AddDuckingGroupTakesTheUnduckStartAsTheRiseAndTheDuckedVolumeAsAShare)
{
    ManagerWith({{"Boom", {VariationSpec("Blast", 1.0f)}}});
    Ref<AddDuckingGroupAction> add = Fresh<AddDuckingGroupAction>();
    EXPECT_FLOAT_EQ(add->unduckStart->ReadValue(), 0.5f) << "the manager's default rise start";
    // The three numbers differ from one another, and the start differs from the default of 0.5, so
    // a swapped or ignored field cannot give the expected entry.
    add->soundGroupName = FsmString::FromString("Boom");
    add->unduckStart = FsmFloat::FromFloat(0.25f);
    add->duckedVolume = FsmFloat::FromFloat(0.1f);
    add->riseSeconds = FsmFloat::FromFloat(0.75f);
    EXPECT_EQ(StateOf(Run(add)), "Done");
    Ref<MusicDuckingEntry> entry;
    // The entry is filled only when the group is found. The check stops the test otherwise,
    // because the lines below read through the reference.
    ASSERT_TRUE(SonvaneManager::Instance()->DuckingByGroup()->TryGetValue("Boom", entry));
    EXPECT_FLOAT_EQ(entry->riseStartFraction, 0.25f);
    // The share is stored in decibels: 20 × log10(0.1) = -20.
    EXPECT_NEAR(entry->duckDecibels, -20.0f, 0.001f) << "a tenth of the music's volume";
    EXPECT_FLOAT_EQ(entry->riseSeconds, 0.75f);

    Ref<RemoveDuckingGroupAction> remove = Fresh<RemoveDuckingGroupAction>();
    remove->soundGroupName = FsmString::FromString("Boom");
    Run(remove);
    EXPECT_FALSE(SonvaneManager::Instance()->DuckingByGroup()->ContainsKey("Boom"));
}
} // namespace
} // namespace sonvanetest
