// Operations on sound groups, buses and the whole mix: group and bus fades stepped frame by frame,
// mute and solo bookkeeping, pitch and volume changes by variation name, variation lengths, bus
// deletion and renumbering, and pausing, muting and stopping everything at once.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using namespace Sonvane;

// Builds a small scene with ManagerWith for each test, drives it through the static SonvaneManager
// calls and moves time on with Frames. Results are read back from the group, bus, source and
// controller objects, while errors are announced to harness.Log() before the call that reports
// them and settled with CheckErrors. The setup functions handed to ManagerWith edit the manager
// and its groups, so buses and bus numbers are in place before a test plays a sound. Fade
// callbacks are counted in local ints, which have to outlive the fades that write to them.
std::vector<VariationSpec> Named(std::initializer_list<const char*> names)
{
    // The second field is the clip's length. Two seconds outlast the dozen or so frames a test
    // steps, so a sound leaves the playing list by a stop or a pause and not by ending.
    std::vector<VariationSpec> specs;
    for (const char* name : names)
        specs.push_back({name, 2.0f});
    return specs;
}

// The helpers are static because Bus is called inside lambdas that capture nothing, where a member
// needing an object would not compile.
class SonvaneGroups : public SonvaneSceneTest
{
protected:
    // The callback holds a reference to calls, not a copy, so the int must stay alive until the
    // fade has ended or been replaced.
    static Ref<SonvaneCallback> Counter(int& calls)
    {
        return SonvaneCallback::FromFunction([&calls]() { ++calls; });
    }
    static Ref<SoundBus> Bus(const std::string& name)
    {
        Ref<SoundBus> bus = scripting::MakeRef<SoundBus>(name);
        return bus;
    }
};

