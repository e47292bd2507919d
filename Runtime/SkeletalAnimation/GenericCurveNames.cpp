#include "Runtime/SkeletalAnimation/GenericCurveNames.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Runtime/Core/Crc32.h"
#include "Runtime/SkeletalAnimation/HumanNames.h"

namespace
{
struct GenericCurveTable
{
    std::array<std::array<char, 128>, kGenericCurveCount> names{};
    // (identifier, index), ascending by identifier.
    std::array<std::pair<uint32_t, int32_t>, kGenericCurveCount> ids{};
};

void GenericCurveSet(GenericCurveTable& table, int index, const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    std::snprintf(table.names[size_t(index)].data(), 128, "%s%s%s%s", a, b, c, d);
}

const GenericCurveTable& GenericCurves()
{
    static const GenericCurveTable table = [] {
        GenericCurveTable t;
        int n = 0;
        const char* const channels[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
        // The goal names are the bones LeftFoot, RightFoot, LeftHand and RightHand.
        const char* const prefixes[6] = {"Motion", "Root", HumanNames::BoneName(5), HumanNames::BoneName(6), HumanNames::BoneName(17),
                                         HumanNames::BoneName(18)};
        for (const char* prefix : prefixes)
            for (const char* channel : channels)
                GenericCurveSet(t, n++, prefix, channel);
        for (int m = 0; m < HumanNames::kMuscleCount; ++m)
            GenericCurveSet(t, n++, HumanNames::MuscleName(m));
        for (const char* hand : {"LeftHand.", "RightHand."})
            for (int f = 0; f < HumanNames::kFingerCount; ++f)
                for (int v = 0; v < HumanNames::kFingerDoFCount; ++v)
                    GenericCurveSet(t, n++, hand, HumanNames::FingerName(f), ".", HumanNames::FingerDoFName(v));
        for (int i = 0; i < kGenericCurveCount; ++i)
        {
            const char* name = t.names[size_t(i)].data();
            t.ids[size_t(i)] = {ComputeCrc32(name, std::strlen(name)), i};
        }
        std::sort(t.ids.begin(), t.ids.end());
        return t;
    }();
    return table;
}
} // namespace

// The table is also built by the first lookup, so that one made before module initialisation gets the
// real names and indices rather than an empty name and -1 for every identifier.
void InitGenericCurveNames() { (void)GenericCurves(); }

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
    return GenericCurves().names[size_t(index)].data();
}
