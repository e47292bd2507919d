#pragma once
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Ruskel2::Internal
{
// A designer-drawn response of an analog input: keys of (time, value), evaluated linearly between
// them and held at the first and last key outside them. Stands where the engine's animation curve
// will, with the same evaluation for straight-line keys.
class AnalogResponseCurve : public scripting::ScriptObject
{
public:
    struct Key
    {
        float time = 0.0f;
        float value = 0.0f;
    };

    AnalogResponseCurve() = default;
    // The keys, sorted by time.
    explicit AnalogResponseCurve(std::vector<Key> keys);
    // (0, 0), (0.5, 0.5), (1, 1).
    static scripting::Ref<AnalogResponseCurve> MakeDefault();

    void AddKey(float time, float value);
    int GetKeyCount() const { return static_cast<int>(m_Keys.size()); }
    // 0 without keys.
    float Evaluate(float time) const;

private:
    std::vector<Key> m_Keys;
};
} // namespace Ruskel2::Internal
