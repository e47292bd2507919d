/*
 * Forwards the script-side root class to the native engine and registers it, together with its
 * hide flags, for the script runtime. Work that needs the native side goes through one shared slot
 * table: calling a slot yields its function, and a second pair of parentheses runs it. Wrappers
 * that come back are cast to script references before a caller sees them. Equality, truth tests
 * and null checks stay on the script side and read only the instance ID and native pointer, so a
 * destroyed object can count as null. The array cast at the end serves the typed find and cast
 * templates of the header.
 */
#include "Scripts/Engine/Object.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
const char* const kInstantiateNullMessage = "The Object you want to instantiate is null.";

template<class F>
using ObjectSlot = detail::WrapperSlot<F>;

// One slot per registration string; every overload that calls a string uses its slot.
struct ObjectWrapperSlots
{
    ObjectSlot<object_bindings::ObjectGetName> getName{"QuarnEngine.Object::get_name()"};
    ObjectSlot<object_bindings::ObjectSetName> setName{"QuarnEngine.Object::set_name(System.String)"};
    ObjectSlot<object_bindings::ObjectGetHideFlags> getHideFlags{"QuarnEngine.Object::get_hideFlags()"};
    ObjectSlot<object_bindings::ObjectSetHideFlags> setHideFlags{"QuarnEngine.Object::set_hideFlags(QuarnEngine.HideFlags)"};
    ObjectSlot<object_bindings::ObjectToString> toString{"QuarnEngine.Object::ToString()"};
    ObjectSlot<object_bindings::ObjectDontDestroyOnLoad> dontDestroyOnLoad{"QuarnEngine.Object::DontDestroyOnLoad(QuarnEngine.Object)"};
    ObjectSlot<object_bindings::ObjectCloneSingle> cloneSingle{"QuarnEngine.Object::Internal_CloneSingle(QuarnEngine.Object)"};
    // The '&' marks in the string stand for arguments passed by address, so the caller hands over
    // pointers to native copies of the position and rotation.
    ObjectSlot<object_bindings::ObjectInstantiateSingle> instantiateSingle{
        "QuarnEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(QuarnEngine.Object,QuarnEngine.Vector3&,QuarnEngine.Quaternion&)"};
    ObjectSlot<object_bindings::ObjectDestroy> destroy{"QuarnEngine.Object::Destroy(QuarnEngine.Object,System.Single)"};
    ObjectSlot<object_bindings::ObjectDestroyImmediate> destroyImmediate{"QuarnEngine.Object::DestroyImmediate(QuarnEngine.Object,System.Boolean)"};
    ObjectSlot<object_bindings::ObjectFindObjectsOfType> findObjectsOfType{"QuarnEngine.Object::FindObjectsOfType(System.Type)"};
};
ObjectWrapperSlots g_ObjectSlots;

// The wrapper the native side hands back, as a script reference of this class.
scripting::Ref<Object> AsObject(scripting::ScriptObject* wrapper)
{
    // A null wrapper, or one of a class outside Object, becomes a null reference here instead of
    // an exception.
    return scripting::Ref<Object>(dynamic_cast<Object*>(wrapper));
}
} // namespace

// Compares identity in three cases: both null, both present, or one of each. A destroyed object
// with ID 42 equals null, yet differs from a destroyed object with ID 57, so equality here is not
// transitive and must not be used as if it were.
bool Object::SameNativeObject(const Object* a, const Object* b)
{
    if (a == nullptr && b == nullptr)
        return true;
    // The native pointers are left out on purpose of this case: two wrappers with the same ID are
    // equal whether or not the native object still lives.
    if (a != nullptr && b != nullptr)
        return a->objectId == b->objectId;
    // Exactly one side is non-null from here on, so x can be read without a further check.
    const Object* x = a != nullptr ? a : b;
    return x->nativePtr == nullptr;
}

bool Object::OperatorEqual(const scripting::Ref<Object>& a, const scripting::Ref<Object>& b)
{
    return SameNativeObject(a.Get(), b.Get());
}

// Written as the negation of the same helper so that the two operators cannot disagree.
bool Object::OperatorNotEqual(const scripting::Ref<Object>& a, const scripting::Ref<Object>& b)
{
    return !SameNativeObject(a.Get(), b.Get());
}

// The null test has to come first, since it guards the read of nativePtr. The result is the
// opposite of comparing x with null.
bool Object::OperatorBool(const scripting::Ref<Object>& x)
{
    return x && x->nativePtr != nullptr;
}

// Unlike the truth test, this reads through x at once, so a caller that may hold null has to test
// for it beforehand.
bool Object::HasNativeObject(const scripting::Ref<Object>& x)
{
    return x->nativePtr != nullptr;
}

// A number, a string or an object of another class is turned into null before the comparison. A
// live object therefore equals none of them, while a destroyed one equals them just as it equals
// null.
bool Object::EqualsObject(scripting::Value other) const
{
    const Object* that = other.GetKind() == scripting::ValueKind::Object ? dynamic_cast<const Object*>(other.GetObject()) : nullptr;
    return SameNativeObject(this, that);
}

std::string Object::get_name()
{
    return g_ObjectSlots.getName()(this);
}

