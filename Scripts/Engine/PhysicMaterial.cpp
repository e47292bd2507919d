#include "Scripts/Engine/PhysicMaterial.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

QuarnEngine::PhysicMaterial::~PhysicMaterial() = default;

SCRIPT_REGISTER_CLASS(QuarnEngine::PhysicMaterial, "QuarnEngine.dll", "QuarnEngine", "PhysicMaterial")
{
    c.Base<QuarnEngine::Object>();
}
