// The stored form of AnimationClip and its compiled clip: stream layout, round trips in every pass,
// compressed rotation curves, and the read by name's upgrades of older layouts.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/HumanPose.h"
#include "Runtime/SkeletalAnimation/Internal/BlobTransfer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace animtest
{
namespace
{
// Saves animation clips and their compiled records into byte vectors, then checks the bytes at
// fixed offsets or reads them back and compares. A stream can be read directly, where the reader
// must follow the same field order and options as the writer, or by name, where a type tree
// describes what was stored. Tests of older layouts pair a stream with a tree of a different shape
// or version, and check what the read makes of it. Compiled data is edited only after a first
// save, because that save gives the clip its compiled clip.
template<class T>
T ReadAt(const std::vector<uint8_t>& data, size_t offset)
{
    T value{};
    // The copy allows offsets that are not aligned for T. The caller must keep offset + sizeof(T)
    // within the data, which is why the tests assert the stream's size before they look inside it.
    std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

// Streams a bare record that is no engine object. The lambda captures nothing and gets the record
// back through the void pointer, so its cast must name the same type whose address is passed.
template<class Record>
std::vector<uint8_t> StreamOf(Record& record)
{
    std::vector<uint8_t> data;
    WriteToVector(data, kTransferNone, [](SerializedWriter& w, void* r) { static_cast<Record*>(r)->Transfer(w); }, &record);
    return data;
}

TEST(ClipRecordFormatTest, TheDefaultRecordsStreamAtTheirFixedSizes)
{
    // The root takes 48 bytes and the two look-at records 32, which puts the goal count at 80. The
    // four goals of 76 bytes start at 84, so the first hand starts at 388 and its count is at 436.
    // The last array's count is at 684: 684 + 4 + 52 * 4 = 896.
    HumanPose pose;
    const std::vector<uint8_t> poseBytes = StreamOf(pose);
    ASSERT_EQ(poseBytes.size(), 896u);
    EXPECT_EQ(ReadAt<float>(poseBytes, 7 * 4), 1.0f) << "the identity rotation's w";
    EXPECT_EQ(ReadAt<int32_t>(poseBytes, 80), 4) << "the goal count, after the root and the two look-at records";
    EXPECT_EQ(ReadAt<int32_t>(poseBytes, 84 + 4 * 76 + 48), 20) << "the first hand's degree-of-freedom count";
    EXPECT_EQ(ReadAt<int32_t>(poseBytes, 896 - 53 * 4), 52);

    ClipMuscleConstant constant;
    const std::vector<uint8_t> bytes = StreamOf(constant);
    ASSERT_EQ(bytes.size(), 1672u);
    // Skips the pose and the records after it: 896 + 144 + 16 = 1056. From here the offset moves
    // with the checks: nine words end at 1092, six floats at 1116, and the index array with its
    // count at 1656. The delta count and the 12 flag bytes then end at 1672.
    size_t at = 896 + 3 * 48 + 16;
    for (int i = 0; i < 9; ++i, at += 4)
        EXPECT_EQ(ReadAt<uint32_t>(bytes, at), 0u) << "the empty clip's word " << i;
    // The second value is the default stop time of 1, which the empty clip test finds again inside
    // a whole clip's stream.
    const float times[6] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (float expected : times)
    {
        EXPECT_EQ(ReadAt<float>(bytes, at), expected);
        at += 4;
    }
    EXPECT_EQ(ReadAt<int32_t>(bytes, at), 134);
    EXPECT_EQ(ReadAt<int32_t>(bytes, at + 4), -1);
    // The count itself takes the first four bytes, so entry 133, the last one, starts at at + 134
    // * 4.
    EXPECT_EQ(ReadAt<int32_t>(bytes, at + 134 * 4), -1);
    at += 4 + 134 * 4;
    EXPECT_EQ(ReadAt<int32_t>(bytes, at), 0) << "no value deltas";
    // Ten one-byte flags and two bytes of padding bring the stream to a multiple of four. The
    // single 1 is the eighth flag.
    const uint8_t flags[12] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + at + 4, flags, 12), 0) << "the ten flags (keep original y on) and the alignment";
}

// A compiled clip's index array stored with only ten entries.
struct ShortIndexConstant
{
    // The values run from 5 to 14, so none can be mistaken for the default entry, -1.
    int32_t indices[10] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // The type and the array carry the names that the current record uses, since the by-name read
    // matches stored fields through them.
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        blob_transfer::TransferStaticVector(transfer, indices, 10, "m_IndexArray", sizeof(int32_t));
    }
};

