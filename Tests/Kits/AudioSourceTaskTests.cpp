// The behaviour-tree AudioSource tasks on a real audio source of the headless player over the scripted
// audio: each getter stores what the source reports and each setter changes it, playback is handed to
// the engine within one Step, and a target without a source warns and fails.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/Tasks/AudioSource/AudioSourceTasks.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "SonvaneTestSupport.h"

namespace
{
using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks;
using scripting::MakeRef;
using scripting::Ref;
using QuarnEngine::AudioSource;

// Gives each test a fresh speaker object with one audio source. Aimed() builds a task for it,
// RunTree() runs the task for a single step, and Stored() turns a getter's result into text. Tests
// then compare the source with what the tasks did.
class AudioSourceTasks : public sonvanetest::SonvaneSceneTest
{
protected:
    void SetUp() override
    {
        SonvaneSceneTest::SetUp();
        speaker = QuarnEngine::GameObject::New("Speaker");
        source = speaker->AddComponent<AudioSource>();
        // Playback has to come from a task alone, because one test begins by expecting that the
        // source is not playing.
        source->set_playOnAwake(false);
        source->set_spatialBlend(0.0f);
        source->set_clip(Clip(2.0f));
    }
    void TearDown() override
    {
        SonvaneSceneTest::TearDown();
    }
    // Begins the task and steps it once, as a tree running it alone would.
    static TaskStatus RunTree(const Ref<TreeTask>& task)
    {
        // There is just one Step, so a task that needed more would return something other than
        // Success and fail the callers' checks.
        task->Begin();
        return task->Step();
    }
    // The task, its defaults restored, aimed at the speaker.
    template<class T>
    Ref<T> Aimed()
    {
        Ref<T> task = MakeRef<T>();
        // The target is assigned after the defaults are restored, so that restoring them cannot
        // undo it. Tests likewise set their own parameters on the task only after Aimed() has
        // returned it.
        task->RestoreDefaults();
        task->targetGameObject = SharedGameObject::FromGameObject(speaker);
        return task;
    }

    // Runs a getter as a whole tree and gives what it stored, as text ("" when it did not succeed).
    template<class T>
    std::string Stored(const Ref<T>& task)
    {
        // None of the expected texts is empty, so a getter that fails cannot pass for one that
        // stored a value.
        if (RunTree(task) != TaskStatus::Success)
            return std::string();
        const auto value = task->storeResult->ReadValue();
        // The comparison names const float because value is declared const and decltype keeps
        // that; with plain float this branch would never be chosen.
        if constexpr (std::is_same_v<decltype(value), const float>)
        {
            char text[32];
            // Three decimals hide the rounding of binary floats, so 0.4f compares equal to the
            // text 0.400.
            std::snprintf(text, sizeof(text), "%.3f", value);
            return text;
        }
        else
        {
            // Integers and bools come here. A bool is promoted to int, so true reads as 1 and
            // false as 0.
            return std::to_string(value);
        }
    }