TEST_F(SonvaneGroups, GroupFadesStepEachFrameAndAShortOrReplacedFadeBehaves)
{
    // With stopGroupAtSilence on, a group that fades to 0 is also stopped, which the last fade to
    // silence below relies on.
    ManagerWith({{"Rain", Named({"Drops"})}}, [](SonvaneManager& manager) { manager.stopGroupAtSilence = true; });
    int quickCalls = 0;
    // The time sits exactly on the limit for an immediate change, so volume and callback are both
    // checked before a frame has run.
    SonvaneManager::FadeSoundGroupToVolume("Rain", 0.25f, 0.1f, Counter(quickCalls));
    EXPECT_FLOAT_EQ(SonvaneManager::GetGroupVolume("Rain"), 0.25f) << "0.1 s or less is at once";
    EXPECT_EQ(quickCalls, 1);

    Frames(1);
    // Back to full volume, so the next fade runs from 1 to 0: 0.2 s in frames of 0.02 s is ten
    // steps of 0.1, and five steps leave 0.5.
    SonvaneManager::SetGroupVolume("Rain", 1.0f);
    int firstCalls = 0;
    int secondCalls = 0;
    SonvaneManager::FadeSoundGroupToVolume("Rain", 0.0f, 0.2f, Counter(firstCalls));
    Frames(5);
    const float halfway = SonvaneManager::GetGroupVolume("Rain");
    EXPECT_NEAR(halfway, 0.5f, 1e-4f) << "ten frames of 0.02 s, five of them done";
    // A second fade stops the first where it is and starts from the current volume.
    SonvaneManager::FadeSoundGroupToVolume("Rain", 1.0f, 0.2f, Counter(secondCalls));
    Frames(1);
    EXPECT_GT(SonvaneManager::GetGroupVolume("Rain"), halfway);
    // Together with the frame above this makes 13, enough to outlast the ten the fade needs.
    Frames(12);
    EXPECT_FLOAT_EQ(SonvaneManager::GetGroupVolume("Rain"), 1.0f);
    // A replaced fade drops its callback; it is not called early or late.
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);

    // A fade to silence stops the group's sounds in the frame it reaches 0.
    SonvaneManager::PlaySound("Rain");
    Frames(1);
    EXPECT_EQ(PlayingVariations("Rain").size(), 1u);
    SonvaneManager::FadeSoundGroupToVolume("Rain", 0.0f, 0.2f);
    Frames(12);
    EXPECT_TRUE(PlayingVariations("Rain").empty());

    // The expected text has to be registered before the call that logs it. 1.5 is above the full
    // volume of 1 and is reported.
    harness.Log().ExpectError("Illegal volume 1.500000");
    SonvaneManager::FadeSoundGroupToVolume("Rain", 1.5f, 1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(SonvaneGroups, SoloIsCountedAndMutingASoloedGroupClearsItsSolo)
{
    ManagerWith({{"Lead", Named({"Riff"})}, {"Bass", Named({"Thump"})}});
    // Two solos less one unsolo leave one entry for Lead, and one entry is enough to keep Bass
    // from playing.
    SonvaneManager::SoloGroup("Lead");
    SonvaneManager::SoloGroup("Lead");
    SonvaneManager::UnsoloGroup("Lead");
    EXPECT_FALSE(SonvaneManager::PlaySoundWithResult("Bass")) << "still listed once";
    SonvaneManager::MuteGroup("Lead");
    EXPECT_FALSE(SonvaneManager::FindGroup("Lead")->isSoloed);
    // Unmuting does not bring the solo back, so Bass may play, and Lead's own source is no longer
    // muted either.
    SonvaneManager::UnmuteGroup("Lead");
    EXPECT_TRUE(SonvaneManager::PlaySoundWithResult("Bass")) << "muting took it off the soloed list";
    EXPECT_TRUE(SourceNamed("Lead", "Riff")->get_mute() == false);
}

TEST_F(SonvaneGroups, PitchAndVolumeChangesFindEveryCopyOfANameAndLengthsNameTheirReason)
{
    // The third field is the weight: Idle with 2 gets two entries, 0 and 1, and Rev follows as
    // entry 2.
    ManagerWith({{"Engine", {{"Idle", 2.0f, 2}, {"Rev", 1.0f}}}});
    // With false the change goes by name, and it has to reach both Idle entries; changing just the
    // first would make the copies sound different.
    SonvaneManager::SetGroupPitch("Engine", false, "Idle", 2.0f);
    const Ref<VariationSourceInfoList> entries = SonvaneManager::VariationsOfGroup("Engine");
    // An assertion that ends the test here, since the lines below index the first three entries.
    ASSERT_EQ(entries->Count(), 3);
    EXPECT_FLOAT_EQ((*entries)[0]->source->get_pitch(), 2.0f);
    EXPECT_FLOAT_EQ((*entries)[1]->source->get_pitch(), 2.0f);
    EXPECT_FLOAT_EQ((*entries)[2]->source->get_pitch(), 1.0f);
    SonvaneManager::SetVariationVolume("Engine", false, "Rev", 0.3f);
    EXPECT_FLOAT_EQ((*entries)[2]->baseVolume, 0.3f);
    EXPECT_FLOAT_EQ((*entries)[0]->baseVolume, 1.0f);

    // The length is the clip's length divided by the pitch: 2 s / 2 = 1 s. The failures below give
    // -1, which cannot be mistaken for a real length.
    EXPECT_FLOAT_EQ(SonvaneManager::GetVariationLength("Engine", "Idle"), 1.0f) << "2 s at pitch 2";
    harness.Log().ExpectError("The length of variation \"Gone\" of sound group \"Engine\" is not known: there is no such variation");
    EXPECT_FLOAT_EQ(SonvaneManager::GetVariationLength("Engine", "Gone"), -1.0f);
    // A pitch of 0 would make the division meaningless, so this case is reported with its own
    // reason.
    SonvaneManager::SetGroupPitch("Engine", false, "Rev", 0.0f);
    harness.Log().ExpectError("its pitch is 0 or less");
    EXPECT_FLOAT_EQ(SonvaneManager::GetVariationLength("Engine", "Rev"), -1.0f);
    harness.Log().ExpectError("Sonvane has no sound group \"Gears\"");
    EXPECT_FLOAT_EQ(SonvaneManager::GetVariationLength("Gears", "Rev"), -1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(SonvaneGroups, TransformOperationsReachOnlyTheSoundsThatTransformStarted)
{
    // Two variations let both guns sound at the same time. Which gun gets which is left to the
    // pool, so the test compares counts and not names.
    ManagerWith({{"Shot", Named({"Bang", "Pow"})}});
    GameObjectRef left = QuarnEngine::GameObject::New("Left gun");
    GameObjectRef right = QuarnEngine::GameObject::New("Right gun");
    SonvaneManager::PlaySoundAtTransform("Shot", left->get_transform());
    SonvaneManager::PlaySoundFollowTransform("Shot", right->get_transform());
    Frames(1);
    ASSERT_EQ(PlayingVariations("Shot").size(), 2u);
    // One sound was started at its transform and the other follows its transform; both forms
    // remember their starter, so stopping the left gun leaves the right one's sound alone.
    SonvaneManager::StopTransformSounds(left->get_transform());
    EXPECT_EQ(PlayingVariations("Shot").size(), 1u);
    SonvaneManager::PauseGroupOfTransform(right->get_transform(), "Shot");
    // A paused sound does not count as playing, but it keeps its voice and returns with the
    // unpause.
    EXPECT_TRUE(PlayingVariations("Shot").empty());
    SonvaneManager::UnpauseGroupOfTransform(right->get_transform(), "Shot");
    EXPECT_EQ(PlayingVariations("Shot").size(), 1u);
}

TEST_F(SonvaneGroups, DeletingABusRenumbersTheGroupsOfLaterBusesAndUnroutesItsOwn)
{
    ManagerWith({{"A", Named({"a"})}, {"B", Named({"b"})}, {"C", Named({"c"})}, {"None", Named({"n"})}},
                [](SonvaneManager& manager) {
                    manager.buses->Add(Bus("First"));
                    manager.buses->Add(Bus("Second"));
                    manager.buses->Add(Bus("Third"));
                },
                [](const std::string& name, SoundGroup& group) {
                    // A group's bus number is the bus's place in the list plus 2, so 2, 3 and 4
                    // mean First, Second and Third. None is left untouched and keeps -1, the
                    // number of a group without a bus.
                    if (name == "A")
                        group.busNumber = 2;
                    else if (name == "B")
                        group.busNumber = 3;
                    else if (name == "C")
                        group.busNumber = 4;
                });
    SonvaneManager::DeleteBusByName("Second");
    EXPECT_EQ(SonvaneManager::FindGroup("A")->busNumber, 2);
    EXPECT_EQ(SonvaneManager::FindGroup("B")->busNumber, -1);
    // C moves from 4 to 3, and 3 - 2 = 1 is Third's place in the shortened list. With its old
    // number it would point past the end.
    EXPECT_EQ(SonvaneManager::FindGroup("C")->busNumber, 3);
    EXPECT_EQ(SonvaneManager::FindGroup("None")->busNumber, -1);
    EXPECT_EQ(SonvaneManager::FindGroup("C")->AssignedBus()->busName, "Third");
    EXPECT_EQ(SonvaneManager::AllBusNames()->Items(), (std::vector<std::string>{"First", "Third"}));
    // A name already in use is refused and a new one accepted, so bus names stay unique and can
    // serve for lookup.
    EXPECT_FALSE(SonvaneManager::CreateBus("First", false));
    EXPECT_TRUE(SonvaneManager::CreateBus("Fourth", false));

    // Outside play mode the name lists are empty.
    harness.SetIsPlaying(false);
    EXPECT_EQ(SonvaneManager::AllBusNames()->Count(), 0);
    EXPECT_EQ(SonvaneManager::AllGroupNames()->Count(), 0);
    // Play mode is switched on again so that the fixture is torn down in the state it was set up
    // in.
    harness.SetIsPlaying(true);
}

TEST_F(SonvaneGroups, BusMuteSoloVolumeAndFadesReachTheirGroups)
{
    ManagerWith({{"Music", Named({"Tune"})}, {"Voice", Named({"Line"})}},
                [](SonvaneManager& manager) {
                    manager.buses->Add(Bus("Songs"));
                    manager.stopBusAtSilence = true;
                },
                [](const std::string& name, SoundGroup& group) {
                    if (name == "Music")
                        group.busNumber = 2;
                });
    // Voice has no bus, so soloing Songs silences it. Once the mute below has cleared that solo,
    // Voice plays again although Songs itself is muted.
    SonvaneManager::SoloBus("Songs");
    EXPECT_FALSE(SonvaneManager::PlaySoundWithResult("Voice"));
    SonvaneManager::MuteBus("Songs");
    Ref<SoundBus> bus = SonvaneManager::FindBusByName("Songs");
    EXPECT_TRUE(bus->isMuted);
    EXPECT_FALSE(bus->isSoloed) << "muting a soloed bus clears its solo first";
    EXPECT_TRUE(SonvaneManager::FindGroup("Music")->isMuted);
    EXPECT_TRUE(SonvaneManager::PlaySoundWithResult("Voice"));
    SonvaneManager::ToggleMuteBus("Songs");
    EXPECT_FALSE(SonvaneManager::FindGroup("Music")->isMuted);

    SonvaneManager::PlaySound("Music");
    Frames(1);
    // The other factors are 1 here, so the source's volume equals the bus volume of 0.5.
    SonvaneManager::SetBusVolumeLevel("Songs", 0.5f);
    EXPECT_FLOAT_EQ(SourceNamed("Music", "Tune")->get_volume(), 0.5f) << "a playing voice follows its bus";

    int first = 0;
    int second = 0;
    // This fade needs 50 frames and is replaced after two, so its callback must never come. The
    // second needs ten and gets twelve.
    SonvaneManager::FadeBusToVolume("Songs", 1.0f, 1.0f, SonvaneCallback::FromFunction([&first]() { ++first; }));
    Frames(2);
    SonvaneManager::FadeBusToVolume("Songs", 0.0f, 0.2f, SonvaneCallback::FromFunction([&second]() { ++second; }));
    Frames(12);
    EXPECT_FLOAT_EQ(bus->volume, 0.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(PlayingVariations("Music").empty()) << "the bus stopped at silence";
}

// Fades of a bus or a group started one after another in one frame: the last replaces the one that is
// running, whatever the earlier replaced fades of the frame left in the list, so only it runs and calls
// back. A fade started in a frame that took no time still steps to its target.
TEST_F(SonvaneGroups, ANewFadeReplacesTheRunningOneAndAFrameWithoutTimeDividesNothing)
{
    ManagerWith({{"Music", Named({"Tune"})}}, [](SonvaneManager& manager) { manager.buses->Add(Bus("Songs")); },
                [](const std::string&, SoundGroup& group) { group.busNumber = 2; });
    Frames(1);
    // Buses and groups go through the same steps; a case supplies how to start a fade and how to
    // read the volume back.
    struct Case
    {
        const char* what;
        std::function<void(float, float, const Ref<SonvaneCallback>&)> fade;
        std::function<float()> volume;
    };
    const Case cases[] = {
        {"bus", [](float target, float seconds, const Ref<SonvaneCallback>& done) { SonvaneManager::FadeBusToVolume("Songs", target, seconds, done); },
         [] { return SonvaneManager::FindBusByName("Songs")->volume; }},
        {"group",
         [](float target, float seconds, const Ref<SonvaneCallback>& done) { SonvaneManager::FadeSoundGroupToVolume("Music", target, seconds, done); },
         [] { return SonvaneManager::GetGroupVolume("Music"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fade of zero seconds sets the volume at once, and a null callback is accepted.
        // Starting from 1 makes the steps below independent of what ran before.
        c.fade(1.0f, 0.0f, nullptr);
        Frames(1);
        int calls[3] = {0, 0, 0};
        c.fade(0.8f, 1.0f, Counter(calls[0]));
        c.fade(0.6f, 1.0f, Counter(calls[1]));
        // Three fades in one frame: if the second were left running beside the third, both would
        // write the volume and two callbacks would arrive. Twenty frames cover the 0.2 s of the
        // last one twice.
        c.fade(0.2f, 0.2f, Counter(calls[2]));
        Frames(20);
        EXPECT_FLOAT_EQ(c.volume(), 0.2f);
        EXPECT_EQ(calls[0], 0);
        EXPECT_EQ(calls[1], 0) << "the second fade was replaced in its own frame";
        EXPECT_EQ(calls[2], 1);

        // A reset clock: the frame has taken no time yet.
        GetTimeManager()->ResetTime(true);
        // Makes sure the case is really set up: without a zero frame time the fade below would be
        // an ordinary one.
        ASSERT_EQ(QuarnEngine::Time::get_unscaledDeltaTime(), 0.0f);
        int last = 0;
        // From 0.2 to 0 in 0.5 s is about 25 frames. After five the volume must lie strictly
        // between the two ends, and 40 more are ample to finish.
        c.fade(0.0f, 0.5f, Counter(last));
        Frames(5);
        EXPECT_GT(c.volume(), 0.0f) << "stepped in frames of the fixed step, not at once";
        EXPECT_LT(c.volume(), 0.2f) << "under way";
        Frames(40);
        EXPECT_FLOAT_EQ(c.volume(), 0.0f);
        EXPECT_EQ(last, 1);
    }
}

TEST_F(SonvaneGroups, WholeMixOperationsActOnEveryGroupAndThePlaylistFormsOnTheControllers)
{
    ManagerWith({{"Birds", Named({"Tweet"})}, {"Wind", Named({"Howl"})}}, [&](SonvaneManager& manager) {
        // The playlist is added during setup because the controller created below asks for it by
        // the name "Main".
        Ref<Playlist> playlist = scripting::MakeRef<Playlist>();
        playlist->playlistName = "Main";
        Ref<PlaylistClip> song = scripting::MakeRef<PlaylistClip>();
        // Four seconds are far more than the few frames stepped here, so the controller's final
        // Stopped state comes from StopAll and not from the song running out.
        song->clip = Clip(4.0f);
        playlist->clips->Add(song);
        manager.playlists->Add(playlist);
    });
    Ref<PlaylistController> controller = AddController("Music", "Main");
    SonvaneManager::PlaySound("Birds");
    SonvaneManager::PlaySound("Wind");
    Frames(2);
    ASSERT_EQ(controller->State(), ControllerState::Playing);

    SonvaneManager::PauseAll();
    EXPECT_TRUE(PlayingVariations("Birds").empty());
    EXPECT_EQ(controller->State(), ControllerState::Paused);
    // Sound effects and playlists are resumed separately: this call brings back the groups, and
    // UnpauseAll is needed for the controller.
    SonvaneManager::UnpauseAllSoundEffects();
    EXPECT_EQ(PlayingVariations("Birds").size(), 1u);
    EXPECT_EQ(controller->State(), ControllerState::Paused) << "the playlists stay paused";
    SonvaneManager::UnpauseAll();
    EXPECT_EQ(controller->State(), ControllerState::Playing);

    // Muting everything unmutes on the way back even the groups muted one by one, and leaves no solo.
    SonvaneManager::MuteGroup("Birds");
    SonvaneManager::SoloGroup("Wind");
    SonvaneManager::MuteAll();
    EXPECT_TRUE(controller->IsMuted());
    EXPECT_TRUE(SonvaneManager::GetAllPlaylistsMuted());
    SonvaneManager::UnmuteAll();
    EXPECT_FALSE(SonvaneManager::FindGroup("Birds")->isMuted);
    EXPECT_FALSE(SonvaneManager::FindGroup("Wind")->isSoloed);
    SonvaneManager::StopAll();
    Frames(1);
    // Stopping is not muting: a group can play again right after it, while the controller stays
    // stopped and lets go of its clip.
    EXPECT_TRUE(SonvaneManager::PlaySoundWithResult("Birds"));
    EXPECT_EQ(controller->State(), ControllerState::Stopped);
    EXPECT_FALSE(controller->CurrentClip());
}
} // namespace
} // namespace sonvanetest
