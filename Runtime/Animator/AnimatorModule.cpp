/*
 * Connects animation to the rest of the engine and matches transforms with avatar skeletons.
 * Start-up installs the skinning callback, the skinned-mesh hook and the IAnimation object;
 * clean-up takes them out again. Skinned meshes turn bone hashes into skeleton node indices
 * through that object, and the callback uses the node indices in its job to pick matrices from the
 * Animator's global pose. The functions at the end hash transform names and paths with CRC-32, and
 * FindAvatarRoot uses the number of matches to choose the transform that carries the skeleton.
 */
#include "Runtime/Animator/AnimatorModule.h"

#include <cstring>
#include <new>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/SkinningPose.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

QUARN_IMPLEMENT_MODULE(Animation, &AnimatorModule::StartUp, &AnimatorModule::CleanUp);

IAnimation* CreateSkarvelAnimation()
{
    void* memory = AllocateWithLabel(sizeof(SkarvelAnimation), kMemAnimation, alignof(SkarvelAnimation), "", __LINE__);
    return new (memory) SkarvelAnimation();
}

void DestroySkarvelAnimation(IAnimation* module)
{
    if (module == nullptr)
        return;
    // The object was built with placement new in labelled memory, so it is destroyed by hand and
    // then freed under the same label; plain delete would not match that allocation.
    module->~IAnimation();
    FreeWithLabel(module, kMemAnimation);
}

namespace AnimatorModule
{
void StartUp()
{
    SetSkinningPoseCallback(&SkinningPoseCallbackImpl);
    GetPlayerLoopHooks().updateSkinnedMeshes = &UpdateSkinnedMeshesForRendering;
    // An object that is already installed is kept, so starting up twice does not replace it.
    if (GetIAnimation() == nullptr)
        SetIAnimation(CreateSkarvelAnimation());
    AnimationModule::StartUp();
}

void CleanUp()
{
    // Legacy animation was started last and is shut down first, while the IAnimation object still
    // exists.
    AnimationModule::CleanUp();
    // As with the hook below, only this module's own callback is removed; one installed by other
    // code since then stays.
    if (GetSkinningPoseCallback() == &SkinningPoseCallbackImpl)
        SetSkinningPoseCallback(nullptr);
    if (GetPlayerLoopHooks().updateSkinnedMeshes == &UpdateSkinnedMeshesForRendering)
        GetPlayerLoopHooks().updateSkinnedMeshes = nullptr;
    DestroySkarvelAnimation(GetIAnimation());
    SetIAnimation(nullptr);
}
} // namespace AnimatorModule

// ---- the module object ----

void SkarvelAnimation::RegisterBinding(int32_t classID, int32_t customType, const IAnimationBinding* binding)
{
    // Without a cache the binding is dropped silently, so the cache has to exist before custom
    // binders register.
    if (PropertyBindingCache* cache = PropertyBindingCache::Get())
        cache->RegisterCustomBinding(classID, customType, binding);
}

// Returns true only when all bones were found. Objects that are not Animators, Animators with a
// transform hierarchy and those without an avatar give false with no message; a missing bone also
// reports an error.
bool SkarvelAnimation::GetBoneIndices(Object* object, const uint32_t* boneHashes, int32_t count, uint16_t* outIndices)
{
    auto* animator = dynamic_cast<Animator*>(object);
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return false;
    const AvatarConstant* avatar = animator->GetAvatarConstant();
    if (avatar == nullptr)
        return false;
    // No bones count as success, and outIndices is left untouched.
    if (count <= 0)
        return true;
    const Skeleton* skeleton = avatar->m_AvatarSkeleton.Get();
    bool all = skeleton != nullptr;
    // Stops at the first bone that is missing. If the third of five is not found, outIndices[2]
    // becomes 0xFFFF and the last two entries are never written, so the array is usable only when
    // the result is true.
    for (int32_t i = 0; i < count && all; ++i)
    {
        const int32_t node = FindSkeletonNodeByID(*skeleton, boneHashes[i]);
        outIndices[i] = node >= 0 ? uint16_t(node) : uint16_t(0xFFFF);
        all = node >= 0;
    }
    if (all)
        return true;
    const Avatar* asset = animator->GetAvatar();
    const std::string message = FormatToString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated "
                                               "in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                                               asset != nullptr ? asset->GetName() : "NULL");
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, asset != nullptr ? asset->GetInstanceID() : 0);
    return false;
}

