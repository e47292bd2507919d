#include "Scripts/Engine/ControllerColliderHit.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::ControllerColliderHit, "QuarnEngine.dll", "QuarnEngine", "ControllerColliderHit") {}
