#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct AnimatorMemory;
struct AnimatorScratch;
struct AnimatorStepInput;
struct AnimatorStepOutput;
struct AvatarConstant;
struct ControllerScratch;
struct Skeleton;
struct SkeletonPose;
struct ValueArray;

// The passes a human avatar runs after its controller evaluation: the human pose onto the human
// skeleton (with the feet pinned when a state asks for foot IK), the IK of the goals and look-at, and
// the human skeleton into the avatar's skeleton pose. Also the copies between skeleton poses and bound
// values that generic avatars use.
void RetargetPass(const AvatarConstant& avatar, const AnimatorStepInput& input, AnimatorStepOutput& output, AnimatorMemory& memory,
                  AnimatorScratch& scratch, const uint32_t* firstEval);
void StabilizeFoot(bool left, const AvatarConstant& avatar, const AnimatorStepInput& input, AnimatorMemory& memory, AnimatorScratch& scratch,
                   AnimatorStepOutput& output);
void IKPass(const AvatarConstant& avatar, AnimatorStepOutput& output, AnimatorMemory& memory, AnimatorScratch& scratch, bool request,
            bool recomputeHints);
void WriteHumanSkeleton(const AvatarConstant& avatar, AnimatorStepOutput& output, AnimatorMemory& memory, AnimatorScratch& scratch);
// Each node from firstNode on that no human node drives (all of them without humanNodes) from its bound
// values, else its default.
void SkeletonPoseFromValues(uint32_t nodeCount, const SkeletonPose* defaultPose, const ValueArray& values,
                            const std::vector<std::array<int32_t, 3>>& bindings, SkeletonPose& pose, const int32_t* humanNodes,
                            uint32_t firstNode);
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const std::vector<std::array<int32_t, 3>>& bindings, ValueArray& values);
