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
    // Virtual: an engine class may give its own text (a text asset gives its text).
    virtual std::string ToString();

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
    template<class T>
    static scripting::Ref<scripting::Array<scripting::Ref<T>>> FindObjectsOfType();
    template<class T>
    static scripting::Ref<T> FindObjectOfType();

    // The object survives level loads. A null or dead object is ignored.
    static void DontDestroyOnLoad(scripting::Ref<Object> target);

    // The clone of a T, as a T: a null source raises System.ArgumentException, a copy of another
    // class System.InvalidCastException.
    template<class T>
    static scripting::Ref<T> Instantiate(const scripting::Ref<T>& source);
};

using ObjectArray = scripting::Array<scripting::Ref<Object>>;

namespace detail
{
// The reference as a T ("(T)x"): null stays null; an object of another class raises
// System::InvalidCastException.
template<class T>
scripting::Ref<T> CastReference(const scripting::Ref<scripting::ScriptObject>& reference)
{
    return scripting::Unbox<scripting::Ref<T>>(scripting::Value(reference));
}

// A new array of the element class holding the elements of the array; null for null. An element
// that is not of the element class raises System::InvalidCastException.
scripting::Ref<scripting::ScriptObject> CastArrayElements(const scripting::Ref<scripting::ScriptObject>& array,
                                                          const scripting::ScriptClass* elementClass);
} // namespace detail

// The array seen as a T array ("(T[])x"): itself when it is one; else a new T array of its
// elements. Null stays null, a null element stays null, an element of another class raises
// System::InvalidCastException.
template<class T>
scripting::Ref<scripting::Array<scripting::Ref<T>>> CastObjectArray(const scripting::Ref<scripting::ScriptObject>& array)
{
    using Typed = scripting::Array<scripting::Ref<T>>;
    if (scripting::Ref<Typed> exact = scripting::RefCast<Typed>(array))
        return exact;
    return scripting::RefCast<Typed>(detail::CastArrayElements(array, scripting::ClassOf<Typed>()->GetElementClass()));
}

// A new T array holding the elements, each cast to T; null for null (the same rules as above).
template<class T>
scripting::Ref<scripting::Array<scripting::Ref<T>>> ConvertObjectArray(const scripting::Ref<scripting::ScriptObject>& array)
{
    using Typed = scripting::Array<scripting::Ref<T>>;
    return scripting::RefCast<Typed>(detail::CastArrayElements(array, scripting::ClassOf<Typed>()->GetElementClass()));
}

template<class T>
scripting::Ref<T> Object::Instantiate(const scripting::Ref<T>& source)
{
    return detail::CastReference<T>(Instantiate(scripting::Ref<Object>(source)));
}

// Destroys the object unless it is null under the engine's rule, and gives null either way so that
// the caller clears its reference in the same statement.
template<class T>
scripting::Ref<T> DestroyIfAlive(const scripting::Ref<T>& object)
{
    if (Object::OperatorNotEqual(object, nullptr))
        Object::Destroy(object);
    return nullptr;
}

template<class T>
scripting::Ref<scripting::Array<scripting::Ref<T>>> Object::FindObjectsOfType()
{
    return ConvertObjectArray<T>(FindObjectsOfType(scripting::ClassOf<T>()));
}

template<class T>
scripting::Ref<T> Object::FindObjectOfType()
{
    // The native side answers with an array of the type: its array class has to be known first.
    (void)scripting::ClassOf<scripting::Array<scripting::Ref<T>>>();
    return detail::CastReference<T>(FindObjectOfType(scripting::ClassOf<T>()));
}
} // namespace QuarnEngine
