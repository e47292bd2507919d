#pragma once
#include <cstdint>

struct HumanPose;
struct HumanPoseMask;

// Arithmetic on the avatar-independent humanoid pose: the root, the four goals (their transforms only),
// the 52 body values and both hands' 20 values. The look-at fields, the goals' weights and hints and
// the hands' other fields are never read or written here. Bits of a HumanPoseMask: 0 the root, 1-52 the
// body values, 53-56 the goals, 57 and 58 the hands.
void HumanPoseReset(HumanPose& pose);
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool valuesOnly);
// Copies the selected parts and resets the others.
void HumanPoseCopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask);
// Root and goals composed (a.b), values added.
void HumanPoseAdd(HumanPose& dst, const HumanPose& a, const HumanPose& b);
// Root and goals relative to b (scale 1), values subtracted.
void HumanPoseSub(HumanPose& dst, const HumanPose& a, const HumanPose& b);
// Translations and values times w, rotations scaled towards the identity.
void HumanPoseScale(HumanPose& dst, const HumanPose& src, float w);
// Left for right.
void HumanPoseMirror(HumanPose& pose);
// The weighted sum of count poses; weights short of 1 leave the rest of every rotation to the identity.
void HumanPoseBlend(HumanPose& dst, const HumanPose* const* poses, const float* weights, uint32_t count);
void HumanPoseLerpMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w);
void HumanPoseAddMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w);
