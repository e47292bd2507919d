// A variation's play as its updater drives it frame by frame: the start after the delay, the end of a
// one-shot with its finished listeners, fades in, out and to a target, following a transform and what
// happens when it goes, looped chains, effect tails, distance priority and occlusion, and the coroutines
// that wait for a sound to finish.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/AudioBuiltinFilters.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/AudioListener.h"
#include "Scripts/Engine/AudioLowPassFilter.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/VariationUpdater.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using namespace Sonvane;
using QuarnEngine::Vector3;

class SonvaneVariations : public SonvaneSceneTest
{
protected:
    // Takes the group's first entry without checks, so the group must exist and have a variation;
    // it is meant for groups with exactly one.
    Ref<SoundGroupVariation> Only(const std::string& group) { return (*SonvaneManager::VariationsOfGroup(group))[0]->variation; }
    // Steps frames until the predicate holds, at most the limit; the frames it took.
    template<class Predicate>
    int FramesUntil(int limit, Predicate&& predicate)
    {
        // Steps before it tests, so the smallest answer is 1 even when the predicate already
        // holds.
        for (int frame = 1; frame <= limit; ++frame)
        {
            Frames(1);
            if (predicate())
                return frame;
        }
        // The limit ran out. An upper bound alone would accept -1, so callers also check a lower
        // one.
        return -1;
    }

    // A listener 10 units along x, a 2D wall half-way, and a manager with occlusion by 2D rays whose
    // group "Radio" has one 3D variation "News" of the seconds, heard up to 20 units; the configuration
    // adds to the manager's settings.
    struct OccludedScene
    {
        GameObjectRef ears;
        GameObjectRef wall;
        Ref<SonvaneManager> manager;
    };
    // Builds the listener and the wall before the manager starts, and hands them back so that a
    // test can move or remove them. The sound is expected at the origin, which puts the listener
    // 10 units away, inside the 20-unit range.
    OccludedScene OccludedRadio(float seconds, const std::function<void(SonvaneManager&)>& configure)
    {
        OccludedScene scene;
        scene.ears = QuarnEngine::GameObject::New("Ears");
        scene.ears->AddComponent<QuarnEngine::AudioListener>();
        scene.ears->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
        scene.wall = QuarnEngine::GameObject::New("Wall");
        scene.wall->get_transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
        // The box is 1 wide and centred at x = 5, so it spans 4.5 to 5.5 and a ray from the origin
        // meets it at 4.5.
        scene.wall->AddComponent<QuarnEngine::BoxCollider2D>()->set_size(QuarnEngine::Vector2(1.0f, 4.0f));
        scene.manager = ManagerWith(
            {{"Radio", {{"News", seconds, 1, 1.0f, [](SoundGroupVariation&, QuarnEngine::AudioSource& source) { source.set_maxDistance(20.0f); }}}}},
            [&](SonvaneManager& manager) {
                manager.useOcclusion = true;
                manager.occlusionRayMode = 1;
                manager.followAudioListener = false;
                // Called without a check, unlike the optional functions of ManagerWith, so it must
                // hold a function.
                configure(manager);
            },
            [](const std::string&, SoundGroup& group) { group.spatialBlendType = 1; });
        return scene;
    }
};

TEST_F(SonvaneVariations, AOneShotStartsAtTheNextUpdateEndsByItselfAndTellsItsListenersOnce)
{
    // 0.1 s is five frames of sound.
    ManagerWith({{"Blip", {{"Beep", 0.1f}}}});
    const Ref<PlayResult> result = SonvaneManager::PlaySoundWithResult("Blip");
    ASSERT_TRUE(result && result->playingVariation);
    Ref<SoundGroupVariation> beep = result->playingVariation;
    int finished = 0;
    beep->AddPlayFinished(PlayFinishedHandler::FromFunction([&finished]() { ++finished; }));
    EXPECT_FALSE(beep->VariationSource()->get_isPlaying());
    EXPECT_TRUE(beep->IsPlaying()) << "the play is active from the request on";
    EXPECT_EQ(SonvaneManager::FindGroup("Blip")->ActiveVoices(), 1);
    Frames(1);
    EXPECT_TRUE(beep->VariationSource()->get_isPlaying());
    // The first of the five frames is already mixed, so about four remain; the bounds leave room
    // for the updater to notice the end.
    const int frames = FramesUntil(20, [&] { return !beep->IsPlaying(); });
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 8);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(SonvaneManager::FindGroup("Blip")->ActiveVoices(), 0);
    EXPECT_FALSE(beep->GetVariationUpdater()->get_enabled()) << "the updater switches itself off";

    // Two stops in one frame notify once; a new play forgets the listeners of the last.
    SonvaneManager::PlaySound("Blip");
    beep->AddPlayFinished(PlayFinishedHandler::FromFunction([&finished]() { ++finished; }));
    Frames(1);
    // The first stop ends the play and tells the listener, taking the count from 1 to 2; the
    // second finds nothing left to tell.
    beep->Stop();
    beep->Stop();
    EXPECT_EQ(finished, 2);
    // Added before the next play is requested, so that play discards it and the count stays at 2.
    beep->AddPlayFinished(PlayFinishedHandler::FromFunction([&finished]() { ++finished; }));
    SonvaneManager::PlaySound("Blip");
    Frames(1);
    beep->Stop();
    EXPECT_EQ(finished, 2);
}

