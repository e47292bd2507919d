// The stored forms of the controller and avatar assets: written and read back, they play and answer as
// the originals do, and damaged ones are reported and dropped; the recorder's frames played back by time.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Animator/AvatarPlayback.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Tests/Support/HumanoidRigBuilder.h"

namespace animatortest
{
namespace
{
using skeletaltest::ConditionSpec;
using skeletaltest::ControllerSpec;
using skeletaltest::StateSpec;
using skeletaltest::TransitionSpec;

// Drives stored assets through a byte buffer and then through a live scene, so a test sees both
// what a reader keeps and what an animator does with it. Most scene tests build a small asset, put
// it on "Root" with a child "Arm", step frames and read the arm's x, which shows whether anything
// played. ReadBack carries the round through bytes; damage is done to the live compiled data
// before it, and the expected log error is announced before it too. The size test patches the
// bytes themselves, and the dense time test alters a compiled clip without storing it. The last
// test works on the frame recorder alone, without a scene.
class StoredFormTest : public AnimatorSceneTest
{
protected:
    // Walk (x from 0 to 1 in a second, looping) goes to Run (x from 10 to 12) while "Speed" is above 0.5.
    AnimatorController& WalkAndRun()
    {
        // Eleven samples at 10 per second span (11 - 1) / 10 = 1 s, so Walk's x equals the
        // fraction of its loop played. Run's range of 10 to 12 does not overlap it, so the arm's x
        // alone tells which state is playing.
        AnimationClip& walk = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
        AnimationClip& run = DenseClip("Run", {PositionX("Arm", Ramp(10.0f, 12.0f, 11))}, 10.0f, true);
        ControllerSpec spec;
        spec.parameters = {{"Speed", kValueTypeFloat, 0.25f}};
        StateSpec walkState{"Walk", 0};
        walkState.loop = true;
        // The leading 1 is the position of Run in the machine's state list below. The closing 0.0
        // is the transition's length: with no blend, Run is current soon after the condition
        // holds. The default "Speed" of 0.25 is under 0.5, so nothing leaves Walk until a test
        // raises it.
        walkState.transitions = {TransitionSpec{1, {ConditionSpec{3, "Speed", 0.5f}}, 0.0f}};
        StateSpec runState{"Run", 1};
        runState.loop = true;
        spec.stateMachines = {{"Base Layer", {walkState, runState}}};
        // The order of the clips matters: the number after a state's name (Walk 0, Run 1) picks
        // its clip from this list.
        return MakeController(spec, {&walk, &run});
    }

    // Goes through bytes into a newly produced object, so nothing in the result can come from the
    // original's memory unless it was stored. The cast is unchecked: classID must be the class ID
    // of T.
    template<class T>
    static T& ReadBack(T& written, int32_t classID)
    {
        std::vector<uint8_t> data;
        EXPECT_TRUE(WriteObjectToVector(written, data));
        auto* read = static_cast<T*>(ProduceObject(classID, 0, kMemAnimation, kCreateObjectDefault));
        // A throw rather than ASSERT_NE, because GoogleTest's fatal assertions need a function
        // returning void. The test then fails here instead of going on with a null reference.
        if (read == nullptr)
            throw std::runtime_error("no class");
        EXPECT_TRUE(ReadObjectFromVector(*read, data));
        read->PostLoad(kPostLoadCreated);
        return *read;
    }