// Returns the address of the fence inside the Animator, not a copy, so it is valid only while the
// Animator lives.
JobFence* SkarvelAnimation::GetAnimatorJobFence(Object* object)
{
    auto* animator = dynamic_cast<Animator*>(object);
    return animator != nullptr ? &animator->GetJobFence() : nullptr;
}

// ---- the skinning pose ----

namespace
{
Matrix4x4f MatrixOf(const xform& x, bool withScale)
{
    // Normalized first, because a rotation matrix built from a quaternion that is not of unit
    // length would also distort sizes.
    const float4 q = skarvel::math::QuatNormalize(x.q);
    Matrix4x4f m;
    if (withScale)
        m.SetPositionRotationScale(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    else
        m.SetPositionRotation(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w));
    return m;
}
} // namespace

void SkinningPoseCallbackImpl(SkinningPoseJob* job)
{
    if (job == nullptr)
        return;
    auto* animator = dynamic_cast<Animator*>(job->animator);
    bool owned = false;
    SkeletonPose* pose = animator != nullptr ? animator->GetGlobalSkeletonPose(owned) : nullptr;
    // Stays the identity when the job's root bone index is negative or beyond the pose.
    Matrix4x4f rootInverse = Matrix4x4f::identity;
    bool filled = false;
    if (pose != nullptr && job->outMatrices != nullptr)
    {
        const uint32_t count = pose->m_X.count;
        if (job->rootBoneIndex >= 0 && uint32_t(job->rootBoneIndex) < count)
        {
            const xform& root = pose->m_X[uint32_t(job->rootBoneIndex)];
            const float4 q = skarvel::math::QuatNormalize(root.q);
            // Built from position and rotation alone; the root bone's scale is not undone.
            rootInverse.SetPositionRotationInverse(Vector3f(root.t.x, root.t.y, root.t.z), Quaternionf(q.x, q.y, q.z, q.w));
        }
        for (int32_t i = 0; i < job->boneCount; ++i)
        {
            const uint16_t node = job->boneIndices[i];
            // A node index outside the pose, such as the 0xFFFF of an unmatched bone in a pose of
            // 100 nodes, gives the identity and not a read past the end.
            job->outMatrices[i] = node < count ? MatrixOf(pose->m_X[node], true) : Matrix4x4f::identity;
        }
        filled = true;
    }
    if (!filled)
    {
        ReportMessage("no animated pose. thread failure.", 0, "", __LINE__, kLogModeError, 0);
        // The matrices are filled even on failure, so the consumer of the job does not read
        // uninitialized memory.
        for (int32_t i = 0; i < job->boneCount && job->outMatrices != nullptr; ++i)
            job->outMatrices[i] = Matrix4x4f::identity;
    }
    // Released only if GetGlobalSkeletonPose handed over ownership, and only after the last read
    // of the pose.
    if (owned)
        animator->ReleaseGlobalSkeletonPose(pose);
    if (job->skinning != nullptr && job->outMatrices != nullptr)
    {
        const dynamic_array<Matrix4x4f>& bindPoses = job->skinning->m_BindPose;
        // Combining reads one bind pose per bone, so it is skipped when there are fewer bind poses
        // than bones. The root bone's inverse enters the result only here.
        if (bindPoses.size() >= size_t(job->boneCount))
            CombineSkinningMatrices(rootInverse, job->outMatrices, bindPoses.data(), job->boneCount);
    }
    // Reached on success and failure alike, so the caller must not use a job after passing it in.
    DestroySkinningPoseJob(job);
}

// ---- transform paths ----

uint32_t AppendPathName(uint32_t state, const char* name)
{
    // Starting from the empty path, "Hips" is hashed alone; adding "Spine" then hashes "/" and
    // "Spine", giving the register of "Hips/Spine". Each child continues from its parent's
    // register, so the parent's path is not hashed again.
    if (state != 0xFFFFFFFFu)
        state = Crc32Update(state, "/", 1);
    return name != nullptr ? Crc32Update(state, name, std::strlen(name)) : state;
}

namespace
{
const char* TransformName(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}
} // namespace

