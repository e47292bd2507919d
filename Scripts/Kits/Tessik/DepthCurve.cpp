#include "Scripts/Kits/Tessik/DepthCurve.h"

#include <cmath>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Runtime/Math/AnimationCurve.h"

namespace Tessik
{
DepthCurveKey::~DepthCurveKey() = default;
DepthCurve::~DepthCurve() = default;

float DepthCurve::Evaluate(float time) const
{
    if (!keys || keys->Count() == 0)
        return 0.0f;
    // The keys as the engine's curve holds them; AddKey keeps them sorted and drops same-time
    // keys. Null keys and keys without a finite time, which stored data may carry, are left out.
    AnimationCurve curve;
    for (const scripting::Ref<DepthCurveKey>& key : *keys)
        if (key && std::isfinite(key->time))
            curve.AddKey(Keyframe(key->time, key->value, key->inSlope, key->outSlope));
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    // A depth that is not a number (a one-tile path's 0 / 0) reads as the start of the path.
    return curve.EvaluateClamp(std::isnan(time) ? 0.0f : time);
}

int32_t DepthCurve::AddKey(float time, float value)
{
    if (!keys)
        keys = DepthCurveKeyList::New();
    int32_t index = 0;
    for (; index < keys->Count(); ++index)
    {
        const scripting::Ref<DepthCurveKey>& key = (*keys)[index];
        if (key && key->time == time)
            return -1;
        if (key && key->time > time)
            break;
    }
    keys->Insert(index, scripting::MakeRef<DepthCurveKey>(time, value, 0.0f, 0.0f));
    return index;
}

scripting::Ref<DepthCurve> DepthCurve::MakeLinear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    scripting::Ref<DepthCurve> curve = scripting::MakeRef<DepthCurve>();
    const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    curve->keys->Add(scripting::MakeRef<DepthCurveKey>(timeStart, valueStart, 0.0f, slope));
    if (timeEnd != timeStart)
        curve->keys->Add(scripting::MakeRef<DepthCurveKey>(timeEnd, valueEnd, slope, 0.0f));
    return curve;
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DepthCurveKey, Tessik::kTessikLibrary, "DepthCurveKey", TESSIK_DEPTH_CURVE_KEY_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DepthCurve, Tessik::kTessikLibrary, "DepthCurve", TESSIK_DEPTH_CURVE_FIELDS)
{
    using Tessik::DepthCurve;
    c.Flags(scripting::kClassSerializable);
    c.Method<&DepthCurve::Evaluate>("Evaluate");
    c.Method<&DepthCurve::AddKey>("AddKey");
    c.Method<&DepthCurve::MakeLinear>("MakeLinear");
}