void Object::set_name(std::string name)
{
    g_ObjectSlots.setName()(this, name);
}

HideFlags Object::get_hideFlags()
{
    // The enumeration is backed by int32_t, so a combination such as HideInHierarchy with DontSave
    // (1 + 4 = 5) survives the cast although no single item has that value.
    return static_cast<HideFlags>(g_ObjectSlots.getHideFlags()(this));
}

void Object::set_hideFlags(HideFlags flags)
{
    g_ObjectSlots.setHideFlags()(this, static_cast<int32_t>(flags));
}

// This is the base text, asked of the native side; a class that overrides it does not pass through
// this slot unless it calls the base.
std::string Object::ToString()
{
    return g_ObjectSlots.toString()(this);
}

scripting::Ref<Object> Object::Internal_CloneSingle(scripting::Ref<Object> source)
{
    return AsObject(g_ObjectSlots.cloneSingle()(source.Get()));
}

scripting::Ref<Object> Object::INTERNAL_CALL_Internal_InstantiateSingle(scripting::Ref<Object> source, Vector3& position,
                                                                        Quaternion& rotation)
{
    // The native call gets pointers to these locals, which live only until it returns. The
    // caller's position and rotation are read but not written back.
    const Vector3f nativePosition = detail::AsNative<Vector3f>(position);
    const Quaternionf nativeRotation = detail::AsNative<Quaternionf>(rotation);
    return AsObject(g_ObjectSlots.instantiateSingle()(source.Get(), &nativePosition, &nativeRotation));
}

scripting::Ref<Object> Object::Instantiate(scripting::Ref<Object> source, Vector3 position, Quaternion rotation)
{
    // Checking before the native call gives a null source its own message instead of whatever the
    // clone would do with it.
    RequireNonNullArgument(source, kInstantiateNullMessage);
    // The internal call takes mutable references, so it is given named locals.
    Vector3 positionCopy = position;
    Quaternion rotationCopy = rotation;
    return INTERNAL_CALL_Internal_InstantiateSingle(source, positionCopy, rotationCopy);
}

scripting::Ref<Object> Object::Instantiate(scripting::Ref<Object> source)
{
    RequireNonNullArgument(source, kInstantiateNullMessage);
    return Internal_CloneSingle(source);
}

void Object::DontDestroyOnLoad(scripting::Ref<Object> target)
{
    g_ObjectSlots.dontDestroyOnLoad()(target.Get());
}

void Object::RequireNonNullArgument(const scripting::Ref<Object>& object, const char* message)
{
    // This is the reference's own null test. The engine's truth test would also turn away
    // destroyed objects, which are meant to get through.
    if (!object)
        throw System::ArgumentException(message);
}

void Object::Destroy(scripting::Ref<Object> target, float delay)
{
    g_ObjectSlots.destroy()(target.Get(), delay);
}

void Object::Destroy(scripting::Ref<Object> target)
{
    // A call without a delay takes the same path as a timed one, with zero seconds.
    Destroy(target, 0.0f);
}

void Object::DestroyImmediate(scripting::Ref<Object> target, bool allowDestroyingAssets)
{
    g_ObjectSlots.destroyImmediate()(target.Get(), allowDestroyingAssets);
}

void Object::DestroyImmediate(scripting::Ref<Object> target)
{
    // Permission to destroy assets has to be asked for explicitly; the short form withholds it.
    DestroyImmediate(target, false);
}

scripting::Ref<scripting::Array<scripting::Ref<Object>>> Object::FindObjectsOfType(const scripting::ScriptClass* type)
{
    // A result that already is an Object array is returned as it stands; an array of a more
    // specific class is copied into a new one. A null result stays null, which FindObjectOfType
    // relies on.
    return CastObjectArray<Object>(g_ObjectSlots.findObjectsOfType()(type));
}

scripting::Ref<Object> Object::FindObjectOfType(const scripting::ScriptClass* type)
{
    scripting::Ref<scripting::Array<scripting::Ref<Object>>> found = FindObjectsOfType(type);
    // Null and empty mean different things: null says the type was not an engine class and raises,
    // while an empty array says nothing was found and gives null. The null test must precede the
    // length check.
    if (!found)
        throw System::NullReferenceException("");
    if (found->Length() <= 0)
        return nullptr;
    return (*found)[0];
}