Transform* FindChildByPathHash(Transform& transform, uint32_t parentState, uint32_t pathHash, uint32_t& outState, int32_t start)
{
    const int32_t count = transform.GetChildCount();
    if (count == 0)
        return nullptr;
    for (int32_t k = 0; k < count; ++k)
    {
        // With four children and start 3 the order is 3, 0, 1, 2. The sum is made in 64 bits so
        // that a large start cannot overflow.
        Transform* child = transform.GetChild(int32_t((int64_t(start) + k) % count));
        if (child == nullptr)
            continue;
        const uint32_t state = AppendPathName(parentState, TransformName(*child));
        // The state is the running register, while pathHash is a finished CRC, which is its
        // complement. outState is written only on a match.
        if (~state == pathHash)
        {
            outState = state;
            return child;
        }
    }
    return nullptr;
}

// Walks skeleton and transforms down together: each direct child of the node is looked up among
// the transform's children, and the search goes on below it only if it was found. A node without a
// matching transform therefore hides its whole subtree from the count.
int32_t CountMatchedSkeletonNodes(Transform& transform, const Skeleton& skeleton, int32_t nodeIndex, uint32_t parentState)
{
    const int32_t nodeCount = int32_t(skeleton.m_Node.count);
    if (nodeIndex + 1 >= nodeCount)
        return 0;
    int32_t matches = 0;
    int32_t found = 0;
    // Starting at nodeIndex relies on the skeleton storing parents before their children.
    for (int32_t j = nodeIndex; j < nodeCount; ++j)
    {
        if (skeleton.m_Node[uint32_t(j)].m_ParentId != nodeIndex || uint32_t(j) >= skeleton.m_ID.count)
            continue;
        uint32_t childState = 0;
        // The number found so far is the first child to try. When transforms and nodes are in the
        // same order the first try hits, and the wrapping search still finds a child in another
        // place.
        if (Transform* child = FindChildByPathHash(transform, parentState, skeleton.m_ID[uint32_t(j)], childState, found))
        {
            matches += 1 + CountMatchedSkeletonNodes(*child, skeleton, j, childState);
            ++found;
        }
    }
    return matches;
}

int32_t CountChildNameMatches(Transform& transform, uint32_t idCount, const uint32_t* ids)
{
    int32_t matches = 0;
    for (Transform* child : transform.GetChildren())
    {
        if (child == nullptr)
            continue;
        const char* name = TransformName(*child);
        const uint32_t hash = ComputeCrc32(name, std::strlen(name));
        // No early exit, so duplicates add up: two children of the same name with their hash
        // listed once count as 2.
        for (uint32_t i = 0; i < idCount; ++i)
            matches += ids[i] == hash ? 1 : 0;
    }
    return matches;
}

void CollectTransformsPreOrder(Transform& transform, std::vector<Transform*>& list)
{
    // The transform itself comes first, then each child's whole subtree. FindAvatarRoot's early
    // stop depends on this order.
    list.push_back(&transform);
    for (Transform* child : transform.GetChildren())
        if (child != nullptr)
            CollectTransformsPreOrder(*child, list);
}

Transform* FindAvatarRoot(const Skeleton& skeleton, const OffsetArray<uint32_t>& skeletonNameIds, Transform& animatorTransform,
                          bool hasTransformHierarchy)
{
    std::vector<Transform*> candidates;
    CollectTransformsPreOrder(animatorTransform, candidates);
    Transform* best = nullptr;
    int32_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // Paths start empty at the candidate, so its own name is not part of any hash and the root
        // may have any name.
        const int32_t score = hasTransformHierarchy ? CountMatchedSkeletonNodes(*candidates[i], skeleton, 0, 0xFFFFFFFFu)
                                                    : CountChildNameMatches(*candidates[i], skeletonNameIds.count,
                                                                            skeletonNameIds.count > 0 ? &skeletonNameIds[0] : nullptr);
        // Strictly greater, so of equal candidates the first in pre-order wins, and with no match
        // at all best stays null.
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
        // In pre-order whatever lies below a later candidate also comes later in the list, which
        // limits what it can match. With 10 candidates and i at 3, six remain, so a best score of
        // 6 cannot be beaten by path matches.
        if (size_t(bestScore) >= candidates.size() - i - 1)
            break;
    }
    return best;
}
