// The audio actions in machines on the headless player over the scripted audio: playing a source with
// and without a one-shot clip until it ends, weighted and positional clips played without a source,
// and the setters on the target's source and on the listener.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Audio/AudioActions.h"
#include "Tests/Support/ScriptedAudio.h"

namespace actiontest
{
namespace
{
using namespace Quarn::StateMachine::Actions;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using ClipRef = Ref<QuarnEngine::AudioClip>;
using SourceRef = Ref<QuarnEngine::AudioSource>;
using QuarnEngine::Vector3;

// Runs each test on a headless scene together with a scripted audio device that the test drives by
// hand. Speaker and Clip build what is played, Fresh and Run put one action into a small machine,
// and Frames moves game time and sound forward by the same amount. Between calls of Frames no
// sound is mixed, so a check made straight after Run sees only what the action did on entering its
// state.
class AudioActions : public ActionSceneTest
{
protected:
    static constexpr float kFrameTime = 0.02f;

    void SetUp() override
    {
        // The scene comes up before the audio and goes down after it, so TearDown undoes these
        // steps in the opposite order.
        ActionSceneTest::SetUp();
        harness.SetFrameTime(kFrameTime);
        audio.emplace();
    }
    void TearDown() override
    {
        // The sources go while the audio they play on still exists. Destroying one object can take
        // other listed sources with it, so each is tested for being alive just before its object
        // is asked for.
        if (const auto sources = QuarnEngine::Object::FindObjectsOfType<QuarnEngine::AudioSource>())
            for (const SourceRef& source : *sources)
                if (QuarnEngine::Object::OperatorBool(source))
                    QuarnEngine::Object::DestroyImmediate(source->get_gameObject());
        audio.reset();
        ActionSceneTest::TearDown();
    }

    // The clip holds seconds times the sample rate samples, all 0.25, so it is never silent and
    // its length follows directly from the argument; a fraction of a sample is cut off. The name
    // is what PositionalPlays later uses to tell clips apart.
    ClipRef Clip(float seconds, const std::string& name = "Clip")
    {
        ::AudioClip& clip = audio->MakeClip(std::vector<float>(static_cast<size_t>(seconds * ScriptedAudio::kRate), 0.25f));
        // The tests work with the script side's object, so the engine clip's wrapper is fetched,
        // or made at first use, and cast to the script class.
        ClipRef script(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&clip)));
        script->set_name(name);
        return script;
    }
    // An object with a 2D source of the clip (none for no clip).
    GameObjectRef Speaker(const std::string& name, const ClipRef& clip)
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        SourceRef source = object->AddComponent<QuarnEngine::AudioSource>();
        // With play on awake off, a source that reports playing was started by the test or by the
        // action under test.
        source->set_playOnAwake(false);
        source->set_spatialBlend(0.0f);
        if (clip)
            source->set_clip(clip);
        return object;
    }
    static SourceRef SourceOn(const GameObjectRef& object) { return object->GetComponent<QuarnEngine::AudioSource>(); }
    // Steps the player a frame and mixes the frame's sound, count times.
    void Frames(int count)
    {
        // The order within a frame matters: the actions tick first, then exactly one frame of
        // sound is mixed, then FMOD is updated. A clip's end is thus seen by an action in a later
        // frame than the one whose sound ran out. At 0.02 s a frame, 25 calls mix 0.5 s of sound.
        for (int i = 0; i < count; ++i)
        {
            harness.StepFrame();
            audio->Render(static_cast<uint32_t>(kFrameTime * ScriptedAudio::kRate));
            audio->Manager().GetFMODSystem()->Update();
        }
    }
    template<class A>
    static Ref<A> Fresh()
    {
        // An action gets its default parameters from RestoreDefaults, so a test sets only the ones
        // it is about and the rest keep known values.
        Ref<A> action = scripting::MakeRef<A>();
        action->RestoreDefaults();
        return action;
    }
    // The action alone in state "Act"; FINISHED leads to "Done", ENDED to "Ended".
    Ref<FsmInstance> Run(const Ref<FsmAction>& action)
    {
        // The machine enters "Act" before this returns. An action that finishes on entering has
        // therefore already led to "Done", and callers can check that without stepping a frame.
        // Which of the two end states is reached tells a plain finish from a finish event.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {action}, {{"FINISHED", "Done"}, {"ENDED", "Ended"}}}, {"Done", {}, {}}, {"Ended", {}, {}}});
        StartMachine("Host", machine);
        return machine;
    }
    // The clips that sources made for positional plays hold, with their objects' positions.
    static std::vector<std::pair<std::string, Vector3>> PositionalPlays(const std::vector<GameObjectRef>& except)
    {
        // Finds the temporary sources by elimination: a source counts when it holds a clip and its
        // object is not in the list of exceptions. With an empty list each source with a clip
        // counts, so a test that passes none must not have speakers of its own with clips.
        std::vector<std::pair<std::string, Vector3>> plays;
        if (const auto sources = QuarnEngine::Object::FindObjectsOfType<QuarnEngine::AudioSource>())
            for (const SourceRef& source : *sources)
            {
                bool known = false;
                // Objects are compared by the pointer they refer to, not by name, since several
                // may share one.
                for (const GameObjectRef& object : except)
                    known = known || source->get_gameObject().Get() == object.Get();
                if (!known && source->get_clip())
                    plays.push_back({source->get_clip()->get_name(), source->get_transform()->get_position()});
            }
        return plays;
    }

    // Optional so that the audio lives from SetUp to TearDown and not as long as the fixture
    // object, which is built before the scene exists.
    std::optional<ScriptedAudio> audio;
};

