#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The six bits of hide flags a native object keeps.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
};

// The root of every script-side engine class. It stands for one native engine
// object: objectId is its instance ID (kept after the object is destroyed),
// nativePtr the object while it lives. A reference whose native object is gone
// compares equal to null; two different dead references still differ, because
// each keeps its own instance ID.
class Object : public EngineObjectWrapper
{
public:
    // Identity and equality: script-side only, no native call, no allocation.
    static bool SameNativeObject(const Object* a, const Object* b);
    static bool OperatorEqual(const scripting::Ref<Object>& a, const scripting::Ref<Object>& b);
    static bool OperatorNotEqual(const scripting::Ref<Object>& a, const scripting::Ref<Object>& b);
    static bool OperatorBool(const scripting::Ref<Object>& x);
    // A null x raises System.NullReferenceException.
    static bool HasNativeObject(const scripting::Ref<Object>& x);
    // Any value that is not a QuarnEngine.Object counts as a null reference.
    bool EqualsObject(scripting::Value other) const;
    int32_t GetHashCode() const { return objectId; }
    int32_t GetObjectId() const { return objectId; }
    int64_t GetNativePtr() const { return static_cast<int64_t>(reinterpret_cast<intptr_t>(nativePtr)); }

    std::string get_name();
    void set_name(std::string name);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags flags);
    std::string ToString();

    static scripting::Ref<Object> Internal_CloneSingle(scripting::Ref<Object> source);
    static scripting::Ref<Object> INTERNAL_CALL_Internal_InstantiateSingle(scripting::Ref<Object> source, Vector3& position,
                                                                           Quaternion& rotation);
    // Raises System.ArgumentException for a null source; a dead source reaches
    // the native clone.
    static scripting::Ref<Object> Instantiate(scripting::Ref<Object> source, Vector3 position, Quaternion rotation);
    static scripting::Ref<Object> Instantiate(scripting::Ref<Object> source);
    // Raises System.ArgumentException with the message for a null reference; a
    // dead one passes.
    static void RequireNonNullArgument(const scripting::Ref<Object>& object, const char* message);

    // Null and destroyed objects are ignored. The delay is in seconds.
    static void Destroy(scripting::Ref<Object> target, float delay);
    static void Destroy(scripting::Ref<Object> target);
    static void DestroyImmediate(scripting::Ref<Object> target, bool allowDestroyingAssets);
    static void DestroyImmediate(scripting::Ref<Object> target);

    // Null (after the native error) when the type is not an engine class.
    static scripting::Ref<scripting::Array<scripting::Ref<Object>>> FindObjectsOfType(const scripting::ScriptClass* type);
    // The first object found; null when none. A type outside the engine classes
    // raises System.NullReferenceException.
    static scripting::Ref<Object> FindObjectOfType(const scripting::ScriptClass* type);
};
} // namespace QuarnEngine
