/*
 * Fills two process-wide name lists in index order, body entries first, then the left hand's
 * fingers, then the right's. Create empties both lists before filling them, so a repeated call
 * does not append duplicates.
 */
#include "Runtime/Animation/HumanTraitNames.h"

#include "Runtime/SkeletalAnimation/HumanNames.h"

namespace
{
std::vector<std::string> g_HumanMuscleNames;
std::vector<std::string> g_HumanBoneNames;
} // namespace

namespace HumanTraitNames
{
void Create()
{
    g_HumanMuscleNames.clear();
    g_HumanMuscleNames.reserve(kMuscleCount);
    for (int m = 0; m < kBodyMuscleCount; ++m)
        g_HumanMuscleNames.emplace_back(HumanNames::MuscleName(m));
    for (const char* side : {"Left ", "Right "})
        for (int f = 0; f < HumanNames::kFingerCount; ++f)
            for (int v = 0; v < HumanNames::kFingerDoFCount; ++v)
                g_HumanMuscleNames.push_back(std::string(side) + HumanNames::FingerName(f) + " " + HumanNames::FingerDoFName(v));

    g_HumanBoneNames.clear();
    g_HumanBoneNames.reserve(kBoneCount);
    for (int b = 0; b < kBodyBoneCount; ++b)
        g_HumanBoneNames.emplace_back(HumanNames::BoneName(b));
    // Side is the outermost loop and phalange the innermost. With 24 body bones and 15 per hand,
    // the left hand takes 24 to 38 and the right 39 to 53.
    for (const char* side : {"Left ", "Right "})
        for (int f = 0; f < HumanNames::kFingerCount; ++f)
            for (int j = 0; j < HumanNames::kPhalangeCount; ++j)
                g_HumanBoneNames.push_back(std::string(side) + HumanNames::FingerName(f) + " " + HumanNames::PhalangeName(j));
}

void Release()
{
    // Swapping with an empty temporary gives the storage back, whereas clear() would keep the
    // capacity.
    std::vector<std::string>().swap(g_HumanMuscleNames);
    std::vector<std::string>().swap(g_HumanBoneNames);
}

const std::vector<std::string>& MuscleNames() { return g_HumanMuscleNames; }
const std::vector<std::string>& BoneNames() { return g_HumanBoneNames; }
} // namespace HumanTraitNames