TEST_F(AudioActions, PlayAudioStaysUntilItsSourceStopsAndAnswersEachEnding)
{
    // Three frames pass before the listed number wherever there is a clip. The 0.3 s clip is thus
    // checked at 0.06 s, still playing, and again after 28 frames or 0.56 s, well past its end.
    // The looping clip of 0.1 s is followed for 63 frames or 1.26 s, about twelve rounds. The 1 s
    // clip has most of its length left when its object is destroyed, so its end cannot be what
    // finishes the action.
    const struct
    {
        const char* what;
        float clipSeconds; // 0: no clip
        bool loop;
        bool destroy;
        int frames;
        const char* state;
    } cases[] = {
        {"a source without a clip ends at the first tick", 0.0f, false, false, 1, "Ended"},
        {"a clip that plays out raises the finish event", 0.3f, false, false, 25, "Ended"},
        {"a looping source never finishes", 0.1f, true, false, 60, "Act"},
        {"a destroyed target finishes without the event", 1.0f, false, true, 2, "Done"},
    };
    for (const auto& c : cases)
    {
        GameObjectRef speaker = Speaker("Speaker", c.clipSeconds > 0.0f ? Clip(c.clipSeconds) : nullptr);
        SourceOn(speaker)->set_loop(c.loop);
        Ref<PlayAudio> play = Fresh<PlayAudio>();
        play->gameObject = ObjectSelector(speaker);
        play->finishEvent = EventRef("ENDED");
        Ref<FsmInstance> machine = Run(play);
        // A source without a clip never starts, so there is no playing phase to check and the
        // single frame of that case is its first tick.
        if (c.clipSeconds > 0.0f)
        {
            EXPECT_TRUE(SourceOn(speaker)->get_isPlaying()) << c.what;
            Frames(3);
            EXPECT_EQ(StateOf(machine.Get()), "Act") << c.what << ": still playing";
        }
        // The object goes only after three ticks with a live source, so the action meets the loss
        // in the middle of playing and not on entering.
        if (c.destroy)
            QuarnEngine::Object::DestroyImmediate(speaker);
        Frames(c.frames);
        EXPECT_EQ(StateOf(machine.Get()), c.state) << c.what;
        // The destroy case has already removed its speaker; the others do it here so that no
        // source plays on into the next case.
        if (QuarnEngine::Object::OperatorBool(speaker))
            QuarnEngine::Object::DestroyImmediate(speaker);
    }
}

