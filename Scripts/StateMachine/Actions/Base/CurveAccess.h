#pragma once
#include <cstdint>
#include <utility>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace scripting
{
class ScriptMethod;
}

namespace Quarn::StateMachine
{
class FsmCurveHolder;
}

namespace Quarn::StateMachine::Actions
{
// The animation curve of a curve parameter, reached through the script runtime by member name
// (Evaluate, and the properties length, postWrapMode and keys, whose elements have a time), so the
// actions ask of the engine's curve class no more than those members. The members are looked up once
// per curve object; calls into the curve raise what the curve raises.
class CurveAccess
{
public:
    CurveAccess() = default;
    // The holder's curve: none when the holder is absent or holds no curve, or when the curve's class
    // lacks one of the members.
    static CurveAccess Of(const FsmCurveHolder* holder);

    bool IsPresent() const { return static_cast<bool>(m_Curve); }
    // A curve with at least one key.
    bool HasKeys() const { return IsPresent() && KeyCount() > 0; }
    float Evaluate(float time) const;
    int32_t KeyCount() const;
    // The times of the first and last key; (0, 0) without keys.
    std::pair<float, float> KeyTimeRange() const;
    // The engine wrap-mode number after the last key.
    int32_t PostWrapMode() const;
    // Whether the curve repeats after its last key (loop or ping-pong).
    bool Loops() const;

private:
    scripting::Ref<scripting::ScriptObject> m_Curve;
    const scripting::ScriptMethod* m_Evaluate = nullptr;
    const scripting::ScriptMethod* m_Length = nullptr;
    const scripting::ScriptMethod* m_PostWrapMode = nullptr;
    const scripting::ScriptMethod* m_Keys = nullptr;
};
} // namespace Quarn::StateMachine::Actions
