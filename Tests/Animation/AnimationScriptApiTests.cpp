// The script side of legacy animation: curves and keys, events, clips, the Animation component and its
// states, through their registration strings.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/AnimationClip.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/AnimationEvent.h"
#include "Scripts/Engine/Transform.h"

namespace animtest
{
namespace
{
using ScriptKey = QuarnEngine::Keyframe;
using ScriptKeyArray = QuarnEngine::KeyframeArray;
using ScriptWrapMode = QuarnEngine::WrapMode;
using ScriptCurve = QuarnEngine::AnimationCurve;

// Builds a script array with the keys in exactly the order given. It does not sort, which lets a
// test hand over keys out of order and see the curve sort them.
Ref<ScriptKeyArray> KeysOf(std::initializer_list<ScriptKey> keys)
{
    Ref<ScriptKeyArray> array = ScriptKeyArray::New(int32_t(keys.size()));
    int32_t i = 0;
    for (const ScriptKey& key : keys)
        (*array)[i++] = key;
    return array;
}

// Gives each test a script wrapper whose native component holds three looping clips of 1 s. The
// tests call the script object and then check the native one behind nativePtr or handlePtr, or the
// other way round.
class AnimationScriptApiTest : public AnimationSceneTest
{
protected:
    // An object with a script-side Animation over native clips Walk, Wave and Idle.
    Ref<QuarnEngine::Animation> ScriptAnimation()
    {
        GameObject& actor = NewObject("Actor");
        std::vector<AnimationClip*> clips;
        // The order matters: Walk comes first and is what Play() without a name starts, and the
        // enumerator test expects this sequence.
        for (const char* name : {"Walk", "Wave", "Idle"})
        {
            clips.push_back(&MakeClip(name, kWrapModeLoop));
            AnimateX(*clips.back(), "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        }
        AddAnimation(actor, clips);
        return WrapperOf(actor)->GetComponent<QuarnEngine::Animation>();
    }
};

TEST_F(AnimationScriptApiTest, CurvesKeepTheirKeysSortedAndMapTheirWrapModes)
{
    // From (0, 0) to (2, 4) the slope is 4 / 2 = 2. It appears as the tangent on the inner side of
    // both keys, gives 2 at time 1, and leaves the last key's outer tangent at 0.
    Ref<ScriptCurve> line = ScriptCurve::MakeLinear(0.0f, 0.0f, 2.0f, 4.0f);
    Ref<ScriptKeyArray> keys = line->get_keys();
    ASSERT_EQ(keys->Length(), 2);
    EXPECT_EQ((*keys)[0].outTangent, 2.0f);
    EXPECT_EQ((*keys)[1].time, 2.0f);
    EXPECT_EQ((*keys)[1].inTangent, 2.0f);
    EXPECT_EQ((*keys)[1].outTangent, 0.0f);
    EXPECT_FLOAT_EQ(line->Evaluate(1.0f), 2.0f);

    Ref<ScriptCurve> curve = scripting::MakeRef<ScriptCurve>(KeysOf({ScriptKey(2.0f, 1.0f), ScriptKey(0.5f, 3.0f)}));
    EXPECT_EQ((*curve->get_keys())[0].time, 0.5f) << "keys given out of order are stored sorted";
    // The curve holds keys at 0.5 and 2.0, so one at 1.0 goes to index 1. The returned index is
    // the place after sorting, and the refused duplicate leaves the length at 3.
    EXPECT_EQ(curve->AddKey(ScriptKey(1.0f, 2.0f)), 1);
    EXPECT_EQ(curve->AddKey(ScriptKey(1.0f, 9.0f)), -1) << "a key at an existing time is refused";
    EXPECT_EQ(curve->get_length(), 3);

    Ref<ScriptCurve> empty = scripting::MakeRef<ScriptCurve>();
    ASSERT_TRUE(empty->get_keys());
    EXPECT_EQ(empty->get_keys()->Length(), 0) << "an empty array, not null";
    // Once and Default do not survive a round trip: all three modes read back as ClampForever, so
    // a caller cannot recover which one was set.
    for (ScriptWrapMode mode : {ScriptWrapMode::Once, ScriptWrapMode::ClampForever, ScriptWrapMode::Default})
    {
        empty->set_postWrapMode(mode);
        EXPECT_EQ(empty->get_postWrapMode(), ScriptWrapMode::ClampForever);
    }
    empty->set_postWrapMode(ScriptWrapMode::PingPong);
    EXPECT_EQ(empty->get_postWrapMode(), ScriptWrapMode::PingPong);

    ScriptKey key(1.0f, 2.0f);
    key.set_tangentMode(3);
    EXPECT_EQ(key.inTangent, 0.0f) << "a tangent mode is accepted and dropped";
    // Frees the native curve while the script object lives on. Later access must throw and not
    // reach freed memory.
    empty->Cleanup();
    EXPECT_THROW(empty->get_length(), System::NullReferenceException) << "a curve without native part";
}

// This record is made by a script and was never fired, so neither sender exists. Asking for one
// logs an error and returns an empty value; it does not throw.
TEST_F(AnimationScriptApiTest, EventRecordsReportMisuseOfTheirSenderGetters)
{
    Ref<QuarnEngine::AnimationEvent> event = scripting::MakeRef<QuarnEngine::AnimationEvent>();
    EXPECT_EQ(event->time, 0.0f);
    EXPECT_TRUE(event->functionName.empty());
    EXPECT_FALSE(event->get_firedByLegacyAnimation());
    EXPECT_FALSE(event->get_firedByAnimator());
    // The data setter is another way to write stringParameter, not a field of its own.
    event->set_data("old");
    EXPECT_EQ(event->stringParameter, "old");
    harness.Log().ExpectError("AnimationEvent was not fired by an Animator");
    EXPECT_EQ(event->get_animatorStateInfo().m_FullPath, 0);
    EXPECT_EQ(harness.Log().CountContaining("not fired by an Animator"), 1u);
    harness.Log().ExpectError("AnimationEvent was not fired by the legacy Animation component");
    EXPECT_FALSE(event->get_animationState());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(AnimationScriptApiTest, ClipsTakeCurvesOnlyWhenLegacy)
{
    Ref<QuarnEngine::AnimationClip> clip = QuarnEngine::AnimationClip::New();
    Ref<ScriptCurve> curve = ScriptCurve::MakeLinear(0.0f, 0.0f, 1.0f, 1.0f);
    harness.Log().ExpectError("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
    // A new script clip is not legacy, so this call is refused. That the position curves number 1
    // after the next call also shows that nothing was stored here.
    clip->SetCurve("", scripting::ClassOf<QuarnEngine::Transform>(), "m_LocalPosition.x", curve);
    auto& native = *static_cast<AnimationClip*>(clip->nativePtr);
    native.SetLegacy(true);
    // The property m_LocalPosition.x ends up among the position curves; the float curves are still
    // empty when they are checked below.
    clip->SetCurve("", scripting::ClassOf<QuarnEngine::Transform>(), "m_LocalPosition.x", curve);
    EXPECT_EQ(native.GetPositionCurves().size(), 1u);
    harness.Log().ExpectError("The script class couldn't be found");
    clip->SetCurve("", scripting::ClassOf<EventNotes>(), "glow", curve);
    EXPECT_TRUE(native.GetFloatCurves().empty()) << "a script class the script manager has no script for";
    // Adding the component makes the script known to the script manager, so the same SetCurve call
    // that failed above now succeeds.
    AddNotes(NewObject("Notes"));
    clip->SetCurve("", scripting::ClassOf<EventNotes>(), "glow", curve);
    ASSERT_EQ(native.GetFloatCurves().size(), 1u);
    // Curves on script classes all carry the general ScriptBehaviour ID, and the script reference
    // is what tells the classes apart.
    EXPECT_EQ(native.GetFloatCurves()[0].classID, int32_t(ClassIDs::ScriptBehaviour));
    EXPECT_NE(native.GetFloatCurves()[0].script.GetInstanceID(), 0) << "the script asset of the class";
    harness.Log().ExpectError("Can't assign curve because the type does not inherit from Component.");
    clip->SetCurve("", scripting::ClassOf<QuarnEngine::AnimationEvent>(), "time", curve);
    // A null class throws, unlike the unsuitable classes above, which only log an error.
    EXPECT_THROW(clip->SetCurve("", nullptr, "x", curve), System::NullReferenceException);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(AnimationScriptApiTest, ShortFormsOfTheComponentsMembersPassTheirDefaults)
{
    Ref<QuarnEngine::Animation> animation = ScriptAnimation();
    auto& native = *static_cast<Animation*>(animation->nativePtr);
    EXPECT_TRUE(animation->Play());
    EXPECT_TRUE(animation->IsPlaying("Walk")) << "Play() plays the default clip";
    EXPECT_TRUE(animation->Play("Wave"));
    EXPECT_FALSE(animation->IsPlaying("Walk")) << "stops the same layer";
    animation->CrossFade("Idle");
    // Wave goes from weight 1 to 0 in the default 0.3 s, so its fade speed is -1 / 0.3, about
    // -3.33 per second.
    EXPECT_NEAR(native.GetState("Wave")->GetFadeSpeed(), -1.0f / 0.3f, 1e-4f) << "a 0.3 s fade";
    Ref<QuarnEngine::AnimationState> queued = animation->PlayQueued("Walk");
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->get_name(), "Walk - Queued Clone");
    EXPECT_EQ(animation->get_Item("Walk - Queued Clone").Get(), queued.Get()) << "one script object per state";
    // An unknown name gives null without an exception, so callers have to test the result.
    EXPECT_FALSE(animation->get_Item("Run"));

    Ref<QuarnEngine::AnimationClip> added = QuarnEngine::AnimationClip::New();
    // A new clip is not legacy, and a component builds no state for such a clip, so the flag is
    // set before it is added.
    static_cast<AnimationClip*>(added->nativePtr)->SetLegacy(true);
    animation->AddClip(added, "Run");
    ASSERT_TRUE(animation->get_Item("Run")) << "no frames and no loop frame: the clip under a new name";
    // The clip has no curves at all and still reports a length of 1, not 0.
    EXPECT_EQ(animation->get_Item("Run")->get_length(), 1.0f);
}

// No frame is stepped here, so the states keep the order in which the clips were added. Sampling
// would sort the list, and the expected names would change.
TEST_F(AnimationScriptApiTest, StatesAreWalkedInOrderAndReachedByIndexWithinBounds)
{
    Ref<QuarnEngine::Animation> animation = ScriptAnimation();
    std::vector<std::string> names;
    Ref<QuarnEngine::AnimationStateEnumerator> walk = animation->GetEnumerator();
    while (walk->MoveNext())
        names.push_back(scripting::RefCast<QuarnEngine::AnimationState>(Ref<scripting::ScriptObject>(walk->Current().GetObject()))->get_name());
    EXPECT_EQ(names, (std::vector<std::string>{"Walk", "Wave", "Idle"}));
    EXPECT_FALSE(walk->MoveNext());
    // Valid indices are 0 to 2, so -1 and 3 are the nearest ones outside on either side.
    for (int32_t index : {-1, 3})
        EXPECT_THROW(animation->GetStateAtIndex(index), QuarnEngine::QuarnException) << index;
}

TEST_F(AnimationScriptApiTest, StateMembersReachTheNativeState)
{
    Ref<QuarnEngine::Animation> animation = ScriptAnimation();
    Ref<QuarnEngine::AnimationState> state = animation->get_Item("Walk");
    auto& native = *static_cast<AnimationState*>(state->handlePtr);
    // Weights above 1 are not clamped on the way to the native state.
    state->set_weight(2.5f);
    EXPECT_EQ(native.GetWeight(), 2.5f) << "stored as it is";
    state->set_enabled(true);
    EXPECT_TRUE(state->get_enabled());
    // The clip is 1 s long, so a normalized time of 0.5 is also 0.5 s.
    state->set_normalizedTime(0.5f);
    EXPECT_EQ(state->get_time(), 0.5f);
    state->set_layer(2);
    EXPECT_EQ(native.GetLayer(), 2);
    state->set_wrapMode(ScriptWrapMode::PingPong);
    EXPECT_EQ(state->get_wrapMode(), ScriptWrapMode::PingPong);
    state->set_blendMode(QuarnEngine::AnimationBlendMode::Additive);
    EXPECT_EQ(native.GetBlendMode(), kAnimationBlendModeAdditive);
    Ref<QuarnEngine::Transform> root = animation->get_transform();
    state->AddMixingTransform(root);
    // The mixing transforms are keyed by the transform's instance ID, and the stored value is the
    // recursive flag.
    EXPECT_EQ(native.GetMixingTransforms().at(static_cast<Transform*>(root->nativePtr)->GetInstanceID()), true) << "recursive by default";

    // Once the native state is gone its script object reaches nothing.
    static_cast<Animation*>(animation->nativePtr)->AddClip(*native.GetClip(), "Walk", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    // Adding a clip under the name Walk replaced the state, so the reference named native is dead
    // too. Only the script object may still be used, and it has to throw.
    EXPECT_THROW(state->get_time(), System::NullReferenceException);
}
} // namespace
} // namespace animtest