TEST_F(AudioActions, AOneShotLeavesTheSourceVolumeOnEnteringAndTheTicksSetIt)
{
    GameObjectRef speaker = Speaker("Speaker", Clip(2.0f));
    SourceRef source = SourceOn(speaker);
    // The 0.8 here and the 0.5 given to the action differ, so the volume read back shows which of
    // the two was written last.
    source->set_volume(0.8f);
    // The source plays its own clip under the one-shot, so it reports playing.
    source->Play();
    Ref<PlayAudio> play = Fresh<PlayAudio>();
    play->gameObject = ObjectSelector(speaker);
    play->volume = FsmFloat::FromFloat(0.5f);
    play->oneShotClip = FsmObject::FromObject(Clip(0.5f, "Shot"));
    play->finishEvent = EventRef("ENDED");
    Ref<FsmInstance> machine = Run(play);
    // No frame has passed since the state was entered, so this reads what entering alone left
    // behind.
    EXPECT_FLOAT_EQ(source->get_volume(), 0.8f);
    Frames(1);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.5f) << "a tick in which the source reports playing sets its volume";
    EXPECT_EQ(StateOf(machine.Get()), "Act");

    // A one-shot alone does not make the source report playing: the first tick ends the action.
    GameObjectRef quiet = Speaker("Quiet", nullptr);
    Ref<PlayAudio> shot = Fresh<PlayAudio>();
    shot->gameObject = ObjectSelector(quiet);
    shot->oneShotClip = FsmObject::FromObject(Clip(0.5f, "Shot"));
    shot->finishEvent = EventRef("ENDED");
    // The source has no clip of its own to play underneath, unlike the first speaker, and that is
    // the only reason the two machines end up in different states.
    Ref<FsmInstance> alone = Run(shot);
    Frames(1);
    EXPECT_EQ(StateOf(alone.Get()), "Ended");

    // Anything but a clip in the one-shot parameter plays the source's own clip at the volume.
    GameObjectRef other = Speaker("Other", Clip(2.0f));
    Ref<PlayAudio> own = Fresh<PlayAudio>();
    own->gameObject = ObjectSelector(other);
    own->volume = FsmFloat::FromFloat(0.3f);
    own->oneShotClip = FsmObject::FromObject(other);
    Run(own);
    // Both checks come before any frame, so the playing and the volume were set on entering.
    EXPECT_TRUE(SourceOn(other)->get_isPlaying());
    EXPECT_FLOAT_EQ(SourceOn(other)->get_volume(), 0.3f);
}

TEST_F(AudioActions, PositionalClipsPlayAtTheGivenPositionOrTheTargetsAndFollowTheirWeights)
{
    GameObjectRef marker = QuarnEngine::GameObject::New("Marker");
    // A place away from the origin, so that a clip played at the target can be told from one
    // played at a default position.
    marker->get_transform()->set_position(Vector3(3.0f, 0.0f, 0.0f));
    const ClipRef first = Clip(0.5f, "First");
    const ClipRef second = Clip(0.5f, "Second");

    // With weights 1, 0, 0 the first clip plays every time; all 0 plays nothing and still finishes.
    for (int round = 0; round < 5; ++round)
    {
        // The restored arrays already have their slots, so the test writes into them by index. The
        // first weight is left as restored, and the third clip stays unset, which does no harm at
        // a weight of 0.
        Ref<PlayRandomAudioClip> random = Fresh<PlayRandomAudioClip>();
        random->gameObject = ObjectSelector(marker);
        (*random->audioClips)[0] = first;
        (*random->audioClips)[1] = second;
        (*random->weights)[1] = FsmFloat::FromFloat(0.0f);
        (*random->weights)[2] = FsmFloat::FromFloat(0.0f);
        EXPECT_EQ(StateOf(Run(random).Get()), "Done");
    }
    // None of the five rounds stepped a frame, so no clip has run out yet and all five temporary
    // sources can still be counted.
    std::vector<std::pair<std::string, Vector3>> plays = PositionalPlays({});
    ASSERT_EQ(plays.size(), 5u);
    for (const auto& [clip, where] : plays)
    {
        EXPECT_EQ(clip, "First");
        EXPECT_FLOAT_EQ(where.x, 3.0f) << "at the target without a position";
    }
    // This action has a usable position and a usable clip, so only the weights can keep it silent.
    // The count staying at 5 shows that no source was made.
    Ref<PlayRandomAudioClip> silent = Fresh<PlayRandomAudioClip>();
    silent->position = FsmVector3::FromVector3(1.0f, 2.0f, 3.0f);
    (*silent->audioClips)[0] = first;
    for (int i = 0; i < 3; ++i)
        (*silent->weights)[i] = FsmFloat::FromFloat(0.0f);
    EXPECT_EQ(StateOf(Run(silent).Get()), "Done");
    EXPECT_EQ(PositionalPlays({}).size(), 5u);

    // A position wins over a target, which may name no object at all.
    Ref<PlayAudioClipAtPosition> at = Fresh<PlayAudioClipAtPosition>();
    at->gameObject = ObjectSelector(nullptr);
    at->position = FsmVector3::FromVector3(-4.0f, 1.0f, 0.0f);
    at->clip = FsmObject::FromObject(second);
    EXPECT_EQ(StateOf(Run(at).Get()), "Done");
    plays = PositionalPlays({});
    // The five plays of the first clip are still there, and this one makes six.
    ASSERT_EQ(plays.size(), 6u);
    // The order in which sources are found is not relied on, so the new play is searched for by
    // its name and place. The coordinates are exact in floating point and can be compared
    // directly.
    bool found = false;
    for (const auto& [clip, where] : plays)
        found = found || (clip == "Second" && where.x == -4.0f && where.y == 1.0f);
    EXPECT_TRUE(found);

    // The temporary objects go once their clips have played.
    Frames(40);
    // Forty frames are 0.8 s against clips of 0.5 s, which leaves 0.3 s for the removal.
    EXPECT_TRUE(PositionalPlays({}).empty());

    // Without a clip: a warning and nothing played.
    Ref<PlayAudioClipAtPosition> nothing = Fresh<PlayAudioClipAtPosition>();
    nothing->position = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    // The parameter holds an object of the wrong type instead of nothing, so the action has to
    // check what it was given.
    nothing->clip = FsmObject::FromObject(marker);
    Ref<FsmInstance> machine = Run(nothing);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning).size(), 1u);
    EXPECT_TRUE(PositionalPlays({}).empty());
}

