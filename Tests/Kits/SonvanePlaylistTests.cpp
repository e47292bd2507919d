// The playlist controller over frames: crossfades between its two sources, the automatic advance
// before the end of a clip, and music ducking while a ducking group's clip plays.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/KitRecords.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using namespace Sonvane;

// Drives a playlist controller frame by frame in a small scene and checks what comes out of it:
// source volumes, the active clip's name, the controller's state and the mute flags. Each test
// gives the manager its playlists in the set-up callback, adds a controller that names one of
// them, steps time with Frames and then reads the results. Tests with a table of cases rebuild the
// whole scene for each case, so nothing set by one case reaches the next. Several expectations
// count frames, so the clip lengths, the fade times and the number of frames stepped have to be
// changed together.
class SonvanePlaylists : public SonvaneSceneTest
{
protected:
    // A playlist of songs (each of the seconds) with the crossfade time as its own.
    Ref<Playlist> MakePlaylist(const std::string& name, const std::vector<std::pair<std::string, float>>& songs, float crossfadeSeconds)
    {
        Ref<Playlist> playlist = scripting::MakeRef<Playlist>();
        playlist->playlistName = name;
        playlist->crossfadeMode = 1;
        playlist->crossfadeTime = crossfadeSeconds;
        for (const auto& [alias, seconds] : songs)
        {
            Ref<PlaylistClip> song = scripting::MakeRef<PlaylistClip>();
            song->alias = alias;
            song->clip = Clip(seconds);
            // The clip itself carries the alias as its name, because ActiveClipName reads the name
            // from the clip and not from the playlist entry.
            song->clip->set_name(alias);
            playlist->clips->Add(song);
        }
        return playlist;
    }
    // Having no active clip gives an empty string, so a comparison with "" checks that nothing is
    // playing, and a check for "not B" also holds once the controller has no clip at all.
    static std::string ActiveClipName(PlaylistController& controller)
    {
        const ClipRef clip = controller.ActiveClip();
        return clip ? clip->get_name() : std::string();
    }
};