    // Looks at layer 0 only and ignores what the call returns. The damaged controller cases depend
    // on nameHash being 0 here when no state plays.
    AnimatorStateInfo Current(Animator& animator)
    {
        AnimatorStateInfo info;
        animator.GetCurrentAnimatorStateInfo(0, info);
        return info;
    }
};

TEST_F(StoredFormTest, AControllerReadBackPlaysAsTheOriginal)
{
    AnimatorController& original = WalkAndRun();
    AnimatorController& copy = ReadBack(original, ClassIDs::AnimatorController);
    ASSERT_NE(copy.GetControllerConstant(), nullptr);
    EXPECT_EQ(copy.GetControllerSize(), original.GetControllerSize());
    // The names behind the hashes have to be stored as well, since a hash cannot be turned back
    // into its string.
    EXPECT_EQ(copy.StringFromID(skeletaltest::Hash("Speed")), "Speed");
    ASSERT_EQ(copy.GetAnimationClipList().size(), 2u);

    GameObject& root = NewObject("Root");
    GameObject& arm = NewObject("Arm", &root);
    Animator& animator = AddAnimator(root, &copy);
    harness.StepFrames(5);
    EXPECT_EQ(Current(animator).nameHash, skeletaltest::Hash("Walk"));
    EXPECT_LT(LocalX(arm), 1.0f);
    float speed = 0.0f;
    EXPECT_EQ(animator.GetFloat(Animator::StringToHash("Speed"), speed), kParameterOK);
    // The default lies in the stored constant, so an exact 0.25 shows that the value was read back
    // and not reset to zero.
    EXPECT_EQ(speed, 0.25f) << "the stored default";
    // 1.0 is above the threshold of 0.5, so the Walk to Run transition is taken within the next
    // two frames.
    animator.SetFloat(Animator::StringToHash("Speed"), 1.0f);
    harness.StepFrames(2);
    EXPECT_EQ(Current(animator).nameHash, skeletaltest::Hash("Run"));
    EXPECT_GE(LocalX(arm), 10.0f);
}

TEST_F(StoredFormTest, AnAvatarReadBackKeepsItsRig)
{
    auto* original = static_cast<Avatar*>(ProduceObject(ClassIDs::Avatar, 0, kMemAnimation, kCreateObjectDefault));
    ASSERT_NE(original, nullptr);
    // The constant is built in the avatar's own allocator, so its memory belongs with the avatar
    // that will hold it.
    original->SetConstant(skeletaltest::BuildHumanoidAvatar(original->GetAllocator()));
    Avatar& copy = ReadBack(*original, ClassIDs::Avatar);
    ASSERT_NE(copy.GetConstant(), nullptr);
    EXPECT_TRUE(copy.IsHuman());
    EXPECT_EQ(copy.GetHumanScale(), original->GetHumanScale());
    EXPECT_EQ(copy.GetFeetBottomHeight(true), original->GetFeetBottomHeight(true));
    for (int32_t bone = 0; bone < 24; ++bone)
        EXPECT_EQ(copy.GetBoneIndex(bone), original->GetBoneIndex(bone)) << bone;
    EXPECT_EQ(copy.GetConstant()->m_AvatarSkeleton->m_Node.count, original->GetConstant()->m_AvatarSkeleton->m_Node.count);
}

TEST_F(StoredFormTest, DamagedConstantsAreReportedAndNothingPlaysThem)
{
    // The undamaged controller has one layer, one machine, two states and one float parameter,
    // which makes all the values below out of range: machine 5 where only 0 exists, default state
    // 9 and destination 42 where only 0 and 1 exist, value index 7 for a single value, and a
    // billion motion sets for one layer.
    struct ControllerCase
    {
        const char* what;
        std::function<void(ControllerConstant&)> damage;
    };
    const ControllerCase controllerCases[] = {
        {"a layer's machine past the machines", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineIndex = 5; }},
        {"a default state past the states", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 9; }},
        {"a transition into nothing",
         [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 42; }},
        {"a parameter index past its values", [](ControllerConstant& c) { c.m_Values->m_ValueArray[0].m_Index = 7; }},
        {"more motion sets than layers", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_MotionSetCount = 1000000000u; }},
    };
    for (const ControllerCase& c : controllerCases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that one case's damage cannot cause the error expected of
        // the next.
        AnimatorController& original = WalkAndRun();
        // The getter gives a const pointer; the cast lets the test spoil the live constant, which
        // ReadBack then writes out as it stands.
        c.damage(*const_cast<ControllerConstant*>(original.GetControllerConstant()));
        // Has to come before ReadBack, which is where the error is logged. CheckErrors afterwards
        // settles the expectation for this case.
        harness.Log().ExpectError("cannot be played");
        AnimatorController& copy = ReadBack(original, ClassIDs::AnimatorController);
        EXPECT_TRUE(harness.Log().CheckErrors());
        EXPECT_EQ(copy.GetControllerConstant(), nullptr);
        GameObject& root = NewObject("Root");
        GameObject& arm = NewObject("Arm", &root);
        Animator& animator = AddAnimator(root, &copy);
        harness.StepFrames(3);
        // An exact zero is enough: Walk moves the arm 0.02 per frame of 0.02 s, so even a few
        // frames of it would show.
        EXPECT_EQ(LocalX(arm), 0.0f) << "nothing animates";
        EXPECT_EQ(Current(animator).nameHash, 0u);
    }

    // The cases break three separate rules: a node's parent must come before it (node 2 is given
    // parent 5), a human bone index must lie within the human skeleton, and a pose must have as
    // many transforms as its skeleton has nodes.
    struct AvatarCase
    {
        const char* what;
        std::function<void(AvatarConstant&)> damage;
    };
    const AvatarCase avatarCases[] = {
        {"a node whose parent comes after it", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[2].m_ParentId = 5; }},
        {"a human bone past the human skeleton", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[kLeftHand] = 99; }},
        {"a pose shorter than its skeleton", [](AvatarConstant& a) { a.m_AvatarSkeletonPose->m_X.count -= 1; }},
    };
    for (const AvatarCase& c : avatarCases)
    {
        SCOPED_TRACE(c.what);
        auto* original = static_cast<Avatar*>(ProduceObject(ClassIDs::Avatar, 0, kMemAnimation, kCreateObjectDefault));
        ASSERT_NE(original, nullptr);
        AvatarConstant* constant = skeletaltest::BuildHumanoidAvatar(original->GetAllocator());
        // The damage is done before the constant is handed over, so the avatar never holds an
        // intact one.
        c.damage(*constant);
        original->SetConstant(constant);
        harness.Log().ExpectError("cannot be used");
        Avatar& copy = ReadBack(*original, ClassIDs::Avatar);
        EXPECT_TRUE(harness.Log().CheckErrors());
        EXPECT_EQ(copy.GetConstant(), nullptr);
        EXPECT_FALSE(copy.IsHuman());
    }
}

