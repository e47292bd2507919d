// A humanoid Animator on the headless player: the avatar's human rig found under the Animator's
// transforms, the human queries of the script API, a hand goal set in OnAnimatorIK reached by the arm's
// transforms, and a skinned mesh following the skeleton of an Animator that keeps no transforms.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/GenericCurveNames.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Support/HumanoidRigBuilder.h"

namespace animatortest
{
namespace
{
using skeletaltest::ControllerSpec;
using skeletaltest::StateSpec;

class HumanoidAnimatorTest : public AnimatorSceneTest
{
protected:
    // The humanoid's transforms below "Body", the Animator on it, an IK layer with one state without motion.
    void Build()
    {
        avatar = MakeHumanoidAvatar();
        ASSERT_NE(avatar, nullptr);
        objects = MakeHumanoidBody();
        body = objects[0];
        ControllerSpec spec;
        spec.layers[0].ikPass = true;
        StateSpec stand{"Stand", -1};
        spec.stateMachines = {{"Base Layer", {stand}}};
        controller = &MakeController(spec, {});
        notes = AddNotes(*body);
        native = &AddAnimator(*body, controller, avatar);
        animator = WrapperOf(*native);
    }

    GameObject& Node(const char* name)
    {
        const std::vector<skeletaltest::HumanoidNode>& nodes = skeletaltest::HumanoidNodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (std::string(nodes[i].name) == name)
                return *objects[i];
        throw std::runtime_error(name);
    }
    Vector3f World(const char* name) { return TransformOf(Node(name)).GetPosition(); }

