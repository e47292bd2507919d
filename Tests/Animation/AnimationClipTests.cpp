// The AnimationClip asset: assigning curves one property at a time, its time range, firing its events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Engine/AnimationClip.h"

namespace animtest
{
namespace
{
using AnimationClipTest = AnimationSceneTest;

// The first component creates the record for the path and the other three fill in the same keys,
// so four calls leave one curve. The last call uses the name without the prefix and must still
// find that record.
TEST_F(AnimationClipTest, RotationComponentsOfOnePathMergeIntoOneRecordUnderEitherName)
{
    AnimationClip& clip = MakeClip("Turn");
    const AnimationCurve curve = LinearCurve({{0.0f, 0.0f}, {1.0f, 0.5f}});
    for (const char* attribute : {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "localRotation.w"})
        clip.SetCurve("", ClassIDs::Transform, 0, attribute, &curve, true);
    ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
    // Key 1 is the end of the shared curve, so each component that was merged in reads 0.5 there.
    const QuaternionKeyframe& last = clip.GetRotationCurves()[0].curve.GetKey(1);
    EXPECT_EQ(last.value.x, 0.5f);
    EXPECT_EQ(last.value.w, 0.5f);
    // The attribute names the list by prefix: a RectTransform's position is a plain float property.
    clip.SetCurve("Panel", ClassIDs::RectTransform, 0, "m_LocalPosition.x", &curve, true);
    clip.SetCurve("Arm", ClassIDs::Transform, 0, "m_LocalPosition.x", &curve, true);
    // Both calls use the same attribute, so only the class decides the list: the RectTransform
    // curve goes to the float curves and the Transform curve to the positions.
    ASSERT_EQ(clip.GetFloatCurves().size(), 1u);
    EXPECT_EQ(clip.GetFloatCurves()[0].path, "Panel");
    ASSERT_EQ(clip.GetPositionCurves().size(), 1u);
    EXPECT_EQ(clip.GetPositionCurves()[0].path, "Arm");
}

TEST_F(AnimationClipTest, RefusedAssignmentsReportAndChangeNothing)
{
    const AnimationCurve curve = LinearCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip& notLegacy = MakeClip("Plain");
    notLegacy.SetLegacy(false);
    // An expected error is registered before the call that logs it, and the check at the end of
    // the test looks at the outcome of all of them together.
    harness.Log().ExpectError("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
    notLegacy.SetCurve("", ClassIDs::Transform, 0, "m_LocalPosition.x", &curve, true);
    EXPECT_TRUE(notLegacy.GetPositionCurves().empty());

    AnimationClip& clip = MakeClip("Legacy");
    harness.Log().ExpectError("Can't assign curve because the type does not inherit from Component.");
    // The class ID -1 names no component type, so the call is refused before a curve is stored,
    // even though the attribute is a valid one.
    clip.SetCurve("", -1, 0, "m_LocalPosition.x", &curve, true);
    EXPECT_TRUE(clip.GetFloatCurves().empty());

    clip.SetCurve("", ClassIDs::Transform, 0, "m_LocalRotation.x", &curve, true);
    harness.Log().ExpectError("Can't remove individual animation rotation curve m_LocalRotation.x you must remove the entire animation "
                              "curve with m_LocalRotation.");
    // A null curve asks for removal. One component cannot be taken out of a merged rotation, so
    // the call reports an error and the record stays until the bare name is used.
    clip.SetCurve("", ClassIDs::Transform, 0, "m_LocalRotation.x", nullptr, true);
    EXPECT_EQ(clip.GetRotationCurves().size(), 1u);
    clip.SetCurve("", ClassIDs::Transform, 0, "m_LocalRotation", nullptr, true);
    EXPECT_TRUE(clip.GetRotationCurves().empty()) << "the bare name removes the record of the path";

    // A letter that names no component leaves the new record empty; the range is recomputed all the same.
    clip.SetEvents({MakeEvent(4.0f, "Step")});
    // Unlike the refusals above, this one comes after the record for the path was created, so the
    // scale list grows by one curve without keys. The event at 4 then sets the end of the range,
    // as the empty curve adds nothing to it.
    harness.Log().ExpectError("Can't assign curve because m_LocalScale.q is not a valid Transform property.");
    clip.SetCurve("Leg", ClassIDs::Transform, 0, "m_LocalScale.q", &curve, true);
    ASSERT_EQ(clip.GetScaleCurves().size(), 1u);
    EXPECT_EQ(clip.GetScaleCurves()[0].curve.GetKeyCount(), 0);
    EXPECT_EQ(clip.GetRange().second, 4.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(AnimationClipTest, FloatCurvesAreKeyedByClassPathAttributeAndScript)
{
    AnimationClip& clip = MakeClip("Floats");
    const AnimationCurve one = ConstantCurve(0.0f, 1.0f);
    const AnimationCurve two = ConstantCurve(0.0f, 2.0f);
    // The first two curves differ only in their script and the third in class and attribute, so
    // none of them replaces another.
    clip.SetCurve("", ClassIDs::ScriptBehaviour, 11, "glow", &one, true);
    clip.SetCurve("", ClassIDs::ScriptBehaviour, 12, "glow", &one, true);
    clip.SetCurve("", ClassIDs::Light, 0, "m_Intensity", &one, true);
    ASSERT_EQ(clip.GetFloatCurves().size(), 3u);
    // A marker on the existing record. It survives the next assignment only if the curve is
    // changed inside that record and not removed and added again.
    clip.GetFloatCurves()[1].hash = 77;
    clip.SetCurve("", ClassIDs::ScriptBehaviour, 12, "glow", &two, true);
    ASSERT_EQ(clip.GetFloatCurves().size(), 3u) << "the same identity replaces the curve in place";
    EXPECT_EQ(clip.GetFloatCurves()[1].curve.GetKey(0).value, 2.0f);
    EXPECT_EQ(clip.GetFloatCurves()[1].hash, 77u);
    clip.SetCurve("", ClassIDs::ScriptBehaviour, 11, "glow", nullptr, true);
    ASSERT_EQ(clip.GetFloatCurves().size(), 2u);
    // Removing the first record moves the others down, so the curve of script 12 is now at index
    // 0.
    EXPECT_EQ(clip.GetFloatCurves()[0].script.GetInstanceID(), 12);
}

TEST_F(AnimationClipTest, TheRangeCoversKeysReferenceFramesAndEvents)
{
    // With neither keys nor events the range falls back to 0 to 1 instead of being empty.
    AnimationClip& empty = MakeClip("Empty");
    EXPECT_EQ(empty.GetRange(), std::make_pair(0.0f, 1.0f));

    AnimationClip& frames = MakeClip("Frames");
    // At 10 samples per second a frame lasts 0.1, so the last key at 2.0 extends the range to 2.1.
    frames.SetSampleRate(10.0f);
    PPtrCurve sprites;
    sprites.keys.resize(2);
    sprites.keys[1].time = 2.0f;
    frames.GetPPtrCurves().push_back(sprites);
    // The sprite curve went straight into the list without SetCurve, so derived data is dropped
    // here before the range is asked for.
    frames.DiscardCompiledData(false);
    EXPECT_FLOAT_EQ(frames.GetRange().second, 2.1f) << "an object-reference key lasts one frame";

    AnimationClip& mixed = MakeClip("Mixed");
    const AnimationCurve curve = LinearCurve({{1.0f, 0.0f}, {2.0f, 1.0f}});
    mixed.SetCurve("", ClassIDs::Light, 0, "m_Intensity", &curve, true);
    mixed.SetEvents({MakeEvent(3.0f, "Step")});
    // The range starts at the first key, 1, and not at 0. Its end comes from the event at 3, which
    // lies after the last key at 2.
    EXPECT_EQ(mixed.GetRange(), std::make_pair(1.0f, 3.0f));
    mixed.ClearCurves();
    // One event gives a range of zero length at its time; the fallback of 0 to 1 applies only when
    // there are no events either.
    EXPECT_EQ(mixed.GetRange(), std::make_pair(3.0f, 3.0f)) << "the events stay and the range covers only them";
}

TEST_F(AnimationClipTest, FiringSendsTheEventsOfTheSweptInterval)
{
    GameObject& target = NewObject("Target");
    Ref<EventNotes> notes = AddNotes(target);
    AnimationClip& clip = MakeClip("Events");
    std::vector<AnimationEvent> events;
    // The four methods are all different, so the list of calls shows both which events fired and
    // in what order.
    for (auto [time, method] : std::vector<std::pair<float, const char*>>{{0.1f, "TakeString"}, {0.5f, "Step"}, {0.9f, "TakeInt"}, {1.0f, "TakeFloat"}})
    {
        events.push_back(MakeEvent(time, method));
        events.back().data = method;
    }
    clip.SetEvents(events);
    // The events are sent on behalf of the notes component itself, which records the calls it
    // receives.
    Component& owner = *static_cast<Component*>(notes->nativePtr);

    struct Case
    {
        bool includeStart;
        bool reversed;
        float from;
        float to;
        std::vector<std::string> sent;
    };
    // Going forward, an event fires when from < time <= to, so 0.5 to 1.0 sends those at 0.9 and
    // 1.0 and leaves out the one at 0.5 unless the start is included. Reversed, the end counts as
    // well: 0.9 down to 0.1 sends 0.5 and then 0.1. Once the interval wraps forward, an event
    // exactly at its end is left out. Equal ends send nothing.
    const Case cases[] = {
        {false, false, 0.5f, 1.0f, {"TakeInt", "TakeFloat"}},
        {true, false, 0.5f, 1.0f, {"Step", "TakeInt", "TakeFloat"}},
        {false, false, 0.95f, 0.2f, {"TakeFloat", "TakeString"}}, // wrapped past the end
        {false, false, 0.9f, 0.1f, {"TakeFloat"}},                // never the ones at exactly 0.9 and 0.1
        {false, true, 0.9f, 0.1f, {"Step", "TakeString"}},
        {true, true, 0.9f, 0.1f, {"TakeInt", "Step", "TakeString"}},
        {false, true, 0.2f, 0.8f, {"TakeString", "TakeFloat", "TakeInt"}}, // reversed and wrapped past the start
        {false, false, 0.5f, 0.5f, {}},
    };
    for (const Case& c : cases)
    {
        // The notes are shared by all cases, so calls left from the previous one would be counted
        // again.
        notes->calls.clear();
        clip.FireAnimationEvents(owner, nullptr, nullptr, c.includeStart, c.reversed, c.from, c.to);
        EXPECT_EQ(notes->Methods(), c.sent) << c.from << " to " << c.to << (c.reversed ? " reversed" : "");
    }
}

TEST_F(AnimationClipTest, AClipMadeByScriptIsEmptyAndNotLegacy)
{
    Ref<QuarnEngine::AnimationClip> made = QuarnEngine::AnimationClip::New();
    auto* clip = dynamic_cast<AnimationClip*>(made->nativePtr);
    // Stops the test if the script object has no native clip behind it, since the checks below use
    // the pointer.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetSampleRate(), 60.0f);
    EXPECT_FALSE(clip->IsLegacy());
    EXPECT_FALSE(clip->GetCompressed());
    EXPECT_TRUE(clip->GetUseHighQualityCurve());
    EXPECT_EQ(clip->GetWrapMode(), 0);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(clip->GetCompiledClip(), nullptr);
    // Range and duration differ here: the range has its fallback of 0 to 1, while the duration is
    // 0 as long as there is no compiled clip.
    EXPECT_EQ(clip->GetDuration(), 0.0f);
}
} // namespace
} // namespace animtest