TEST_F(StoredFormTest, DamagedCompiledClipsAreReportedAndDropped)
{
    // With three curves the valid indices are 0 to 2, so 3 is the first one past the end; -1
    // stands for no curve, which makes -2 invalid. The last case aims at a 32-bit sum: 0xFFFFFFFE
    // streamed curves plus the three dense ones wrap round to 1, a count that would look harmless,
    // so the total must not be trusted after such an addition.
    struct ClipCase
    {
        const char* what;
        std::function<void(ClipMuscleConstant&)> damage;
    };
    // The clip animates the arm's position: three curves, none of them a body or root curve.
    const ClipCase clipCases[] = {
        {"a root curve past its curves", [](ClipMuscleConstant& m) { m.m_IndexArray[7] = 3; }},
        {"a muscle curve far past its curves", [](ClipMuscleConstant& m) { m.m_IndexArray[60] = 100000; }},
        {"a curve index below none", [](ClipMuscleConstant& m) { m.m_IndexArray[0] = -2; }},
        {"a billion dense curves", [](ClipMuscleConstant& m) { m.m_Clip.Get()->m_DenseClip.m_CurveCount = 1000000000u; }},
        {"streamed curves that overflow the count", [](ClipMuscleConstant& m) { m.m_Clip.Get()->m_StreamedClip.curveCount = 0xFFFFFFFEu; }},
    };
    for (const ClipCase& c : clipCases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& original = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
        c.damage(*original.GetMuscleClip());
        // The message carries the clip's name, so the name must survive the reading even though
        // the compiled data is dropped.
        harness.Log().ExpectError("The Animation Clip (Walk) cannot be played");
        AnimationClip& copy = ReadBack(original, ClassIDs::AnimationClip);
        EXPECT_TRUE(harness.Log().CheckErrors());
        EXPECT_EQ(copy.GetCompiledClip(), nullptr);

        // The clip object still exists without its compiled data, so a controller can refer to it.
        // Building and stepping one shows that a state with such a clip runs without moving the
        // arm.
        ControllerSpec spec;
        StateSpec walk{"Walk", 0};
        walk.loop = true;
        spec.stateMachines = {{"Base Layer", {walk}}};
        AnimatorController& controller = MakeController(spec, {&copy});
        GameObject& root = NewObject("Root");
        GameObject& arm = NewObject("Arm", &root);
        AddAnimator(root, &controller);
        harness.StepFrames(3);
        EXPECT_EQ(LocalX(arm), 0.0f) << "nothing of the dropped clip plays";
    }
    // An undamaged clip keeps its compiled data through the same round.
    AnimationClip& intact = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
    EXPECT_NE(ReadBack(intact, ClassIDs::AnimationClip).GetCompiledClip(), nullptr);
}

