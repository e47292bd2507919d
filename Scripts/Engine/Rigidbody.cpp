#include "Scripts/Engine/Rigidbody.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::Rigidbody, "QuarnEngine.dll", "QuarnEngine", "Rigidbody")
{
    c.Base<QuarnEngine::Component>();
}