    Ref<QuarnEngine::GameObject> speaker;
    // Holds the component itself, so tests can set and read the engine state directly, without
    // going through the tasks under test.
    Ref<AudioSource> source;
};

TEST_F(AudioSourceTasks, GettersStoreWhatTheSourceReports)
{
    // Each property is set straight on the source, so a getter is checked without depending on its
    // setter. ignoreListenerVolume is left alone and is expected to read 0.
    source->set_ignoreListenerPause(true);
    source->set_loop(true);
    source->set_mute(true);
    source->set_maxDistance(40.0f);
    source->set_minDistance(2.5f);
    source->set_pitch(1.25f);
    source->set_priority(77);
    source->set_spread(90.0f);
    source->set_volume(0.4f);
    // One position serves two getters: 4800 samples are expected as 0.100 seconds, which
    // corresponds to 48000 samples a second.
    source->set_timeSamples(4800);
    // The getters are unrelated types with different result types. Wrapping each in a function
    // that returns text lets one table hold them all, and each task is created and run only when
    // the loop reaches its row.
    const struct
    {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"ignore listener pause", [&] { return Stored(Aimed<GetIgnoreListenerPause>()); }, "1"},
        {"ignore listener volume", [&] { return Stored(Aimed<GetIgnoreListenerVolume>()); }, "0"},
        {"loop", [&] { return Stored(Aimed<GetLoop>()); }, "1"},
        {"mute", [&] { return Stored(Aimed<GetMute>()); }, "1"},
        {"max distance", [&] { return Stored(Aimed<GetMaxDistance>()); }, "40.000"},
        {"min distance", [&] { return Stored(Aimed<GetMinDistance>()); }, "2.500"},
        {"pitch", [&] { return Stored(Aimed<GetPitch>()); }, "1.250"},
        {"priority", [&] { return Stored(Aimed<GetPriority>()); }, "77"},
        {"spread", [&] { return Stored(Aimed<GetSpread>()); }, "90.000"},
        {"volume", [&] { return Stored(Aimed<GetVolume>()); }, "0.400"},
        {"time", [&] { return Stored(Aimed<GetTime>()); }, "0.100"},
        {"time samples as a float", [&] { return Stored(Aimed<GetTimeSamples>()); }, "4800.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST_F(AudioSourceTasks, SettersChangeTheSourceAndResetToTheirDefaults)
{
    // The default is read before the test replaces it, since afterwards only the new value could
    // be seen.
    Ref<SetPitch> pitch = Aimed<SetPitch>();
    EXPECT_FLOAT_EQ(pitch->pitch->ReadValue(), 1.0f) << "float properties reset to 1";
    pitch->pitch = SharedFloat::FromFloat(0.5f);
    Ref<SetPriority> priority = Aimed<SetPriority>();
    EXPECT_EQ(priority->priority->ReadValue(), 1);
    priority->priority = SharedInt::FromInt(200);
    Ref<SetLoop> loop = Aimed<SetLoop>();
    loop->loop = SharedBool::FromBool(true);
    Ref<SetMute> mute = Aimed<SetMute>();
    mute->mute = SharedBool::FromBool(true);
    Ref<SetIgnoreListenerVolume> ignoreVolume = Aimed<SetIgnoreListenerVolume>();
    ignoreVolume->ignoreListenerVolume = SharedBool::FromBool(true);
    Ref<SetIgnoreListenerPause> ignorePause = Aimed<SetIgnoreListenerPause>();
    ignorePause->ignoreListenerPause = SharedBool::FromBool(true);
    Ref<SetMaxDistance> maxDistance = Aimed<SetMaxDistance>();
    maxDistance->maxDistance = SharedFloat::FromFloat(33.0f);
    Ref<SetMinDistance> minDistance = Aimed<SetMinDistance>();
    minDistance->minDistance = SharedFloat::FromFloat(3.0f);
    Ref<SetSpread> spread = Aimed<SetSpread>();
    spread->spread = SharedFloat::FromFloat(45.0f);
    Ref<SetVolume> volume = Aimed<SetVolume>();
    volume->volume = SharedFloat::FromFloat(0.3f);
    Ref<SetTime> time = Aimed<SetTime>();
    time->time = SharedFloat::FromFloat(0.5f);
    Ref<SetRolloffMode> rolloff = Aimed<SetRolloffMode>();
    // Unlike the other parameters here, the mode is a plain integer and not a shared variable, so
    // the enum is cast.
    rolloff->rolloffMode = static_cast<int32_t>(QuarnEngine::AudioRolloffMode::Linear);
    Ref<SetClip> clip = Aimed<SetClip>();
    // Kept in a local so that the check at the end can compare object identity; an equal but
    // different clip would not pass.
    const Ref<QuarnEngine::AudioClip> other = Clip(1.0f);
    clip->audioClip = other;
    // The time task stands last, behind the clip task, so the position is set on the clip that
    // stays in place and a change of clip cannot disturb it afterwards.
    for (const Ref<TreeTask>& task : std::vector<Ref<TreeTask>>{pitch, priority, loop, mute, ignoreVolume, ignorePause, maxDistance, minDistance,
                                                                 spread, volume, rolloff, clip, time})
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
    EXPECT_FLOAT_EQ(source->get_pitch(), 0.5f);
    EXPECT_EQ(source->get_priority(), 200);
    EXPECT_TRUE(source->get_loop());
    EXPECT_TRUE(source->get_mute());
    EXPECT_TRUE(source->get_ignoreListenerVolume());
    EXPECT_TRUE(source->get_ignoreListenerPause());
    EXPECT_FLOAT_EQ(source->get_maxDistance(), 33.0f);
    EXPECT_FLOAT_EQ(source->get_minDistance(), 3.0f);
    EXPECT_FLOAT_EQ(source->get_spread(), 45.0f);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.3f);
    EXPECT_EQ(source->get_rolloffMode(), QuarnEngine::AudioRolloffMode::Linear);
    EXPECT_EQ(source->get_clip().Get(), other.Get());
    // The position can also be expressed in whole samples, so the time is compared to within a
    // millisecond and not for exact equality.
    EXPECT_NEAR(source->get_time(), 0.5f, 0.001f);
}

TEST_F(AudioSourceTasks, PlaybackIsHandedToTheEngineInOneStepAndIsPlayingFollowsTheSource)
{
    // IsPlaying answers through its status: Failure means that the source is silent, not that the
    // task went wrong.
    EXPECT_EQ(RunTree(Aimed<IsPlaying>()), TaskStatus::Failure);
    EXPECT_EQ(RunTree(Aimed<Play>()), TaskStatus::Success);
    // The source is asked directly after the single step, with no frame run in between, so Play
    // must have reached the engine within that step.
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_EQ(RunTree(Aimed<IsPlaying>()), TaskStatus::Success);
    EXPECT_EQ(RunTree(Aimed<Pause>()), TaskStatus::Success);
    // A paused source counts as not playing, the same as a stopped one.
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_EQ(RunTree(Aimed<Stop>()), TaskStatus::Success);
    EXPECT_FALSE(source->get_isPlaying());

    Ref<PlayDelayed> delayed = Aimed<PlayDelayed>();
    delayed->delay = SharedFloat::FromFloat(5.0f);
    EXPECT_EQ(RunTree(delayed), TaskStatus::Success) << "the task does not wait for the delay";
    // Ends the pending delayed start, so the one-shot tasks below begin with a stopped source.
    source->Stop();

    // The one-shot takes only an audio clip; anything else is played as no clip, and both succeed.
    Ref<PlayOneShot> shot = Aimed<PlayOneShot>();
    EXPECT_FLOAT_EQ(shot->volumeScale->ReadValue(), 1.0f);
    EXPECT_FALSE(shot->clip);
    // The shared variable accepts any engine object, so a game object can be put where a clip
    // belongs; the type is sorted out when the task runs.
    shot->clip = SharedObject::FromObject(speaker);
    EXPECT_EQ(RunTree(shot), TaskStatus::Success);
    shot->clip = SharedObject::FromObject(Clip(0.5f));
    EXPECT_EQ(RunTree(shot), TaskStatus::Success);

    // These three run with their default times, and only their status is checked: scheduling has
    // to succeed within one step as well.
    for (const Ref<TreeTask>& task : std::vector<Ref<TreeTask>>{Aimed<PlayScheduled>(), Aimed<SetScheduledStartTime>(), Aimed<SetScheduledEndTime>()})
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
}

TEST_F(AudioSourceTasks, ATargetWithoutASourceWarnsAndFails)
{
    // This object gets no AudioSource, so looking up the component finds nothing.
    const Ref<QuarnEngine::GameObject> silent = QuarnEngine::GameObject::New("Silent");
    for (const Ref<TreeTask>& task : std::vector<Ref<TreeTask>>{Aimed<GetVolume>(), Aimed<SetVolume>(), Aimed<IsPlaying>(), Aimed<PlayOneShot>()})
    {
        // Each task class declares its own target field, as tree data fills it.
        const scripting::ScriptField* target = task->GetClass()->GetField("targetGameObject");
        ASSERT_NE(target, nullptr);
        // Replaces the speaker that Aimed() had set. The list holds the tasks by their base type,
        // so the field is reached by its name at run time; a missing field stops the test at the
        // assertion above.
        target->SetValue(task.Get(), scripting::Value(SharedGameObject::FromGameObject(silent)));
        EXPECT_EQ(RunTree(task), TaskStatus::Failure);
    }
    // Four tasks ran, so four warnings mean one for each; a task that stayed quiet or warned twice
    // would change the total.
    EXPECT_EQ(harness.Log().Count(kAudioSourceMissing), 4u);
}
} // namespace