// A compiled clip's sample rate and start time come from its file: a rate or a start that is not a
// number, or one that puts the frame past any frame number, plays the clip's first or last frame.
TEST_F(StoredFormTest, DenseClipsWithTimesThatAreNotNumbersPlayAnEndFrame)
{
    // The ramp starts at 0 and ends at 1, so expectedX names the end frame directly. A start of
    // -3.0e38 puts the playing time far beyond the last sample, hence 1. Comparisons with a NaN
    // are false, so range checks alone may let one through; both NaN cases must give the first
    // frame.
    struct TimeCase
    {
        const char* what;
        float rate;
        float begin;
        float expectedX;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TimeCase cases[] = {
        {"a rate that is not a number", nan, 0.0f, 0.0f},
        {"a start that is not a number", 10.0f, nan, 0.0f},
        {"a rate past every frame number", 3.0e38f, 0.0f, 1.0f},
        {"a start long before", 10.0f, -3.0e38f, 1.0f},
    };
    for (const TimeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& walk = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, false);
        auto& dense = walk.GetMuscleClip()->m_Clip.Get()->m_DenseClip;
        // Changed in place after the clip is compiled and before the controller is built from it;
        // this test does no writing or reading.
        dense.m_SampleRate = c.rate;
        dense.m_BeginTime = c.begin;
        ControllerSpec spec;
        StateSpec state{"Walk", 0};
        spec.stateMachines = {{"Base Layer", {state}}};
        AnimatorController& controller = MakeController(spec, {&walk});
        GameObject& root = NewObject("Root");
        GameObject& arm = NewObject("Arm", &root);
        AddAnimator(root, &controller);
        harness.StepFrames(3);
        EXPECT_EQ(LocalX(arm), c.expectedX);
    }
}

// The stored byte size of a clip's compiled data, of a controller's constant and of an avatar's
// constant only sizes the first block set aside for them: a file claiming gigabytes gets no gigabytes.
TEST_F(StoredFormTest, TheStoredSizeOfAConstantOnlyHintsAtTheRoomSetAside)
{
    struct SizeCase
    {
        int32_t classID;
        size_t sizeAt; // where a new, unnamed object of the class stores the size
        // Empty for the avatar, which is given no size getter here; the test then expects a stored
        // 0 and skips the comparison after loading.
        std::function<uint32_t(Object&)> storedSize;
        // The lambdas spell out their reference return type, since a deduced one would drop the
        // reference and return a copy.
        std::function<skarvel::memory::ChainedAllocator&(Object&)> allocator;
    };
    const SizeCase cases[] = {
        {ClassIDs::AnimationClip, 64, [](Object& o) { return static_cast<AnimationClip&>(o).GetMuscleClipSize(); },
         [](Object& o) -> skarvel::memory::ChainedAllocator& { return static_cast<AnimationClip&>(o).GetClipAllocator(); }},
        {ClassIDs::AnimatorController, 4, [](Object& o) { return static_cast<AnimatorController&>(o).GetControllerSize(); },
         [](Object& o) -> skarvel::memory::ChainedAllocator& { return static_cast<AnimatorController&>(o).GetAllocator(); }},
        {ClassIDs::Avatar, 4, nullptr, [](Object& o) -> skarvel::memory::ChainedAllocator& { return static_cast<Avatar&>(o).GetAllocator(); }},
    };
    // 0xC0000000 is 3 GiB, which fits an unsigned 32-bit size but would be negative as a signed
    // one.
    const uint32_t claimed = 0xC0000000u;
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.classID);
        Object* source = ProduceObject(c.classID, 0, kMemAnimation, kCreateObjectDefault);
        ASSERT_NE(source, nullptr);
        source->PostLoad(kPostLoadCreated);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(*source, data));
        // Keeps the two four-byte copies below inside the buffer.
        ASSERT_GE(data.size(), c.sizeAt + 4);
        uint32_t written = 1;
        std::memcpy(&written, data.data() + c.sizeAt, 4);
        // Compares the bytes at sizeAt with the object's own size before they are overwritten. If
        // the stored layout gains a field ahead of the size, sizeAt must move with it.
        EXPECT_EQ(written, c.storedSize ? c.storedSize(*source) : 0u) << "the size is where it is patched";
        std::memcpy(data.data() + c.sizeAt, &claimed, 4);
        Object* loaded = ProduceObject(c.classID, 0, kMemAnimation, kCreateObjectDefault);
        loaded->PostLoad(kPostLoadCreated);
        ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
        if (c.storedSize)
            EXPECT_EQ(c.storedSize(*loaded), claimed);
        // The limit is 2 MiB, far below the 3 GiB claimed, while the controller and the clip still
        // report the claimed number as their size.
        EXPECT_LE(c.allocator(*loaded).GetCapacity(), size_t(2) << 20);
    }
}

