/*
 * Registers four field-less value types for scripts with empty bodies, so that a lookup by
 * assembly, namespace and name finds each of them but sees no members.
 */
#include "Scripts/Engine/BareEngineTypes.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::CacheIndex, "QuarnEngine.dll", "QuarnEngine", "CacheIndex")
{
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SkeletonBone, "QuarnEngine.dll", "QuarnEngine", "SkeletonBone")
{
}

SCRIPT_REGISTER_CLASS(QuarnEngine::HumanBone, "QuarnEngine.dll", "QuarnEngine", "HumanBone")
{
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Rendering::ReflectionProbeBlendInfo, "QuarnEngine.dll", "QuarnEngine.Rendering",
                      "ReflectionProbeBlendInfo")
{
}