TEST(ClipRecordFormatTest, AShortFixedCapacityArrayReplacesOnlyItsStoredEntries)
{
    ShortIndexConstant stored;
    TypeTree tree;
    // The tree is built from the short record, so it describes ten entries where the record that
    // reads them holds 134.
    GenerateTypeTree(tree, kTransferNone, TypeTreeRoot{"ClipMuscleConstant", &stored, sizeof(stored)},
                     [](TypeTreeBuilder& b, void* r) { static_cast<ShortIndexConstant*>(r)->Transfer(b); }, &stored);
    const std::vector<uint8_t> data = StreamOf(stored);
    ClipMuscleConstant constant;
    // Marks the first entry past the stored ten. If the read reset the whole array before filling
    // it, this would come back as -1. Entry 133 shows that the untouched tail keeps its default.
    constant.m_IndexArray[10] = 99;
    skarvel::memory::ChainedAllocator allocator;
    auto pass = [](TypeTreeReader& r, void* c) {
        static_cast<ClipMuscleConstant*>(c)->Transfer(r);
    };
    ASSERT_TRUE(ReadByNameFromVector(data, tree, kTransferNone, kMemAnimation, "ClipMuscleConstant", pass, &constant));
    EXPECT_EQ(constant.m_IndexArray[0], 5);
    EXPECT_EQ(constant.m_IndexArray[9], 14);
    EXPECT_EQ(constant.m_IndexArray[10], 99);
    EXPECT_EQ(constant.m_IndexArray[133], -1);
    EXPECT_TRUE(constant.m_KeepOriginalPositionY) << "absent fields keep their defaults";
}

class AnimationClipFormatTest : public AnimationSceneTest
{
protected:
    // A legacy clip with one curve of each list, an event and a generic binding.
    AnimationClip& FullClip()
    {
        // The legacy flag has to be on for the SetCurve calls below, which are refused on other
        // clips.
        AnimationClip& clip = MakeClip("Full", kWrapModeLoop);
        AnimateX(clip, "Arm", {{0.0f, 0.0f}, {0.5f, 2.0f}});
        // Its last key at time 1 is the latest in the clip: the position curve ends at 0.5 and the
        // event is at 0.25.
        const AnimationCurve w = LinearCurve({{0.0f, 1.0f}, {1.0f, 1.0f}});
        clip.SetCurve("Arm", ClassIDs::Transform, 0, "m_LocalRotation.w", &w, true);
        clip.SetCurve("Arm", ClassIDs::Transform, 0, "m_LocalScale.y", &w, true);
        clip.SetCurve("Lamp", ClassIDs::Light, 0, "m_Intensity", &w, true);
        PPtrCurve sprites;
        sprites.path = "Face";
        sprites.attribute = "m_Sprite";
        sprites.classID = ClassIDs::SpriteRenderer;
        sprites.keys.resize(1);
        // The sprite key refers to the clip itself, so no other object is needed and the
        // comparison can look for the written clip's own instance ID after the read.
        sprites.keys[0].value.SetInstanceID(clip.GetInstanceID());
        clip.GetPPtrCurves().push_back(sprites);
        AnimationEvent event = MakeEvent(0.25f, "Step");
        event.data = "left";
        event.floatParameter = 1.5f;
        event.intParameter = 4;
        clip.SetEvents({event});
        GenericBinding binding;
        // The four fields get different values, so a read that swapped two of them would show up
        // in the comparison.
        binding.path = 12;
        binding.attribute = 2;
        binding.classID = ClassIDs::Transform;
        binding.customType = 3;
        binding.isPPtrCurve = 1;
        clip.GetBindingConstant().genericBindings.push_back(binding);
        return clip;
    }

