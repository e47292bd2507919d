/*
 * Registers Flare with the script runtime, with Object as its base.
 */
#include "Scripts/Engine/Flare.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::Flare, "QuarnEngine.dll", "QuarnEngine", "Flare")
{
    c.Base<QuarnEngine::Object>();
}
