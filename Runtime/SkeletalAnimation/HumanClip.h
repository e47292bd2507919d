#pragma once

struct ClipKeyCache;
struct ClipMuscleConstant;
struct ClipSampleInput;
struct HumanPose;
struct MotionState;

// A leaf clip on a human avatar, from its curve samples at the leaf's clip time: the pose with body and
// goals relative to the clip's motion, and the motion of the step (current motion transform, target of a
// match, previous feet carried into the new motion frame, delta time and velocities). The previous
// motion, body and feet come in through the motion (SamplePreviousHumanMotion).
void EvaluateHumanClip(const ClipMuscleConstant& clip, const ClipSampleInput& input, const float* samples, MotionState& motion, HumanPose& pose,
                       ClipKeyCache& cache);
