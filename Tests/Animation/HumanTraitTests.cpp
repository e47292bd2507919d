// The human rig's names, the generic curve names of the skeletal runtime, and the avatar's human queries.
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/Animation/HumanTraitNames.h"
#include "Runtime/SkeletalAnimation/GenericCurveNames.h"
#include "Runtime/Core/Crc32.h"

namespace
{
// Checks the index layouts of the human rig and the avatar queries that rely on them. The name
// lists exist only between Create and Release. Muscles are 52 body entries plus 40 for the
// fingers, four for each of ten; bones are 24 body entries plus 30, three for each finger. The
// curve names and the bone lookup further down build on these same offsets.
TEST(HumanTraitNamesTest, TheListsHoldTheBodyNamesThenTheFingersOfEachHand)
{
    HumanTraitNames::Create();
    const auto& muscles = HumanTraitNames::MuscleNames();
    const auto& bones = HumanTraitNames::BoneNames();
    ASSERT_EQ(muscles.size(), 92u);
    ASSERT_EQ(bones.size(), 54u);
    EXPECT_EQ(muscles[0], "Spine Front-Back");
    EXPECT_EQ(muscles[51], "Right Hand In-Out");
    EXPECT_EQ(muscles[52], "Left Thumb 1 Stretched");
    EXPECT_EQ(muscles[53], "Left Thumb Spread");
    EXPECT_EQ(muscles[91], "Right Little 3 Stretched");
    EXPECT_EQ(bones[23], "Jaw");
    EXPECT_EQ(bones[24], "Left Thumb Proximal");
    EXPECT_EQ(bones[53], "Right Little Distal");
    HumanTraitNames::Release();
    EXPECT_TRUE(HumanTraitNames::MuscleNames().empty());
}

TEST(GenericCurveNamesTest, NamesAreFoundByTheirCrc)
{
    struct Case
    {
        const char* name;
        int32_t index;
    };
    // Seven curves each for motion, root and the four limbs fill 0 to 41, so muscles start at 42.
    // The first finger muscle is 52 in the muscle list and therefore 42 + 52 = 94 here, and the
    // last is 42 + 91 = 133. Finger names are spelled with dots here, unlike in the muscle list,
    // so their hashes differ.
    for (const Case& c : {Case{"MotionT.x", 0}, Case{"RootQ.w", 13}, Case{"LeftFootT.x", 14}, Case{"RightHandQ.w", 41},
                          Case{"Spine Front-Back", 42}, Case{"LeftHand.Thumb.1 Stretched", 94}, Case{"LeftHand.Little.3 Stretched", 113},
                          Case{"RightHand.Little.3 Stretched", 133}, Case{"Hips", -1}})
    {
        EXPECT_EQ(GenericCurveIndexFromId(ComputeCrc32(c.name, std::strlen(c.name))), c.index) << c.name;
        // An unknown hash gives -1, which is no index to ask a name for.
        if (c.index >= 0)
            EXPECT_STREQ(GenericCurveName(c.index), c.name);
    }
}

TEST(AvatarHumanQueriesTest, AnAvatarWithoutAHumanAnswersTheNeutralValues)
{
    EXPECT_FALSE(AvatarHumanQueries::IsHuman(nullptr));
    EXPECT_EQ(AvatarHumanQueries::GetHumanScale(nullptr), 1.0f);
    EXPECT_EQ(AvatarHumanQueries::GetLeftFeetBottomHeight(nullptr), 0.0f);
    EXPECT_EQ(AvatarHumanQueries::GetBoneIndex(nullptr, 0), -1);

    skarvel::memory::ChainedAllocator allocator;
    AvatarConstant* avatar = AvatarConstantAllocate(allocator);
    ASSERT_NE(avatar, nullptr);
    // A freshly allocated avatar has no root-motion bone and an identity rotation, so it can be
    // queried before anything is filled in.
    EXPECT_EQ(avatar->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(avatar->m_RootMotionBoneX.q.w, 1.0f);
    EXPECT_FALSE(AvatarHumanQueries::IsHuman(avatar));
    EXPECT_EQ(AvatarHumanQueries::GetHumanScale(avatar), 1.0f);
}

TEST(AvatarHumanQueriesTest, BonesAreLookedUpInTheBodyOrTheHandTables)
{
    skarvel::memory::ChainedAllocator allocator;
    AvatarConstant* avatar = AvatarConstantAllocate(allocator);
    // Each part is constructed in the allocator's memory and linked with Set, so nothing is
    // deleted one by one and the avatar must not be used after the allocator is gone.
    auto* human = new (allocator.Allocate(sizeof(HumanRig), 16)) HumanRig();
    auto* skeleton = new (allocator.Allocate(sizeof(Skeleton), 16)) Skeleton();
    auto* nodes = new (allocator.Allocate(3 * sizeof(SkeletonNode), 16)) SkeletonNode[3];
    skeleton->m_Node.count = 3;
    skeleton->m_Node.data.Set(nodes);
    // The right foot's sole height is the length of its joint frame.
    auto* frame = new (allocator.Allocate(sizeof(JointFrame), 16)) JointFrame();
    frame->m_Length = 0.1f;
    skeleton->m_AxesArray.count = 1;
    skeleton->m_AxesArray.data.Set(frame);
    // The height is reached by a chain of indices: the right foot's bone entry leads to node 1,
    // whose axes ID 0 selects the frame of length 0.1.
    nodes[1].m_AxesId = 0;
    human->m_HumanBoneIndex[kRightFoot] = 1;
    human->m_Skeleton.Set(skeleton);
    human->m_Scale = 1.25f;
    human->m_HumanBoneIndex[10] = 2;
    auto* left = new (allocator.Allocate(sizeof(HumanHand), 16)) HumanHand();
    left->m_HandBoneIndex[14] = 7;
    human->m_LeftHand.Set(left);
    avatar->m_Human.Set(human);

    EXPECT_TRUE(AvatarHumanQueries::IsHuman(avatar));
    EXPECT_EQ(AvatarHumanQueries::GetHumanScale(avatar), 1.25f);
    // After the queries above the avatar also holds the rig's plain address in its cache field.
    EXPECT_EQ(avatar->m_HumanCache, human);
    EXPECT_EQ(AvatarHumanQueries::GetRightFeetBottomHeight(avatar), 0.1f);
    struct Case
    {
        int32_t bone;
        int32_t node;
    };
    // Bones from 24 on belong to the hands, 15 each: 38 - 24 = 14 is the left hand's last entry,
    // set to 7 above. 39 to 53 belong to the right hand, which this rig lacks, and 54 and -1 are
    // out of range.
    for (const Case& c : {Case{10, 2}, Case{38, 7}, Case{39, -1}, Case{53, -1}, Case{54, -1}, Case{-1, -1}})
        EXPECT_EQ(AvatarHumanQueries::GetBoneIndex(avatar, c.bone), c.node) << c.bone;
}
} // namespace