TEST_F(SonvaneVariations, RandomPitchAddsToTheBasePitchAndAFixedPitchWins)
{
    // A fixed seed makes the thirty draws the same on every run, so seeing both a lower and a
    // higher pitch does not depend on luck.
    QuarnEngine::Random::set_seed(11);
    ManagerWith({{"Chirp", {{"Tweet", 0.5f, 1, 1.0f, [](SoundGroupVariation& variation, QuarnEngine::AudioSource&) {
                                 variation.randomPitchOn = true;
                                 variation.pitchSpreadMin = -0.1f;
                                 variation.pitchSpreadMax = 0.1f;
                             }}}}});
    Ref<SoundGroupVariation> tweet = Only("Chirp");
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 30; ++i)
    {
        SonvaneManager::PlaySound("Chirp");
        // The pitch is set within the play request, so it can be read before a frame runs. A base
        // of 1 with a spread of -0.1 to 0.1 gives 0.9 to 1.1.
        const float pitch = tweet->VariationSource()->get_pitch();
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
        sawLow = sawLow || pitch < 1.0f;
        sawHigh = sawHigh || pitch > 1.0f;
        // Frees the group's only variation for the next round.
        tweet->Stop();
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // 1.5 lies outside the random range, and the exact comparison shows that no spread was added
    // to it.
    SonvaneManager::PlaySound("Chirp", 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(tweet->VariationSource()->get_pitch(), 1.5f);
}

TEST_F(SonvaneVariations, FadesToVolumeRejectOutOfRangeTargetsAndAShortFadeToSilenceStops)
{
    ManagerWith({{"Hum", {{"Drone", 3.0f}}}});
    Ref<SoundGroupVariation> drone = Only("Hum");
    SonvaneManager::PlaySound("Hum");
    Frames(1);
    // The expected error must be registered before the call that logs it.
    harness.Log().ExpectError("Illegal volume 1.200000");
    drone->FadeToVolume(1.2f, 1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FLOAT_EQ(drone->VariationSource()->get_volume(), 1.0f);

    // 0.2 s is ten frames, so the volume falls by 0.05 a frame: after five it is 1 - 0.25 = 0.75.
    // The six frames that follow run past the end, where the target must be met exactly.
    drone->FadeToVolume(0.5f, 0.2f);
    Frames(5);
    EXPECT_NEAR(drone->VariationSource()->get_volume(), 0.75f, 1e-4f) << "half of ten frames";
    Frames(6);
    EXPECT_FLOAT_EQ(drone->VariationSource()->get_volume(), 0.5f);
    EXPECT_TRUE(drone->IsPlaying());

    // 0.05 s is only two and a half frames. No frame runs before the checks, so the stop has to
    // happen inside this call.
    drone->FadeToVolume(0.0f, 0.05f);
    EXPECT_FALSE(drone->IsPlaying());
    EXPECT_FALSE(drone->VariationSource()->get_isPlaying());
}

TEST_F(SonvaneVariations, AFadeInRisesWithTheClipAndAnEarlyFadeOutEndsWithTheClip)
{
    ManagerWith({{"Swell", {{"Pad", 1.0f, 1, 1.0f, [](SoundGroupVariation& variation, QuarnEngine::AudioSource&) {
                                variation.fadesOn = true;
                                variation.fadeInTime = 0.2f;
                            }}}}});
    Ref<SoundGroupVariation> pad = Only("Swell");
    SonvaneManager::PlaySound("Swell");
    // Silent from the request on, so the sound cannot be heard at full volume before the rise
    // begins.
    EXPECT_FLOAT_EQ(pad->VariationSource()->get_volume(), 0.0f);
    // Six frames cover 0.12 s of the 0.2 s rise, so the volume must be part of the way up; six
    // more take it past the end.
    Frames(6);
    const float rising = pad->VariationSource()->get_volume();
    EXPECT_GT(rising, 0.2f);
    EXPECT_LT(rising, 1.0f);
    Frames(6);
    EXPECT_FLOAT_EQ(pad->VariationSource()->get_volume(), 1.0f);

    // Two seconds asked for with less than one left: the fade takes what is left, then stops the play.
    Frames(20);
    // 32 frames, or 0.64 s, of the 1 s clip have gone, which leaves about 18 frames. A fade of the
    // full 2 s would need 100 frames and run into the limit of 60.
    pad->BeginFadeOut(2.0f);
    const int frames = FramesUntil(60, [&] { return !pad->IsPlaying(); });
    EXPECT_GT(frames, 5);
    EXPECT_LE(frames, 32);
}

TEST_F(SonvaneVariations, AFollowedObjectIsTrackedAndItsDisappearanceFadesOrStopsTheSound)
{
    ManagerWith({{"Buzz", {{"Fly", 3.0f}}}, {"Hiss", {{"Snake", 3.0f}}}}, nullptr, [](const std::string& name, SoundGroup& group) {
        // Both groups follow the same object, so its one disappearance tests the two settings side
        // by side.
        group.onTargetGone = name == "Buzz" ? 2 : 1;
        // 0.2 s is ten frames, which the bound of 12 below allows for.
        group.despawnFadeTime = 0.2f;
    });
    GameObjectRef bug = QuarnEngine::GameObject::New("Bug");
    bug->get_transform()->set_position(Vector3(3.0f, 1.0f, 0.0f));
    SonvaneManager::PlaySoundFollowTransform("Buzz", bug->get_transform());
    SonvaneManager::PlaySoundFollowTransform("Hiss", bug->get_transform());
    Frames(2);
    Ref<SoundGroupVariation> fly = Only("Buzz");
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(fly->OwnTransform()->get_position(), Vector3(3.0f, 1.0f, 0.0f)));
    // A single frame must be enough for the sound to catch up with a jump.
    bug->get_transform()->set_position(Vector3(-2.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(fly->OwnTransform()->get_position(), Vector3(-2.0f, 0.0f, 0.0f)));

    // Deactivating the followed object, without destroying it, already counts as its
    // disappearance.
    bug->SetActive(false);
    Frames(1);
    EXPECT_FALSE(Only("Hiss")->IsPlaying()) << "onTargetGone 1 stops at once";
    EXPECT_TRUE(fly->IsPlaying()) << "onTargetGone 2 fades out first";
    EXPECT_LT(fly->VariationSource()->get_volume(), 1.0f);
    const int frames = FramesUntil(30, [&] { return !fly->IsPlaying(); });
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 12);
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(fly->OwnTransform()->get_localPosition(), Vector3())) << "back at its group";
}

