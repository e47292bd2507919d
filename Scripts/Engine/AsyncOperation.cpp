#include "Scripts/Engine/AsyncOperation.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::AsyncOperation, "QuarnEngine.dll", "QuarnEngine", "AsyncOperation") {}
