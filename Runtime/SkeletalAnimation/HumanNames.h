#pragma once

struct HumanPose;
struct HandPose;
struct ClipMuscleConstant;

// The humanoid vocabularies: 5 fingers, 3 phalanges, 4 finger values (the order of a hand's values),
// 24 bones and 52 body muscles (the order of a HumanPose's values). The accessors do no range test.
namespace HumanNames
{
constexpr int kFingerCount = 5;
constexpr int kPhalangeCount = 3;
constexpr int kFingerDoFCount = 4;
constexpr int kBoneCount = 24;
constexpr int kMuscleCount = 52;

const char* FingerName(int index);
const char* PhalangeName(int index);
const char* FingerDoFName(int index);
const char* BoneName(int index);
const char* MuscleName(int index);
} // namespace HumanNames

// Identity grab transform, every value 0.
void HandPoseInit(HandPose& hand);
// Root and goals identity, look-at and weights 0, both hands HandPoseInit, every value 0.
void HumanPoseInit(HumanPose& pose);
// Root, goals, body and finger values from the clip's samples (curve numbering of the clip) through its
// generic curve index table; a curve the clip lacks reads 0 (a quaternion's w 1). Rotations normalised.
void ReadHumanPoseFromCurves(const ClipMuscleConstant& clip, const float* samples, HumanPose& pose);
// The same from the start value of every curve: the pose at the clip's start.
void ReadHumanPoseFromDeltas(const ClipMuscleConstant& clip, HumanPose& pose);
