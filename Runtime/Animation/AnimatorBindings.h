#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Runtime/Renderers/IAnimationBinding.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/HumanPose.h"

class Object;
class Transform;
struct AvatarConstant;
struct ControllerBindingSet;
struct ControllerConstant;
struct SkeletonPose;
struct ValueArray;
namespace skarvel::memory
{
class Allocator;
}

// The Animator's connection of its avatar skeleton and its controller's merged bindings to the
// Transforms and components below it: tables of targets found by path hash, the scene's values captured
// as defaults, watches that clear a target when it is destroyed, and the writes of evaluated values.
// Two hierarchy modes: with the Transform hierarchy (every animated Transform is an object) and
// optimized (the skeleton lives in the Animator; only exposed children are written). Main thread.

// One Transform at or below the Animator's root: the CRC-32 of its '/'-joined names from the root (0 for
// the root) and its avatar skeleton node (-1 for none).
struct TransformRecord
{
    uint32_t pathHash = 0;
    Transform* transform = nullptr;
    int32_t skeletonIndex = -1;
};

// Depth first, parent before children. Mode 1 finds skeleton nodes in the avatar skeleton's node IDs,
// mode 0 in its name IDs (optimized hierarchies).
void CollectTransformRecords(Transform& root, std::vector<TransformRecord>& records, const AvatarConstant* avatar, int mode);

struct AvatarTransformTable
{
    struct Exposed
    {
        Transform* transform = nullptr;
        int32_t skeletonIndex = -1;
        int32_t poseIndex = -1;
    };
    // Hierarchy mode: one Transform per skeleton node, null where unbound.
    std::vector<Transform*> nodes;
    // 3 when a node got a Transform.
    uint32_t flags = 0;
    int32_t rootGameObjectID = 0;
    // Optimized mode: the root's children that carry a skeleton node.
    std::vector<Exposed> exposed;
    // The objects whose destruction the table listens for.
    std::vector<Object*> watched;
};

AvatarTransformTable* BuildAvatarTransformTable(Transform& root, const AvatarConstant* avatar);
AvatarTransformTable* BuildExposedTransformTable(Transform& root, const AvatarConstant* avatar);
void ReleaseAvatarTransformTable(AvatarTransformTable* table);

struct AnimatorBindings
{
    struct TransformBinding
    {
        int32_t channel = 0; // 1 position, 2 rotation, 3 scale
        Transform* transform = nullptr;
    };
    std::vector<TransformBinding> transforms;
    std::vector<BoundProperty> floats;
    std::vector<BoundProperty> objectReferences;
    // Optimized mode: per exposed Transform, 1 when its node (or an ancestor below the nearest human
    // bone) has an animated scale.
    std::vector<uint8_t> scaleFlags;
    uint32_t channelMask = 0;
    bool hasRectTransform = false;
    // The evaluation's defaults and values, shaped by the clip set's values less the trimmed
    // transform bindings, from the allocator the bindings were built with.
    AnimatorBindingMemory memory;
    skarvel::memory::Allocator* allocator = nullptr;
    bool allDefaultsMatch = false;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    std::vector<Object*> watched;
};

// With trim set, constant transform bindings at the end whose constant the scene already shows are left
// out (neither evaluated nor written).
AnimatorBindings* BuildAnimatorBindings(const ControllerBindingSet& set, Transform& root, const AvatarConstant* avatar,
                                        const ControllerConstant* controller, bool trim, skarvel::memory::Allocator& allocator);
AnimatorBindings* BuildOptimizedAnimatorBindings(const ControllerBindingSet& set, Transform& root, const AvatarConstant* avatar,
                                                 const ControllerConstant* controller, const AvatarTransformTable& avatarTable, bool trim,
                                                 skarvel::memory::Allocator& allocator);
void ReleaseAnimatorBindings(AnimatorBindings* bindings);
// The number of transform bindings to keep: the varying ones, and the constant ones up to the last whose
// constant differs from what the scene (or, optimized, the avatar's default pose) shows by more than 1e-5.
int32_t CountNeededTransformBindings(const ControllerBindingSet& set, const std::vector<TransformRecord>& records,
                                     const std::vector<int32_t>& recordOfBinding, const AvatarConstant* avatar, int mode);

bool RootTransformBound(const AnimatorBindings& bindings, bool skipPositionAndRotation);
void WriteRootTransform(const AnimatorBindings& bindings, const ValueArray& values, Transform& root, bool skipPositionAndRotation);
// Pending changes are left for SendPendingTransformChanges.
void WriteBoundTransforms(const AnimatorBindings& bindings, const ValueArray& values, const Transform* excluded);
// The float and object-reference values into their bound properties; each changed target is told once.
void WriteFloatPropertyBindings(const AnimatorBindings& bindings, const ValueArray& values);
void WriteReferencePropertyBindings(const AnimatorBindings& bindings, const ValueArray& values);
void WriteSkeletonLocalPose(const AvatarTransformTable& table, const SkeletonPose& pose);
void WriteExposedTransforms(const AvatarTransformTable& table, const AnimatorBindings& bindings, const SkeletonPose& worldPose);
void SendPendingTransformChanges(Transform& root);
