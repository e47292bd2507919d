#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The human rig's naming: the process-wide lists of the 92 muscle names and 54 bone names (human bone
// identifiers 0-23 body, 24-38 left hand, 39-53 right hand), made and released with the skeletal
// runtime's class life.
namespace HumanTraitNames
{
constexpr int kMuscleCount = 92;
constexpr int kBoneCount = 54;
constexpr int kBodyMuscleCount = 52;
constexpr int kBodyBoneCount = 24;

void Create();
void Release();
// Empty before Create and after Release.
const std::vector<std::string>& MuscleNames();
const std::vector<std::string>& BoneNames();
} // namespace HumanTraitNames
