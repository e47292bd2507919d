#pragma once
#include <cstdint>

// The 134 attribute names of the skeletal runtime's generic curves, identified by the CRC-32 of the
// name: 0-6 the motion ("MotionT.x" ... "MotionQ.w"), 7-13 the root, 14-41 the four goals (left foot,
// right foot, left hand, right hand; seven each), 42-93 the body muscles, 94-113 the left hand's finger
// values, 114-133 the right hand's.
constexpr int kGenericCurveCount = 134;

enum GenericCurveIndex : int32_t
{
    kGenericCurveMotionT = 0,
    kGenericCurveMotionQ = 3,
    kGenericCurveRootT = 7,
    kGenericCurveRootQ = 10,
    kGenericCurveGoals = 14,
    kGenericCurveMuscles = 42,
    kGenericCurveLeftFingers = 94,
    kGenericCurveRightFingers = 114,
};

// Builds the table once (later calls return at once); the lookups build it on first use too.
void InitGenericCurveNames();
// The index of the name whose CRC-32 is the identifier; -1 for none.
int32_t GenericCurveIndexFromId(uint32_t id);
// "" outside 0..133.
const char* GenericCurveName(int32_t index);
