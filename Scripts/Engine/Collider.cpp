#include "Scripts/Engine/Collider.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::Collider, "QuarnEngine.dll", "QuarnEngine", "Collider")
{
    c.Base<QuarnEngine::Component>();
}
