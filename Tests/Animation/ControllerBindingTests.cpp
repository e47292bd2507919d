// The merged bindings of an animator controller's clips and the Animator's transform binding tables.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/ControllerBindingSet.h"
#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"
#include "Tests/Support/ControllerConstantBuilder.h"

namespace animtest
{
namespace
{
// The path is stored as a hash, so a binding finds its object by the hash of the same path text.
// In these tests channel 1 is a position, taking three curves, and channel 2 a rotation, taking
// four.
GenericBinding TransformBinding(const char* path, uint32_t channel)
{
    GenericBinding binding;
    binding.path = GenericBindingHash(path);
    binding.attribute = channel;
    binding.classID = ClassIDs::Transform;
    return binding;
}

// No path is set, so bindings made here differ by attribute, class and the reference flag alone.
GenericBinding PropertyBinding(int32_t classID, const char* attribute, bool reference = false)
{
    GenericBinding binding;
    binding.attribute = GenericBindingHash(attribute);
    binding.classID = uint16_t(classID);
    binding.isPPtrCurve = reference ? 1 : 0;
    return binding;
}

class ControllerBindingTest : public AnimationSceneTest
{
protected:
    // A clip with a compiled clip as loading gives one: the bindings, the first `animated` curves
    // animated and the others constant at the given values.
    AnimationClip& CompiledClip(const char* name, std::vector<GenericBinding> bindings, uint32_t animated, std::vector<float> constants)
    {
        AnimationClip& source = MakeClip("");
        std::vector<uint8_t> data;
        WriteObjectToVector(source, data);
        Clip& clip = *source.GetMuscleClip()->m_Clip.Get();
        // The number counts curves, not bindings: two animated positions need 6, one rotation 4.
        clip.m_StreamedClip.curveCount = animated;
        // The values come from the clip's own allocator because the constant clip keeps a pointer
        // to them, which the local vector could not back after the return. The size is at least
        // one float, so an empty list doesn't ask for zero bytes.
        auto* values = static_cast<float*>(source.GetClipAllocator().Allocate(sizeof(float) * std::max<size_t>(constants.size(), 1), 16));
        std::copy(constants.begin(), constants.end(), values);
        clip.m_ConstantClip.data.count = uint32_t(constants.size());
        clip.m_ConstantClip.data.data.Set(values);
        source.GetBindingConstant().genericBindings = std::move(bindings);
        WriteObjectToVector(source, data);
        const uint32_t size = 4096;
        // The offset holds only while the fields serialized before it keep their size. If one is
        // added or grows, this patch overwrites another value.
        std::memcpy(data.data() + 64, &size, 4); // the compiled clip's size, after the curve-less fields
        AnimationClip& loaded = MakeClip("");
        ReadObjectFromVector(loaded, data);
        loaded.SetName(name);
        return loaded;
    }
    // The controller's constant: one layer, and the parameters given.
    const ControllerConstant& Controller(std::vector<skeletaltest::ParameterSpec> parameters = {})
    {
        skeletaltest::ControllerSpec spec;
        spec.parameters = std::move(parameters);
        return *skeletaltest::BuildControllerConstant(spec, allocator);
    }
    std::unique_ptr<ControllerBindingSet> Merge(const std::vector<AnimationClip*>& clips, const ControllerConstant* controller = nullptr)
    {
        std::vector<PPtr<AnimationClip>> list;
        // A null clip still takes a place, as the ID 0, so that entry i of the set's clipBindings
        // belongs to entry i of the list.
        for (AnimationClip* clip : clips)
            list.emplace_back(clip != nullptr ? clip->GetInstanceID() : 0);
        return ControllerBindingSet::Build(controller != nullptr ? controller : &Controller(), list, allocator);
    }