    Avatar* avatar = nullptr;
    AnimatorController* controller = nullptr;
    GameObject* body = nullptr;
    std::vector<GameObject*> objects;
    Ref<AnimatorNotes> notes;
    Animator* native = nullptr;
    Ref<QuarnEngine::Animator> animator;
};

TEST_F(HumanoidAnimatorTest, TheHumanQueriesSeeTheAvatarsRig)
{
    Build();
    harness.StepFrame();
    EXPECT_TRUE(animator->get_isHuman());
    EXPECT_GT(animator->get_humanScale(), 0.0f);
    Ref<QuarnEngine::Transform> hand = animator->GetBoneTransform(QuarnEngine::HumanBodyBones::LeftHand);
    ASSERT_TRUE(hand.Get() != nullptr);
    EXPECT_EQ(hand->nativePtr, &TransformOf(Node("LeftHand")));
    // A state without motion plays the rig's own pose: the limbs keep their lengths and the arms stay level.
    EXPECT_NEAR(Magnitude(World("LeftHand") - World("LeftUpperArm")), 0.55f, 1e-3f);
    EXPECT_NEAR(World("LeftHand").y, World("LeftUpperArm").y, 1e-3f);
}

TEST_F(HumanoidAnimatorTest, AHandGoalSetInTheIKPassIsReachedByTheArm)
{
    Build();
    harness.StepFrame();
    const Vector3f shoulder = World("LeftUpperArm");
    const Vector3f goal = shoulder + Vector3f(-0.3f, -0.3f, 0.1f);
    int ikCalls = 0;
    notes->hook = [&](AnimatorNotes&, const std::string& method) {
        if (method != "OnAnimatorIK")
            return;
        ++ikCalls;
        animator->SetIKPosition(QuarnEngine::AvatarIKGoal::LeftHand, QuarnEngine::Vector3(goal.x, goal.y, goal.z));
        animator->SetIKPositionWeight(QuarnEngine::AvatarIKGoal::LeftHand, 1.0f);
    };
    const size_t warnings = harness.Log().CountContaining("outside OnAnimatorIK");
    harness.StepFrames(2);
    EXPECT_GE(ikCalls, 2) << "the IK layer calls the script once a frame";
    EXPECT_EQ(harness.Log().CountContaining("outside OnAnimatorIK"), warnings) << "inside the pass nothing warns";
    const Vector3f hand = World("LeftHand");
    EXPECT_NEAR(hand.x, goal.x, 2e-3f);
    EXPECT_NEAR(hand.y, goal.y, 2e-3f);
    EXPECT_NEAR(hand.z, goal.z, 2e-3f);
    // The right arm had no goal: it stays out to the side.
    EXPECT_NEAR(World("RightHand").y, World("RightUpperArm").y, 2e-3f);

    // Without weight the arm goes back to the animated (standing) pose.
    notes->hook = nullptr;
    harness.StepFrames(2);
    EXPECT_NEAR(World("LeftHand").y, shoulder.y, 2e-3f);
}

// A single clip that weighs less than 1 poses the body only by its weight: a direct blend tree giving
// its one clip half the weight poses the body as that clip at half strength, as a clip of half the
// muscle value would.
TEST_F(HumanoidAnimatorTest, ASingleClipOfHalfWeightPosesTheBodyAtHalfStrength)
{
    avatar = MakeHumanoidAvatar();
    ASSERT_NE(avatar, nullptr);
    constexpr int kLeftArmDownUp = 36;
    // A clip holding "Left Arm Down-Up" at the given value.
    auto muscleClip = [](const char* name, float value) -> AnimationClip& {
        GenericBinding binding;
        binding.classID = uint16_t(ClassIDs::Animator);
        binding.customType = 8;
        binding.attribute = 200;
        AnimationClip& clip = DenseClip(name, {Track{binding, 1, {value, value, value}}}, 2.0f, true);
        clip.GetMuscleClip()->m_IndexArray[kGenericCurveMuscles + kLeftArmDownUp] = 0;
        return clip;
    };
    AnimationClip& full = muscleClip("Full", 0.8f);
    AnimationClip& half = muscleClip("Half", 0.4f);

    StateSpec plain{"Half", 0};
    plain.loop = true;
    ControllerSpec plainSpec;
    plainSpec.stateMachines = {{"Base Layer", {plain}}};

    skeletaltest::BlendNodeSpec root;
    root.type = kBlendTreeDirect;
    root.children = {1};
    root.directParameters = {"Weight"};
    skeletaltest::BlendNodeSpec leaf;
    leaf.clip = 0;
    StateSpec weighted{"Weighted"};
    weighted.tree = {root, leaf};
    weighted.loop = true;
    ControllerSpec treeSpec;
    treeSpec.parameters = {{"Weight", kValueTypeFloat, 0.5f}};
    treeSpec.stateMachines = {{"Base Layer", {weighted}}};

    std::vector<GameObject*> reference = MakeHumanoidBody();
    AddAnimator(*reference[0], &MakeController(plainSpec, {&half}), avatar);
    objects = MakeHumanoidBody();
    AddAnimator(*objects[0], &MakeController(treeSpec, {&full}), avatar);
    harness.StepFrames(3);

    const std::vector<skeletaltest::HumanoidNode>& nodes = skeletaltest::HumanoidNodes();
    size_t shoulder = 0, hand = 0;
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        shoulder = std::string(nodes[i].name) == "LeftUpperArm" ? i : shoulder;
        hand = std::string(nodes[i].name) == "LeftHand" ? i : hand;
    }
    ASSERT_GT(std::fabs(TransformOf(*reference[hand]).GetPosition().y - TransformOf(*reference[shoulder]).GetPosition().y), 1e-2f)
        << "the clip moves the left arm";
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        SCOPED_TRACE(nodes[i].name);
        const Vector3f expected = TransformOf(*reference[i]).GetPosition();
        const Vector3f seen = TransformOf(*objects[i]).GetPosition();
        EXPECT_NEAR(seen.x, expected.x, 1e-4f);
        EXPECT_NEAR(seen.y, expected.y, 1e-4f);
        EXPECT_NEAR(seen.z, expected.z, 1e-4f);
    }
}

