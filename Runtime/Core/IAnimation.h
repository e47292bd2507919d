#pragma once
#include <cstdint>

class IAnimationBinding;
class Object;
struct JobFence;

// The animation module as other engine areas reach it (GetIAnimation; null when the build has none).
class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The avatar skeleton node of each bone name hash of an Animator, as 16 bits (0xFFFF for a hash the
    // skeleton lacks; the mapping stops there). False for an Animator that keeps its transform hierarchy
    // (its renderers skin from their own bones), without an avatar, or with a missing bone.
    virtual bool GetBoneIndices(Object* animator, const uint32_t* boneHashes, int32_t count, uint16_t* outIndices) = 0;
    // Makes the binder answer for the properties of (ClassID, custom binding type). The binder stays the
    // caller's; it must outlive the module or be registered again after the module restarts.
    virtual void RegisterBinding(int32_t classID, int32_t customType, const IAnimationBinding* binding) = 0;
    // The fence of the Animator's evaluation, which skinning waits for; null for an object that is not an
    // Animator.
    virtual JobFence* GetAnimatorJobFence(Object* animator) = 0;
};
