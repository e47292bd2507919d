/*
 * Registers the serialization callback interface with the script runtime and holds its destructor;
 * the callbacks are pure virtual, so the bodies come from the implementing classes.
 */
#include "Scripts/Engine/ISerializationCallbackReceiver.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
ISerializationCallbackReceiver::~ISerializationCallbackReceiver() = default;
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ISerializationCallbackReceiver, "QuarnEngine.dll", "QuarnEngine", "ISerializationCallbackReceiver")
{
    c.Method<&QuarnEngine::ISerializationCallbackReceiver::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&QuarnEngine::ISerializationCallbackReceiver::OnAfterDeserialize>("OnAfterDeserialize");
}