TEST_F(SonvaneVariations, ALoopedChainPlaysTheGroupAgainAtEachEndUpToItsLength)
{
    ManagerWith({{"Drip", {{"Drop", 0.1f}}}}, nullptr, [](const std::string&, SoundGroup& group) {
        group.groupPlayMode = static_cast<int32_t>(GroupPlayMode::LoopedChain);
        group.chainMode = 1;
        group.chainLength = 3;
    });
    Ref<SoundGroupVariation> drop = Only("Drip");
    int starts = 0;
    bool wasPlaying = false;
    SonvaneManager::PlaySound("Drip");
    // Three plays of five frames need far fewer than 80, so a fourth link would have time to show
    // up in the count.
    for (int frame = 0; frame < 80; ++frame)
    {
        Frames(1);
        const bool playing = drop->VariationSource()->get_isPlaying();
        // Counts changes from silent to playing as seen after each frame, not the frames spent
        // playing.
        if (playing && !wasPlaying)
            ++starts;
        wasPlaying = playing;
    }
    // Each play that empties the one-entry pool counts a loop: the first play and two links.
    EXPECT_EQ(starts, 3);
    EXPECT_FALSE(drop->IsPlaying());
}

TEST_F(SonvaneVariations, AnEffectTailKeepsTheVariationPlayingPastItsClip)
{
    ManagerWith({{"Echo", {{"Clap", 0.1f, 1, 1.0f, [](SoundGroupVariation& variation, QuarnEngine::AudioSource&) { variation.effectTailSeconds = 0.3f; }}}}});
    Ref<SoundGroupVariation> clap = Only("Echo");
    SonvaneManager::PlaySound("Echo");
    // The first frame starts the source before the predicate is tested, so a source that has not
    // begun is not taken for one that has finished.
    const int clipEnd = FramesUntil(30, [&] { return !clap->VariationSource()->get_isPlaying() && clap->VariationSource()->get_time() == 0.0f; });
    ASSERT_GT(clipEnd, 0);
    EXPECT_TRUE(clap->IsPlaying());
    // The 0.3 s tail is 15 frames, counted from the end of the clip.
    const int tailEnd = FramesUntil(40, [&] { return !clap->IsPlaying(); });
    EXPECT_GE(tailEnd, 14);
    EXPECT_LE(tailEnd, 18);
}