    // A failed ASSERT here leaves only this helper, not the test that called it. Inside the helper
    // it still protects the indexing that follows each size check.
    static void ExpectSameClip(AnimationClip& read, AnimationClip& written)
    {
        EXPECT_STREQ(read.GetName(), written.GetName());
        EXPECT_TRUE(read.IsLegacy());
        EXPECT_EQ(read.GetWrapMode(), written.GetWrapMode());
        ASSERT_EQ(read.GetPositionCurves().size(), 1u);
        EXPECT_EQ(read.GetPositionCurves()[0].path, "Arm");
        EXPECT_EQ(read.GetPositionCurves()[0].curve.GetKey(1).value.x, 2.0f);
        ASSERT_EQ(read.GetRotationCurves().size(), 1u);
        EXPECT_EQ(read.GetRotationCurves()[0].curve.GetKey(0).value.w, 1.0f);
        ASSERT_EQ(read.GetScaleCurves().size(), 1u);
        ASSERT_EQ(read.GetFloatCurves().size(), 1u);
        EXPECT_EQ(read.GetFloatCurves()[0].attribute, "m_Intensity");
        EXPECT_EQ(read.GetFloatCurves()[0].classID, int32_t(ClassIDs::Light));
        ASSERT_EQ(read.GetPPtrCurves().size(), 1u);
        EXPECT_EQ(read.GetPPtrCurves()[0].keys[0].value.GetInstanceID(), written.GetInstanceID());
        ASSERT_EQ(read.GetEvents().size(), 1u);
        EXPECT_EQ(read.GetEvents()[0].data, "left");
        EXPECT_EQ(read.GetEvents()[0].intParameter, 4);
        ASSERT_EQ(read.GetBindingConstant().genericBindings.size(), 1u);
        const GenericBinding& binding = read.GetBindingConstant().genericBindings[0];
        EXPECT_EQ(binding.path, 12u);
        EXPECT_EQ(binding.customType, 3);
        EXPECT_EQ(binding.isPPtrCurve, 1);
        ASSERT_NE(read.GetMuscleClip(), nullptr) << "every read leaves a compiled clip";
        // The duration comes from the compiled clip: a clip that has none reports 0, while a
        // default compiled clip stops at 1.
        EXPECT_EQ(read.GetDuration(), 1.0f);
    }
};

TEST_F(AnimationClipFormatTest, AnEmptyClipStreamsItsFieldsInOrder)
{
    AnimationClip& clip = MakeClip("");
    // MakeClip hands out a legacy clip, so the flag is cleared to get the plain state whose bytes
    // are checked below.
    clip.SetLegacy(false);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(clip, data));
    // The compiled clip starts at 68 and takes 1672 bytes, which ends it at 1740 and leaves 12
    // bytes for what follows.
    ASSERT_EQ(data.size(), 1752u);
    EXPECT_EQ(ReadAt<int32_t>(data, 0), 0) << "the empty name";
    EXPECT_EQ(ReadAt<uint8_t>(data, 6), 1) << "high-quality curves on";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ReadAt<int32_t>(data, 8 + 4 * i), 0) << "curve list " << i;
    EXPECT_EQ(ReadAt<float>(data, 32), 60.0f);
    EXPECT_EQ(ReadAt<uint32_t>(data, 64), 0u) << "the compiled clip's size";
    // The offset is that of the compiled clip, 68, plus 1096, the place of the stop time within
    // the record.
    EXPECT_EQ(ReadAt<float>(data, 68 + 896 + 3 * 48 + 16 + 9 * 4 + 4), 1.0f) << "a default compiled clip stops at 1";
    ASSERT_NE(clip.GetMuscleClip(), nullptr) << "saving a clip without a compiled clip gives it one";
    EXPECT_EQ(clip.GetDuration(), 1.0f);
}