// Copies an array whose element type is known only at run time, using the count, get, set and
// create functions that each array class carries. The source array is left unchanged, and an empty
// one gives a new empty array.
scripting::Ref<scripting::ScriptObject> detail::CastArrayElements(const scripting::Ref<scripting::ScriptObject>& array,
                                                                  const scripting::ScriptClass* elementClass)
{
    if (!array)
        return nullptr;
    const scripting::ScriptClass* sourceClass = array->GetClass();
    // An object that is not an array gets no operations and so ends in the cast failure below.
    const scripting::CollectionOps* source = sourceClass->IsArray() ? sourceClass->GetCollectionOps() : nullptr;
    const scripting::ScriptClass* targetClass = elementClass != nullptr ? elementClass->GetArrayClass() : nullptr;
    const scripting::CollectionOps* target = targetClass != nullptr ? targetClass->GetCollectionOps() : nullptr;
    // All failed lookups leave through this one exit, before anything is allocated. The error
    // names the target array class when there is one, else the element class. The code after it
    // uses both tables unchecked, so this call must not return.
    if (source == nullptr || target == nullptr || target->createArray == nullptr)
        scripting::detail::ThrowInvalidCast(scripting::Value(array), targetClass != nullptr ? targetClass : elementClass);
    const int32_t length = source->count(array.Get());
    // If an element fails to convert, the exception leaves the loop and the partly filled array
    // never reaches the caller.
    scripting::Ref<scripting::ScriptObject> result = target->createArray(length);
    // Storing converts each element to the element class, raising for one of another class.
    for (int32_t i = 0; i < length; ++i)
        target->set(result.Get(), i, source->get(array.Get(), i));
    return result;
}
} // namespace QuarnEngine

using QuarnEngine::HideFlags;
using ObjectRef = scripting::Ref<QuarnEngine::Object>;

// Publishes the flag names to scripts; the values come from the C++ enumeration, so the two sides
// share one definition.
SCRIPT_REGISTER_CLASS(HideFlags, "QuarnEngine.dll", "QuarnEngine", "HideFlags")
{
    c.Item("None", HideFlags::None).Item("HideInHierarchy", HideFlags::HideInHierarchy).Item("HideInInspector", HideFlags::HideInInspector);
    c.Item("DontSave", HideFlags::DontSave).Item("NotEditable", HideFlags::NotEditable).Item("DontSaveInBuild", HideFlags::DontSaveInBuild);
    c.Item("DontUnloadUnusedAsset", HideFlags::DontUnloadUnusedAsset);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Object, "QuarnEngine.dll", "QuarnEngine", "Object")
{
    // The ID is registered as a private field; scripts read it through GetInstanceID.
    c.Field("objectId", &QuarnEngine::Object::objectId, scripting::kFieldPrivate);
    // The op_ names are the ones .NET languages look up for ==, != and implicit conversion, so
    // they must stay exactly as written.
    c.Method<&QuarnEngine::Object::OperatorEqual>("op_Equality");
    c.Method<&QuarnEngine::Object::OperatorNotEqual>("op_Inequality");
    c.Method<&QuarnEngine::Object::OperatorBool>("op_Implicit");
    c.Method<&QuarnEngine::Object::HasNativeObject>("HasNativeObject", scripting::kMethodPrivate);
    c.Method<&QuarnEngine::Object::EqualsObject>("Equals");
    c.Method<&QuarnEngine::Object::GetHashCode>("GetHashCode");
    c.Method<&QuarnEngine::Object::GetObjectId>("GetInstanceID");
    c.Method<&QuarnEngine::Object::GetNativePtr>("GetNativePtr", scripting::kMethodPrivate);
    c.Property<&QuarnEngine::Object::get_name, &QuarnEngine::Object::set_name>("name");
    c.Property<&QuarnEngine::Object::get_hideFlags, &QuarnEngine::Object::set_hideFlags>("hideFlags");
    c.Method<&QuarnEngine::Object::ToString>("ToString");
    c.Method<&QuarnEngine::Object::Internal_CloneSingle>("Internal_CloneSingle", scripting::kMethodPrivate);
    c.Method<&QuarnEngine::Object::INTERNAL_CALL_Internal_InstantiateSingle>("INTERNAL_CALL_Internal_InstantiateSingle",
                                                                             scripting::kMethodPrivate);
    // Instantiate is overloaded, so the cast picks the signature to register. Both overloads share
    // one script name and differ only in their parameters.
    c.Method<static_cast<ObjectRef (*)(ObjectRef, QuarnEngine::Vector3, QuarnEngine::Quaternion)>(&QuarnEngine::Object::Instantiate)>(
        "Instantiate");
    c.Method<static_cast<ObjectRef (*)(ObjectRef)>(&QuarnEngine::Object::Instantiate)>("Instantiate");
    c.Method<static_cast<void (*)(ObjectRef, float)>(&QuarnEngine::Object::Destroy)>("Destroy");
    c.Method<static_cast<void (*)(ObjectRef)>(&QuarnEngine::Object::Destroy)>("Destroy");
    c.Method<static_cast<void (*)(ObjectRef, bool)>(&QuarnEngine::Object::DestroyImmediate)>("DestroyImmediate");
    c.Method<static_cast<void (*)(ObjectRef)>(&QuarnEngine::Object::DestroyImmediate)>("DestroyImmediate");
    // The cast also keeps this apart from the template of the same name, which has no type
    // argument to register.
    c.Method<static_cast<scripting::Ref<QuarnEngine::ObjectArray> (*)(const scripting::ScriptClass*)>(&QuarnEngine::Object::FindObjectsOfType)>(
        "FindObjectsOfType");
    c.Method<static_cast<ObjectRef (*)(const scripting::ScriptClass*)>(&QuarnEngine::Object::FindObjectOfType)>("FindObjectOfType");
    c.Method<&QuarnEngine::Object::DontDestroyOnLoad>("DontDestroyOnLoad");
}