TEST_F(SonvaneVariations, DistancePriorityGivesFlatSoundsTheTopAndFarSoundsTheBottom)
{
    GameObjectRef ears = QuarnEngine::GameObject::New("Ears");
    ears->AddComponent<QuarnEngine::AudioListener>();
    ManagerWith({{"Near", {{"Close", 2.0f}}}, {"Far", {{"Distant", 2.0f, 1, 1.0f, [](SoundGroupVariation&, QuarnEngine::AudioSource& source) {
                                                           // The linear rolloff from 1 to 10 units makes the
                                                           // expected volumes easy to work out: full at 1, half
                                                           // at 5.5 and none from 10 on.
                                                           source.set_rolloffMode(QuarnEngine::AudioRolloffMode::Linear);
                                                           source.set_minDistance(1.0f);
                                                           source.set_maxDistance(10.0f);
                                                       }}}}},
                [](SonvaneManager& manager) {
                    manager.prioritizeByDistance = true;
                    manager.followAudioListener = false;
                },
                [](const std::string& name, SoundGroup& group) {
                    if (name == "Far")
                        group.spatialBlendType = 1;
                });
    GameObjectRef here = QuarnEngine::GameObject::New("Here");
    GameObjectRef there = QuarnEngine::GameObject::New("There");
    there->get_transform()->set_position(Vector3(50.0f, 0.0f, 0.0f));
    SonvaneManager::PlaySoundAtTransform("Near", here->get_transform());
    SonvaneManager::PlaySoundAtTransform("Far", there->get_transform());
    // Starting a variation gives it the normal priority; its updater rates it by distance from then on.
    EXPECT_EQ(SourceNamed("Near", "Close")->get_priority(), 128);
    EXPECT_EQ(SourceNamed("Far", "Distant")->get_priority(), 128);

    // The expected priorities run evenly from 16 at full volume to 128 at silence. At 5.5 units
    // the volume is (10 - 5.5) / 9 = 0.5, which gives 16 + 0.5 * 112 = 72. The listener stands at
    // the origin, so x is the distance.
    const struct
    {
        const char* what;
        const char* group;
        const char* variation;
        float x;
        int32_t priority;
    } cases[] = {
        {"a flat sound is always on top", "Near", "Close", 0.0f, 16},
        {"beyond the max distance: silent", "Far", "Distant", 50.0f, 128},
        {"at the min distance: full volume", "Far", "Distant", 1.0f, 16},
        {"half-way along a linear rolloff", "Far", "Distant", 5.5f, 72},
    };
    for (const auto& c : cases)
    {
        SourceNamed(c.group, c.variation)->get_transform()->set_position(Vector3(c.x, 0.0f, 0.0f));
        // Called directly after the move with no frame between, so the value checked comes from
        // this call.
        VariationUpdater::SetDistancePriority(*VariationNamed(c.group, c.variation), false);
        EXPECT_EQ(SourceNamed(c.group, c.variation)->get_priority(), c.priority) << c.what;
    }
}

TEST_F(SonvaneVariations, OcclusionLowersTheCutoffWhileA2DColliderStandsBetweenSoundAndListener)
{
    const OccludedScene scene = OccludedRadio(5.0f, [](SonvaneManager& manager) {
        // These limits are 20000 apart, so a wall met at 4.5 of 20 units should give 1000 + 0.225
        // * 20000 = 5500.
        manager.occlusionMinCutoff = 1000.0f;
        manager.occlusionMaxCutoff = 21000.0f;
    });
    SonvaneManager::PlaySoundAtPosition("Radio", Vector3());
    Frames(25);
    const Ref<QuarnEngine::AudioLowPassFilter> filter = Only("Radio")->LowPassFilter();
    ASSERT_TRUE(filter) << "occlusion adds the filter";
    // Reads the cutoff from the native filter behind the script object, which is the value the
    // sound is filtered with.
    const auto* native = static_cast<::AudioLowPassFilter*>(GetWrapperCachedPtr(filter.Get()));
    // The wall's near face is 4.5 units along a 20-unit range.
    EXPECT_NEAR(native->m_CutoffFrequency, 1000.0f + 4.5f / 20.0f * 20000.0f, 50.0f);
    // With nothing in the way the cutoff becomes 22000, which is above the manager's own maximum
    // of 21000, so the two cases cannot be confused.
    scene.wall->SetActive(false);
    Frames(25);
    EXPECT_FLOAT_EQ(native->m_CutoffFrequency, 22000.0f);
}

