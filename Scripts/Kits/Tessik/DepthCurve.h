#pragma once
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
#define TESSIK_DEPTH_CURVE_KEY_FIELDS(FIELD) \
    FIELD(public, float, time, 0.0f)         \
    FIELD(public, float, value, 0.0f)        \
    FIELD(public, float, inSlope, 0.0f)      \
    FIELD(public, float, outSlope, 0.0f)

// One key of a depth curve: a time, a value and the slopes on either side.
class DepthCurveKey final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(DepthCurveKey, TESSIK_DEPTH_CURVE_KEY_FIELDS);
    DepthCurveKey() = default;
    DepthCurveKey(float t, float v, float in, float out) : time(t), value(v), inSlope(in), outSlope(out) {}
    ~DepthCurveKey() override;
};

using DepthCurveKeyList = scripting::List<scripting::Ref<DepthCurveKey>>;

#define TESSIK_DEPTH_CURVE_FIELDS(FIELD) FIELD(public, scripting::Ref<DepthCurveKeyList>, keys, DepthCurveKeyList::New())

// A keyed curve over normalized depth, evaluated by cubic Hermite interpolation between its keys
// (the engine's curve evaluation) and held at the first and last key's value outside them. A curve
// without keys evaluates to 0. The kit keeps its own curve class because the script API has no
// animation curve yet.
class DepthCurve final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(DepthCurve, TESSIK_DEPTH_CURVE_FIELDS);
    DepthCurve() = default;
    ~DepthCurve() override;

    // A time that is not a number reads as 0.
    float Evaluate(float time) const;
    // Adds a key, keeping the keys sorted by time; a key at an existing time replaces nothing and
    // gives -1, else the new key's index.
    int32_t AddKey(float time, float value);
    // A two-key straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static scripting::Ref<DepthCurve> MakeLinear(float timeStart, float valueStart, float timeEnd, float valueEnd);
};
} // namespace Tessik