TEST_F(AnimationClipFormatTest, EveryReadingPassGivesBackWhatWasWritten)
{
    // One written clip serves all three passes, so a difference between them comes from the pass
    // and not from the content.
    AnimationClip& written = FullClip();
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(written, data));
    AnimationClip& streamed = MakeClip("Streamed");
    ASSERT_TRUE(ReadObjectFromVector(streamed, data));
    ExpectSameClip(streamed, written);

    std::vector<uint8_t> swappedData;
    // The same flag must go to the write and to the read. The stream carries nothing the test
    // relies on to tell the byte order.
    ASSERT_TRUE(WriteObjectToVector(written, swappedData, kTransferSwapByteOrder));
    AnimationClip& swapped = MakeClip("Swapped");
    ASSERT_TRUE(ReadObjectFromVector(swapped, swappedData, kTransferSwapByteOrder));
    ExpectSameClip(swapped, written);

    TypeTree tree;
    // The tree describes the unswapped stream, so it is paired with data from the first write
    // further down.
    GenerateTypeTree(written, tree);
    EXPECT_EQ(tree.Root().Node().m_Version, 6);
    // The members of vector and rotation keys are vector nodes; those of float keys are not.
    const struct
    {
        const char* member;
        bool vectorNode;
    } kKeyMembers[] = {
        {"m_PositionCurves.Array.data.curve.m_Curve.Array.data.value", true},
        {"m_ScaleCurves.Array.data.curve.m_Curve.Array.data.inSlope", true},
        {"m_RotationCurves.Array.data.curve.m_Curve.Array.data.outSlope", true},
        {"m_FloatCurves.Array.data.curve.m_Curve.Array.data.value", false},
    };
    for (const auto& key : kKeyMembers)
    {
        const TypeTreeIterator node = FindChildByPath(tree.Root(), key.member);
        ASSERT_FALSE(node.IsNull()) << key.member;
        // The mask leaves either zero or the bit's own value, so it is turned into a bool before
        // it is compared with the expected one.
        EXPECT_EQ((node.Node().m_MetaFlag & 0x200000u) != 0, key.vectorNode) << key.member;
    }
    AnimationClip& byName = MakeClip("ByName");
    ASSERT_TRUE(ReadObjectByNameFromVector(byName, data, tree));
    ExpectSameClip(byName, written);
}

TEST_F(AnimationClipFormatTest, CompressedRotationsAreStoredPackedAndWarnOnceAboutNegativeTimes)
{
    AnimationClip& written = MakeClip("Packed");
    written.SetCompressed(true);
    // With y and w both at about 0.7071 the last key is a unit quaternion, a quarter turn around
    // y. The first key, y 0 and w 1, is the identity.
    const float s = std::sqrt(0.5f);
    const AnimationCurve y = LinearCurve({{-0.5f, 0.0f}, {1.0f, s}});
    const AnimationCurve w = LinearCurve({{-0.5f, 1.0f}, {1.0f, s}});
    // Two paths give two packed curves, which is what makes the count of one warning meaningful.
    for (const char* path : {"A", "B"})
    {
        written.SetCurve(path, ClassIDs::Transform, 0, "m_LocalRotation.y", &y, true);
        written.SetCurve(path, ClassIDs::Transform, 0, "m_LocalRotation.w", &w, true);
    }
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(written, data));
    EXPECT_EQ(harness.Log().CountContaining("Animation Clip Packed contains negative time keys."), 1u) << "once, however many curves";
    // The name takes 4 bytes of length and 6 letters padded to 8, so the flags start at 12 and the
    // curve lists at 16. That is 8 bytes later than in the stream of the unnamed clip.
    EXPECT_EQ(ReadAt<int32_t>(data, 16), 0) << "the plain rotation list is stored empty";
    EXPECT_EQ(ReadAt<int32_t>(data, 20), 2) << "two packed curves";
    EXPECT_EQ(ReadAt<int32_t>(data, 24), 1) << "the first one's path, \"A\"";
    EXPECT_EQ(ReadAt<uint32_t>(data, 32), 2u) << "its two key times follow the path padded to 4 bytes";
    AnimationClip& read = MakeClip("Read");
    ASSERT_TRUE(ReadObjectFromVector(read, data));
    ASSERT_EQ(read.GetRotationCurves().size(), 2u);
    const QuaternionKeyframe& last = read.GetRotationCurves()[1].curve.GetKeys().back();
    EXPECT_EQ(read.GetRotationCurves()[1].path, "B");
    // The tolerance is wide because packing loses precision. The time check is tighter: the keys
    // run from -0.5 to 1, and moving the start to 0 puts the last one at 1.5.
    EXPECT_NEAR(last.value.y, s, 2e-3f);
    EXPECT_NEAR(last.time, 1.5f, 1e-5f) << "packed times start at 0";

    // With the option the packed list is neither written, read nor described.
    std::vector<uint8_t> without;
    ASSERT_TRUE(WriteObjectToVector(written, without, AnimationClip::kTransferOmitCompressedCurves));
    TypeTree tree;
    GenerateTypeTree(written, tree, AnimationClip::kTransferOmitCompressedCurves);
    EXPECT_TRUE(FindChildByPath(tree.Root(), "m_CompressedRotationCurves").IsNull());
    EXPECT_FALSE(FindChildByPath(tree.Root(), "m_PositionCurves").IsNull());
    AnimationClip& kept = MakeClip("Kept");
    const AnimationCurve one = ConstantCurve(0.0f, 1.0f);
    // Gives the reading clip a rotation curve of its own, so that a list left alone (one entry,
    // "Own") differs from one that was emptied or filled with the two written curves.
    kept.SetCurve("Own", ClassIDs::Transform, 0, "m_LocalRotation.w", &one, true);
    ASSERT_TRUE(ReadObjectFromVector(kept, without, AnimationClip::kTransferOmitCompressedCurves));
    ASSERT_EQ(kept.GetRotationCurves().size(), 1u);
    EXPECT_EQ(kept.GetRotationCurves()[0].path, "Own") << "the clip's own rotation curves are left as they were";
}