TEST_F(SonvaneVariations, OcclusionDebugListsAreKeptOnlyInTheEditorWhileTheManagerShowsThem)
{
    harness.SetIsEditor(true);
    // The checks run for 150 frames, or 3 s, so a 10 s clip is still playing when the last one is
    // made.
    const OccludedScene scene = OccludedRadio(10.0f, [](SonvaneManager& manager) { manager.showOcclusionDebug = true; });
    const Ref<SonvaneManager>& manager = scene.manager;
    SonvaneManager::PlaySoundAtPosition("Radio", Vector3());
    const GameObjectRef news = Only("Radio")->get_gameObject();
    // Which lists hold the sound's object: in range, out of range, occluded.
    const auto lists = [&] {
        return std::string(SonvaneManager::OcclusionInRangeObjects()->Contains(news) ? "in " : "") +
               (SonvaneManager::OcclusionOutOfRangeObjects()->Contains(news) ? "out " : "") +
               (SonvaneManager::OccludedObjects()->Contains(news) ? "occluded" : "");
    };
    Frames(25);
    EXPECT_EQ(lists(), "in occluded");
    scene.wall->SetActive(false);
    Frames(25);
    EXPECT_EQ(lists(), "in ");
    // 30 units is beyond the source's maximum distance of 20.
    scene.ears->get_transform()->set_position(Vector3(30.0f, 0.0f, 0.0f));
    Frames(25);
    EXPECT_EQ(lists(), "out ");

    // Outside the editor, or while the manager does not show them, nothing changes the lists.
    harness.SetIsEditor(false);
    // Back in range on purpose: if the lists were still being updated, the answer would change to
    // "in ".
    scene.ears->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    Frames(25);
    EXPECT_EQ(lists(), "out ");
    harness.SetIsEditor(true);
    manager->showOcclusionDebug = false;
    Frames(25);
    EXPECT_EQ(lists(), "out ");
    // The sound has been in range all this time, so the lists catch up once they are shown again.
    manager->showOcclusionDebug = true;
    Frames(25);
    EXPECT_EQ(lists(), "in ");

    // A stopped sound leaves them.
    SonvaneManager::StopAllOfSoundGroup("Radio");
    // No frame has run since the stop, so the object must leave the lists within that call.
    EXPECT_EQ(lists(), "");
}

TEST_F(SonvaneVariations, WaitCoroutinesEndWithTheSoundTheyStarted)
{
    // The source is set to loop, so a wait that left the loop on would not end by itself.
    ManagerWith({{"Voice", {{"Line", 1.0f, 1, 1.0f, [](SoundGroupVariation&, QuarnEngine::AudioSource& source) { source.set_loop(true); }}}}});
    // An unknown group: the first step ends it.
    EXPECT_FALSE(SonvaneManager::PlaySoundAndWaitUntilFinished("Nobody")->MoveNext());

    // A looping clip played by a waiting caller plays once; with a delay of 2 s the wait is about 3 s.
    const Ref<scripting::IEnumerator> wait = SonvaneManager::PlaySoundAndWaitUntilFinished("Voice", 1.0f, std::nullopt, 2.0f);
    // The first step requests the sound and must report that the wait goes on.
    ASSERT_TRUE(wait->MoveNext());
    int frames = 0;
    // The cap of 400 frames is 8 s; a wait that never ends stops there and fails the upper bound.
    while (frames < 400)
    {
        // One step of the wait after each frame, the way a running coroutine is driven.
        Frames(1);
        ++frames;
        if (!wait->MoveNext())
            break;
    }
    // 2 s of delay and 1 s of clip make 150 frames; the bounds allow a few either way.
    EXPECT_GE(frames, 145);
    EXPECT_LE(frames, 160);

    // A sound stopped by someone else ends the wait at the next step.
    const Ref<scripting::IEnumerator> stopped = SonvaneManager::PlaySoundAndWaitUntilFinished("Voice");
    ASSERT_TRUE(stopped->MoveNext());
    // Lets the sound really start, so that the stop below interrupts a play in progress.
    Frames(2);
    SonvaneManager::StopAllOfSoundGroup("Voice");
    EXPECT_FALSE(stopped->MoveNext());
}
} // namespace
} // namespace sonvanetest
