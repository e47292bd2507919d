#pragma once
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace QuarnEngine
{
// The base of the values a coroutine yields to say when it wants to go on. The scheduler knows the
// classes below by their registered names and tests a yielded value against them in this order:
// seconds, fixed update, end of frame, another coroutine; any other value resumes on the next frame.
// The C++ base is the bridge's handle object because the bridge reads a coroutine handle through it;
// only Coroutine uses the handle, the other instructions leave it null.
class YieldInstruction : public ScriptingHandleObject
{
public:
    YieldInstruction() = default;
    // Defined beside the class registrations, so that every program that makes an instruction also
    // links the registrations the scheduler finds the instruction classes by.
    ~YieldInstruction() override;
};

// Resumes after the seconds have passed, at the coroutine point after the scripts' update; 0 and
// below still wait for the next frame.
class WaitForSeconds : public YieldInstruction
{
public:
    // The form passed by value to native code: the one field.
    struct Flat
    {
        float seconds;
    };

    WaitForSeconds() = default;
    explicit WaitForSeconds(float seconds) : m_Seconds(seconds) {}

    Flat ToFlat() const { return Flat{m_Seconds}; }
    static scripting::Ref<WaitForSeconds> FromFlat(const Flat& flat) { return scripting::MakeRef<WaitForSeconds>(flat.seconds); }
    // The flat form owns nothing.
    static void ReleaseFlat(Flat&) {}

    float m_Seconds = 0.0f;
};

// Resumes after the scripts' fixed update of the next fixed step.
class WaitForFixedUpdate : public YieldInstruction
{
};

// Resumes at the end of the current frame, after rendering.
class WaitForEndOfFrame : public YieldInstruction
{
};
} // namespace QuarnEngine