TEST_F(SonvanePlaylists, ANextClipCrossfadesLinearlyOrSwapsAtOnceWithoutACrossfadeTime)
{
    const struct
    {
        const char* what;
        float crossfadeSeconds;
    } cases[] = {{"a one-second crossfade", 1.0f}, {"no crossfade time", 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The test framework has already set the fixture up before the body runs, so each case
        // first tears that scene down and builds a new one. The scene of the last case is left for
        // the framework's own tear-down.
        TearDown();
        SetUp();
        ManagerWith({}, [&](SonvaneManager& manager) {
            manager.playlists->Add(MakePlaylist("Main", {{"A", 6.0f}, {"B", 6.0f}}, c.crossfadeSeconds));
        });
        Ref<PlaylistController> controller = AddController("Music", "Main");
        Frames(2);
        ASSERT_EQ(ActiveClipName(*controller), "A");
        // Taken before the switch, because ActiveSource gives the other source afterwards and the
        // outgoing one has to stay within reach for the volume checks.
        const SourceRef outgoing = controller->ActiveSource();
        ASSERT_FLOAT_EQ(outgoing->get_volume(), 1.0f);

        SonvaneManager::PlayNextPlaylistClip("Music");
        EXPECT_EQ(ActiveClipName(*controller), "B");
        const SourceRef incoming = controller->ActiveSource();
        ASSERT_NE(incoming.Get(), outgoing.Get()) << "the next clip plays on the other source";
        if (c.crossfadeSeconds == 0.0f)
        {
            EXPECT_FALSE(controller->IsCrossFading());
            EXPECT_FLOAT_EQ(incoming->get_volume(), 1.0f);
            EXPECT_FALSE(outgoing->get_isPlaying());
            // One more frame shows that the immediate swap does not begin a crossfade late, on the
            // controller's next update.
            Frames(1);
            EXPECT_FALSE(controller->IsCrossFading());
            continue;
        }
        EXPECT_TRUE(controller->IsCrossFading());
        EXPECT_FLOAT_EQ(incoming->get_volume(), 0.0f);
        EXPECT_EQ(controller->FadingSource().Get(), outgoing.Get());
        ASSERT_TRUE(controller->FadingPlaylistClip());
        EXPECT_EQ(controller->FadingPlaylistClip()->get_name(), "A") << "the clip that fades out";
        // Each frame the incoming source rises and the outgoing one falls by the elapsed share.
        for (int frame = 1; frame <= 45; ++frame)
        {
            Frames(1);
            // The share is elapsed time over crossfade time. With frames of 0.02 s, frame 25 of a
            // one-second crossfade gives 25 * 0.02 / 1 = 0.5, so both sources should be near half
            // volume. The tolerance of 0.021 is then just over the change of one frame, which
            // allows the fade to run a frame ahead or behind.
            const float share = static_cast<float>(frame) * kFrameTime / c.crossfadeSeconds;
            EXPECT_NEAR(incoming->get_volume(), share, 0.021f) << "frame " << frame;
            EXPECT_NEAR(outgoing->get_volume(), 1.0f - share, 0.021f) << "frame " << frame;
            EXPECT_TRUE(outgoing->get_isPlaying()) << "frame " << frame;
        }
        // Gives the frame on which the crossfade ended, or -1 if it is still running after 20 more
        // frames, so a crossfade that never ends fails the check below and does not hang the test.
        // With frames of 0.02 s, the 45 frames above cover 0.9 s and about five more are needed.
        const int endFrame = [&] {
            for (int frame = 1; frame <= 20; ++frame)
            {
                Frames(1);
                if (!controller->IsCrossFading())
                    return frame;
            }
            return -1;
        }();
        EXPECT_GT(endFrame, 0) << "the crossfade ends once the incoming source is at its volume";
        EXPECT_FALSE(outgoing->get_isPlaying()) << "the outgoing source is ended with the crossfade";
        EXPECT_FLOAT_EQ(incoming->get_volume(), 1.0f);
    }
}

TEST_F(SonvanePlaylists, TheListAdvancesByItselfACrossfadeBeforeTheEndAndStopsAtItsEndWithoutRepeat)
{
    ManagerWith({}, [&](SonvaneManager& manager) { manager.playlists->Add(MakePlaylist("Main", {{"A", 2.0f}, {"B", 1.5f}}, 0.5f)); });
    Ref<PlaylistController> controller = AddController("Music", "Main", [](PlaylistController& c) { c.repeatPlaylist = false; });
    std::vector<std::string> changes;
    controller->AddClipChanged(ClipNameHandler::FromFunction([&changes](std::string name) { changes.push_back(std::move(name)); }));
    Frames(1);
    ASSERT_EQ(ActiveClipName(*controller), "A");
    // The -1 also keeps the loop going, which stops at the first frame seen crossfading. If none
    // comes within 150 frames, the value stays -1 and fails the lower bound.
    int crossfadeStart = -1;
    for (int frame = 1; frame <= 150 && crossfadeStart < 0; ++frame)
    {
        Frames(1);
        if (controller->IsCrossFading())
            crossfadeStart = frame;
    }
    // A 2-second clip with a half-second crossfade: the next clip comes in about 1.5 s after the start.
    EXPECT_GE(crossfadeStart, 70);
    // With frames of 0.02 s, 1.5 s is 75 frames, and one was stepped before the count began, so a
    // start near 74 is expected.
    EXPECT_LE(crossfadeStart, 76);
    EXPECT_EQ(ActiveClipName(*controller), "B");
    // At 0.02 s a frame this is 3 s, well past the end of the 1.5-second clip B, so the list has
    // had time to run out.
    Frames(150);
    EXPECT_EQ(controller->State(), ControllerState::Stopped) << "the last clip ends the list without repeat";
    EXPECT_EQ(changes, (std::vector<std::string>{"A", "B"})) << "the first clip starts at the first frame, after the listener was added";
}

// A controller that does not advance by itself, and one whose clips crossfade in sync, fade the clip out
// a crossfade before its end when the playlist asks and then stop, the next clip never starting; without
// the fade-out the clip plays on at its volume.
TEST_F(SonvanePlaylists, ControllersThatDoNotAdvanceFadeTheLastClipOutWhenThePlaylistAsks)
{
    // The first and last cases differ only in the fade-out, so the last one shows that the drop in
    // volume comes from the playlist's setting and not from the missing advance.
    const struct
    {
        const char* what;
        bool advances;
        int32_t transition;
        bool fadeOut;
    } cases[] = {{"not advancing", false, 0, true}, {"in sync", true, Playlist::kSynchronized, true}, {"not advancing, no fade-out", false, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ManagerWith({}, [&](SonvaneManager& manager) {
            Ref<Playlist> playlist = MakePlaylist("Main", {{"A", 2.0f}, {"B", 2.0f}}, 0.5f);
            playlist->transitionType = c.transition;
            playlist->fadeOutLastClip = c.fadeOut;
            manager.playlists->Add(playlist);
        });
        Ref<PlaylistController> controller = AddController("Music", "Main", [&](PlaylistController& p) { p.advancesAutomatically = c.advances; });
        Frames(1);
        ASSERT_EQ(ActiveClipName(*controller), "A");
        const SourceRef source = controller->ActiveSource();
        // Clips in sync loop; this one is let run to its end.
        source->set_loop(false);
        // With the frame above this makes 85 frames, or 1.7 s at 0.02 s each. A half-second fade
        // that began at 1.5 s is then 0.2 s in, at about 0.6 if it is linear, clearly under the
        // 0.9 limit, while the clip still has 0.3 s to play.
        Frames(84);
        if (c.fadeOut)
            EXPECT_LT(source->get_volume(), 0.9f) << "fading out from about 1.5 s on";
        else
            EXPECT_FLOAT_EQ(source->get_volume(), 1.0f);
        // Brings the total to 115 frames, about 2.3 s, which is past the end of the 2-second clip,
        // where an advance to B would have shown.
        Frames(30);
        EXPECT_NE(ActiveClipName(*controller), "B") << "no advance to the next clip";
        if (c.fadeOut)
        {
            EXPECT_EQ(controller->State(), ControllerState::Stopped);
            EXPECT_FLOAT_EQ(controller->controllerVolume, 1.0f) << "the volume before the fade is back";
        }
    }
}

TEST_F(SonvanePlaylists, AGroupThatDucksTheMusicDropsItAtOnceHoldsAndRaisesItBackInTime)
{
    // The last two columns follow from the others. The rise starts at clip seconds / pitch *
    // fraction and ends after the rise seconds or with the clip, whichever comes first. The first
    // case gives 4 / 1 * 0.5 = 2 and 2 + 1 = 3. The second starts at 0.5 and would end at 1.5, but
    // the clip ends at 1. The third plays for 4 / 2 = 2 seconds, so it rises from 1 to 2. Change
    // these columns whenever an input changes.
    const struct
    {
        const char* what;
        float clipSeconds;
        float pitch;
        float riseStartFraction;
        float riseSeconds;
        float decibels;
        float riseStart; // seconds after the duck
        float riseEnd;
    } cases[] = {
        {"the defaults on a 4-second clip", 4.0f, 1.0f, 0.5f, 1.0f, -6.0f, 2.0f, 3.0f},
        {"a rise cut short by the end of the clip", 1.0f, 1.0f, 0.5f, 1.0f, -6.0f, 0.5f, 1.0f},
        {"pitch 2 halves the clip's time", 4.0f, 2.0f, 0.5f, 1.0f, -12.0f, 1.0f, 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ManagerWith({{"Boom", {{"Blast", c.clipSeconds, 1, 1.0f, [&](SoundGroupVariation&, QuarnEngine::AudioSource& source) { source.set_pitch(c.pitch); }}}}},
                    [&](SonvaneManager& manager) {
                        // The song is far longer than the frames stepped here and has no
                        // crossfade, so ducking is the only thing expected to move its volume.
                        manager.playlists->Add(MakePlaylist("Main", {{"Song", 20.0f}}, 0.0f));
                        manager.duckingGroups->Add(scripting::MakeRef<MusicDuckingEntry>("Boom", c.riseStartFraction, c.decibels, c.riseSeconds));
                    });
        Ref<PlaylistController> controller = AddController("Music", "Main");
        Frames(2);
        const SourceRef music = controller->ActiveSource();
        ASSERT_TRUE(music);
        const float original = music->get_volume();
        // Decibels become a volume factor as 10^(dB / 20): -6 gives about 0.501 and -12 about
        // 0.251.
        const float ducked = original * std::pow(10.0f, c.decibels / 20.0f);

        SonvaneManager::PlaySound("Boom");
        int duckFrame = -1;
        std::vector<float> volumes;
        for (int frame = 1; frame <= 250; ++frame)
        {
            Frames(1);
            // The margin of 0.001 keeps a rounding difference from counting as the duck. Recording
            // begins on this same frame, so index 0 of the volumes is the first ducked frame and
            // the times in the table count from there, not from the PlaySound call.
            if (duckFrame < 0 && music->get_volume() < original - 0.001f)
                duckFrame = frame;
            if (duckFrame >= 0)
                volumes.push_back(music->get_volume());
        }
        ASSERT_GE(duckFrame, 0) << "the music is ducked";
        ASSERT_LE(duckFrame, 3) << "at the start of the sound";
        EXPECT_NEAR(volumes.front(), ducked, 0.001f) << "dropped at once by the cut";
        // Turns seconds after the duck into the nearest recorded frame. The checked at() throws if
        // a new case reaches past the recording, so a longer clip or rise also needs more than the
        // 250 frames above.
        const auto at = [&](float seconds) { return volumes.at(static_cast<size_t>(std::lround(seconds / kFrameTime))); };
        EXPECT_NEAR(at(c.riseStart - 0.06f), ducked, 0.001f) << "held until the rise starts";
        // This is where a rise that ignored the clip's end would show. In the second case the
        // midpoint is 0.75 s, where the shortened rise is half done, at about 0.75 of the original
        // volume. A full one-second rise would be only a quarter done, at about 0.63, outside the
        // tolerance.
        EXPECT_NEAR(at((c.riseStart + c.riseEnd) / 2.0f), (ducked + original) / 2.0f, 0.05f) << "half-way up half-way through the rise";
        EXPECT_FLOAT_EQ(at(c.riseEnd + 0.06f), original) << "back at the music's volume once the rise ends";
        EXPECT_EQ(controller->DuckingMode(), DuckState::DuckIdle);
    }
}

TEST_F(SonvanePlaylists, DuckingEntriesKeepTheFirstOfANameAndDuckingCanBeSwitchedOff)
{
    ManagerWith({{"Boom", {{"Blast", 2.0f}}}}, [&](SonvaneManager& manager) {
        manager.playlists->Add(MakePlaylist("Main", {{"Song", 20.0f}}, 0.0f));
    });
    Ref<PlaylistController> controller = AddController("Music", "Main");
    Frames(2);
    const SourceRef music = controller->ActiveSource();
    const float original = music->get_volume();
    // Plays the group once and returns the music's volume three frames later, while a duck would
    // still be held. The 150 frames after the reading let the 2-second clip and its rise finish,
    // so each call starts from undisturbed music.
    const auto duckedAfterPlay = [&] {
        SonvaneManager::StopAllOfSoundGroup("Boom");
        Frames(1);
        SonvaneManager::PlaySound("Boom");
        Frames(3);
        const float volume = music->get_volume();
        Frames(150);
        return volume;
    };
    EXPECT_FLOAT_EQ(duckedAfterPlay(), original) << "a group without an entry does not duck";
    SonvaneManager::AddDuckingGroup("Boom", 0.5f, -20.0f, 0.5f);
    SonvaneManager::AddDuckingGroup("Boom", 0.5f, -6.0f, 0.5f);
    // -20 dB is a factor of 0.1 and -6 dB about 0.501, so the volume tells which of the two
    // entries was used.
    EXPECT_NEAR(duckedAfterPlay(), original * 0.1f, 0.001f) << "the first entry of the name wins";
    SonvaneManager::SetMusicDuckingOn(false);
    EXPECT_FLOAT_EQ(duckedAfterPlay(), original);
    // Ducking is switched on again before the entry is removed, so the unchanged volume below can
    // only come from the removal.
    SonvaneManager::SetMusicDuckingOn(true);
    SonvaneManager::RemoveDuckingGroup("Boom");
    EXPECT_FLOAT_EQ(duckedAfterPlay(), original);
    SonvaneManager::AddDuckingGroup("Boom", 0.5f, -6.0f, 0.5f);
    EXPECT_NEAR(duckedAfterPlay(), original * std::pow(10.0f, -6.0f / 20.0f), 0.001f) << "added again with new values";
}

// The shared flag follows a command only if that one command reaches every controller. Naming the
// sole controller changes it, but muting "Day" and then "Night" leaves it false although both end
// up muted, and unmuting one of two leaves it true.
TEST_F(SonvanePlaylists, AMuteCommandThatReachesEveryControllerSetsTheSharedFlag)
{
    const struct
    {
        const char* what;
        std::vector<std::string> controllers;
        bool startsMuted; // the shared flag and every controller before the command
        std::function<void()> command;
        bool flagAfter;
        std::vector<bool> mutedAfter;
        const char* error = nullptr;
    } cases[] = {
        {"the only controller, nameless", {"Day"}, false, [] { SonvaneManager::MutePlaylist(); }, true, {true}},
        {"the only controller, by name", {"Day"}, false, [] { SonvaneManager::MutePlaylist("Day"); }, true, {true}},
        {"unmuting the only controller", {"Day"}, true, [] { SonvaneManager::UnmutePlaylist(); }, false, {false}},
        {"unmuting the only controller by name", {"Day"}, true, [] { SonvaneManager::UnmutePlaylist("Day"); }, false, {false}},
        {"one of two by name", {"Day", "Night"}, false, [] { SonvaneManager::MutePlaylist("Day"); }, false, {true, false}},
        {"both of two by name, one after the other", {"Day", "Night"}, false,
         [] {
             SonvaneManager::MutePlaylist("Day");
             SonvaneManager::MutePlaylist("Night");
         },
         false, {true, true}},
        {"unmuting one of two by name", {"Day", "Night"}, true, [] { SonvaneManager::UnmutePlaylist("Night"); }, true, {true, false}},
        {"the all-controllers form", {"Day", "Night"}, false, [] { SonvaneManager::MuteAllPlaylists(); }, true, {true, true}},
        {"a name that matches nothing", {"Day"}, false, [] { SonvaneManager::MutePlaylist("Dusk"); }, false, {false},
         "Sonvane has no playlist controller \"Dusk\"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ManagerWith({}, [&](SonvaneManager& manager) { manager.playlists->Add(MakePlaylist("Main", {{"A", 6.0f}}, 0.0f)); });
        std::vector<Ref<PlaylistController>> controllers;
        for (const std::string& name : c.controllers)
            controllers.push_back(AddController(name, "Main"));
        Frames(2);
        // The starting state is written straight to the flag and the controllers, so it does not
        // depend on the commands under test.
        SonvaneManager::InstanceOrNull()->allPlaylistsMuted = c.startsMuted;
        for (const Ref<PlaylistController>& controller : controllers)
            controller->SetMuted(c.startsMuted);
        // The error has to be announced before the command runs, since the command is what logs
        // it.
        if (c.error != nullptr)
            harness.Log().ExpectError(c.error);
        c.command();
        EXPECT_EQ(SonvaneManager::InstanceOrNull()->allPlaylistsMuted, c.flagAfter);
        for (size_t i = 0; i < controllers.size(); ++i)
            EXPECT_EQ(controllers[i]->IsMuted(), c.mutedAfter[i]) << c.controllers[i];
    }
}

// Two of the commands go straight to the controller and two go through the manager by name. Both
// routes must end in the same report and leave the controller as it was.
TEST_F(SonvanePlaylists, RestartStartAndClearQueueOnlyReportAControllerThatHasNotStarted)
{
    const struct
    {
        const char* what;
        std::function<void(PlaylistController&)> command;
    } cases[] = {
        {"restart", [](PlaylistController& controller) { controller.RestartPlaylist(); }},
        {"restart through the manager", [](PlaylistController&) { SonvaneManager::RestartPlaylist("Music"); }},
        {"clear the queue", [](PlaylistController& controller) { controller.ClearQueue(); }},
        {"start a playlist by name", [](PlaylistController&) { SonvaneManager::StartPlaylist("Music", "Main"); }},
    };
    const std::string notReady = "The playlist controller \"Music\" is not initialised yet; it takes commands once it has started.";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ManagerWith({}, [&](SonvaneManager& manager) { manager.playlists->Add(MakePlaylist("Main", {{"A", 6.0f}}, 0.0f)); });
        // Awake has run, start has not: the controller is not ready.
        Ref<PlaylistController> controller = AddController("Music", "Main", [](PlaylistController& c) { c.playOnStart = false; });
        // No frame is stepped in this test, because stepping one would let the controller start
        // and the commands would then be accepted.
        ASSERT_FALSE(controller->IsReady());
        harness.Log().ExpectError(notReady);
        // Comparing with the count from before the command shows that it reports exactly once,
        // neither silently ignored nor reported again on its way through the manager.
        const size_t before = harness.Log().Count(notReady);
        c.command(*controller);
        EXPECT_EQ(harness.Log().Count(notReady), before + 1);
        EXPECT_FALSE(controller->IsReady());
        EXPECT_EQ(ActiveClipName(*controller), "") << "nothing was started";
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
}
// A controller fade started in a frame that took no time (a reset clock) steps in frames of the fixed
// step to its target and calls back, rather than never moving.
TEST_F(SonvanePlaylists, AControllerFadeStartedInAFrameWithoutTimeStepsToItsTarget)
{
    ManagerWith({}, [&](SonvaneManager& manager) { manager.playlists->Add(MakePlaylist("Main", {{"A", 60.0f}}, 0.0f)); });
    Ref<PlaylistController> controller = AddController("Music", "Main");
    Frames(2);
    GetTimeManager()->ResetTime(true);
    // A precondition of the test: if the reset left any frame time, the fade below would start in
    // an ordinary frame and the case would go untested.
    ASSERT_EQ(QuarnEngine::Time::get_unscaledDeltaTime(), 0.0f);
    int calls = 0;
    controller->FadeToVolume(0.0f, 0.5f, SonvaneCallback::FromFunction([&calls]() { ++calls; }));
    // With steps of 0.02 s, five frames are 0.1 s of the half-second fade, so the volume should be
    // near 0.8, strictly between start and target.
    Frames(5);
    EXPECT_GT(controller->controllerVolume, 0.0f) << "stepped in frames of the fixed step, not at once";
    EXPECT_LT(controller->controllerVolume, 1.0f) << "under way";
    // Makes 45 frames in all, where 25 steps of 0.02 s would do. The surplus also shows that the
    // callback is not repeated once the target is reached.
    Frames(40);
    EXPECT_FLOAT_EQ(controller->controllerVolume, 0.0f);
    EXPECT_EQ(calls, 1);
}
} // namespace
} // namespace sonvanetest
