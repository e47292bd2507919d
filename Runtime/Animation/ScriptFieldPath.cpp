/*
 * Resolves script bindings: FindBindingComponent picks the component, and ScriptFieldAddressByPath
 * walks a dotted path to a field inside its instance. Nothing is cached, so each call looks the
 * fields up again.
 */
#include "Runtime/Animation/Internal/ScriptFieldPath.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// Adds up field offsets segment by segment. For "a.b", with a at offset 24 and b at 8 within its
// value type, the result is the instance address plus 32.
void* ScriptFieldAddressByPath(ScriptBehaviour& behaviour, const char* attribute, const std::type_info& storage)
{
    scripting::ScriptObject* instance = behaviour.GetInstance();
    const scripting::ScriptClass* type = ManagedObjectClass(instance);
    if (instance == nullptr || type == nullptr)
        return nullptr;
    uint8_t* base = reinterpret_cast<uint8_t*>(instance);
    const char* segment = attribute;
    while (true)
    {
        const char* dot = std::strchr(segment, '.');
        const std::string name = dot != nullptr ? std::string(segment, size_t(dot - segment)) : std::string(segment);
        const scripting::ScriptField* field = type->GetField(name);
        if (field == nullptr || field->IsStatic())
            return nullptr;
        uint8_t* address = base + field->GetOffset();
        // The last segment must match the requested storage type, so the caller can use the
        // address as that type.
        if (dot == nullptr)
            return field->IsStoredAs(storage) ? address : nullptr;
        // Only value types live inside their holder; a field of a referenced object has no fixed place.
        const scripting::ScriptClass* fieldType = field->GetType();
        if (fieldType == nullptr || !fieldType->IsValueType())
            return nullptr;
        base = address;
        type = fieldType;
        segment = dot + 1;
    }
}

Component* FindBindingComponent(GameObject& gameObject, int32_t classID, Object* script)
{
    if (classID != ClassIDs::ScriptBehaviour)
        return gameObject.FindComponentOfClass(classID);
    // A null script, or an object that is not a script asset, passes a null class on to the
    // search.
    auto* asset = dynamic_cast<ScriptAsset*>(script);
    return FindScriptBehaviourOfClass(gameObject, asset != nullptr ? asset->GetClass() : nullptr);
}