// An AnimationClip as an older version stored it: a float curve of the Animator and the animation type.
struct OldClipLayout
{
    // Stored as the version of the type's node, which tells the by-name read which upgrades apply.
    int version = 4;
    std::vector<FloatCurve> curves;
    int32_t animationType = 2;
    // Decides whether the animation type is part of the layout at all. The tree and the stream
    // must be made with the same setting, or the tree would not fit the bytes.
    bool withType = false;
    static const char* GetTypeString() { return "AnimationClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(version);
        transfer.Transfer(curves, "m_FloatCurves");
        if (withType)
            transfer.Transfer(animationType, "m_AnimationType");
    }
};

TEST_F(AnimationClipFormatTest, OlderLayoutsAreBroughtUpToDateWhenReadByName)
{
    struct Case
    {
        int version;
        int32_t classID;
        const char* attribute;
        bool withType;
        int32_t animationType;
        const char* readAttribute;
        bool legacy;
    };
    // Version 4 renames the motion attribute only for the Animator: the same name on a Transform
    // stays, and so does another Animator attribute. From version 5 on nothing is renamed. A
    // stored type of 1 gives a legacy clip and 2 does not; the version 4 rows store no type and
    // come out legacy.
    const Case cases[] = {
        {4, ClassIDs::Animator, "MotionQ.w", false, 0, "RootQ.w", true},
        {4, ClassIDs::Transform, "MotionQ.w", false, 0, "MotionQ.w", true},
        {5, ClassIDs::Animator, "MotionQ.w", true, 1, "MotionQ.w", true},
        {5, ClassIDs::Animator, "MotionT.x", true, 2, "MotionT.x", false},
        {6, ClassIDs::Animator, "MotionT.x", true, 2, "MotionT.x", false},
        {4, ClassIDs::Animator, "Spine Front-Back", false, 0, "Spine Front-Back", true},
    };
    for (const Case& c : cases)
    {
        OldClipLayout old;
        old.version = c.version;
        old.withType = c.withType;
        old.animationType = c.animationType;
        FloatCurve curve;
        curve.classID = c.classID;
        curve.attribute = c.attribute;
        old.curves.push_back(curve);
        // Version and fields differ from case to case, so each one needs its own tree, built from
        // the same record as its stream.
        TypeTree tree;
        GenerateTypeTree(tree, kTransferNone, TypeTreeRoot{"AnimationClip", &old, sizeof(old)},
                         [](TypeTreeBuilder& b, void* o) { static_cast<OldClipLayout*>(o)->Transfer(b); }, &old);
        const std::vector<uint8_t> data = StreamOf(old);
        AnimationClip& clip = MakeClip("Old");
        // Starts from false, so a legacy result can only have been set by the read.
        clip.SetLegacy(false);
        ASSERT_TRUE(ReadObjectByNameFromVector(clip, data, tree));
        ASSERT_EQ(clip.GetFloatCurves().size(), 1u);
        EXPECT_EQ(clip.GetFloatCurves()[0].attribute, c.readAttribute) << "version " << c.version << " " << c.attribute;
        EXPECT_EQ(clip.IsLegacy(), c.legacy) << "version " << c.version << " type " << c.animationType;
    }
}

