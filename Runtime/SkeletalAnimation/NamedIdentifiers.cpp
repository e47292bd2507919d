/*
 * Pairs a fixed list of names with the CRC-32 of their characters and hands the pairs out by
 * position. The table is computed from the name list on the first request and is constant
 * afterwards, so a returned pointer stays valid for later use. Looking up a single identifier goes
 * through the same table, so no set-up call is needed beforehand.
 */
#include "Runtime/SkeletalAnimation/NamedIdentifiers.h"

#include <array>
#include <cstring>

#include "Runtime/Core/Crc32.h"

namespace
{
// Position is the key here: inserting or moving a name shifts the index of those after it and
// breaks NamedIdentifierIndex. Removing one without lowering the count leaves a null pointer at
// the end, which strlen cannot take.
const char* const kNamedIdentifierNames[kNamedIdentifierCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax",
    "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB",
    "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX",
    "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime",
    "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT",
    "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT",
    "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ",
    "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX",
    "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve",
};
} // namespace

const NamedIdentifier* GetNamedIdentifierTable()
{
    // A function-local static: the language's one-time initialisation guards concurrent first calls.
    static const std::array<NamedIdentifier, kNamedIdentifierCount> table = [] {
        std::array<NamedIdentifier, kNamedIdentifierCount> t{};
        // strlen leaves the terminating zero out of the checksum.
        for (int i = 0; i < kNamedIdentifierCount; ++i)
            t[size_t(i)] = NamedIdentifier{ComputeCrc32(kNamedIdentifierNames[i], std::strlen(kNamedIdentifierNames[i])), kNamedIdentifierNames[i]};
        return t;
    }();
    return table.data();
}

// Valid indices are 0 to 102.
uint32_t GetNamedIdentifier(int32_t index) { return GetNamedIdentifierTable()[index].id; }