    // Controller constants and binding sets are built in this allocator, so they must not be used
    // beyond the fixture's life.
    skarvel::memory::ChainedAllocator allocator;
};

TEST_F(ControllerBindingTest, TransformChannelsStayConstantOnlyWithOneValueInEveryClip)
{
    // A position without animated curves takes its three values from the constants. `other`
    // differs from the first two clips in x alone, which is enough to make the channel vary.
    AnimationClip& a = CompiledClip("A", {TransformBinding("Arm", 1)}, 0, {0.0f, 0.0f, 0.0f});
    AnimationClip& same = CompiledClip("Same", {TransformBinding("Arm", 1)}, 0, {0.0f, 0.0f, 0.0f});
    AnimationClip& other = CompiledClip("Other", {TransformBinding("Arm", 1)}, 0, {1.0f, 0.0f, 0.0f});
    AnimationClip& moving = CompiledClip("Moving", {TransformBinding("Leg", 2)}, 4, {});

    std::unique_ptr<ControllerBindingSet> constant = Merge({&a, &same});
    ASSERT_EQ(constant->transformBindings.size(), 1u);
    EXPECT_EQ(constant->varyingTransformCount, 0);
    EXPECT_EQ(constant->defaultValues, (std::vector<float>{0.0f, 0.0f, 0.0f}));

    std::unique_ptr<ControllerBindingSet> varying = Merge({&a, &other, &moving});
    ASSERT_EQ(varying->transformBindings.size(), 2u);
    // The arm's position varies although no clip animates it, because A holds x at 0 and Other at
    // 1. That leaves no constant channel, hence no default values.
    EXPECT_EQ(varying->varyingTransformCount, 2) << "a different constant, and a channel one clip animates";
    EXPECT_TRUE(varying->defaultValues.empty());
    // Index 2 is Moving, the third clip in the list. Its tables run over the set's channels and
    // hold the clip's own curve index, or -1 where it has none.
    EXPECT_EQ(varying->clipSet->clipBindings[2].positionIndex[0], -1) << "Moving lacks the arm's position";
    EXPECT_EQ(varying->clipSet->clipBindings[2].rotationIndex[0], 0);
}

TEST_F(ControllerBindingTest, PropertiesShareOneValuePerIdentityAndTypeAndParametersMapToThem)
{
    // The light is listed before the Animator on purpose of the check below: the merged order
    // differs from the clip's, so the index table can't pass as a plain 0, 1.
    AnimationClip& a = CompiledClip("A", {PropertyBinding(ClassIDs::Light, "m_Intensity"), PropertyBinding(ClassIDs::Animator, "Speed")}, 2, {});
    AnimationClip& b = CompiledClip("B", {PropertyBinding(ClassIDs::Light, "m_Intensity"), PropertyBinding(ClassIDs::Light, "m_Intensity", true)}, 2,
                                    {});
    AnimationClip& none = MakeClip("None");
    const ControllerConstant& controller = Controller({{"Jump", kValueTypeBool}, {"Speed", kValueTypeFloat}});
    std::unique_ptr<ControllerBindingSet> set = Merge({&a, &b, &none, nullptr}, &controller);
    EXPECT_EQ(set->floatBindings.size(), 2u) << "the light's intensity once, and the parameter";
    ASSERT_EQ(set->objectReferenceBindings.size(), 1u) << "an object-reference curve of the same property is a value of its own";
    // Values in the merge order: by class, so the Animator's parameter before the light.
    const ClipBinding* clips = set->clipSet->clipBindings;
    // Slot 0 is Speed, which is curve 1 of A, and slot 1 is the intensity, curve 0 of A.
    EXPECT_EQ(std::vector<int16_t>(clips[0].floatIndex, clips[0].floatIndex + 2), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(std::vector<int16_t>(clips[1].floatIndex, clips[1].floatIndex + 2), (std::vector<int16_t>{-1, 0})) << "B lacks the parameter";
    // B's reference curve comes second in its bindings, so its curve index is 1 even though it is
    // the first int value of the set.
    EXPECT_EQ(clips[1].intIndex[0], 1) << "object references are the set's int values";
    // The entries follow the controller's parameters: no clip animates Jump, so it gets -1, and
    // Speed gets float value 0.
    EXPECT_EQ(std::vector<int32_t>(set->clipSet->parameterBindingIndices, set->clipSet->parameterBindingIndices + 2), (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(clips[2].positionIndex, nullptr) << "a clip without a compiled clip contributes nothing";
    EXPECT_EQ(clips[3].clipConstant, nullptr);
    ASSERT_EQ(set->clipSet->layerCount, 1u);
    EXPECT_EQ(set->clipSet->layerMasks[0]->m_FloatValues.count, 2u);
    // The value list holds the two floats first, so the object reference is entry 2.
    EXPECT_EQ(set->clipSet->valueArrayConstant->m_ValueArray[2].m_Type, uint32_t(kValueTypeInt));
    EXPECT_EQ(ControllerBindingSet::Build(nullptr, {}, allocator), nullptr);
}

class AnimatorBindingTest : public ControllerBindingTest
{
protected:
    void SetUp() override
    {
        ControllerBindingTest::SetUp();
        root = &NewObject("Root");
        arm = &NewObject("Arm", root);
        // A position other than zero lets the tests tell a value captured from the scene from one
        // that was merely zeroed.
        TransformOf(*arm).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    }
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
};

TEST_F(AnimatorBindingTest, AnUnfoundTransformKeepsItsSlotAndIsNeverWritten)
{
    AnimationClip& clip = CompiledClip("Clip", {TransformBinding("Missing", 1), TransformBinding("Arm", 1)}, 6, {});
    std::unique_ptr<ControllerBindingSet> set = Merge({&clip});
    AnimatorBindings* bindings = BuildAnimatorBindings(*set, TransformOf(*root), nullptr, nullptr, false, allocator);
    // The slot of the missing transform has to stay, because values are found by index: without
    // it, Arm's position would move from entry 1 to entry 0 and no longer match the set.
    ASSERT_EQ(bindings->transforms.size(), 2u);
    EXPECT_EQ(bindings->transforms[0].transform, nullptr);
    EXPECT_EQ(bindings->transforms[1].transform, &TransformOf(*arm));
    EXPECT_EQ(bindings->memory.defaults->m_PositionValues[1].y, 2.0f) << "the scene's value captured as the default";
    ValueArray& values = *bindings->memory.values;
    EXPECT_EQ(values.m_PositionValues[1].y, 2.0f) << "the defaults are the first values";
    values.m_PositionValues[1] = float4{5.0f, 0.0f, 0.0f, 0.0f};
    WriteBoundTransforms(*bindings, values, nullptr);
    // The write leaves the change pending on the transform, and this call sends it on.
    SendPendingTransformChanges(TransformOf(*root));
    EXPECT_EQ(TransformOf(*arm).GetLocalPosition().x, 5.0f);

    // `arm` dangles from here on. The bindings must drop their pointer too, as the next write goes
    // over the same slots again.
    DestroyObjectChecked(arm, false);
    EXPECT_EQ(bindings->transforms[1].transform, nullptr) << "a destroyed target becomes null";
    WriteBoundTransforms(*bindings, values, nullptr);
    ReleaseAnimatorBindings(bindings);
}

TEST_F(AnimatorBindingTest, TrimmingDropsTrailingConstantsTheSceneAlreadyShows)
{
    // The two offsets lie on either side of the tolerance: x differs from the scene's 1 by 0.00002
    // and is kept, or by 0.000005 and is dropped. Both are well above the float spacing near 1, so
    // they survive the addition.
    for (auto [offset, kept] : std::vector<std::pair<float, size_t>>{{2e-5f, 1u}, {5e-6f, 0u}})
    {
        AnimationClip& clip = CompiledClip("Still", {TransformBinding("Arm", 1)}, 0, {1.0f + offset, 2.0f, 3.0f});
        std::unique_ptr<ControllerBindingSet> set = Merge({&clip});
        // The fifth argument turns the trimming on; the other tests pass false and keep their
        // slots.
        AnimatorBindings* bindings = BuildAnimatorBindings(*set, TransformOf(*root), nullptr, nullptr, true, allocator);
        EXPECT_EQ(bindings->transforms.size(), kept) << "off by " << offset;
        // With the one binding dropped there is nothing left to write, which the flag reports.
        EXPECT_EQ(bindings->allDefaultsMatch, kept == 0);
        ReleaseAnimatorBindings(bindings);
    }
}

TEST_F(AnimatorBindingTest, RectTransformsAreWrittenOnlyWhenTheValueChanged)
{
    AnimationClip& clip = CompiledClip("Turn", {TransformBinding("Arm", 2)}, 4, {});
    std::unique_ptr<ControllerBindingSet> set = Merge({&clip});
    AnimatorBindings* bindings = BuildAnimatorBindings(*set, TransformOf(*root), nullptr, nullptr, false, allocator);
    const Quaternionf q = TransformOf(*arm).GetLocalRotation();
    ValueArray& values = *bindings->memory.values;
    // The negated quaternion has other numbers but the same rotation, so a comparison by component
    // would see a change where there is none.
    values.m_QuaternionValues[0] = float4{-q.x, -q.y, -q.z, -q.w};
    // Arm is an ordinary transform. Setting the flag by hand is enough to take the path that
    // compares before writing.
    bindings->hasRectTransform = true;
    WriteBoundTransforms(*bindings, values, nullptr);
    EXPECT_EQ(TransformOf(*arm).GetPendingChangeMask(), 0) << "-q is the rotation it has";
    bindings->hasRectTransform = false;
    WriteBoundTransforms(*bindings, values, nullptr);
    EXPECT_EQ(TransformOf(*arm).GetPendingChangeMask(), kChangeRotation);
    // Without the flag the value is written as it is, sign included, and marked as a change
    // although the rotation is the same.
    EXPECT_EQ(TransformOf(*arm).GetLocalRotation().w, -q.w);
    SendPendingTransformChanges(TransformOf(*root));
    EXPECT_EQ(TransformOf(*arm).GetPendingChangeMask(), 0);
    // The only binding is for Arm, a child, so the root itself is not bound.
    EXPECT_TRUE(RootTransformBound(*bindings, true) == false);
    ReleaseAnimatorBindings(bindings);
}
} // namespace
} // namespace animtest
