#include "Scripts/Engine/Collision.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::Collision, "QuarnEngine.dll", "QuarnEngine", "Collision") {}
