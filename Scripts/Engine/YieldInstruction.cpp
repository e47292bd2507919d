/*
 * Registers the yield instruction classes with the script runtime under their script names. The
 * three wait classes name YieldInstruction as their base, and only WaitForSeconds carries data.
 */
#include "Scripts/Engine/YieldInstruction.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

QuarnEngine::YieldInstruction::~YieldInstruction() = default;

SCRIPT_REGISTER_CLASS(QuarnEngine::YieldInstruction, "QuarnEngine.dll", "QuarnEngine", "YieldInstruction") {}

SCRIPT_REGISTER_CLASS(QuarnEngine::WaitForSeconds, "QuarnEngine.dll", "QuarnEngine", "WaitForSeconds")
{
    c.Base<QuarnEngine::YieldInstruction>();
    // Public in C++ but private to scripts, which set it through the float constructor below.
    c.Field("m_Seconds", &QuarnEngine::WaitForSeconds::m_Seconds, scripting::kFieldPrivate);
    c.Constructor<float>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::WaitForFixedUpdate, "QuarnEngine.dll", "QuarnEngine", "WaitForFixedUpdate")
{
    c.Base<QuarnEngine::YieldInstruction>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::WaitForEndOfFrame, "QuarnEngine.dll", "QuarnEngine", "WaitForEndOfFrame")
{
    c.Base<QuarnEngine::YieldInstruction>();
}