TEST_F(StoredFormTest, TheRecorderPlaysBackItsFramesByTime)
{
    AnimatorController& controller = WalkAndRun();
    GameObject& root = NewObject("Root");
    GameObject& arm = NewObject("Arm", &root);
    Animator& animator = AddAnimator(root, &controller);
    harness.StepFrames(3);
    EXPECT_EQ(animator.GetRecorderStartTime(), -1.0f) << "nothing recorded yet";
    animator.StartRecording(0);
    harness.StepFrame();
    // The first recorded frame has recording time 0, so this is the state's time at the start of
    // the recording.
    const float first = Current(animator).normalizedTime;
    harness.StepFrames(19);
    animator.StopRecording();
    EXPECT_EQ(animator.GetRecorderStartTime(), 0.0f);
    // Twenty frames were recorded, the first at 0, so the last is at 19 * 0.02 = 0.38 s.
    EXPECT_NEAR(animator.GetRecorderStopTime(), 19 * 0.02f, 1e-4f);
    const float recordedEnd = Current(animator).normalizedTime;

    animator.StartPlayback();
    animator.SetPlaybackTime(0.2f);
    harness.StepFrame();
    const float replayed = Current(animator).normalizedTime;
    // Walk lasts one second, so 0.2 s of recording is also 0.2 of normalised time.
    EXPECT_NEAR(replayed, first + 0.2f, 1e-3f) << "the frame at 0.2 s of the recording";
    EXPECT_LT(replayed, recordedEnd);
    // Normalised time goes on counting through the loops; its fraction is the place in the ramp
    // and so the arm's x.
    EXPECT_NEAR(LocalX(arm), replayed - std::floor(replayed), 1e-3f);
    animator.StopPlayback();
    EXPECT_EQ(animator.GetPlaybackTime(), -1.0f);

    // Outside playback and recording the speed is never negative.
    animator.SetSpeed(-1.0f);
    EXPECT_EQ(animator.GetSpeed(), 0.0f);
}

// Recording on after a seek back (a rewind by negative speed, then forward again): the new frame follows
// the cursor and is what playback finds from there on, with or without a frame limit. Each frame is told
// apart by its pivot weight.
TEST(AvatarPlaybackTest, AFrameRecordedAfterASeekBackFollowsTheCursor)
{
    // 0 sets no limit, while 3 is exactly filled by the frames recorded first, so the later frame
    // has to find room in a full recorder.
    for (const int32_t capacity : {0, 3})
    {
        AvatarPlayback playback(kMemAnimation);
        playback.Reset(capacity);
        // One memory serves for all the frames, so the weights checked at the end hold only if
        // RecordFrame keeps its own copy.
        AnimatorMemory memory;
        for (const float weight : {0.1f, 0.2f, 0.3f})
        {
            memory.m_PivotWeight = weight;
            // The first frame lands at 0 whatever its step, so the three lie at 0, 1 and 2.
            playback.RecordFrame(memory, 1.0f);
        }
        // Finding a frame also moves the cursor: 0.5 falls between the frames at 0 and 1 and
        // settles on the earlier one.
        const AvatarPlayback::Frame* sought = playback.FrameAt(0.5f);
        ASSERT_NE(sought, nullptr);
        EXPECT_EQ(sought->time, 0.0f) << "capacity " << capacity;
        memory.m_PivotWeight = 0.9f;
        playback.RecordFrame(memory, 5.0f);
        // The step of 5 counts from the cursor at 0, giving 5; counted from the old end at 2 it
        // would give 7. This is read before the next FrameAt, which moves the cursor again.
        EXPECT_EQ(playback.CurrentTime(), 5.0f) << "capacity " << capacity;
        EXPECT_EQ(playback.StopTime(), 5.0f) << "capacity " << capacity;
        // A time past the end gives the last frame, which must now be the new one and not the old
        // frame at 2.
        const AvatarPlayback::Frame* last = playback.FrameAt(100.0f);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->time, 5.0f) << "capacity " << capacity;
        ASSERT_NE(last->memory, nullptr);
        EXPECT_EQ(last->memory->m_PivotWeight, 0.9f) << "capacity " << capacity;
        EXPECT_EQ(playback.FrameAt(-1.0f)->memory->m_PivotWeight, 0.1f) << "before the first frame: the first";
    }
}
} // namespace
} // namespace animatortest
