/*
 * Keeps keys in ascending time order and reads values off the straight line between the two keys
 * around a given time. Both the constructor and AddKey maintain that order, because the binary
 * search in Evaluate depends on it.
 */
#include "Scripts/Kits/TouchControls/Internal/AnalogResponseCurve.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2::Internal
{
AnalogResponseCurve::AnalogResponseCurve(std::vector<Key> keys) : m_Keys(std::move(keys))
{
    // The stable sort leaves keys of equal time in the order given, which makes a vertical step
    // possible.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

scripting::Ref<AnalogResponseCurve> AnalogResponseCurve::MakeDefault()
{
    return scripting::MakeRef<AnalogResponseCurve>(std::vector<Key>{{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
}

void AnalogResponseCurve::AddKey(float time, float value)
{
    // The new key lands after any key of the same time, matching the constructor's order.
    const auto at = std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    m_Keys.insert(at, Key{time, value});
}

float AnalogResponseCurve::Evaluate(float time) const
{
    if (m_Keys.empty())
        return 0.0f;
    // Written as a negation so that a NaN time also ends here.
    if (!(time > m_Keys.front().time))
        return m_Keys.front().value;
    if (time >= m_Keys.back().time)
        return m_Keys.back().value;
    // Time now lies strictly between the first and last keys, so next has a neighbour before it
    // and is not the end.
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f)
        return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::AnalogResponseCurve, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace,
                      "AnalogResponseCurve")
{
    c.Method<&Ruskel2::Internal::AnalogResponseCurve::Evaluate>("Evaluate");
}