TEST_F(AnimationClipFormatTest, BindingsOfOlderFilesFollowFromTheCompiledValues)
{
    AnimationClip& written = MakeClip("Compiled");
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(written, data)); // gives it its compiled clip
    Clip& compiled = *written.GetMuscleClip()->m_Clip.Get();
    // The added records are taken from the clip's own allocator, beside the compiled data that
    // will point to them.
    skarvel::memory::ChainedAllocator& allocator = written.GetClipAllocator();
    auto* binding = static_cast<ValueArrayConstant*>(allocator.Allocate(sizeof(ValueArrayConstant), 16));
    // The allocator returns raw memory, so the record is constructed in place before its fields
    // are set.
    new (binding) ValueArrayConstant();
    auto* values = static_cast<ValueConstant*>(allocator.Allocate(8 * sizeof(ValueConstant), 16));
    // The last argument is the name's length without the terminator: 9 for PositionX and 11 for
    // QuaternionX.
    const uint32_t position = ComputeCrc32("PositionX", 9);
    const uint32_t rotation = ComputeCrc32("QuaternionX", 11);
    // A position type stands for three values and a rotation type for four, so indices 0 to 2 and
    // 3 to 6 each become one binding. Index 7 is left over and becomes an Animator binding: 3 + 4
    // + 1 = 8 values, three bindings.
    const uint32_t types[8] = {position, 1, 2, rotation, 3, 4, 5, 6};
    for (uint32_t i = 0; i < 8; ++i)
        values[i] = ValueConstant{100 + i, types[i], 0, i};
    // Count and pointer are set separately and must agree, since the save walks the array by this
    // count.
    binding->m_ValueArray.count = 8;
    binding->m_ValueArray.data.Set(values);
    compiled.m_Binding.Set(binding);
    // Saves again, now with the values attached. The written clip was given no generic bindings,
    // so those found after the read must be derived.
    ASSERT_TRUE(WriteObjectToVector(written, data));

    TypeTree tree;
    GenerateTypeTree(written, tree);
    AnimationClip& read = MakeClip("Read");
    ASSERT_TRUE(ReadObjectByNameFromVector(read, data, tree));
    const std::vector<GenericBinding>& bindings = read.GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].classID, ClassIDs::Transform);
    EXPECT_EQ(bindings[0].attribute, 1u);
    // A Transform binding takes its path from the ID of its group's first value: 100 + 0 here and
    // 100 + 3 for the rotation. The Animator binding puts the ID, 107, in its attribute and leaves
    // the path 0.
    EXPECT_EQ(bindings[0].path, 100u);
    EXPECT_EQ(bindings[1].attribute, 2u);
    EXPECT_EQ(bindings[1].path, 103u);
    EXPECT_EQ(bindings[2].classID, ClassIDs::Animator);
    EXPECT_EQ(bindings[2].path, 0u);
    EXPECT_EQ(bindings[2].attribute, 107u);
}

TEST_F(AnimationClipFormatTest, AVersionOneCompiledClipLoopsWhenItBlendsItsLoop)
{
    AnimationClip& written = MakeClip("Looping");
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(written, data));
    // The two flags are set apart on purpose: only a rule that copies loop blend into loop time
    // can make the clip loop.
    written.GetMuscleClip()->m_LoopBlend = true;
    written.GetMuscleClip()->m_LoopTime = false;
    ASSERT_TRUE(WriteObjectToVector(written, data));
    TypeTree tree;
    GenerateTypeTree(written, tree);
    for (int version : {1, 2})
    {
        // Only the version in the tree changes while the bytes stay the same. Version 1 takes loop
        // time from loop blend; version 2 keeps the stored false.
        tree.GetNode(FindChildByPath(tree.Root(), "m_MuscleClip")).m_Version = uint16_t(version);
        AnimationClip& read = MakeClip("Read");
        ASSERT_TRUE(ReadObjectByNameFromVector(read, data, tree));
        EXPECT_EQ(read.IsLoopTime(), version == 1) << "version " << version;
    }
}
} // namespace
} // namespace animtest
