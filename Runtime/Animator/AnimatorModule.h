#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/IAnimation.h"

class Transform;
struct SkinningPoseJob;
struct Skeleton;
template<class T>
struct OffsetArray;

// The animation module's object behind the engine's IAnimation: skinned meshes map their bones to an
// Animator's skeleton and wait for its evaluation through it; custom binders registered through it go to
// the property binding cache.
class SkarvelAnimation final : public IAnimation
{
public:
    bool GetBoneIndices(Object* animator, const uint32_t* boneHashes, int32_t count, uint16_t* outIndices) override;
    void RegisterBinding(int32_t classID, int32_t customType, const IAnimationBinding* binding) override;
    JobFence* GetAnimatorJobFence(Object* animator) override;
};

// The module's IAnimation object, allocated under the animation label; destroyed through its
// interface and freed under that label.
IAnimation* CreateSkarvelAnimation();
void DestroySkarvelAnimation(IAnimation* module);

// The module's life, entered in the module list (Runtime/Bindings/StaticModuleList.cpp) under "Animation".
namespace AnimatorModule
{
// The skinning-pose callback and the IAnimation object, then legacy animation's start-up.
void StartUp();
void CleanUp();
} // namespace AnimatorModule

// The bone matrices of an Animator's global skeleton pose, relative to the root bone, into the job's
// matrices (identity, with an error, when there is no pose); then the bind poses when the job has them.
// Releases the job.
void SkinningPoseCallbackImpl(SkinningPoseJob* job);

// ---- transform paths ----

// The running CRC-32 register of a '/'-joined path after one more name (0xFFFFFFFF: the empty path, which
// takes no separator). The path's hash is the complement.
uint32_t AppendPathName(uint32_t state, const char* name);
// The first child, from child `start` on (wrapping), whose path hash is pathHash; its state goes to outState.
Transform* FindChildByPathHash(Transform& transform, uint32_t parentState, uint32_t pathHash, uint32_t& outState, int32_t start);
// How many skeleton nodes below nodeIndex the transforms below `transform` match by path.
int32_t CountMatchedSkeletonNodes(Transform& transform, const Skeleton& skeleton, int32_t nodeIndex, uint32_t parentState);
// (child, hash) pairs whose child name's CRC-32 is the hash.
int32_t CountChildNameMatches(Transform& transform, uint32_t idCount, const uint32_t* ids);
void CollectTransformsPreOrder(Transform& transform, std::vector<Transform*>& list);
// The transform at or below the Animator's that best matches the avatar skeleton (by paths with a
// transform hierarchy, by children's names without), or null when none matches at all.
Transform* FindAvatarRoot(const Skeleton& skeleton, const OffsetArray<uint32_t>& skeletonNameIds, Transform& animatorTransform,
                          bool hasTransformHierarchy);