TEST_F(AudioActions, SettersReachTheTargetsSourceAndTheListener)
{
    GameObjectRef speaker = Speaker("Speaker", Clip(2.0f));
    SourceRef source = SourceOn(speaker);
    // The source has to be playing here, or the check after the pause below would hold without the
    // action having done anything.
    SourceOn(speaker)->Play();

    Ref<MuteAudio> mute = Fresh<MuteAudio>();
    mute->gameObject = ObjectSelector(speaker);
    mute->mute = FsmBool::FromBool(true);
    Run(mute);
    EXPECT_TRUE(source->get_mute());

    Ref<SetAudioLoop> loop = Fresh<SetAudioLoop>();
    loop->gameObject = ObjectSelector(speaker);
    loop->loop = FsmBool::FromBool(true);
    Run(loop);
    EXPECT_TRUE(source->get_loop());

    Ref<PauseAudio> pause = Fresh<PauseAudio>();
    pause->gameObject = ObjectSelector(speaker);
    Run(pause);
    EXPECT_FALSE(source->get_isPlaying());
    Ref<StopAudio> stop = Fresh<StopAudio>();
    stop->gameObject = ObjectSelector(speaker);
    // The stop acts on a source that is already paused and leaves it not playing.
    Run(stop);
    EXPECT_FALSE(source->get_isPlaying());

    // A value that is no clip clears the source's clip.
    Ref<SetAudioClip> clip = Fresh<SetAudioClip>();
    clip->gameObject = ObjectSelector(speaker);
    clip->audioClip = FsmObject::FromObject(speaker);
    Run(clip);
    EXPECT_FALSE(source->get_clip());

    // Every frame, the volume follows its variable until the state is left.
    Ref<FsmFloat> level = FsmFloat::FromFloat(0.7f);
    Ref<SetAudioVolume> volume = Fresh<SetAudioVolume>();
    volume->gameObject = ObjectSelector(speaker);
    volume->volume = level;
    volume->everyFrame = true;
    Ref<FsmInstance> following = Run(volume);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.7f);
    level->WriteValue(0.2f);
    // The new value arrives with the next tick, so one frame has to pass between writing it and
    // reading the volume.
    Frames(1);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.2f);
    EXPECT_EQ(StateOf(following.Get()), "Act");

    // A none pitch leaves the pitch alone, but the cache still warns about a missing source.
    source->set_pitch(1.5f);
    Ref<SetAudioPitch> pitch = Fresh<SetAudioPitch>();
    pitch->gameObject = ObjectSelector(speaker);
    pitch->pitch = NoneVariable<FsmFloat>();
    Run(pitch);
    EXPECT_FLOAT_EQ(source->get_pitch(), 1.5f);
    // This object has no source at all, and the pitch is again none, so the one warning comes from
    // the lookup and not from setting a value. The action still finishes.
    Ref<SetAudioPitch> nowhere = Fresh<SetAudioPitch>();
    nowhere->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Mute"));
    nowhere->pitch = NoneVariable<FsmFloat>();
    Ref<FsmInstance> warned = Run(nowhere);
    EXPECT_EQ(StateOf(warned.Get()), "Done");
    EXPECT_EQ(ActionLines(warned.Get(), FsmLogEntryKind::Warning).size(), 1u);

    Ref<SetGlobalVolume> global = Fresh<SetGlobalVolume>();
    global->volume = FsmFloat::FromFloat(0.25f);
    EXPECT_EQ(StateOf(Run(global).Get()), "Done");
    // This action names no target; its value is read back from the audio manager's listener and
    // not from a source.
    EXPECT_FLOAT_EQ(audio->Manager().GetListenerVolume(), 0.25f);
}
} // namespace
} // namespace actiontest