// A skinned mesh without listed bones takes its matrices from the skeleton pose of an Animator that keeps
// no transforms: a vertex bound to the left hand lands where the hand of the same humanoid with
// transforms is, and a child whose skinned mesh has the hand as root bone is placed there.
TEST_F(HumanoidAnimatorTest, ASkinnedMeshFollowsTheSkeletonOfAnAnimatorWithoutTransforms)
{
    Build();
    GameObject& ghost = NewObject("Ghost");
    int leftHand = -1;
    const std::vector<skeletaltest::HumanoidNode>& nodes = skeletaltest::HumanoidNodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (std::string(nodes[i].name) == "LeftHand")
            leftHand = int(i);
    ASSERT_GE(leftHand, 0);
    const std::string path = skeletaltest::HumanoidPath(leftHand);
    const uint32_t hash = skeletaltest::Hash(path);
    Mesh* mesh = CreateMeshObject();
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    const Vector3f triangle[] = {origin, origin, origin};
    mesh->SetVertices(triangle, 3);
    mesh->SetSubMeshCount(1, false);
    const uint32_t indices[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices32(indices, 3, 0, kPrimitiveTriangles));
    std::vector<BoneInfluence> skin(3);
    for (BoneInfluence& influence : skin)
        influence.weight[0] = 1.0f;
    mesh->SetSkin(skin.data(), 3);
    mesh->SetBindPoses(&Matrix4x4f::identity, 1);
    mesh->SetBoneNameHashes(&hash, 1);
    auto* renderer = static_cast<SkinnedMeshRenderer*>(AddComponentValidated(ghost, ClassIDs::SkinnedMeshRenderer, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMesh(mesh);
    // A child with a skinned mesh whose root bone is the hand: the Animator places the child there.
    Mesh* handMesh = CreateMeshObject();
    handMesh->SetRootBoneNameHash(hash);
    GameObject& glove = NewObject("Glove", &ghost);
    auto* gloveRenderer = static_cast<SkinnedMeshRenderer*>(AddComponentValidated(glove, ClassIDs::SkinnedMeshRenderer, nullptr, nullptr));
    ASSERT_NE(gloveRenderer, nullptr);
    gloveRenderer->SetMesh(handMesh);

    auto* skeletal = static_cast<Animator*>(AddComponentValidated(ghost, ClassIDs::Animator, nullptr, nullptr));
    ASSERT_NE(skeletal, nullptr);
    skeletal->SetHasTransformHierarchy(false);
    skeletal->SetAvatar(avatar);
    skeletal->SetRuntimeAnimatorController(controller);

    harness.StepFrames(3);
    ASSERT_TRUE(renderer->IsBoundToAnimator());
    ASSERT_EQ(renderer->GetSkeletonIndices().size(), 1u);
    EXPECT_EQ(renderer->GetSkeletonIndices()[0], uint16_t(leftHand));
    ASSERT_TRUE(renderer->GetSkinnedThisFrame());
    const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*renderer->GetSkinnedVertexBuffer());
    ASSERT_GE(bytes.size(), sizeof(Vector3f));
    Vector3f skinned;
    std::memcpy(&skinned, bytes.data(), sizeof(skinned));
    // Both Animators play the same standing pose; the vertex is in the space of the ghost's root.
    const Vector3f hand = World("LeftHand") - TransformOf(*body).GetPosition();
    EXPECT_GT(Magnitude(hand), 0.5f);
    EXPECT_NEAR(skinned.x, hand.x, 2e-3f);
    EXPECT_NEAR(skinned.y, hand.y, 2e-3f);
    EXPECT_NEAR(skinned.z, hand.z, 2e-3f);
    const Vector3f placed = TransformOf(glove).GetPosition();
    EXPECT_NEAR(placed.x, hand.x, 2e-3f);
    EXPECT_NEAR(placed.y, hand.y, 2e-3f);
    EXPECT_NEAR(placed.z, hand.z, 2e-3f);

    // The Animator going away unbinds the renderer.
    DestroyObjectChecked(skeletal, false);
    EXPECT_FALSE(renderer->IsBoundToAnimator());
}
} // namespace
} // namespace animatortest
