#include "Runtime/Animation/HumanTraitNames.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Runtime/Core/Crc32.h"

namespace
{
const char* const kHumanBodyMuscles[HumanTraitNames::kBodyMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up",
    "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up",
    "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up",
    "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up",
    "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back",
    "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out",
};

const char* const kHumanBodyBones[HumanTraitNames::kBodyBoneCount] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
};

const char* const kHumanFingers[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kHumanFingerMuscles[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
const char* const kHumanFingerPhalanges[3] = {"Proximal", "Intermediate", "Distal"};

std::vector<std::string> g_HumanMuscleNames;
std::vector<std::string> g_HumanBoneNames;

struct GenericCurveTable
{
    std::array<std::string, kGenericCurveCount> names;
    // (identifier, index), ascending by identifier.
    std::array<std::pair<uint32_t, int32_t>, kGenericCurveCount> ids;
};

const GenericCurveTable& GenericCurves()
{
    static const GenericCurveTable table = [] {
        GenericCurveTable t;
        int n = 0;
        for (const char* prefix : {"Motion", "Root", "LeftFoot", "RightFoot", "LeftHand", "RightHand"})
            for (const char* channel : {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"})
                t.names[size_t(n++)] = std::string(prefix) + channel;
        for (const char* muscle : kHumanBodyMuscles)
            t.names[size_t(n++)] = muscle;
        for (const char* hand : {"LeftHand.", "RightHand."})
            for (const char* finger : kHumanFingers)
                for (const char* muscle : kHumanFingerMuscles)
                    t.names[size_t(n++)] = std::string(hand) + finger + "." + muscle;
        for (int i = 0; i < kGenericCurveCount; ++i)
            t.ids[size_t(i)] = {ComputeCrc32(t.names[size_t(i)].data(), t.names[size_t(i)].size()), i};
        std::sort(t.ids.begin(), t.ids.end());
        return t;
    }();
    return table;
}
} // namespace

namespace HumanTraitNames
{
void Create()
{
    g_HumanMuscleNames.clear();
    g_HumanMuscleNames.reserve(kMuscleCount);
    for (const char* muscle : kHumanBodyMuscles)
        g_HumanMuscleNames.emplace_back(muscle);
    for (const char* side : {"Left ", "Right "})
        for (const char* finger : kHumanFingers)
            for (const char* muscle : kHumanFingerMuscles)
                g_HumanMuscleNames.push_back(std::string(side) + finger + " " + muscle);

    g_HumanBoneNames.clear();
    g_HumanBoneNames.reserve(kBoneCount);
    for (const char* bone : kHumanBodyBones)
        g_HumanBoneNames.emplace_back(bone);
    for (const char* side : {"Left ", "Right "})
        for (const char* finger : kHumanFingers)
            for (const char* phalanx : kHumanFingerPhalanges)
                g_HumanBoneNames.push_back(std::string(side) + finger + " " + phalanx);
}

void Release()
{
    std::vector<std::string>().swap(g_HumanMuscleNames);
    std::vector<std::string>().swap(g_HumanBoneNames);
}

const std::vector<std::string>& MuscleNames() { return g_HumanMuscleNames; }
const std::vector<std::string>& BoneNames() { return g_HumanBoneNames; }
} // namespace HumanTraitNames

int32_t GenericCurveIndexFromId(uint32_t id)
{
    for (const auto& entry : GenericCurves().ids)
        if (entry.first == id)
            return entry.second;
    return -1;
}

const char* GenericCurveName(int32_t index)
{
    if (index < 0 || index >= kGenericCurveCount)
        return "";
    return GenericCurves().names[size_t(index)].c_str();
}
