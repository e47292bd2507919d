#pragma once
#include <cstdint>

#include "Runtime/SkeletalAnimation/HumanPose.h"

struct HumanHand;
struct HumanRig;
struct JointFrame;
struct Skeleton;
struct SkeletonPose;

// The human solvers: muscle space of a joint, retargeting of a HumanPose onto a rig's skeleton, the IK
// for look-at, limb goals and hints, and the hand-over of twist along the limbs. Angles are radians;
// all of it works in place on skeleton poses and allocates nothing.

// ---- muscle space ----

// The muscle values (x twist, y, z; w 0) of pose[node]'s local rotation; a node without frame gives the
// tangents of its half angles.
float4 JointRotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// Writes pose[node]'s local rotation from muscle values; position and scale stay.
void MusclesToJointRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& values, int32_t node);

// ---- retargeting ----

// base's body and goals placed by the avatar transform and the rig's scale; the rig's skeleton posed from
// the muscle values, hips placed so that the body's centre of mass and orientation match the root. With
// `previous`, goals and muscle rotations come from it, the hips from base.
void RetargetHumanPose(const HumanRig& human, const HumanPose& base, const HumanPose* previous, const xform& avatarX, HumanPose& out,
                       SkeletonPose& localPose, SkeletonPose& globalPose);
// Centre of mass and body orientation of a global pose of the rig's skeleton (scale 1).
xform HumanBodyTransform(const HumanRig& human, const SkeletonPose& globalPose);
float4 HumanBoneCenter(const HumanRig& human, const SkeletonPose& globalPose, int32_t bone);
float4 HumanBodyOrientation(const HumanRig& human, const SkeletonPose& globalPose);
// Moves the values of bones the rig lacks onto the bones that carry them.
void FixMissingBoneMuscles(const HumanRig& human, HumanPose& pose);
void MusclesToSkeletonRotations(const HumanRig& human, const HumanPose& pose, SkeletonPose& localPose);
void HandMusclesToFingerRotations(const HumanHand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& localPose);

// ---- IK ----

// Edits the local pose so that head, chest, eyes and limbs follow the pose's look-at and goals; the
// global pose is valid on entry and kept current for the chains touched.
void SolveHumanIK(const HumanRig& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose, SkeletonPose& scratchPose);
float4 LookAtRotation(const float4& pivot, const float4& origin, const float4& view, const float4& axis, const float4& target, float weight);
// The global position of a goal's limb middle bone.
float4 GoalHintPosition(const HumanRig& human, const SkeletonPose& globalPose, int goal);
// The fixed rotation between a goal's internal orientation and the one scripts see.
float4 GoalAxisOffset(int goal);

// ---- twist ----

void DistributeLimbTwist(const HumanRig& human, SkeletonPose& localPose, SkeletonPose& scratchPose);
void ScaleTwist(const HumanRig& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t upperBone, int32_t lowerBone, float factor);
void TransferTwist(const HumanRig& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t upperBone, int32_t lowerBone, int count,
                   float epsilonDegrees);
void AlignFrameAxis(const Skeleton& skeleton, const float4& reference, float4& q, int32_t node);
